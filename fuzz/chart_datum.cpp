// The files a chart datum is made from: a survey database, whose header
// list sets up the grid/cell converter (every conversion entry then runs)
// and the chart datum with its vertical record, and a height model file
// that the model list names for both the geoid and the level model, found
// through the project's folders (a terrain project copied to the project's
// TEMP folder first). Node positions inside, at the edge of and outside
// the model are then reduced.
//
// Input: a flag byte (bits 0-1: the model file's kind), two bytes of the
// database's length, the database, then the model file.

#include "core/Klog.h"
#include "fuzz/FuzzInput.h"
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/CChartDatumConverter.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geometry/CRealPolygon.h"
#include "geometry/CRealRect.h"
#include "grids/CKVEGrid.h"
#include "session/CProjectSettings.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{

struct ModelKind
{
    const char* name;
    const char* option;
};

// The model file as an own binary grid, a GTX grid, or a terrain project.
constexpr ModelKind kKinds[] = {{"fuzz.bin", "lldlld"}, {"fuzz.gtx", "gtx"}, {"fuzz.pro", "lldlld"}};

std::string Model(const char* element, int id, const ModelKind& kind)
{
    return std::string("<") + element + " id=\"" + std::to_string(id) +
           "\" status=\"enabled\"><GeoidName>F" + std::to_string(id) + "</GeoidName><DatumName>Fuzz " +
           std::to_string(id) + "</DatumName><CalcOption>bilinear</CalcOption><GeoidFile>" + kind.name +
           "</GeoidFile><FileOption>" + kind.option +
           "</FileOption><FileType>binary</FileType><FileDatum>wgs84</FileDatum><StDev>0.05</StDev></" + element +
           ">";
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

/// The scratch folder as the current folder and the product folders, the
/// project (its TEMP folder takes the copies) and the two kinds of grid.
struct Scene
{
    CProjectSettings settings{0, 0};
    CKVEGrid geographic, projected;
    bool ready = false;

    Scene()
    {
        Klog::SetFlags(0);
        const std::string root = KveFuzz::ScratchFolder();
        ::setenv("KVE_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("KVE_COMMON_HOME", (root + "/common").c_str(), 1);
        std::error_code ec;
        std::filesystem::create_directories(root + "/Geoid", ec);
        std::filesystem::create_directories(root + "/project", ec);
        if (::chdir(root.c_str()) != 0)
            return;
        SetGeoidModelSource(0);
        settings.SetProjectFolder(root + "/project");
        ready = geographic.Create(root + "/geo.grd", 0.01, 1) && projected.Create(root + "/utm.grd", 1.0, 0);
        geographic.SetOriginExact(170.0, 0.0, false);
    }
};

void Convert(CChartDatumConverter& c)
{
    const double points[][2] = {{500000, 5540000}, {2.5, 50.5}, {-167.0, 50.0}, {1e300, -1e300}, {0, 0}};
    double x = 0, y = 0, lat = 0, lon = 0;
    for (const auto& p : points)
    {
        c.GridToCellPoint(p[0], p[1], &x, &y);
        c.CellToGridPoint(p[0], p[1], &x, &y);
        c.Wgs84ToCellPoint(p[1], p[0], &x, &y);
        c.CellToWgs84Point(p[0], p[1], &lat, &lon);
    }
    const CRealRect rect(2.0, 51.0, 3.0, 50.0);
    CRealRect out;
    c.CellToGridRect(rect, out);
    c.GridToCellRect(rect, out);
    c.Wgs84ToCellRect(rect, out);
    c.CellToWgs84Rect(rect, out);
    CRealPolygon polygon, result;
    polygon.AddPoint(2.5, 50.5, 0);
    polygon.AddPoint(500000, 5540000, 1);
    c.Wgs84ToCellPolygon(polygon, result);
    c.CellToWgs84Polygon(polygon, result);
    c.CellToGridPolygon(polygon, result);
    c.GridToCellPolygon(polygon, result);
}

void SetNode(std::uint8_t* r, double lat, double lon, double easting, double northing)
{
    std::memset(r, 0, 496);
    const std::uint16_t flag = 1;
    const double h = 20.0;
    std::memcpy(r + NodePositionField::Flag, &flag, sizeof flag);
    std::memcpy(r + NodePositionField::Latitude, &lat, sizeof lat);
    std::memcpy(r + NodePositionField::Longitude, &lon, sizeof lon);
    std::memcpy(r + NodePositionField::Easting, &easting, sizeof easting);
    std::memcpy(r + NodePositionField::Northing, &northing, sizeof northing);
    std::memcpy(r + NodePositionField::Ellipsoidal, &h, sizeof h);
}

void Reduce(CChartDatum& datum)
{
    const double nodes[][4] = {{50.5, 2.5, 0, 0},     {50.0, 2.0, 0, 0}, {51.0, 3.25, 0, 0},
                               {10.0, -170.0, 0, 0}, {0, 0, 500000, 5540000}, {91.0, 400.0, 0, 0}};
    std::uint8_t record[496], copy[496];
    for (const auto& n : nodes)
    {
        SetNode(record, n[0], n[1], n[2], n[3]);
        datum.ReduceToChartDatum(record, 2);
        SetNode(record, n[0], n[1], n[2], n[3]);
        datum.ReduceNodePosition(record);
        SetNode(copy, n[0], n[1], n[2], n[3]);
        datum.CopyChartDatumReduction(copy, record);
        double point[3] = {n[0], n[1], 20.0};
        datum.TransformToChartDatum(point, 0, 0, 0, 0, false);
        datum.TransformFromChartDatum(point, 0, 0, 0, 0, false);
    }
}

/// The chart datum of the header list, then the fuzzed model as both its
/// geoid and its level model.
void ChartDatum(CHdrList& header, CProjectSettings& settings)
{
    CChartDatum datum;
    datum.SetProjectSettings(&settings);
    LoadFromHeaderList(datum, header, nullptr, 0, 1, 0);
    datum.SetFromSetup(&datum.Setup(), false, true);
    Reduce(datum);
    datum.SetFromSetup(&datum.Setup(), true, true);
    Reduce(datum);
    datum.SetHeightModels(5, 1005, 0.5, 1.0, 0, true);
    Reduce(datum);
    CChartDatum other;
    other = datum;
    Reduce(other);
    datum.ReleaseModels();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Scene scene;
    if (!scene.ready || size < 3)
        return 0;
    const ModelKind& kind = kKinds[(data[0] & 3) % std::size(kKinds)];
    const std::size_t length = std::min<std::size_t>(size - 3, data[1] | data[2] << 8);
    const std::uint8_t* database = data + 3;
    const std::uint8_t* model = database + length;
    const std::size_t modelSize = size - 3 - length;

    WriteFile("Geoid/" + std::string(kind.name), model, modelSize);
    const std::string list = "<?xml version=\"1.0\"?>\r\n<GEOIDMODELS version=\"1\" date=\"2026\">\r\n" +
                             Model("GeoidModel", 5, kind) + "\r\n\t<!-- GEOID_LINES = 900 -->\r\n" +
                             Model("LevelModel", 1005, kind) +
                             "\r\n\t<!-- LEVEL_LINES = 1900 -->\r\n</GEOIDMODELS>\r\n";
    WriteFile("Geoid/GEOIDMODELS.xml", reinterpret_cast<const std::uint8_t*>(list.data()), list.size());

    const KveFuzz::MemoryFile file(database, length);
    for (CKVEGrid* grid : {&scene.geographic, &scene.projected})
    {
        CChartDatumConverter converter(grid);
        converter.LoadFromDatabase(file.Path());
        Convert(converter);
    }
    CKVEFile db;
    if (db.Open(file.Path(), CKVEFile::modeRead))
    {
        CHdrList header;
        if (header.ReadBlock(db, 0, 2))
            ChartDatum(header, scene.settings);
    }
    std::error_code ec;
    std::filesystem::remove("Geoid/" + std::string(kind.name), ec);
    return 0;
}
