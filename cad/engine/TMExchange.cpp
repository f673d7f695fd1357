// Exchange files of the engine: DXF in and out through GDAL/OGR's DXF
// driver, DGN (v7) in and out through its DGN driver. DWG and DGN v8 cannot
// be read or written in this build (no writer in the system's libraries,
// and DGN v8 needs a library that is not free); those calls fail with
// kNotAvailable and say so.
//
// Export: every record (or every marked one) becomes one feature on the
// drawing layer named like its project layer: POINT (other than the
// vertices of SETs) and BLOCK as points,
// PLINE and SET as 3-D line strings (SET arcs as chords of at most 2
// degrees), TEXT as a label at its position. Import: points become POINT
// records, lines and polygon rings SETs of new points (3-D), labels TEXT
// records, each on the project layer of the feature's layer (DXF) or
// level (DGN), made when missing. Texts are Windows-1252 in the project
// and UTF-8 in GDAL.
//
// DGN v7 keeps levels, not layer names: each record goes to its layer's
// level, and the names travel in a level table (DgnLevelTable.h) at the
// second path of the DGN calls when one is given.
#include "cad/engine/TMEngine.h"

#include "cad/engine/DgnLevelTable.h"

#include "core/AnsiText.h"
#include "core/FileUtilities.h"
#include "core/ReplaceFile.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>

namespace Kve::TM
{

namespace
{

void RegisterDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

struct DatasetClose
{
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetClose>;

std::string LastGdalError()
{
    const char* text = CPLGetLastErrorMsg();
    return text && *text ? std::string(" (") + text + ")" : std::string();
}

/// Points of a polyseg in order, arcs cut into chords of at most 2 degrees.
std::vector<std::array<double, 3>> PolysegPoints(const Polyseg& poly)
{
    std::vector<std::array<double, 3>> out;
    for (const PolysegElement& e : poly.elements)
    {
        if (out.empty())
            out.push_back({e.x1, e.y1, e.z1});
        if (e.arc)
        {
            const double r = e.Radius();
            const double length = e.Length();
            const int steps = std::max(1, static_cast<int>(std::ceil(length / r / (2.0 * M_PI / 180.0))));
            for (int k = 1; k < steps; ++k)
            {
                double x, y, z, u, v;
                e.Locate(length * k / steps, &x, &y, &z, &u, &v);
                out.push_back({x, y, z});
            }
        }
        out.push_back({e.x2, e.y2, e.z2});
    }
    return out;
}

std::string LabelStyle(const std::string& utf8, double height)
{
    std::string escaped;
    for (char c : utf8)
    {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return "LABEL(f:\"Arial\",t:\"" + escaped + "\",s:" + std::to_string(height > 0.0 ? height : 1.0) + "g)";
}

void SetFieldIfPresent(OGRFeature& f, const char* name, const std::string& value)
{
    const int i = f.GetFieldIndex(name);
    if (i >= 0)
        f.SetField(i, value.c_str());
}

void SetFieldIfPresent(OGRFeature& f, const char* name, int value)
{
    const int i = f.GetFieldIndex(name);
    if (i >= 0)
        f.SetField(i, value);
}

/// The level table at `path`; none when no path is given or the file cannot be read.
std::map<int, std::string> ReadLevelTable(const std::string& path)
{
    std::string text;
    if (path.empty() || ReadWholeFile(path, text) != WholeFileRead::Read)
        return {};
    return ParseDgnLevelTable(text);
}

/// The extent of every coordinate that would be exported.
struct Extent
{
    double min[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double max[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    void Add(double x, double y, double z)
    {
        const double v[3] = {x, y, z};
        for (int i = 0; i < 3; ++i)
        {
            min[i] = std::min(min[i], v[i]);
            max[i] = std::max(max[i], v[i]);
        }
    }
    bool Empty() const { return min[0] > max[0]; }
};

std::string TempBeside(const std::string& path, const char* extension)
{
    return path + ".kve-part" + extension;
}

/// Moves the finished temporary file into place (sync, rename).
bool Publish(const std::string& temp, const std::string& path, std::string& error)
{
    std::string bytes;
    const bool read = ReadWholeFile(temp, bytes) == WholeFileRead::Read;
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    if (!read)
    {
        error = "the written file cannot be read back";
        return false;
    }
    return ReplaceFileContents(path, bytes, error);
}

} // namespace


int CTMEngine::TM_DwgOut(double, double, double, int, int, int, int, int, int, int selectedOnly, int isDxf, int, int,
                         const std::string& path)
{
    if (!isDxf)
        return Fail(kNotAvailable, "DWG file " + path + " cannot be written: this build writes DXF files only");
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    return ExportFeatures("DXF", path, selectedOnly != 0, {});
}

int CTMEngine::ExportFeatures(const char* driverName, const std::string& path, bool selectedOnly,
                              const std::vector<std::string>& baseOptions)
{
    RegisterDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
    if (!driver)
        return Fail(kNotAvailable, std::string("GDAL has no ") + driverName + " driver");
    struct Item
    {
        std::string layer;
        std::unique_ptr<OGRGeometry> geometry;
        std::string text;
        double height = 0.0;
        int level = 0;
    };
    std::vector<Item> items;
    Extent extent;
    // The points of SETs are drawn as their lines, not on their own.
    std::set<int> linePoints;
    for (const Record& r : m_data.records)
        if (r.type == kSet)
            for (int number : r.setPoints)
                linePoints.insert(std::abs(number));
    for (std::size_t i = 0; i < m_data.records.size(); ++i)
    {
        const Record& r = m_data.records[i];
        if (r.type == kDeleted || (selectedOnly && !r.marked) ||
            (r.type == kPoint && linePoints.count(r.pointNumber)))
            continue;
        Item item;
        item.layer = AnsiToUtf8(m_data.layers[static_cast<std::size_t>(r.layer)].name);
        item.level = DgnLevelOfLayer(r.layer);
        if (r.type == kPoint)
        {
            item.geometry = std::make_unique<OGRPoint>(r.x, r.y, r.z);
            extent.Add(r.x, r.y, r.z);
        }
        else if ((r.type == kText || r.type == kBlock) && r.doubles.size() >= 3)
        {
            item.geometry = std::make_unique<OGRPoint>(r.doubles[0], r.doubles[1], r.doubles[2]);
            extent.Add(r.doubles[0], r.doubles[1], r.doubles[2]);
            if (r.type == kText)
            {
                item.text = AnsiToUtf8(r.text);
                item.height = r.doubles.size() > 3 ? r.doubles[3] : 1.0;
            }
        }
        else if (r.type == kPline || r.type == kSet)
        {
            Polyseg poly;
            if (BuildPolyseg(r, poly) != kOk)
                continue;
            auto line = std::make_unique<OGRLineString>();
            for (const auto& p : PolysegPoints(poly))
            {
                line->addPoint(p[0], p[1], p[2]);
                extent.Add(p[0], p[1], p[2]);
            }
            if (line->getNumPoints() < 2)
                continue;
            item.geometry = std::move(line);
        }
        else
            continue;
        items.push_back(std::move(item));
    }

    std::vector<std::string> options = baseOptions;
    if (std::string(driverName) == "DGN")
    {
        // Coordinates are 32-bit integers of units of resolution counted
        // from the origin: the origin goes to the middle of the data and the
        // resolution is as fine as the extent lets it be (at most 1 µm).
        double centre[3] = {0.0, 0.0, 0.0};
        double reach = 1.0;
        if (!extent.Empty())
            for (int k = 0; k < 3; ++k)
            {
                centre[k] = std::round((extent.min[k] + extent.max[k]) / 2.0);
                reach = std::max(reach, std::max(extent.max[k] - centre[k], centre[k] - extent.min[k]));
            }
        const double perMetre = std::min(1.0e6, 2.0e9 / reach);
        const int subUnits = perMetre >= 1000.0 ? 1000 : std::max(1, static_cast<int>(perMetre));
        const int uorPerSub = perMetre >= 1000.0 ? std::max(1, static_cast<int>(perMetre / 1000.0)) : 1;
        options.push_back("3D=YES");
        options.push_back("MASTER_UNIT_NAME=m");
        options.push_back("SUB_UNIT_NAME=mm");
        options.push_back("SUB_UNITS_PER_MASTER_UNIT=" + std::to_string(subUnits));
        options.push_back("UOR_PER_SUB_UNIT=" + std::to_string(uorPerSub));
        // GDAL's origin is the design-plane position of the data's zero,
        // hence the negated centre.
        char origin[128];
        std::snprintf(origin, sizeof origin, "ORIGIN=%.17g,%.17g,%.17g", -centre[0], -centre[1], -centre[2]);
        options.push_back(origin);
        m_lastResolution = 1.0 / (static_cast<double>(subUnits) * uorPerSub);
    }
    std::vector<char*> optionPointers;
    for (std::string& o : options)
        optionPointers.push_back(o.data());
    optionPointers.push_back(nullptr);

    const std::string temp = TempBeside(path, std::string(driverName) == "DGN" ? ".dgn" : ".dxf");
    CPLErrorReset();
    {
        Dataset ds(driver->Create(temp.c_str(), 0, 0, 0, GDT_Unknown, optionPointers.data()));
        if (!ds)
            return Fail(kFileError, "File " + path + " cannot be created" + LastGdalError());
        OGRLayer* layer = ds->CreateLayer(std::string(driverName) == "DGN" ? "elements" : "entities", nullptr,
                                          wkbUnknown, nullptr);
        if (!layer)
            return Fail(kFileError, "File " + path + ": no drawing layer can be made" + LastGdalError());
        for (Item& item : items)
        {
            OGRFeature feature(layer->GetLayerDefn());
            SetFieldIfPresent(feature, "Layer", item.layer);
            SetFieldIfPresent(feature, "Level", item.level);
            if (!item.text.empty())
            {
                SetFieldIfPresent(feature, "Text", item.text);
                feature.SetStyleString(LabelStyle(item.text, item.height).c_str());
            }
            feature.SetGeometry(item.geometry.get());
            if (layer->CreateFeature(&feature) != OGRERR_NONE)
            {
                ds.reset();
                std::error_code ec;
                std::filesystem::remove(temp, ec);
                return Fail(kFileError, "File " + path + ": a record cannot be written" + LastGdalError());
            }
        }
    }
    std::string error;
    if (!Publish(temp, path, error))
        return Fail(kFileError, "File " + path + " cannot be written: " + error);
    return Succeed();
}

int CTMEngine::ImportFeatures(const char* driverName, const std::string& path,
                              const std::map<int, std::string>& levelNames)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    RegisterDrivers();
    const char* drivers[] = {driverName, nullptr};
    CPLErrorReset();
    Dataset ds(static_cast<GDALDataset*>(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
    if (!ds || ds->GetLayerCount() < 1)
        return Fail(kFileError, std::string(driverName) + " file " + path +
                                    " cannot be read: it is missing or not a readable " + driverName + " file" +
                                    LastGdalError());
    // Everything is read first, so that a file that breaks off midway
    // leaves the project as it was.
    struct Item
    {
        std::string layer;
        std::unique_ptr<OGRGeometry> geometry;
        std::string text;
    };
    std::vector<Item> items;
    for (int l = 0; l < ds->GetLayerCount(); ++l)
    {
        OGRLayer* layer = ds->GetLayer(l);
        layer->ResetReading();
        for (auto& feature : *layer)
        {
            Item item;
            const int layerField = feature->GetFieldIndex("Layer");
            const int levelField = feature->GetFieldIndex("Level");
            if (layerField >= 0 && feature->IsFieldSetAndNotNull(layerField))
                item.layer = Utf8ToAnsi(feature->GetFieldAsString(layerField)).substr(0, 16);
            else if (levelField >= 0 && feature->IsFieldSetAndNotNull(levelField))
            {
                const int level = feature->GetFieldAsInteger(levelField);
                const auto named = levelNames.find(level);
                item.layer = named != levelNames.end() ? named->second : "LEVEL " + std::to_string(level);
            }
            const int textField = feature->GetFieldIndex("Text");
            if (textField >= 0 && feature->IsFieldSetAndNotNull(textField))
                item.text = Utf8ToAnsi(feature->GetFieldAsString(textField));
            if (const OGRGeometry* g = feature->GetGeometryRef())
                item.geometry.reset(g->clone());
            if (item.geometry)
                items.push_back(std::move(item));
        }
    }
    if (CPLGetLastErrorType() >= CE_Failure)
        return Fail(kFileError, std::string(driverName) + " file " + path + " is damaged" + LastGdalError());

    for (Item& item : items)
    {
        int layer = 0;
        if (!item.layer.empty() && TM_GetLayerIndex(item.layer.c_str(), &layer) != kOk)
        {
            if (const int status = TM_NewLayer(7, 7, 0, 1, 0, 1, 0, item.layer.c_str(), &layer))
                return status;
        }
        if (const int status = ImportGeometry(*item.geometry, item.text, layer))
            return status;
    }
    return Succeed();
}

int CTMEngine::ImportGeometry(const OGRGeometry& g, const std::string& text, int layer)
{
    const OGRwkbGeometryType type = wkbFlatten(g.getGeometryType());
    if (type == wkbPoint)
    {
        const OGRPoint& p = *g.toPoint();
        int rec = 0;
        if (!text.empty())
            return TM_NewTextRec(p.getX(), p.getY(), p.getZ(), 1.0, 0.0, 1.0, 0.0, 2, layer, 7, 0, 0, 0, 2, 0,
                                 static_cast<int>(text.size()), text.c_str(), &rec);
        int number = 0;
        return NewPoint(p.getX(), p.getY(), p.getZ(), layer, &number, &rec);
    }
    if (type == wkbLineString || type == wkbLinearRing)
    {
        const OGRSimpleCurve& line = *static_cast<const OGRSimpleCurve*>(&g);
        bool onePlace = line.getNumPoints() > 0;
        for (int i = 1; i < line.getNumPoints() && onePlace; ++i)
            onePlace = line.getX(i) == line.getX(0) && line.getY(i) == line.getY(0) && line.getZ(i) == line.getZ(0);
        if (onePlace) // a point, as DGN files keep them
        {
            const OGRPoint p(line.getX(0), line.getY(0), line.getZ(0));
            return ImportGeometry(p, text, layer);
        }
        std::vector<int> numbers;
        for (int i = 0; i < line.getNumPoints(); ++i)
        {
            int number = 0;
            int rec = 0;
            if (const int status = NewPoint(line.getX(i), line.getY(i), line.getZ(i), layer, &number, &rec))
                return status;
            numbers.push_back(number);
        }
        if (numbers.empty())
            return kOk;
        int rec = 0;
        return TM_NewSetRec(layer, 0, static_cast<int>(numbers.size()), numbers.data(), &rec);
    }
    if (type == wkbPolygon)
    {
        const OGRPolygon& polygon = *g.toPolygon();
        for (const OGRLinearRing* ring : polygon)
            if (const int status = ImportGeometry(*ring, std::string(), layer))
                return status;
        return kOk;
    }
    if (type == wkbMultiLineString)
    {
        // Parts that continue one another (a DGN complex chain) make one line.
        OGRLineString joined;
        for (const OGRLineString* part : *g.toMultiLineString())
        {
            const int n = joined.getNumPoints();
            if (n > 0 && part->getNumPoints() > 0 &&
                !(joined.getX(n - 1) == part->getX(0) && joined.getY(n - 1) == part->getY(0)))
            {
                if (const int status = ImportGeometry(joined, std::string(), layer))
                    return status;
                joined.empty();
            }
            for (int i = joined.getNumPoints() > 0 ? 1 : 0; i < part->getNumPoints(); ++i)
                joined.addPoint(part->getX(i), part->getY(i), part->getZ(i));
        }
        return joined.getNumPoints() > 0 ? ImportGeometry(joined, std::string(), layer) : kOk;
    }
    if (const OGRGeometryCollection* c = dynamic_cast<const OGRGeometryCollection*>(&g))
    {
        for (const OGRGeometry* part : *c)
            if (const int status = ImportGeometry(*part, text, layer))
                return status;
        return kOk;
    }
    if (const OGRCurve* curve = dynamic_cast<const OGRCurve*>(&g))
    {
        std::unique_ptr<OGRGeometry> line(curve->getLinearGeometry());
        return line ? ImportGeometry(*line, text, layer) : kOk;
    }
    return kOk;
}

int CTMEngine::TM_DwgIn(int isDxf, int /*view*/, const std::string& path)
{
    if (!isDxf)
        return Fail(kNotAvailable, "DWG file " + path + " cannot be read: this build reads DXF files only");
    return ImportFeatures("DXF", path);
}

int CTMEngine::TM_DgnIn(int, int, int, int, int, const std::string& path, const std::string& levelTable,
                        int* status)
{
    std::string head;
    if (ReadWholeFile(path, head) == WholeFileRead::Read && head.size() >= 4 &&
        head.compare(0, 4, "\xD0\xCF\x11\xE0", 4) == 0)
    {
        *status = kNotAvailable;
        return Fail(kNotAvailable, "DGN file " + path + " is a version 8 file, which this build cannot read");
    }
    *status = ImportFeatures("DGN", path, ReadLevelTable(levelTable));
    return *status;
}

int CTMEngine::TM_DgnOut(int, int, const std::string& path, const std::string& levelTable, const std::string&,
                         int* status)
{
    if (!m_open)
        *status = Fail(kNoProject, "no project is open");
    else
    {
        *status = ExportFeatures("DGN", path, false, {});
        if (*status == kOk && !levelTable.empty())
            *status = WriteLevelTable(levelTable);
    }
    return *status;
}

int CTMEngine::WriteLevelTable(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& layer : m_data.layers)
        names.push_back(layer.name);
    std::string error;
    if (!ReplaceFileContents(path, FormatDgnLevelTable(names), error))
        return Fail(kFileError, "Level table " + path + " cannot be written: " + error);
    return Succeed();
}

} // namespace Kve::TM
