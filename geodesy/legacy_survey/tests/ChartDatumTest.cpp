/*
 * Tests the reduction of ellipsoidal heights to a chart datum and the conversion between a grid's
 * cells and survey or WGS 84 coordinates. Small model files and a model list are written to a
 * temporary folder, a header list naming the models is built, and the object under test opens them
 * from there. Heights are then checked by plain sums of constant grids or against PROJ. The model
 * list has to exist before the chart datum is constructed, because its status is already decided
 * at that point.
 */
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/CChartDatumConverter.h"

#include "geodesy/legacy_geoid/CGeoidModel.h"
#include "geodesy/legacy_geoid/tests/GeoidTestFolder.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "core/LittleEndian.h"
#include "geometry/CRealPolygon.h"
#include "geometry/CRealRect.h"
#include "grids/CKVEGrid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

using namespace legacy_survey_test;

namespace
{
/// An own-format model file (code 10) over 40°..60° N, 0°..10° E at one
/// degree, every node `value`.
std::string ConstantGrid(float value)
{
    // The header holds south, north, step, west, east and step in seconds of arc, so 40° is
    // 144000. Both edges carry nodes, which gives 21 rows by 11 columns, 231 values after the 24
    // bytes of header.
    std::string out;
    const float header[6] = {40 * 3600.0f, 60 * 3600.0f, 3600.0f, 0.0f, 10 * 3600.0f, 3600.0f};
    out.append(reinterpret_cast<const char*>(header), 24);
    for (int i = 0; i < 21 * 11; ++i)
        out.append(reinterpret_cast<const char*>(&value), 4);
    return out;
}

// Returns one entry of the model list. The element name alone separates a geoid model from a level
// model; the file is named by the GeoidFile tag in both.
std::string Model(const char* element, int id, const std::string& file, const std::string& option)
{
    return std::string("<") + element + " id=\"" + std::to_string(id) +
           "\" status=\"enabled\"><GeoidName>M" + std::to_string(id) + "</GeoidName>"
           "<DatumName>Model " + std::to_string(id) + "</DatumName><CalcOption>bilinear</CalcOption>"
           "<GeoidFile>" + file + "</GeoidFile><FileOption>" + option + "</FileOption>"
           "<FileType>binary</FileType><FileDatum>wgs84</FileDatum><StDev>0.05</StDev></" +
           element + ">";
}

/// WGS 84 as the survey datum on UTM zone 31 with a vertical record 228
/// whose chart datum definition names the geoid and level models.
CHdrList VerticalHeader(int geoid, int level, double offset)
{
    // The survey datum is WGS 84 itself, so survey and WGS 84 latitudes coincide in these tests.
    // The central meridian is 3° E.
    HeaderListBuilder b;
    b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.TransverseMercator(1, 3.0);
    b.Vertical(geoid, level, offset);
    return b.RoundTrip();
}

// Fills a 496-byte record with a geographic position and three heights. The memset comes first,
// since it would wipe the fields, and flag 1 makes the record usable for a reduction.
void SetNode(std::uint8_t* r, double lat, double lon, double h, double v, double ref)
{
    std::memset(r, 0, 496);
    Kve::PutLE<std::uint16_t>(r, NodePositionField::Flag, 1);
    Kve::PutLE(r, NodePositionField::Latitude, lat);
    Kve::PutLE(r, NodePositionField::Longitude, lon);
    Kve::PutLE(r, NodePositionField::Ellipsoidal, h);
    Kve::PutLE(r, NodePositionField::Vertical, v);
    Kve::PutLE(r, NodePositionField::Reference, ref);
}

double Field(const std::uint8_t* r, std::size_t at) { return Kve::GetLE<double>(r, at); }
} // namespace

// Cuts a window out of the global geoid grid, lets the chart datum find it through the model list,
// and compares its geoid height with that of PROJ at the same point.
TEST(ChartDatum, Egm96FromTheHeaderListReducesToTheGeoid)
{
    GeoidTestFolder folder;
    // A little-endian GTX window of egm96 (40°..60° N, 0°..20° E).
    {
        std::ifstream in(kEgm96, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        // A GTX file starts with 40 bytes: four doubles for south, west and the two steps, then
        // two integers for rows and columns.
        std::string gtx(40, '\0');
        const double header[4] = {40.0, 0.0, 0.25, 0.25};
        std::memcpy(gtx.data(), header, 32);
        const std::int32_t counts[2] = {81, 81};
        std::memcpy(gtx.data() + 32, counts, 8);
        // The global grid starts at 90° S, 180° W with 1440 columns a row. Row 520 is -90 + 520 *
        // 0.25 = 40° N and column 720 is 0° E; 81 steps inclusive reach 60° N and 20° E. The inner
        // loop runs backwards to reverse the four bytes of each big-endian value.
        for (int r = 520; r <= 600; ++r)
            for (int c = 720; c <= 800; ++c)
                for (int i = 3; i >= 0; --i)
                    gtx += all[40 + 4 * (std::size_t(r) * 1440 + c) + i];
        folder.Write("Geoid/window.gtx", gtx);
    }
    folder.WriteModelList(Model("GeoidModel", 5, "window.gtx", "gtx"), "");
    // Level id 1000 stands for no level model, so the geoid height is the whole offset.
    CHdrList header = VerticalHeader(5, 1000, 0.0);
    CChartDatum datum(header, nullptr, 0, 1, 0);
    ASSERT_EQ(datum.GetState(), 1);
    EXPECT_EQ(datum.Status(), 0u);
    ASSERT_NE(datum.ChartDef().geoidModel, nullptr);
    EXPECT_EQ(datum.ChartDef().heightModelId, MakeHeightModelId(5, 1000));

    const std::string cct = GeoidTestFolder::Run(
        "echo '3.07 50.1 0' | cct -d 8 +proj=vgridshift +grids=egm96_15.gtx");
    std::istringstream in(cct);
    double a, b, z;
    in >> a >> b >> z;
    // The shift turns the ellipsoidal height 0 into a height above the geoid, which is -N.
    const double N = -z;

    std::uint8_t node[496];
    SetNode(node, 50.1, 3.07, 100.0, 7.0, 3.0);
    // Mode 2 writes the heights back: the vertical height becomes 100 - N, and the reference
    // height stays 7 - 3 = 4 below it.
    const double offset = datum.ReduceToChartDatum(node, 2);
    EXPECT_NEAR(offset, N, 1e-3);
    EXPECT_NEAR(Field(node, NodePositionField::Vertical), 100.0 - N, 1e-3);
    EXPECT_NEAR(Field(node, NodePositionField::Reference), 100.0 - N - 4.0, 1e-3);

    // Outside the model's grid: no geoid height.
    SetNode(node, 30.0, 3.07, 100.0, 7.0, 3.0);
    datum.ReduceToChartDatum(node, 2);
    EXPECT_EQ(datum.Status() & kNoGeoidHeight, kNoGeoidHeight);

    // Mode 0 leaves the record's heights alone.
    SetNode(node, 50.1, 3.07, 100.0, 7.0, 3.0);
    // Back inside the window the offset is found again, so one point without a geoid height does
    // not block those after it. Mode 0 just returns the offset.
    EXPECT_NEAR(datum.ReduceToChartDatum(node, 0), N, 1e-3);
    EXPECT_EQ(Field(node, NodePositionField::Vertical), 7.0);
}

// Uses grids of one constant value, so each expected height is a sum that can be done by hand and
// does not depend on interpolation. The object is changed from step to step, and later parts rely
// on the models set before them.
TEST(ChartDatum, GeoidAndLevelHeightsAddUp)
{
    GeoidTestFolder folder;
    folder.Write("Geoid/geoid30.bin", ConstantGrid(30.0f));
    folder.Write("Geoid/level.bin", ConstantGrid(-1.2f));
    folder.Write("Geoid/four.bin", ConstantGrid(4.0f));
    folder.WriteModelList(Model("GeoidModel", 5, "geoid30.bin", "lldlld") +
                              Model("GeoidModel", 6, "four.bin", "lldlld"),
                          Model("LevelModel", 1005, "level.bin", "lldlld"));
    CHdrList header = VerticalHeader(5, 1005, 0.0);
    CChartDatum datum(header, nullptr, 0, 1, 0);
    ASSERT_EQ(datum.Status(), 0u);
    // The level id takes the upper 16 bits and the geoid id the lower: 1005 * 65536 + 5 =
    // 65863685.
    EXPECT_EQ(datum.ChartDef().heightModelId, 1005 * 65536 + 5);

    double point[3] = {50.5, 5.5, 40.0};
    // 30 + (-1.2) = 28.8, and 40 - 28.8 = 11.2. The point is changed in place, and the way back
    // starts from that result; it returns the same positive offset but adds it.
    EXPECT_NEAR(datum.TransformToChartDatum(point, 0, 0, 0, 0, false), 28.8, 1e-5);
    EXPECT_NEAR(point[2], 11.2, 1e-5);
    EXPECT_NEAR(point[0], 50.5, 1e-9);
    EXPECT_NEAR(datum.TransformFromChartDatum(point, 0, 0, 0, 0, false), 28.8, 1e-5);
    EXPECT_NEAR(point[2], 40.0, 1e-5);
    // The pointer form in mode 0 leaves the caller's values alone.
    double x = 50.5, y = 5.5, h = 40.0;
    EXPECT_NEAR(datum.ComputeChartDatumOffset(&x, &y, &h, 0, 0, 0, 0, false, 0), 28.8, 1e-5);
    EXPECT_EQ(h, 40.0);

    // An update with the same model does not reopen; another model does.
    const CGeoidModel* before = datum.ChartDef().geoidModel;
    // An equal pointer shows that the open model was kept, where a comparison of ids would not
    // reveal a reload.
    EXPECT_EQ(datum.UpdateHeightModel(1005 * 65536 + 5, 0.0, 0), 1005 * 65536 + 5);
    EXPECT_EQ(datum.ChartDef().geoidModel, before);
    // From here on the geoid is the constant 4 without a level model, and 4 is the offset in the
    // steps that follow.
    EXPECT_EQ(datum.SetHeightModel(6, 0.0, 0, true), MakeHeightModelId(6, 1000));
    std::uint8_t node[496];
    SetNode(node, 50.0, 5.0, 10.0, 7.0, 3.0);
    // 10 - 4 = 6 for the vertical height, and the old step of 7 - 3 = 4 puts the reference height
    // at 2.
    EXPECT_NEAR(datum.ReduceToChartDatum(node, 2), 4.0, 1e-6);
    EXPECT_NEAR(Field(node, NodePositionField::Vertical), 6.0, 1e-6);
    EXPECT_NEAR(Field(node, NodePositionField::Reference), 2.0, 1e-6);

    // A node known by its grid position only is completed, then reduced.
    std::uint8_t gridNode[496] = {};
    // The geographic fields stay zero. Easting 500000 lies on the central meridian, so the
    // completed longitude must be 3. Without that completion the model would be asked at 0°, 0°,
    // outside its grid.
    Kve::PutLE<std::uint16_t>(gridNode, NodePositionField::Flag, 1);
    Kve::PutLE(gridNode, NodePositionField::Easting, 500000.0);
    Kve::PutLE(gridNode, NodePositionField::Northing, 5540000.0);
    Kve::PutLE(gridNode, NodePositionField::Ellipsoidal, 20.0);
    EXPECT_NEAR(datum.ReduceNodePosition(gridNode), 4.0, 1e-6);
    EXPECT_NEAR(Field(gridNode, NodePositionField::Longitude), 3.0, 1e-9);
    EXPECT_NEAR(Field(gridNode, NodePositionField::Latitude), 50.012315519, 1e-8); // cs2cs
    EXPECT_NEAR(Field(gridNode, NodePositionField::Wgs84Latitude),
                Field(gridNode, NodePositionField::Latitude), 1e-9);
    EXPECT_NEAR(Field(gridNode, NodePositionField::Vertical), 16.0, 1e-6);
    std::uint8_t target[496] = {};
    Kve::PutLE<std::uint16_t>(target, NodePositionField::Flag, 1);
    Kve::PutLE(target, NodePositionField::Ellipsoidal, 30.0);
    // The target has an ellipsoidal height but no position. It takes the offset of the reduced
    // source, 30 - 4 = 26, and its position too, so `gridNode` must have been reduced beforehand.
    EXPECT_NEAR(datum.CopyChartDatumReduction(target, gridNode), 4.0, 1e-6);
    EXPECT_NEAR(Field(target, NodePositionField::Vertical), 26.0, 1e-6);
    EXPECT_NEAR(Field(target, NodePositionField::Latitude), Field(gridNode, NodePositionField::Latitude), 1e-9);

    // Copies make their own models; comparison sees the same definition.
    CChartDatum copy;
    copy = datum;
    EXPECT_TRUE(copy == datum);
    EXPECT_NE(copy.ChartDef().geoidModel, datum.ChartDef().geoidModel);

    // Geoid id 0 with a level id: the level is dropped with the offset.
    EXPECT_EQ(datum.SetHeightModels(0, 1005, 2.5, 1.0, 0, true), 0);
    EXPECT_EQ(datum.ChartDef().levelModelId, 1000);
    EXPECT_EQ(datum.ChartDef().offset, 0.0);
    // An undefined geoid id fails the set-up.
    EXPECT_EQ(datum.SetHeightModels(-999, 1000, 0.0, 1.0, 0, true), -999);
    EXPECT_EQ(datum.Status() & kGeoidModelProblem, kGeoidModelProblem);
}

// Covers the helpers that work on records and ids without an open model.
TEST(ChartDatum, RecordFunctions)
{
    GeoidTestFolder folder;
    std::uint8_t a[496], b[496];
    SetNode(a, 50, 5, 10, 7, 3);
    SetNode(b, 50, 5, 20, 0, 0);
    // The offset is taken from `a` as 10 - 7 = 3 and applied to `b`: 20 - 3 = 17, then 17 - (7 -
    // 3) = 13 for the reference height.
    EXPECT_DOUBLE_EQ(ApplyChartDatumReduction(b, a, 2), 3.0);
    EXPECT_DOUBLE_EQ(Field(b, NodePositionField::Vertical), 17.0);
    EXPECT_DOUBLE_EQ(Field(b, NodePositionField::Reference), 13.0);
    EXPECT_TRUE(IsReducibleNodePosition(a));
    Kve::PutLE<std::uint16_t>(a, NodePositionField::Flag, 0);
    EXPECT_FALSE(IsReducibleNodePosition(a));

    std::int32_t g = 0, l = 1500;
    double offset = 3.0;
    // Both ids and the offset are passed as variables that the call rewrites: without a geoid the
    // level falls back to 1000 and the offset to 0.
    EXPECT_EQ(NormaliseHeightModelIds(g, l, offset), 0);
    EXPECT_EQ(l, 1000);
    EXPECT_EQ(offset, 0.0);
    sDatumDef def;
    // The combined id is split again into its lower part 900 and its upper part 1900.
    MakeDatumDef(&def, 0, MakeHeightModelId(900, 1900), 0.0, 0.0);
    EXPECT_EQ(def.geoidModelId, 900);
    EXPECT_EQ(def.levelModelId, 1900);
    EXPECT_NEAR(def.combinedAccuracy, 0.070711, 1e-6);
}

// Goes through the converter without a datum, on a geographic grid with a shifted origin, on a
// projected grid and with a datum loaded from a file.
TEST(ChartDatumConverter, CellModesAndWgs84)
{
    GeoidTestFolder folder;
    HeaderListBuilder b;
    b.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.TransverseMercator(1, 3.0);
    CHdrList header = b.RoundTrip();
    sDatumTrafoSetup setup{};
    ASSERT_TRUE(BuildSetupRecord(&setup, &header, nullptr, 0));

    CKVEGrid geographic;
    ASSERT_TRUE(geographic.Create((folder.path / "geo.grd").string(), 0.01, 1));
    // Cell x counts longitude from this origin, so grids may run across the 180° meridian without
    // a jump.
    geographic.SetOriginExact(170.0, 0.0, false);
    CChartDatumConverter c(&geographic);
    // Without a datum: identities, and the WGS 84 entries fail.
    double x = 0, y = 0;
    EXPECT_EQ(c.GridToCellPoint(500000, 6000000, &x, &y), 1);
    EXPECT_EQ(x, 500000);
    CRealPolygon polygon, out;
    polygon.AddPoint(1, 2, 0);
    // The point put in beforehand shows that a failed conversion empties the output, so no old
    // points are left. An empty input is no failure and returns 1 even without a datum.
    out.AddPoint(9, 9, 9);
    EXPECT_EQ(c.Wgs84ToCellPolygon(polygon, out), 0);
    EXPECT_EQ(out.GetCount(), 0u);
    CRealPolygon empty;
    EXPECT_EQ(c.Wgs84ToCellPolygon(empty, out), 1);

    ASSERT_TRUE(c.SetDatum(&setup));
    EXPECT_DOUBLE_EQ(c.OriginLongitude(), 170.0);
    // -175 - 170 = -345, and a full turn added gives 15. Latitude is the first argument, but it
    // comes out as y.
    ASSERT_EQ(c.Wgs84ToCellPoint(10.0, -175.0, &x, &y), 1);
    EXPECT_NEAR(x, 15.0, 1e-9);
    EXPECT_NEAR(y, 10.0, 1e-9);
    // One degree west of the origin is -1, not 359, so points just outside the grid stay near its
    // edge.
    c.Wgs84ToCellPoint(10.0, 169.0, &x, &y);
    EXPECT_NEAR(x, -1.0, 1e-9);
    double lat = 0, lon = 0;
    c.CellToWgs84Point(15.0, 10.0, &lat, &lon);
    EXPECT_NEAR(lon, -175.0, 1e-9);
    // Cells to the survey grid and back.
    double e = 0, n = 0;
    // -167 + 170 = 3, the central meridian, hence easting 500000.
    c.CellToGridPoint(-167.0, 50.0, &e, &n); // longitude 3°: the central meridian
    EXPECT_NEAR(e, 500000.0, 1e-3);
    c.GridToCellPoint(e, n, &x, &y);
    EXPECT_NEAR(x, -167.0, 1e-9);
    EXPECT_NEAR(y, 50.0, 1e-9);
    // The order is left, top, right, bottom. The cells cover 2° to 4° E, so the grid rectangle
    // must enclose the central meridian.
    CRealRect cells(-168.0, 51.0, -166.0, 49.0), grid;
    c.CellToGridRect(cells, grid);
    EXPECT_GT(grid.top, grid.bottom);
    EXPECT_LT(grid.left, 500000.0);
    EXPECT_GT(grid.right, 500000.0);

    CKVEGrid projected;
    ASSERT_TRUE(projected.Create((folder.path / "utm.grd").string(), 1.0, 0));
    CChartDatumConverter u(&projected);
    ASSERT_TRUE(u.SetDatum(&setup));
    // On a projected grid the cells use the survey's own coordinates and pass through unchanged.
    EXPECT_EQ(u.GridToCellPoint(500000, 6000000, &x, &y), 1);
    EXPECT_EQ(x, 500000);
    EXPECT_EQ(y, 6000000);
    u.Wgs84ToCellPoint(50.1, 3.07, &x, &y);
    std::istringstream proj(GeoidTestFolder::Run(
        "echo '3.07 50.1' | cs2cs -f %.4f +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 +datum=WGS84"));
    double pe = 0, pn = 0;
    proj >> pe >> pn;
    EXPECT_NEAR(x, pe, 1e-3);
    EXPECT_NEAR(y, pn, 1e-3);

    EXPECT_FALSE(u.LoadFromDatabase((folder.path / "missing.db").string()));

    // A survey database file's header list sets the datum up.
    const std::filesystem::path db = folder.path / "survey.db";
    {
        // The file is one integer followed by the block of header records. The inner scope ends
        // the life of `f` before the converter opens the same path.
        CKVEFile f;
        ASSERT_TRUE(f.Open(db, CKVEFile::modeCreate));
        f.WriteValue(std::int32_t{1});
        CHdrList copy = b.list;
        copy.WriteBlock(f, false);
    }
    CChartDatumConverter fromFile(&geographic);
    ASSERT_TRUE(fromFile.LoadFromDatabase(db.string()));
    fromFile.Wgs84ToCellPoint(10.0, -175.0, &x, &y);
    EXPECT_NEAR(x, 15.0, 1e-9);
    folder.Write("damaged.db", "not a database");
    EXPECT_FALSE(fromFile.LoadFromDatabase((folder.path / "damaged.db").string()));
}

// A WGS 84 point goes to a grid's cells only through a datum shift that
// runs: with the survey's NTv2 model missing, or no WGS 84 datum at all,
// every WGS 84 entry fails instead of placing the point at its latitude
// and longitude read as easting and northing. The shift that runs gives
// PROJ's cell.
TEST(ChartDatumConverter, WGS84EntriesFailWhereTheShiftCannotRun)
{
    GeoidTestFolder folder;
    struct Case
    {
        const char* what;
        // The value is passed on to the transformation record; -1 leaves out both that record and
        // the second datum.
        int kind; // of the shift to WGS 84; -1: no WGS 84 datum
        int model;
        bool converts;
    };
    const Case cases[] = {
        {"seven parameters", 0, 0, true},
        {"NTv2 of a model the registry lacks", 12, 4711, false},
        {"no WGS 84 datum", -1, 0, false},
    };
    CKVEGrid projected;
    ASSERT_TRUE(projected.Create((folder.path / "utm.grd").string(), 1.0, 0));
    CKVEGrid geographic;
    ASSERT_TRUE(geographic.Create((folder.path / "geo.grd").string(), 0.01, 1));
    std::istringstream proj(GeoidTestFolder::Run("echo '3.07 50.1' | cs2cs -f %.4f +proj=longlat +datum=WGS84 +to "
                                                 "+proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121"));
    double pe = 0, pn = 0;
    proj >> pe >> pn;
    // Without the tool's output both numbers stay 0, and the test stops here instead of comparing
    // with zeros.
    ASSERT_GT(pn, 5000000.0) << "cs2cs (proj-bin) must be installed";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HeaderListBuilder b;
        b.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
        if (c.kind >= 0)
        {
            b.Datum(2, "WGS84", "WGS84", 6378137.0, 298.257223563);
            b.Transformation(1, 2, c.kind, {-87, -98, -121, 0, 0, 0, 0}, 0, c.model);
        }
        b.TransverseMercator(1, 3.0);
        CHdrList header = b.RoundTrip();
        sDatumTrafoSetup setup{};
        // Building the record and setting the datum succeed in all three cases. That the shift
        // cannot run shows just in the return value of each WGS 84 call, so callers have to check
        // it there.
        ASSERT_TRUE(BuildSetupRecord(&setup, &header, nullptr, 0));
        for (CKVEGrid* grid : {&projected, &geographic})
        {
            CChartDatumConverter u(grid);
            ASSERT_TRUE(u.SetDatum(&setup));
            double x = 0, y = 0, lat = 0, lon = 0;
            const int placed = u.Wgs84ToCellPoint(50.1, 3.07, &x, &y);
            EXPECT_EQ(placed, c.converts ? 1 : 0) << x << " " << y;
            // The cell point has to suit the grid: metres for the projected one, degrees for the
            // geographic one. The rectangle below is chosen the same way.
            EXPECT_EQ(u.CellToWgs84Point(grid == &projected ? pe : 0.07, grid == &projected ? pn : 50.1, &lat, &lon),
                      c.converts ? 1 : 0);
            CRealRect cells(-1.0, 51.0, 1.0, 49.0), wgs84;
            if (grid == &projected)
                cells = CRealRect(pe - 100, pn + 100, pe + 100, pn - 100);
            EXPECT_EQ(u.CellToWgs84Rect(cells, wgs84), c.converts ? 1 : 0);
            CRealPolygon polygon, out;
            polygon.AddPoint(3.07, 50.1, 0);
            EXPECT_EQ(u.Wgs84ToCellPolygon(polygon, out), c.converts ? 1 : 0);
            // PROJ's numbers are eastings and northings, so the values are compared on the
            // projected grid alone; for the geographic grid the return codes are checked.
            if (c.converts && grid == &projected)
            {
                EXPECT_NEAR(x, pe, 1e-3);
                EXPECT_NEAR(y, pn, 1e-3);
                EXPECT_NEAR(lat, 50.1, 1e-8);
                EXPECT_NEAR(lon, 3.07, 1e-8);
            }
        }
    }
}
