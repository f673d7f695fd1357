// NADCON and HARN grids: loading, interpolation against GDAL and PROJ,
// damaged files, and the shift between Clarke 1866 and another datum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/Klog.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/NadconGrid.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "geodesy/legacy_datum/tests/WorkFolder.h"
#include "core/tests/ExternalTool.h"

using namespace legacy_datum_test;

namespace
{
// Twelve decimals keep the rounding far below the tolerances used here. The callers pass longitude
// first, the order both gdallocationinfo -geoloc and cct read.
std::string Text(double a, double b)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.12f %.12f", a, b);
    return buffer;
}

// A grid is a pair of files with one title: the .las file holds the latitude shifts, the .los file
// the longitude shifts.
void WriteGrid(const WorkFolder& folder, const std::string& title, const GridValues& g)
{
    folder.WriteBytes("NadCon/" + title + ".las", NadconFile(g, true));
    folder.WriteBytes("NadCon/" + title + ".los", NadconFile(g, false));
}

// Collects log texts for as long as it lives. Grids log while they are being constructed, so it
// must be declared before the grid under test. The callback captures this, so an instance must not
// be copied or moved.
struct LogLines
{
    std::vector<std::string> lines;
    boost::signals2::scoped_connection c;
    LogLines()
    {
        // Level and flags are set for the whole process and are not put back when the object goes;
        // only the subscription ends with it.
        Klog::SetLevel(5);
        Klog::SetFlags(8);
        c = Klog::GetSubscribers().connect(
            [this](const CKVETime&, Klog::eSeverity, const std::string& t) { lines.push_back(t); });
    }
};
} // namespace

TEST(NadconGrid, NodesReadAsGdalReadsThem)
{
    WorkFolder folder;
    const GridValues g = TestGrid();
    WriteGrid(folder, "test", g);
    // Directory and extension of the given name play no part: the pair is read from the NadCon
    // folder by its title, just as the bare name "test" does in the next test.
    CNadConGrid grid("c:\\grids\\test.las", 2);
    ASSERT_EQ(grid.Kind(), 2);
    for (auto [c, r] : {std::pair{0, 0}, std::pair{7, 3}, std::pair{28, 18}, std::pair{13, 11}})
    {
        const double lon = g.xMin + c * g.dx, lat = g.yMin + r * g.dy;
        // A node read through the cell below it, with u = v = 0.
        double x = lon, y = lat, dLat, dLon;
        // The call moves x and y in place and hands the shift back separately, which is why the
        // node's own lon and lat are kept for GDAL.
        ASSERT_TRUE(grid.ShiftForwardDegrees(x, y, dLat, dLon));
        for (auto [file, mine] : {std::pair{"test.las", dLat}, std::pair{"test.los", dLon}})
        {
            const auto out = RunTool("gdallocationinfo -valonly -geoloc " +
                                         (folder.path / "NadCon" / file).string() + " " +
                                         Text(lon, lat) + " 2>/dev/null",
                                     {});
            ASSERT_EQ(out.size(), 1u) << file;
            EXPECT_NEAR(std::stod(out[0]), mine, 1e-6) << file << " " << c << "/" << r;
        }
    }
}

TEST(NadconGrid, ShiftsAgreeWithProjOnTheSameValuesAsNtv2)
{
    WorkFolder folder;
    const GridValues g = TestGrid();
    WriteGrid(folder, "test", g);
    // The same values written as an NTv2 file let PROJ serve as the reference for the
    // interpolation.
    folder.WriteBytes("test.gsb", Ntv2File(g));
    CNadConGrid grid("test", 2);
    ASSERT_EQ(grid.Kind(), 2);
    std::vector<std::pair<double, double>> points = {
        {-99.9, 35.1}, {-97.123, 37.456}, {-93.0, 39.6}, {-95.5, 36.25}};
    std::vector<std::string> input;
    for (auto [lon, lat] : points)
        input.push_back(Text(lon, lat) + " 0 0");
    // The outer steps convert degrees to radians and back, so the output can be compared with
    // ShiftForwardDegrees directly.
    const auto out = RunTool("cct -d 12 +proj=pipeline +step +proj=unitconvert +xy_in=deg "
                             "+xy_out=rad +step +proj=hgridshift +grids=" +
                                 (folder.path / "test.gsb").string() +
                                 " +step +proj=unitconvert +xy_in=rad +xy_out=deg",
                             input);
    ASSERT_EQ(out.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto expected = Numbers(out[i]);
        double lon = points[i].first, lat = points[i].second, dLat, dLon;
        ASSERT_TRUE(grid.ShiftForwardDegrees(lon, lat, dLat, dLon));
        EXPECT_NEAR(lon, expected[0], 1e-9) << i;
        EXPECT_NEAR(lat, expected[1], 1e-9) << i;
        // Starts from the shifted position left in lon and lat and must return to the original
        // point within 1e-10 degrees, about a hundredth of a millimetre.
        ASSERT_TRUE(grid.ShiftInverseDegrees(lon, lat, dLat, dLon));
        EXPECT_NEAR(lon, points[i].first, 1e-10);
        EXPECT_NEAR(lat, points[i].second, 1e-10);
    }
}

TEST(NadconGrid, EdgesAndWrappedLongitudes)
{
    WorkFolder folder;
    GridValues g = TestGrid();
    // Moves the grid west so that it covers -125°, the longitude needed for the wrapping check
    // below.
    g.xMin = -131;
    WriteGrid(folder, "edge", g);
    CNadConGrid grid("edge", 3);
    const double xMax = g.xMin + (g.columns - 1) * g.dx;
    // A point slightly past the last column still counts as inside: 0.005 of a cell is accepted,
    // 0.02 is refused.
    double x = xMax + 0.005 * g.dx, y = 36, dLat, dLon;
    EXPECT_TRUE(grid.ShiftForwardDegrees(x, y, dLat, dLon));
    x = xMax + 0.02 * g.dx, y = 36;
    EXPECT_FALSE(grid.ShiftForwardDegrees(x, y, dLat, dLon));
    // 235° is folded to -125° before the look-up.
    double lat = 36 / 57.29577951308232, lon = 235 / 57.29577951308232;
    // ApplyForward takes latitude first and radians, the reverse of the degree methods' order. 235
    // - 360 gives -125; the loose tolerance leaves room for the shift itself.
    ASSERT_TRUE(grid.ApplyForward(lat, lon));
    EXPECT_NEAR(lon * 57.29577951308232, -125, 0.01);
}

TEST(NadconGrid, DamagedFilesLoadNothingAndNameTheFile)
{
    struct Case
    {
        const char* name;
        std::function<void(GridValues&)> change;
        std::size_t cut;
    };
    // A case either shortens the .las file (cut above 0) or alters the header of both files. The
    // huge row count fits a signed 32-bit integer, but two columns already take the node count
    // past it. Ten columns no longer match the stored rows, a zero step would be a divisor in the
    // cell look-up, and a single row has no cell to interpolate in.
    const Case cases[] = {
        {"cut", [](GridValues&) {}, 300},
        {"huge", [](GridValues& g) { g.rows = 2000000000; }, 0},
        {"narrow", [](GridValues& g) { g.columns = 10; }, 0},
        {"flat", [](GridValues& g) { g.dx = 0; }, 0},
        {"one row", [](GridValues& g) { g.rows = 1; }, 0},
    };
    for (const Case& c : cases)
    {
        WorkFolder folder;
        GridValues g = TestGrid();
        // Both files are made before the change is applied, so their rows keep the undamaged
        // layout.
        std::vector<char> las = NadconFile(g, true), los = NadconFile(g, false);
        c.change(g);
        if (c.cut == 0)
        {
            // Only the header changes; the rows stay as they were.
            const std::vector<char> header = NadconHeader(g);
            for (std::vector<char>* file : {&las, &los})
            {
                std::vector<char> changed = header;
                // Skipping header.size() bytes relies on the changed header being as long as the
                // original one.
                changed.insert(changed.end(), file->begin() + static_cast<std::ptrdiff_t>(header.size()), file->end());
                *file = std::move(changed);
            }
        }
        else
            las.resize(las.size() - c.cut);
        folder.WriteBytes("NadCon/bad.las", las);
        folder.WriteBytes("NadCon/bad.los", los);
        LogLines log;
        CNadConGrid grid("bad", 2);
        EXPECT_EQ(grid.Kind(), -1) << c.name;
        ASSERT_FALSE(log.lines.empty()) << c.name;
        // "bad.la" matches bad.las but not bad.los, so the last message has to name the latitude
        // file.
        EXPECT_NE(log.lines.back().find("bad.la"), std::string::npos) << log.lines.back();
        double lat = 0.63, lon = -1.7;
        EXPECT_FALSE(grid.ApplyForward(lat, lon));
        EXPECT_EQ(lat, 0.63);
    }
    WorkFolder folder;
    LogLines log;
    CNadConGrid missing("nothing", 2);
    EXPECT_EQ(missing.Kind(), -1);
    EXPECT_FALSE(log.lines.empty());
}

namespace
{
// The transformation names its datums by the ids given to SetDatum (2 to 1), whereas
// wgs84DatumIndex is a position in the array. The entry runs from WGS 84 to Clarke 1866, against
// the direction in which the grid is applied.
sDatumTrafoSetup Nad27Setup(int kind, int shiftId)
{
    sDatumTrafoSetup s{};
    SetDatum(s.datums[0], 1, "Clarke 1866", 6378206.4, 294.9786982);
    SetDatum(s.datums[1], 2, "WGS 84", 6378137, 298.257223563);
    s.wgs84DatumIndex = 1;
    SetUtmProjection(s, 3, -96 / 57.29577951308232);
    sTransformationRecord& t = s.transformations[0];
    t.fromDatum = 2, t.toDatum = 1, t.shiftId = shiftId, t.shiftKind = kind;
    return s;
}
} // namespace

TEST(NadconShift, ClarkeSideForwardWhateverTheOrder)
{
    WorkFolder folder;
    folder.WriteSpheroids();
    folder.Write("SHIFTS.DAT", "V1\n2,F,2,5,23,test,NADCON test,0.15\n");
    const GridValues g = TestGrid();
    WriteGrid(folder, "test", g);
    const sDatumTrafoSetup setup = Nad27Setup(2, 2);
    // Side 0 is the Clarke 1866 datum, side -2 the WGS 84 one.
    CDatumTrafo t(&setup, 0, -2);
    ASSERT_TRUE(t.DatumShift());
    ASSERT_TRUE(t.DatumShift()->IsUsable());
    double p[3] = {37.456, -97.123, 10};
    t.TransformPoint(p, 0, 0, 0, -2, false);
    // The expected values come from the grid directly. It takes longitude first, while
    // TransformPoint's geographic points start with the latitude.
    double lon = -97.123, lat = 37.456, dLat, dLon;
    CNadConGrid grid("test", 2);
    grid.ShiftForwardDegrees(lon, lat, dLat, dLon);
    EXPECT_NEAR(p[0], lat, 1e-11);
    EXPECT_NEAR(p[1], lon, 1e-11);
    EXPECT_EQ(p[2], 10);
    t.TransformPoint(p, 0, 0, -2, 0, false);
    EXPECT_NEAR(p[0], 37.456, 1e-10);
    EXPECT_NEAR(p[1], -97.123, 1e-10);

    // Grid to WGS 84 through the Clarke side's projection.
    double grid2[3] = {600000, 4100000, 0};
    // The return value tells the outcome: 0 here, -999 further down where the shift cannot be
    // used.
    const double change = t.TransformPoint(grid2, 1, 0, 0, -2, false);
    EXPECT_EQ(change, 0.0);
    t.TransformPoint(grid2, 0, 1, -2, 0, false);
    EXPECT_NEAR(grid2[0], 600000, 1e-4);
    EXPECT_NEAR(grid2[1], 4100000, 1e-4);

    // Without its grid files the shift is not usable: the point stays.
    std::filesystem::remove_all(folder.path / "NadCon");
    LogLines log;
    // A new object is needed because the grid is read when the shift is built; t has already
    // loaded its copy.
    CDatumTrafo none(&setup, 0, -2);
    double q[3] = {37.456, -97.123, 10};
    EXPECT_EQ(none.TransformPoint(q, 0, 0, 0, -2, false), -999.0);
    EXPECT_EQ(q[0], 37.456);
}
