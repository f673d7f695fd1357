// The engine's exchange files through GDAL/OGR: the one place of the suite
// that links GDAL, a module loaded by the engine on first use
// (cad/engine/ExchangeFeatures.h). It links nothing of the suite's own, so
// that no second copy of a suite library's state comes with it.
#include "cad/engine/ExchangeFeatures.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <memory>
#include <mutex>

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

std::unique_ptr<OGRGeometry> Geometry(const ExchangeShape& shape)
{
    if (!shape.line)
    {
        const ExchangePoint& p = shape.points.front();
        return std::make_unique<OGRPoint>(p[0], p[1], p[2]);
    }
    auto line = std::make_unique<OGRLineString>();
    for (const ExchangePoint& p : shape.points)
        line->addPoint(p[0], p[1], p[2]);
    return line;
}

ExchangeResult Write(const char* driverName, const std::string& path, const std::vector<std::string>& options,
                     const std::string& layerName, const std::vector<ExchangeOutFeature>& features,
                     std::string& detail)
{
    RegisterDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
    if (!driver)
        return ExchangeResult::kNoDriver;
    std::vector<std::string> texts = options;
    std::vector<char*> optionPointers;
    for (std::string& o : texts)
        optionPointers.push_back(o.data());
    optionPointers.push_back(nullptr);

    CPLErrorReset();
    Dataset ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, optionPointers.data()));
    if (!ds)
    {
        detail = LastGdalError();
        return ExchangeResult::kCannotCreate;
    }
    OGRLayer* layer = ds->CreateLayer(layerName.c_str(), nullptr, wkbUnknown, nullptr);
    if (!layer)
    {
        detail = LastGdalError();
        return ExchangeResult::kNoLayer;
    }
    for (const ExchangeOutFeature& item : features)
    {
        OGRFeature feature(layer->GetLayerDefn());
        SetFieldIfPresent(feature, "Layer", item.layer);
        SetFieldIfPresent(feature, "Level", item.level);
        if (!item.shape.text.empty())
        {
            SetFieldIfPresent(feature, "Text", item.shape.text);
            feature.SetStyleString(item.style.c_str());
        }
        const std::unique_ptr<OGRGeometry> geometry = Geometry(item.shape);
        feature.SetGeometry(geometry.get());
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
        {
            detail = LastGdalError();
            ds.reset();
            std::error_code ec;
            std::filesystem::remove(path, ec);
            return ExchangeResult::kCannotWrite;
        }
    }
    return ExchangeResult::kOk;
}

void AddLine(const OGRSimpleCurve& line, const std::string& text, std::vector<ExchangeShape>& shapes)
{
    ExchangeShape shape;
    shape.line = true;
    shape.text = text;
    for (int i = 0; i < line.getNumPoints(); ++i)
        shape.points.push_back({line.getX(i), line.getY(i), line.getZ(i)});
    shapes.push_back(std::move(shape));
}

/// The shapes of a geometry in the order the engine makes its records:
/// polygon rings and the joined runs of a multi-line lose the text, the
/// parts of other collections and linearised curves keep it.
void AddShapes(const OGRGeometry& g, const std::string& text, std::vector<ExchangeShape>& shapes)
{
    const OGRwkbGeometryType type = wkbFlatten(g.getGeometryType());
    if (type == wkbPoint)
    {
        const OGRPoint& p = *g.toPoint();
        shapes.push_back({false, {{p.getX(), p.getY(), p.getZ()}}, text});
        return;
    }
    if (type == wkbLineString || type == wkbLinearRing)
    {
        AddLine(*static_cast<const OGRSimpleCurve*>(&g), text, shapes);
        return;
    }
    if (type == wkbPolygon)
    {
        for (const OGRLinearRing* ring : *g.toPolygon())
            AddShapes(*ring, std::string(), shapes);
        return;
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
                AddLine(joined, std::string(), shapes);
                joined.empty();
            }
            for (int i = joined.getNumPoints() > 0 ? 1 : 0; i < part->getNumPoints(); ++i)
                joined.addPoint(part->getX(i), part->getY(i), part->getZ(i));
        }
        if (joined.getNumPoints() > 0)
            AddLine(joined, std::string(), shapes);
        return;
    }
    if (const OGRGeometryCollection* c = dynamic_cast<const OGRGeometryCollection*>(&g))
    {
        for (const OGRGeometry* part : *c)
            AddShapes(*part, text, shapes);
        return;
    }
    if (const OGRCurve* curve = dynamic_cast<const OGRCurve*>(&g))
    {
        std::unique_ptr<OGRGeometry> line(curve->getLinearGeometry());
        if (line)
            AddShapes(*line, text, shapes);
    }
}

ExchangeResult Read(const char* driverName, const std::string& path, std::vector<ExchangeInFeature>& features,
                    std::string& detail)
{
    RegisterDrivers();
    const char* drivers[] = {driverName, nullptr};
    CPLErrorReset();
    Dataset ds(static_cast<GDALDataset*>(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
    if (!ds || ds->GetLayerCount() < 1)
    {
        detail = LastGdalError();
        return ExchangeResult::kCannotOpen;
    }
    for (int l = 0; l < ds->GetLayerCount(); ++l)
    {
        OGRLayer* layer = ds->GetLayer(l);
        layer->ResetReading();
        for (auto& feature : *layer)
        {
            ExchangeInFeature item;
            const int layerField = feature->GetFieldIndex("Layer");
            const int levelField = feature->GetFieldIndex("Level");
            if (layerField >= 0 && feature->IsFieldSetAndNotNull(layerField))
            {
                item.hasLayer = true;
                item.layer = feature->GetFieldAsString(layerField);
            }
            else if (levelField >= 0 && feature->IsFieldSetAndNotNull(levelField))
            {
                item.hasLevel = true;
                item.level = feature->GetFieldAsInteger(levelField);
            }
            const int textField = feature->GetFieldIndex("Text");
            if (textField >= 0 && feature->IsFieldSetAndNotNull(textField))
                item.text = feature->GetFieldAsString(textField);
            const OGRGeometry* g = feature->GetGeometryRef();
            if (!g)
                continue;
            AddShapes(*g, item.text, item.shapes);
            features.push_back(std::move(item));
        }
    }
    if (CPLGetLastErrorType() >= CE_Failure)
    {
        detail = LastGdalError();
        return ExchangeResult::kDamaged;
    }
    return ExchangeResult::kOk;
}

constexpr ExchangeModule kModule{kExchangeModuleVersion, &Write, &Read};

} // namespace

} // namespace Kve::TM

extern "C" __attribute__((visibility("default"))) const Kve::TM::ExchangeModule* KveCadExchangeModule()
{
    return &Kve::TM::kModule;
}
