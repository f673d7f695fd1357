// Projection correction grids, the OSTN shift and the OSi/OSNI shift.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Klog.h"
#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/COSTNShift.h"
#include "geodesy/legacy_datum/CorrectionGridFiles.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "geodesy/legacy_datum/tests/WorkFolder.h"
#include "core/tests/ExternalTool.h"

using namespace legacy_datum_test;

namespace
{
// Degrees per radian: dividing by it gives radians, multiplying gives degrees.
constexpr double Deg = 57.29577951308232;

// The bounds are node positions and both ends are included. The functions take coordinates, not
// node indexes, so a test can work out the expected correction at any point.
struct CorrectionValues
{
    double xMin, xMax, dx, yMin, yMax, dy;
    std::function<double(double, double)> east, north; // by node position
};

/// A correction file in the node order of `kind`.
std::vector<char> CorrectionFile(const CorrectionValues& c, int kind, bool eastFile)
{
    // The header is six floats in this order, 24 bytes in all. DamagedFilesLoadNothing overwrites
    // xMax at byte 4 and dx at byte 8, so the order must not change without it.
    Bytes b;
    for (double v : {c.xMin, c.xMax, c.dx, c.yMin, c.yMax, c.dy})
        b.Put<float>(static_cast<float>(v));
    // One more node than cells: (1400 - 1000) / 100 + 1 = 5 columns for SmallGrid. Rounding keeps
    // a quotient just below a whole number from losing a node.
    const int columns = static_cast<int>(std::lround((c.xMax - c.xMin) / c.dx)) + 1;
    const int rows = static_cast<int>(std::lround((c.yMax - c.yMin) / c.dy)) + 1;
    auto value = [&](int i, int j) {
        const double x = c.xMin + i * c.dx, y = c.yMin + j * c.dy;
        return static_cast<float>(eastFile ? c.east(x, y) : c.north(x, y));
    };
    // These kinds store rows from north to south, each running west to east; the others store
    // columns from east to west, each running south to north. For SmallGrid the first value
    // belongs to (1000, 5200) in row order and to (1400, 5000) in column order.
    const bool rowOrder = kind == 6 || kind == 15 || kind == 16;
    if (rowOrder)
        for (int j = rows - 1; j >= 0; --j)
            for (int i = 0; i < columns; ++i)
                b.Put(value(i, j));
    else
        for (int i = columns - 1; i >= 0; --i)
            for (int j = 0; j < rows; ++j)
                b.Put(value(i, j));
    return b.data;
}

// Both corrections are linear in x and y, so bilinear interpolation reproduces them between the
// nodes too, apart from float rounding. At (1234.5, 5123.4) the east correction is 0.5 + 0.2345 -
// 0.2468 = 0.4877.
CorrectionValues SmallGrid()
{
    return {1000, 1400, 100, 5000, 5200, 50,
            [](double x, double y) { return 0.5 + 0.001 * (x - 1000) - 0.002 * (y - 5000); },
            [](double x, double y) { return -0.25 + 0.0005 * (x - 1000) + 0.001 * (y - 5000); }};
}
} // namespace

TEST(CorrectionGrid, NodesCellsOrdersAndInverse)
{
    WorkFolder folder;
    const CorrectionValues c = SmallGrid();
    // One kind for each node order; the second pass overwrites the files of the first.
    for (int kind : {16, 13})
    {
        folder.WriteBytes("Shift/gridE.bin", CorrectionFile(c, kind, true));
        folder.WriteBytes("Shift/gridN.bin", CorrectionFile(c, kind, false));
        ASSERT_TRUE(CorrectionGridFilesExist("gridE", "gridN"));
        // Only the last part of the path counts: the pair is read from Shift as gridE.bin and
        // gridN.bin. -999 marks a node without data.
        CCorrectionGridPair grid("c:\\x\\grid", -999.0, kind);
        ASSERT_EQ(grid.Kind(), kind);
        EXPECT_EQ(grid.Columns(), 5);
        EXPECT_EQ(grid.Rows(), 5);
        struct Point
        {
            double x, y;
        };
        // A node, 5e-5 cells off a node, a cell, the east and north edges.
        for (Point p : {Point{1100, 5050}, Point{1100.005, 5050}, Point{1234.5, 5123.4},
                        Point{1400, 5200}, Point{1400, 5011}})
        {
            double x = p.x, y = p.y;
            ASSERT_TRUE(grid.ApplyForward(x, y)) << kind;
            EXPECT_NEAR(x, p.x + c.east(p.x, p.y), 1e-4) << kind << " " << p.x;
            EXPECT_NEAR(y, p.y + c.north(p.x, p.y), 1e-4) << kind << " " << p.x;
            if (p.x == 1400)
                continue; // corrected beyond the grid: no inverse from there
            ASSERT_TRUE(grid.ApplyInverse(x, y));
            EXPECT_NEAR(x, p.x, 0.002);
            EXPECT_NEAR(y, p.y, 0.002);
        }
        // One unit west of the first column: the correction is refused and x keeps its value.
        double x = 999, y = 5100;
        EXPECT_FALSE(grid.ApplyForward(x, y));
        EXPECT_EQ(x, 999);
    }
    // A no-data node among the four corners fails the correction.
    CorrectionValues holed = c;
    holed.east = [](double x, double y) { return x == 1100 && y == 5050 ? -999.0 : 1.0; };
    folder.WriteBytes("Shift/holeE.bin", CorrectionFile(holed, 6, true));
    folder.WriteBytes("Shift/holeN.bin", CorrectionFile(holed, 6, false));
    CCorrectionGridPair hole("hole", -999.0, 6);
    // (1150, 5060) lies in the cell whose lower left corner is the hole at (1100, 5050). (1350,
    // 5160) lies in a cell with four good corners, so one hole does not spoil the rest of the
    // grid.
    double x = 1150, y = 5060;
    EXPECT_FALSE(hole.ApplyForward(x, y));
    x = 1350, y = 5160;
    EXPECT_TRUE(hole.ApplyForward(x, y));
}

TEST(CorrectionGrid, NodesThatAreNoNumberFailTheCorrection)
{
    // Found by the legacy_datum fuzz target: the inverse's next try after a
    // damaged (NaN) node was no number, passed the area check and was
    // converted to a node index (a sanitizer report).
    WorkFolder folder;
    CorrectionValues damaged = SmallGrid();
    // The damage covers the whole column x = 1100 in the east file and the whole row y = 5100 in
    // the north file.
    damaged.east = [](double x, double) { return x == 1100 ? std::nan("") : 1.0; };
    damaged.north = [](double, double y) { return y == 5100 ? HUGE_VAL : -1.0; };
    for (int kind : {6, 13})
    {
        folder.WriteBytes("Shift/nanE.bin", CorrectionFile(damaged, kind, true));
        folder.WriteBytes("Shift/nanN.bin", CorrectionFile(damaged, kind, false));
        CCorrectionGridPair grid("nan", -999.0, kind);
        ASSERT_EQ(grid.Kind(), kind);
        for (auto [px, py] : {std::pair{1100.0, 5050.0}, {1120.0, 5060.0}, {1300.0, 5100.0}, {1350.0, 5025.0}})
        {
            double x = px, y = py;
            // Either outcome is accepted for these points; what is ruled out is reporting success
            // with a coordinate that is not finite.
            if (grid.ApplyForward(x, y))
            {
                EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << px << " " << py;
            }
            x = px, y = py;
            if (grid.ApplyInverse(x, y))
            {
                EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << px << " " << py;
            }
        }
        // Every ordered comparison with NaN is false, so an area check that only looks for values
        // outside the bounds would let it pass.
        double x = std::nan(""), y = 5050;
        EXPECT_FALSE(grid.ApplyForward(x, y));
        EXPECT_FALSE(grid.ApplyInverse(x, y));
        // The cell from 1300 to 1400 and 5000 to 5050 touches neither the damaged column nor the
        // damaged row.
        x = 1350, y = 5025;
        EXPECT_TRUE(grid.ApplyForward(x, y)); // the nodes around are good
    }
}

TEST(CorrectionGrid, DamagedFilesLoadNothing)
{
    WorkFolder folder;
    const CorrectionValues c = SmallGrid();
    // Three ways to spoil the east file: two floats missing at the end, an xMax of 1e30 that would
    // mean about 1e28 columns, far beyond any integer count, and a column step of zero.
    auto good = CorrectionFile(c, 6, true);
    auto cut = good;
    cut.resize(cut.size() - 8);
    auto hugeFile = CorrectionFile(c, 6, true);
    const float bigX = 1e30f, zero = 0.0f;
    std::memcpy(hugeFile.data() + 4, &bigX, 4);
    auto flat = good;
    std::memcpy(flat.data() + 8, &zero, 4);
    for (const auto& [name, bytes] :
         {std::pair{"cut", cut}, std::pair{"huge", hugeFile}, std::pair{"flat", flat}})
    {
        folder.WriteBytes(std::string("Shift/") + name + "E.bin", bytes);
        // The north file stays whole, so the failure and the file name in the last message can
        // only come from the east file.
        folder.WriteBytes(std::string("Shift/") + name + "N.bin", good);
        std::vector<std::string> lines;
        Klog::SetLevel(5);
        Klog::SetFlags(8);
        // Connected before the grid is built, since loading happens in its constructor. Being
        // declared after lines, the connection is closed before the vector it writes to is
        // destroyed.
        boost::signals2::scoped_connection conn = Klog::GetSubscribers().connect(
            [&](const CKVETime&, Klog::eSeverity, const std::string& t) { lines.push_back(t); });
        CCorrectionGridPair grid(name, -999.0, 6);
        EXPECT_EQ(grid.Kind(), -1) << name;
        ASSERT_FALSE(lines.empty()) << name;
        EXPECT_NE(lines.back().find(std::string(name) + "E.bin"), std::string::npos);
        double x = 1100, y = 5050;
        EXPECT_FALSE(grid.ApplyForward(x, y));
        EXPECT_FALSE(grid.ApplyInverse(x, y));
    }
}

TEST(OsiOsni, PolynomialAtTheOriginAndOutsideTheBox)
{
    // At 53.5° N, 7.7° W only the constant terms of the polynomial remain: 0.763 and -2.81 seconds
    // of arc. The function changes its arguments in place, in radians.
    double lat = 53.5 / Deg, lon = -7.7 / Deg;
    COSIOSNIShift::IrishPolynomial(lat, lon);
    EXPECT_NEAR((lat * Deg - 53.5) * 3600, 0.763, 1e-9);
    EXPECT_NEAR((lon * Deg + 7.7) * 3600, -2.81, 1e-9);
    // North of 55° 25' the polynomial is evaluated at that edge, so 57° receives the same shift as
    // the edge. The shift is still added to the real latitude, hence the comparison of
    // differences.
    double north = 57 / Deg, edge = 55.416666666666664 / Deg, l1 = -7 / Deg, l2 = -7 / Deg;
    COSIOSNIShift::IrishPolynomial(north, l1);
    COSIOSNIShift::IrishPolynomial(edge, l2);
    EXPECT_NEAR(north - 57 / Deg, edge - 55.416666666666664 / Deg, 1e-15);
    EXPECT_NEAR(l1, l2, 1e-15);
    double back = lat, backLon = lon;
    ASSERT_TRUE(COSIOSNIShift::IrishPolynomialInverse(back, backLon));
    EXPECT_NEAR(back * Deg, 53.5, 1e-9);
    EXPECT_NEAR(backLon * Deg, -7.7, 1e-9);
}

// Runs the polynomial through a complete set-up: from side 0 to side -2 the point gets the same
// two constants as in the test above, and the way back removes them.
TEST(OsiOsni, ThroughADatumTransformation)
{
    sDatumTrafoSetup s{};
    SetDatum(s.datums[0], 1, "Ireland 1965", "Airy Modified 1849", 6377340.189, 299.3249646);
    SetDatum(s.datums[1], 2, "ETRS89", "GRS 1980", 6378137, 298.257222101);
    s.wgs84DatumIndex = 1;
    s.projectionType = 3;
    const double p[7] = {53.5 / Deg, -8 / Deg, 200000, 250000, 1.000035, 0, 0};
    std::memcpy(s.projectionParameters, p, sizeof p);
    s.transformations[0].fromDatum = 2, s.transformations[0].toDatum = 1;
    s.transformations[0].shiftKind = 7, s.transformations[0].shiftId = 54;
    CDatumTrafo t(&s, 0, -2);
    ASSERT_TRUE(t.DatumShift() && t.DatumShift()->IsUsable());
    double q[3] = {53.5, -7.7, 40};
    EXPECT_EQ(t.TransformPoint(q, 0, 0, 0, -2, false), 0.0);
    EXPECT_NEAR((q[0] - 53.5) * 3600, 0.763, 1e-7);
    EXPECT_NEAR((q[1] + 7.7) * 3600, -2.81, 1e-7);
    t.TransformPoint(q, 0, 0, -2, 0, false);
    EXPECT_NEAR(q[0], 53.5, 1e-9);
    EXPECT_NEAR(q[1], -7.7, 1e-9);
}

TEST(Ostn, EtrsToNationalGridWithTheCorrections)
{
    WorkFolder folder;
    // 101 by 101 nodes, again with linear corrections, so the expected value can be computed at
    // the projected point.
    const CorrectionValues c{600000, 700000, 1000, 250000, 350000, 1000,
                             [](double x, double y) { return 95.0 + 1e-5 * (x - 600000) - 2e-6 * (y - 250000); },
                             [](double x, double y) { return -72.0 + 3e-6 * (x - 600000) + 1e-5 * (y - 250000); }};
    folder.WriteBytes("Shift/OSTN15E.BIN", CorrectionFile(c, 16, true));
    folder.WriteBytes("Shift/OSTN15N.BIN", CorrectionFile(c, 16, false));

    sDatumTrafoSetup s{};
    SetDatum(s.datums[0], 1, "OSGB36", "Airy 1830", 6377563.396, 299.3249646);
    SetDatum(s.datums[1], 2, "ETRS89", "GRS 1980", 6378137, 298.257222101);
    s.wgs84DatumIndex = 1;
    s.projectionType = 3;
    // Latitude and longitude of the origin in radians, false easting, false northing and scale:
    // the same figures as in the cct call below.
    const double p[7] = {49 / Deg, -2 / Deg, 400000, -100000, 0.9996012717, 0, 0};
    std::memcpy(s.projectionParameters, p, sizeof p);
    s.transformations[0].fromDatum = 2, s.transformations[0].toDatum = 1;
    s.transformations[0].shiftKind = 16, s.transformations[0].shiftId = 55;
    CDatumTrafo t(&s, 0, -2);
    ASSERT_TRUE(t.DatumShift() && t.DatumShift()->IsUsable());

    // The reference projects with the National Grid parameters but on GRS 80, not Airy 1830. The
    // corrections read at that position then lead to the final grid coordinates, with no separate
    // datum step.
    const auto out = RunTool("cct -d 6 +proj=pipeline +step +proj=unitconvert +xy_in=deg "
                             "+xy_out=rad +step +proj=tmerc +lat_0=49 +lon_0=-2 "
                             "+k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=GRS80",
                             {"1.716 52.658 10 0"});
    ASSERT_EQ(out.size(), 1u);
    const auto projected = Numbers(out[0]);
    double q[3] = {52.658, 1.716, 10};
    EXPECT_EQ(t.TransformPoint(q, 0, 1, -2, 0, false), 0.0);
    EXPECT_NEAR(q[0], projected[0] + c.east(projected[0], projected[1]), 2e-3);
    EXPECT_NEAR(q[1], projected[1] + c.north(projected[0], projected[1]), 2e-3);
    t.TransformPoint(q, 1, 0, 0, -2, false);
    // 2e-8 degrees is about 2 mm on the ground.
    EXPECT_NEAR(q[0], 52.658, 2e-8);
    EXPECT_NEAR(q[1], 1.716, 2e-8);

    // Outside the grid the projections alone convert the point.
    double far[3] = {50.5, -4.0, 0};
    t.TransformPoint(far, 0, 1, -2, 0, false);
    t.TransformPoint(far, 1, 0, 0, -2, false);
    EXPECT_NEAR(far[0], 50.5, 1e-8);

    // Another shift id leaves the variant at 0: no grid, not usable.
    s.transformations[0].shiftId = 99;
    CDatumTrafo none(&s, 0, -2);
    // DatumShift still returns an object here; only IsUsable tells that it has no grid.
    EXPECT_FALSE(none.DatumShift()->IsUsable());
}
