// Exchange files of the engine: DXF in and out through GDAL/OGR's DXF
// driver, DGN (v7) in and out through its DGN driver, both reached through
// the GDAL module loaded on the first exchange (ExchangeFeatures.h). DWG and DGN v8 cannot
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
// and UTF-8 in GDAL; layer names go to GDAL's DXF writer as the file holds
// them, in its code page (ANSI_1252, the project's own). A letter of a
// drawing that Windows-1252 lacks is its DXF escape in the project
// (DxfProjectText.h).
//
// DGN v7 keeps levels, not layer names: each record goes to its layer's
// level, and the names travel in a level table (DgnLevelTable.h) at the
// second path of the DGN calls when one is given.
#include "cad/engine/TMEngine.h"

#include "cad/engine/DgnLevelTable.h"
#include "cad/engine/DxfProjectText.h"
#include "cad/engine/ExchangeFeatures.h"

#include "core/AnsiText.h"
#include "core/FileUtilities.h"
#include "core/ReplaceFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <strings.h>

namespace Kve::TM
{

namespace
{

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

/// The level table at `path`; none when no path is given. False when a table is named but
/// cannot be read: its levels would silently come back as numbers.
bool ReadLevelTable(const std::string& path, std::map<int, std::string>* names)
{
    names->clear();
    if (path.empty())
        return true;
    std::string text;
    if (ReadWholeFile(path, text) != WholeFileRead::Read)
        return false;
    *names = ParseDgnLevelTable(text);
    return true;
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

/// The longest name a project layer holds.
constexpr std::size_t kLayerNameLength = 16;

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
    m_notice.clear();
    std::string why;
    const ExchangeModule* gdal = LoadExchangeModule(why);
    if (!gdal)
        return Fail(kNotAvailable, std::string(driverName) + " file " + path + " cannot be written: " + why);
    std::vector<ExchangeOutFeature> items;
    Extent extent;
    const bool dgn = std::string(driverName) == "DGN";
    // DGN has no "no height": a no-data z would stretch the extent that sets
    // the resolution of every element. An element with a missing height is
    // written at height 0, and the caller is told how many and the first.
    int flattened = 0;
    std::string firstFlattened;
    auto missingHeight = [&](const Record& r, std::size_t index) -> std::string {
        if (r.type == kPoint)
            return r.z == kNoElevation ? "point " + std::to_string(r.pointNumber) : "";
        if (r.type == kSet)
        {
            for (int number : r.setPoints)
                if (const Record* p = number > 0 ? FindPoint(number) : nullptr; p && p->z == kNoElevation)
                    return "point " + std::to_string(number);
            return "";
        }
        if (r.type == kText || r.type == kBlock)
            return r.doubles[2] == kNoElevation ? "record " + std::to_string(index + 1) : "";
        return ""; // a PLINE without elevation is drawn at 0 already
    };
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
        ExchangeOutFeature item;
        item.layer = m_data.layers[static_cast<std::size_t>(r.layer)].name;
        item.level = DgnLevelOfLayer(r.layer);
        if (r.type == kPoint)
            item.shape.points.push_back({r.x, r.y, r.z});
        else if ((r.type == kText || r.type == kBlock) && r.doubles.size() >= 3)
        {
            item.shape.points.push_back({r.doubles[0], r.doubles[1], r.doubles[2]});
            if (r.type == kText)
            {
                item.shape.text = ProjectTextToUtf8(r.text);
                item.style = LabelStyle(item.shape.text, r.doubles.size() > 3 ? r.doubles[3] : 1.0);
            }
        }
        else if (r.type == kPline || r.type == kSet)
        {
            Polyseg poly;
            if (BuildPolyseg(r, poly) != kOk)
                continue;
            item.shape.line = true;
            item.shape.points = PolysegPoints(poly);
            if (item.shape.points.size() < 2)
                continue;
        }
        else
            continue;
        if (const std::string missing = dgn ? missingHeight(r, i) : ""; !missing.empty())
        {
            if (flattened++ == 0)
                firstFlattened = missing;
            for (ExchangePoint& p : item.shape.points)
                p[2] = 0.0;
        }
        for (const ExchangePoint& p : item.shape.points)
            extent.Add(p[0], p[1], p[2]);
        items.push_back(std::move(item));
    }

    std::vector<std::string> options = baseOptions;
    double reach = 1.0; // of the DGN data from its centre, in metres
    if (dgn)
    {
        // Coordinates are 32-bit integers of units of resolution counted
        // from the origin: the origin goes to the middle of the data and the
        // resolution is as fine as the extent lets it be (at most 1 µm).
        double centre[3] = {0.0, 0.0, 0.0};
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

    const std::string temp = TempBeside(path, dgn ? ".dgn" : ".dxf");
    std::string detail;
    switch (gdal->write(driverName, temp, options, dgn ? "elements" : "entities", items, detail))
    {
    case ExchangeResult::kOk:
        break;
    case ExchangeResult::kNoDriver:
        return Fail(kNotAvailable, std::string("GDAL has no ") + driverName + " driver");
    case ExchangeResult::kNoLayer:
        return Fail(kFileError, "File " + path + ": no drawing layer can be made" + detail);
    case ExchangeResult::kCannotWrite:
        return Fail(kFileError, "File " + path + ": a record cannot be written" + detail);
    default:
        return Fail(kFileError, "File " + path + " cannot be created" + detail);
    }
    std::string error;
    if (!Publish(temp, path, error))
        return Fail(kFileError, "File " + path + " cannot be written: " + error);
    Succeed();
    if (flattened > 0)
        m_notice = std::to_string(flattened) +
                   (flattened == 1 ? " element has no height and is" : " elements have no height and are") +
                   " written at height 0; the first is " + firstFlattened;
    // The resolution follows the extent: one stray point far off coarsens
    // the whole drawing, which the user is told of past a millimetre.
    if (dgn && m_lastResolution > 1e-3)
    {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Coordinates are written to the nearest %.3g mm: the drawing reaches %.0f m from its centre",
                      m_lastResolution * 1000.0, reach);
        m_notice += (m_notice.empty() ? "" : "\n") + std::string(text);
    }
    return kOk;
}

int CTMEngine::ImportFeatures(const char* driverName, const std::string& path,
                              const std::map<int, std::string>& levelNames)
{
    m_notice.clear();
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    std::string why;
    const ExchangeModule* gdal = LoadExchangeModule(why);
    if (!gdal)
        return Fail(kNotAvailable, std::string(driverName) + " file " + path + " cannot be read: " + why);
    // Everything is read first, so that a file that breaks off midway
    // leaves the project as it was.
    std::vector<ExchangeInFeature> items;
    std::string detail;
    switch (gdal->read(driverName, path, items, detail))
    {
    case ExchangeResult::kOk:
        break;
    case ExchangeResult::kDamaged:
        return Fail(kFileError, std::string(driverName) + " file " + path + " is damaged" + detail);
    default:
        return Fail(kFileError, std::string(driverName) + " file " + path +
                                    " cannot be read: it is missing or not a readable " + driverName + " file" +
                                    detail);
    }

    // A project layer name holds 16 characters: longer names are cut, and two
    // that differ only beyond that share one layer. Renaming either would
    // change the name callers look the layer up by, so the merge is told.
    std::map<std::string, std::string> longNames; // the first full name of each cut one
    std::set<std::string> merged;
    for (const ExchangeInFeature& item : items)
    {
        std::string name;
        if (item.hasLayer)
        {
            const std::string full = DxfTextToProject(item.layer);
            name = CutProjectText(full, kLayerNameLength);
            const auto upper = [](std::string text) {
                std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
                return text;
            };
            const auto [first, added] = longNames.emplace(upper(name), full);
            if (!added && strcasecmp(first->second.c_str(), full.c_str()) != 0 && merged.insert(upper(full)).second)
                m_notice += (m_notice.empty() ? "" : "\n") + std::string("The layers ") + first->second + " and " +
                            full + " share the layer " + name + ": layer names are cut to " +
                            std::to_string(kLayerNameLength) + " characters";
        }
        else if (item.hasLevel)
        {
            const auto named = levelNames.find(item.level);
            name = named != levelNames.end() ? named->second : "LEVEL " + std::to_string(item.level);
        }
        int layer = 0;
        if (!name.empty() && TM_GetLayerIndex(name.c_str(), &layer) != kOk)
        {
            if (const int status = TM_NewLayer(7, 7, 0, 1, 0, 1, 0, name.c_str(), &layer))
                return status;
        }
        for (const ExchangeShape& shape : item.shapes)
            if (const int status = ImportShape(shape, layer))
                return status;
    }
    return Succeed();
}

int CTMEngine::ImportShape(const ExchangeShape& shape, int layer)
{
    const std::vector<ExchangePoint>& points = shape.points;
    // A line that stays in one place is a point, as DGN files keep them.
    bool onePlace = !points.empty();
    for (std::size_t i = 1; i < points.size() && onePlace; ++i)
        onePlace = points[i] == points[0];
    if (!shape.line || onePlace)
    {
        const ExchangePoint& p = points.front();
        const std::string text = DxfTextToProject(shape.text);
        int rec = 0;
        if (!text.empty())
            return TM_NewTextRec(p[0], p[1], p[2], 1.0, 0.0, 1.0, 0.0, 2, layer, 7, 0, 0, 0, 2, 0,
                                 static_cast<int>(text.size()), text.c_str(), &rec);
        int number = 0;
        return NewPoint(p[0], p[1], p[2], layer, &number, &rec);
    }
    std::vector<int> numbers;
    for (const ExchangePoint& p : points)
    {
        int number = 0;
        int rec = 0;
        if (const int status = NewPoint(p[0], p[1], p[2], layer, &number, &rec))
            return status;
        numbers.push_back(number);
    }
    if (numbers.empty())
        return kOk;
    int rec = 0;
    return TM_NewSetRec(layer, 0, static_cast<int>(numbers.size()), numbers.data(), &rec);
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
    std::map<int, std::string> levelNames;
    if (!ReadLevelTable(levelTable, &levelNames))
    {
        *status = kFileError;
        return Fail(kFileError, "Level table " + levelTable + " cannot be read");
    }
    *status = ImportFeatures("DGN", path, levelNames);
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
