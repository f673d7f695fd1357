#include "GridFileWriters.h"

#include "core/tests/ExternalTool.h"
#include "geodesy/operations/settings.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/shifts/loader_registry.h"
#include "geodesy/shifts/ntv2_loader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>

using namespace Kve::geo2;
using KveShiftTest::Ntv2File;
using KveShiftTest::Ntv2Grid;
using KveShiftTest::ScratchPath;

namespace
{

constexpr double deg = std::numbers::pi / 180.0;
const double unit_scale[3] = {1.0, 1.0, 1.0};
const std::string proj_data = "/usr/share/proj/";

struct Point
{
    double lon, lat, h;
};

std::string Line(const Point& p)
{
    std::ostringstream s;
    s.precision(15);
    s << p.lon << " " << p.lat << " " << p.h << " 0";
    return s.str();
}

std::vector<Point> Cct(const std::string& args, const std::vector<Point>& in)
{
    std::vector<std::string> lines;
    for (const Point& p : in)
        lines.push_back(Line(p));
    std::vector<Point> out;
    for (const std::string& l : RunTool("cct -d 13 " + args, lines)) {
        const std::vector<double> n = Numbers(l);
        out.push_back(n.size() >= 3 ? Point{n[0], n[1], n[2]} : Point{NAN, NAN, NAN});
    }
    return out;
}

std::vector<Point> Spread(double west, double east, double south, double north, int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<Point> points;
    for (int i = 0; i < count; ++i)
        points.push_back({west + (east - west) * u(random), south + (north - south) * u(random), 10.0});
    return points;
}

Point Through(operation& op, const Point& p, bool inverse)
{
    const coordinate c("", kinds::geographic_radian, {p.lon * deg, p.lat * deg, p.h});
    const coordinate r = inverse ? op.apply_reverse(c) : op.apply_forward(c);
    return {r.point.x / deg, r.point.y / deg, r.point.z};
}

void ExpectAgrees(operation& op, const std::string& cct_args, const std::vector<Point>& points,
                  double forward_tolerance, double inverse_tolerance, bool height)
{
    const std::vector<Point> fwd = Cct(cct_args, points);
    const std::vector<Point> inv = Cct("-I " + cct_args, points);
    ASSERT_EQ(fwd.size(), points.size()) << "cct failed: " << cct_args;
    ASSERT_EQ(inv.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point f = Through(op, points[i], false);
        const Point b = Through(op, points[i], true);
        if (height) {
            EXPECT_NEAR(f.h, fwd[i].h, forward_tolerance) << Line(points[i]);
            EXPECT_NEAR(b.h, inv[i].h, inverse_tolerance) << Line(points[i]);
            continue;
        }
        EXPECT_NEAR(f.lon, fwd[i].lon, forward_tolerance) << Line(points[i]);
        EXPECT_NEAR(f.lat, fwd[i].lat, forward_tolerance) << Line(points[i]);
        EXPECT_NEAR(b.lon, inv[i].lon, inverse_tolerance) << Line(points[i]);
        EXPECT_NEAR(b.lat, inv[i].lat, inverse_tolerance) << Line(points[i]);
    }
}

struct ScratchFile
{
    explicit ScratchFile(const std::string& name) : path(ScratchPath(name)) {}
    ~ScratchFile() { std::remove(path.c_str()); }
    std::string path;
};

/// Loader prototypes read their memory limit when made: a small one makes
/// windows.
struct WindowLimit
{
    explicit WindowLimit(const char* megabytes)
    {
        settings::set_value("geoid_max_size_mb", megabytes);
        release_grid_loader_registry();
    }
    ~WindowLimit()
    {
        settings::set_value("geoid_max_size_mb", "10");
        release_grid_loader_registry();
    }
};

} // namespace

TEST(GridPositionOperation, NestedNtv2SubGridsAgreeWithProj)
{
    ScratchFile file("nested.gsb");
    auto parent = [](double lon, double lat, float& dlat, float& dlon) {
        const double x = lon / 3600, y = lat / 3600;
        dlat = static_cast<float>(1 + 0.3 * y + 0.1 * x * x);
        dlon = static_cast<float>(2 - 0.2 * y + 0.05 * x * y);
    };
    auto child = [](double lon, double lat, float& dlat, float& dlon) {
        const double x = lon / 3600, y = lat / 3600;
        dlat = static_cast<float>(1.5 + std::sin(3 * x) + 0.2 * y * y);
        dlon = static_cast<float>(2.5 + std::cos(2 * y) * x);
    };
    Ntv2File({Ntv2Grid{"PARENT", "NONE", 0, 7200, 0, 10800, 1800, 1800, parent},
              Ntv2Grid{"CHILD", "PARENT", 1800, 5400, 3600, 7200, 900, 900, child}})
        .Save(file.path);
    grid_position_operation op(kinds::geographic_degree, 0, -1, "ntv2", unit_scale, 0.0, file.path, "");
    ASSERT_EQ(op.shifts.size(), 1u);
    ASSERT_EQ(op.shifts.get(0)->children.size(), 1u);
    const auto points = Spread(0.02, 2.98, 0.02, 1.98, 300, 1);
    ExpectAgrees(op, "+proj=hgridshift +grids=" + file.path, points, 1e-9, 1e-8, false);
    // Inside the child the child's values are used.
    EXPECT_EQ(op.shift_at({1.5 * deg, 1.0 * deg, 0})->model_name(), "CHILD");
    // The file runs from DHDN's Bessel ellipsoid to ETRS89's GRS 1980.
    const datum_ellipsoid bessel = op.position_shift_at_index(0)->loaders().source_ellipsoid();
    EXPECT_TRUE(op.is_reversed_between(datum_ellipsoid::grs_1980(), bessel));
    EXPECT_FALSE(op.is_forward_between(datum_ellipsoid::grs_1980(), bessel));
    EXPECT_FALSE(op.is_reversed_between(bessel, datum_ellipsoid::grs_1980()));
    // The same through the datums, as a transformation definition asks.
    const geodetic_datum etrs("ETRS89", datum_ellipsoid::grs_1980(), datum_meridian());
    const geodetic_datum dhdn("DHDN", bessel, datum_meridian());
    EXPECT_TRUE(op.is_reversed_between(etrs, dhdn));
    EXPECT_FALSE(op.is_forward_between(etrs, dhdn));
    EXPECT_TRUE(op.is_forward_between(dhdn, etrs));
    const operation& base = op;
    EXPECT_TRUE(base.is_reversed(&etrs, &dhdn));
    EXPECT_FALSE(base.is_oriented(&etrs, &dhdn));
    EXPECT_FALSE(base.is_reversed(&dhdn, &etrs));
    EXPECT_TRUE(base.is_oriented(nullptr, &etrs));
}

TEST(GridPositionOperation, ProjDataNtv2FilesAgreeWithProj)
{
    struct Case
    {
        const char* file;
        const char* megabytes;
    };
    for (const Case& c : {Case{"BETA2007.gsb", "10"}, Case{"ntf_r93.gsb", "10"}, Case{"nzgd2kgrid0005.gsb", "10"},
                          Case{"CHENYX06.gsb", "10"}, Case{"CHENYX06.gsb", "1"}}) {
        SCOPED_TRACE(std::string(c.file) + " limit " + c.megabytes + " MB");
        const std::string path = proj_data + c.file;
        ASSERT_TRUE(std::filesystem::exists(path)) << "proj-data is missing";
        WindowLimit limit(c.megabytes);
        grid_position_operation op(kinds::geographic_degree, 0, -1, "ntv2", unit_scale, 0.0, path, "");
        ASSERT_FALSE(op.shifts.empty());
        const grid_loader& l = *op.position_shift_at_index(0)->first_loader();
        EXPECT_EQ(l.too_large, std::string(c.megabytes) == "1");
        const double w = l.x_limits.minimum / deg, e = l.x_limits.maximum / deg;
        const double s = l.y_limits.minimum / deg, n = l.y_limits.maximum / deg;
        const double mx = l.x_limits.step / deg, my = l.y_limits.step / deg;
        const auto points = Spread(w + mx, e - mx, s + my, n - my, 150, 7);
        ExpectAgrees(op, "+proj=hgridshift +grids=" + path, points, 1e-9, 1e-8, false);
    }
}

// A grid held whole is read a few nodes of a row at a time as its points
// need them: the first point reads its own nodes only, and every point,
// forward and back, first or not, gets bit for bit what the grid read whole
// gives (nodes, edges and corners too).
TEST(GridPositionOperation, FirstPointReadsItsRowsWithTheWholeGridsValues)
{
    // Shifts of most of a cell: an inverse's guesses cross rows and pass
    // the edges.
    ScratchFile large("large-shifts.gsb");
    auto shift = [](double lon, double lat, float& dlat, float& dlon) {
        dlat = static_cast<float>(1200 + 300 * std::sin(lat / 5000));
        dlon = static_cast<float>(-1300 + 200 * std::cos(lon / 7000));
    };
    Ntv2File({Ntv2Grid{"LARGE", "NONE", 0, 36000, 0, 36000, 1800, 1800, shift}}).Save(large.path);
    for (const std::string& path : {proj_data + "CHENYX06.gsb", proj_data + "ntf_r93.gsb", large.path}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::exists(path)) << "proj-data is missing";
        grid_position_operation whole(kinds::geographic_degree, 0, -1, "ntv2", unit_scale, 0.0, path, "");
        ASSERT_FALSE(whole.shifts.empty());
        ASSERT_TRUE(whole.position_shift_at_index(0)->load_all());
        const grid_loader& l = *whole.position_shift_at_index(0)->first_loader();
        ASSERT_FALSE(l.too_large);
        const double w = l.x_limits.minimum / deg, e = l.x_limits.maximum / deg;
        const double s = l.y_limits.minimum / deg, n = l.y_limits.maximum / deg;
        const double mx = l.x_limits.step / deg, my = l.y_limits.step / deg;
        std::vector<Point> points = Spread(w, e, s, n, 40, 11);
        for (const Point& edge : {Point{w, s, 5.0}, Point{e, n, 5.0}, Point{w, n, 5.0}, Point{e, s, 5.0},
                                  Point{w + 7 * mx, s + 9 * my, 5.0}, Point{w + 0.5 * mx, n - 0.25 * my, 5.0},
                                  Point{e - 0.5 * mx, s + 0.75 * my, 5.0}, Point{(w + e) / 2, n, 5.0},
                                  Point{e - 0.5 * mx, s + 1.1 * my, 5.0}, Point{e - 0.25 * mx, s + 4.05 * my, 5.0}})
            points.push_back(edge);
        grid_position_operation by_rows(kinds::geographic_degree, 0, -1, "ntv2", unit_scale, 0.0, path, "");
        for (const Point& p : points) {
            grid_position_operation fresh(kinds::geographic_degree, 0, -1, "ntv2", unit_scale, 0.0, path, "");
            const Point first = Through(fresh, p, false);
            EXPECT_FALSE(fresh.position_shift_at_index(0)->first_loader()->loaded)
                << "the first point read the whole grid at " << Line(p);
            const Point want = Through(whole, p, false);
            const Point back = Through(whole, p, true);
            for (const Point& got : {first, Through(by_rows, p, false)}) {
                EXPECT_EQ(got.lon, want.lon) << Line(p);
                EXPECT_EQ(got.lat, want.lat) << Line(p);
            }
            // An inverse as the first point: its guesses past the edge read
            // no rows of their own.
            grid_position_operation fresh_back(kinds::geographic_degree, 0, -1, "ntv2", unit_scale, 0.0, path, "");
            for (const Point& got_back : {Through(by_rows, p, true), Through(fresh_back, p, true)}) {
                EXPECT_EQ(got_back.lon, back.lon) << Line(p);
                EXPECT_EQ(got_back.lat, back.lat) << Line(p);
            }
        }
    }
}

TEST(GridHeightOperation, Egm96AgreesWithProjWholeAndWindowed)
{
    const std::string path = proj_data + "egm96_15.gtx";
    ASSERT_TRUE(std::filesystem::exists(path)) << "proj-data is missing";
    std::vector<Point> points = Spread(-180, 180, -89.9, 89.9, 9900, 3);
    for (const Point& p : Spread(179.70, 180.0, -80, 80, 50, 4))
        points.push_back(p);
    for (const Point& p : Spread(-180.0, -179.8, -80, 80, 50, 5))
        points.push_back(p);
    const std::vector<Point> expected = Cct("+proj=vgridshift +multiplier=-1 +grids=" + path, points);
    ASSERT_EQ(expected.size(), points.size());
    for (const char* megabytes : {"10", "1"}) {
        SCOPED_TRACE(std::string("limit ") + megabytes + " MB");
        WindowLimit limit(megabytes);
        grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, path);
        ASSERT_FALSE(op.shifts.empty());
        EXPECT_EQ(op.height_shift_at_index(0)->is_windowed(), std::string(megabytes) == "1");
        int worst = 0;
        double worst_error = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double error = std::abs(Through(op, points[i], false).h - expected[i].h);
            if (error > worst_error)
                worst_error = error, worst = static_cast<int>(i);
        }
        EXPECT_LT(worst_error, 1e-6) << Line(points[worst]);
        // x and y never change, so the inverse gives the input back.
        const Point there = Through(op, points[7], false);
        EXPECT_NEAR(Through(op, there, true).h, points[7].h, 1e-9);
    }
}

TEST(GridHeightOperation, ScatteredPointsGetTheWholeTilesValuesBitForBit)
{
    // A point far from the one before reads only its cell's nodes; a second
    // point in the same tile reads the tile whole; the point again then
    // comes from the cached tile. All three readings must be the same bits.
    const std::string path = proj_data + "egm96_15.gtx";
    ASSERT_TRUE(std::filesystem::exists(path)) << "proj-data is missing";
    std::vector<Point> points = Spread(-180, 180, -90, 90, 3000, 11);
    for (const Point& p : std::vector<Point>{{-180, -90, 5}, {180, 90, 5}, {180, 0, 5}, {-180, 12.25, 5},
                                             {179.99, 45, 5}, {0.25, 0.5, 5}, {-179.875, 89.99, 5}})
        points.push_back(p);
    WindowLimit limit("1");
    grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, path);
    ASSERT_FALSE(op.shifts.empty());
    ASSERT_TRUE(op.height_shift_at_index(0)->is_windowed());
    for (const Point& p : points) {
        const Point near{p.lon + (p.lon > 0 ? -1e-7 : 1e-7), p.lat + (p.lat > 0 ? -1e-7 : 1e-7), p.h};
        const double alone = Through(op, p, false).h;
        Through(op, near, false);
        const double tiled = Through(op, p, false).h;
        EXPECT_EQ(std::memcmp(&alone, &tiled, sizeof alone), 0) << Line(p) << ": " << alone << " " << tiled;
    }
}

TEST(GridHeightOperation, OutsidePointsTakeThePolicyAndRepeatsAreCached)
{
    ScratchFile file("small.gtx");
    KveShiftTest::GtxFile(0, 0, 1, 1, 3, 3, [](double lon, double lat) { return float(lon + 10 * lat); }, true)
        .Save(file.path);
    grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, file.path);
    const coordinate inside("", kinds::geographic_radian, {0.5 * deg, 0.5 * deg, 100});
    EXPECT_NEAR(op.apply_forward(inside).point.z, 100 - 5.5, 1e-6);
    EXPECT_EQ(op.target.state, state_point);
    // A full turn away is the same place, given back where it came from.
    const coordinate turned("", kinds::geographic_radian, {0.5 * deg + 2 * std::numbers::pi, 0.5 * deg, 100});
    const coordinate r = op.apply_forward(turned);
    EXPECT_NEAR(r.point.z, 94.5, 1e-6);
    EXPECT_DOUBLE_EQ(r.point.x, turned.point.x);

    const coordinate outside("", kinds::geographic_radian, {5 * deg, 0.5 * deg, 100});
    coordinate o = op.apply_forward(outside);
    EXPECT_EQ(o.state, state_point | 0x200);
    EXPECT_DOUBLE_EQ(o.point.z, 100);
    op.area_policy.set_mode(error_policy::undefined_value);
    o = op.apply_forward(outside);
    EXPECT_TRUE(any_undefined(o.point.x, o.point.y, o.point.z));
    op.area_policy.set_mode(error_policy::throw_error);
    EXPECT_THROW(op.apply_forward(outside), geo_error);

    // A point given in degrees is converted to the operation's radians.
    coordinate degrees("", kinds::geographic_degree, {1.5, 1.5, 0});
    EXPECT_NEAR(op.apply_forward(degrees).point.z, -16.5, 1e-6);

    grid_height_operation copy(op);
    EXPECT_NEAR(copy.apply_forward(inside).point.z, 94.5, 1e-6);
    // The inverse of a grid shift is a copy on the same grid in memory.
    const grid_height_shift* shift = op.height_shift_at_index(0);
    ASSERT_NE(shift, nullptr);
    const std::unique_ptr<transform> inverse(shift->create_inverse());
    const auto* inverse_shift = dynamic_cast<const grid_height_shift*>(inverse.get());
    ASSERT_NE(inverse_shift, nullptr);
    EXPECT_EQ(inverse_shift->grid, shift->grid);
    EXPECT_EQ(inverse_shift->columns, shift->columns);
    grid_height_operation unknown(kinds::geographic_degree, 0, -1, "nosuch", unit_scale, 0.0, file.path);
    EXPECT_EQ(unknown.apply_forward(inside).state, state_point | 0x200);
    EXPECT_THROW(grid_position_operation(kinds::geographic_degree, 0, -1, "nosuch", unit_scale, 0.0, file.path, ""),
                 geo_error);
}

// A grid read in windows is mapped with the shared lock that turns away a
// writer of the file (deny-write) for as long as the operation holds it.
// Where a writer holds the file, the windows come from the stream, with
// the same values.
TEST(GridHeightOperation, AWindowedGridDeniesWritersAndReadsBesideOne)
{
    ScratchFile file("windowed.gtx");
    // 500 × 600 float nodes (1.2 MB) over a plane: windowed at 1 MB.
    KveShiftTest::GtxFile(40.0, 5.0, 0.01, 0.01, 500, 600,
                          [](double lon, double lat) { return static_cast<float>(3 + 0.5 * lon - 0.25 * lat); },
                          false)
        .Save(file.path);
    WindowLimit limit("1");
    const Point p{7.123, 42.456, 10.0};
    const double expected = 10.0 - (3 + 0.5 * p.lon - 0.25 * p.lat);
    const int writer = ::open(file.path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    {
        grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, file.path);
        ASSERT_TRUE(op.height_shift_at_index(0)->is_windowed());
        EXPECT_NEAR(Through(op, p, false).h, expected, 1e-5);
        EXPECT_TRUE(op.height_shift_at_index(0)->height_loader()->is_mapped());
        EXPECT_NE(::flock(writer, LOCK_EX | LOCK_NB), 0) << "a writer got the file the operation reads";
    }
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0) << "the lock outlived the operation";
    {
        grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, file.path);
        EXPECT_NEAR(Through(op, p, false).h, expected, 1e-5);
        EXPECT_FALSE(op.height_shift_at_index(0)->height_loader()->is_mapped());
    }
    ::close(writer);
}

// More tiles than the tile cache holds (the nodes take 72 MB as doubles):
// under random access tiles leave and come back, and every value is the
// bilinear mean of the four stored nodes around the point.
TEST(GridHeightOperation, AGridLargerThanTheTileCacheGivesTheStoredNodesValues)
{
    ScratchFile file("large.gtx");
    constexpr int n = 3000;
    constexpr double south = 10.0, west = 20.0, step = 0.01;
    auto node = [&](int c, int r) { return static_cast<float>(std::sin(west + c * step) * 40 + r * 0.001); };
    {
        std::string bytes(40, '\0');
        const double head[4] = {south, west, step, step};
        const std::int32_t counts[2] = {n, n};
        std::memcpy(bytes.data(), head, 32);
        std::memcpy(bytes.data() + 32, counts, 8);
        std::vector<float> values(std::size_t{n} * n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                values[static_cast<std::size_t>(r) * n + c] = node(c, r);
        bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
        std::ofstream(file.path, std::ios::binary) << bytes;
    }
    grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, file.path);
    ASSERT_TRUE(op.height_shift_at_index(0)->is_windowed());
    const std::vector<Point> points = Spread(west + 0.005, west + 29.985, south + 0.005, south + 29.985, 20000, 11);
    // About 8,600 of the 10,000 tiles are met, more than the 7,700 the cache holds.
    double worst = 0;
    for (const Point& p : points) {
        const double u = (p.lon - west) / step, v = (p.lat - south) / step;
        const int c = static_cast<int>(u), r = static_cast<int>(v);
        const double fu = u - c, fv = v - r;
        const double low = node(c, r) + (node(c + 1, r) - double{node(c, r)}) * fu;
        const double high = node(c, r + 1) + (node(c + 1, r + 1) - double{node(c, r + 1)}) * fu;
        const double expected = p.h - (low + (high - low) * fv);
        worst = std::max(worst, std::abs(Through(op, p, false).h - expected));
    }
    EXPECT_LT(worst, 1e-9);
}

namespace
{

/// A vessel's track: `count` points `metres` apart from (lon, lat), turning
/// now and then, the longitude kept in [-180, 180).
std::vector<Point> Track(double lon, double lat, double heading, double metres, int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> turn(-0.5, 0.5);
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        if (i % 150 == 0)
            heading += turn(random) * std::numbers::pi;
        lat = std::clamp(lat + metres * std::cos(heading) / 111320.0, -90.0, 90.0);
        lon += metres * std::sin(heading) / (111320.0 * std::max(std::cos(lat * deg), 0.01));
        lon = lon >= 180 ? lon - 360 : lon < -180 ? lon + 360 : lon;
        points.push_back({lon, lat, 25.0});
    }
    return points;
}

/// Points on the nodes and cell edges of a grid of `step` degrees and a
/// hair beside them, each after a point inside a cell beside it (a repeat
/// within the operation's tolerance would be answered as the one before).
std::vector<Point> OnAndBesideNodes(double lon, double lat, double step, int count)
{
    const double hairs[] = {0.0, 1e-12, -1e-12, 1e-9, -1e-9};
    const double insides[] = {0.3, -0.3, 0.7, -0.7};
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        const double x = lon + (i / 5) * step / 2, y = lat + (i / 10) * step / 2;
        const double hair = hairs[i % 5], inside = insides[i % 4] * step;
        points.push_back({x + inside, y - inside / 2, -3.5});
        points.push_back({x + hair, y - hair, -3.5});
    }
    return points;
}

struct Result
{
    xyz point;
    std::uint16_t state;
};

bool SameBits(const Result& a, const Result& b)
{
    return a.state == b.state && std::memcmp(&a.point, &b.point, sizeof a.point) == 0;
}

Result Forward(operation& op, const Point& p)
{
    const coordinate r = op.apply_forward(coordinate("", kinds::geographic_radian, {p.lon * deg, p.lat * deg, p.h}));
    return {r.point, r.state};
}

} // namespace

// A point in the cell of the point before is answered from that cell's
// nodes, and a batch of points goes without a record per point: each point
// must still get the value it gets alone, bit for bit (here after a point
// far away, so that nothing of the point before is used), on height and
// position grids held whole and read in tiles, with cells short of usable
// corners.
TEST(GridShiftOperation, PointsAfterPointsInTheSameCellAndBatchesGiveEachPointsOwnValue)
{
    ScratchFile masked("masked.gtx");
    // 600 × 600 nodes of 0.01° (1.4 MB, read in tiles at 1 MB) with patches
    // of no-data nodes, so that cells have 0 to 4 usable corners.
    KveShiftTest::GtxFile(40, -5, 0.01, 0.01, 600, 600,
                          [](double lon, double lat) {
                              const int c = static_cast<int>(std::lround((lon + 5) / 0.01));
                              const int r = static_cast<int>(std::lround((lat - 40) / 0.01));
                              return (c / 3 + r / 2) % 5 == 0 ? float(-88.8888) : float(2 + 0.3 * lon - 0.1 * lat);
                          },
                          true)
        .Save(masked.path);
    const std::string egm = proj_data + "egm96_15.gtx";
    for (const char* file : {"egm96_15.gtx", "ntf_r93.gsb", "CHENYX06.gsb", "nzgd2kgrid0005.gsb"})
        ASSERT_TRUE(std::filesystem::exists(proj_data + file)) << "proj-data is missing " << file;
    auto height = [](const std::string& path) {
        return [path] {
            return std::unique_ptr<grid_shift_operation>(
                new grid_height_operation(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, path));
        };
    };
    auto position = [](const std::string& path) {
        return [path] {
            return std::unique_ptr<grid_shift_operation>(
                new grid_position_operation(kinds::geographic_degree, 0, -1, "ntv2", unit_scale, 0.0, path, ""));
        };
    };
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<grid_shift_operation>()> make;
        Point far;
        std::vector<Point> points;
    };
    const std::vector<Case> cases = {
        {"a track of 5 m steps", height(egm), {-100, -40, 0}, Track(12.3, 54.1, 0.3, 5.0, 3000, 1)},
        {"a track of 400 m steps over cells and tiles", height(egm), {-100, -40, 0},
         Track(-70.2, -33.4, 1.0, 400.0, 3000, 2)},
        {"a track over 180°", height(egm), {0, 0, 0}, Track(179.9, -12.0, 1.5, 300.0, 800, 3)},
        {"a track to the pole", height(egm), {0, 0, 0}, Track(33.0, 89.2, 0.0, 500.0, 600, 4)},
        {"nodes, cell edges and beside them", height(egm), {-100, -40, 0}, OnAndBesideNodes(7.5, 61.25, 0.25, 800)},
        {"a track over no-data nodes", height(masked.path), {0.5, 45.5, 0}, Track(-3.2, 42.1, 0.7, 90.0, 3000, 5)},
        {"no-data nodes, their edges and beside them", height(masked.path), {0.5, 45.5, 0},
         OnAndBesideNodes(-4.0, 41.0, 0.01, 800)},
        {"a track over France", position(proj_data + "ntf_r93.gsb"), {8.5, 50.5, 0},
         Track(2.1, 46.3, 0.4, 200.0, 3000, 6)},
        {"a track over Switzerland", position(proj_data + "CHENYX06.gsb"), {9.9, 47.4, 0},
         Track(7.4, 46.6, 1.1, 60.0, 3000, 7)},
        {"the nodes of the French grid", position(proj_data + "ntf_r93.gsb"), {8.5, 50.5, 0},
         OnAndBesideNodes(-1.0, 44.0, 0.1, 600)},
        {"a track over New Zealand", position(proj_data + "nzgd2kgrid0005.gsb"), {170.0, -45.0, 0},
         Track(174.8, -41.3, 2.0, 150.0, 3000, 8)},
    };
    for (const char* megabytes : {"10", "1"}) {
        WindowLimit limit(megabytes);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", limit " + megabytes + " MB");
            const std::unique_ptr<grid_shift_operation> alone = c.make();
            ASSERT_FALSE(alone->shifts.empty());
            const std::unique_ptr<operation> in_turn(alone->clone());
            const std::unique_ptr<grid_shift_operation> batch = c.make();
            std::vector<xyz> points;
            for (const Point& p : c.points)
                points.push_back({p.lon * deg, p.lat * deg, p.h});
            std::vector<std::uint16_t> states(points.size());
            batch->forward_points(kinds::geographic_radian, points.data(), points.size(), states.data());
            int answered = 0;
            for (std::size_t i = 0; i < c.points.size(); ++i) {
                Forward(*alone, c.far);
                const Result expected = Forward(*alone, c.points[i]);
                answered += expected.state == state_point;
                EXPECT_TRUE(SameBits(Forward(*in_turn, c.points[i]), expected)) << Line(c.points[i]);
                EXPECT_TRUE(SameBits({points[i], states[i]}, expected)) << Line(c.points[i]);
            }
            EXPECT_GT(answered, static_cast<int>(c.points.size()) / 2);
        }
    }
}

namespace
{

/// A grid over 1 MB is read in tiles of 9 × 9 nodes.
struct SmallTiles
{
    SmallTiles()
    {
        settings::set_value("geoid_max_size_mb", "1");
        settings::set_value("grid_dynamic_cell_edge", "4");
        release_grid_loader_registry();
    }
    ~SmallTiles()
    {
        settings::set_value("geoid_max_size_mb", "10");
        settings::set_value("grid_dynamic_cell_edge", "16");
        release_grid_loader_registry();
    }
};

constexpr float gtx_no_data = -88.8888f;

/// What a read gives: the height, or none (nullopt) where it throws or
/// answers false.
template <class Read>
std::optional<double> HeightOrNone(Read read)
{
    try {
        return read();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool SameHeight(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
}

std::string Shown(const std::optional<double>& z)
{
    std::ostringstream s;
    s.precision(17);
    if (z)
        s << *z;
    else
        s << "none";
    return s.str();
}

/// The probes around the far edges of cell (column, row) of a grid whose
/// nodes lie at lon0 + column × step, lat0 + row × step (degrees): the
/// edge's own coordinate and a few ulps either side, as radians (the units
/// the grid is read in), on the column edge, the row edge (both near a
/// corner, where the rows' values differ most) and the corner.
std::vector<xyz> EdgeProbes(double lon0, double lat0, double step, int column, int row)
{
    std::vector<xyz> probes;
    const double x_edge = (lon0 + (column + 1) * step) * deg, y_edge = (lat0 + (row + 1) * step) * deg;
    const double x_mid = (lon0 + (column + 0.2) * step) * deg, y_mid = (lat0 + (row + 0.15) * step) * deg;
    for (int ulps = -3; ulps <= 3; ++ulps) {
        double x = x_edge, y = y_edge;
        for (int k = 0; k < std::abs(ulps); ++k) {
            x = std::nextafter(x, ulps < 0 ? -HUGE_VAL : HUGE_VAL);
            y = std::nextafter(y, ulps < 0 ? -HUGE_VAL : HUGE_VAL);
        }
        probes.push_back({x, y_mid, 7.25});
        probes.push_back({x_mid, y, 7.25});
        probes.push_back({x, y, 7.25});
    }
    return probes;
}

Result ForwardRadians(operation& op, const xyz& p)
{
    const coordinate r = op.apply_forward(coordinate("", kinds::geographic_radian, p));
    return {r.point, r.state};
}

/// A GTX grid of curved heights with one node in `masked_one_in` masked,
/// saved to `path`.
void SaveMaskedGtx(const std::string& path, double south, double west, double step, std::int32_t rows,
                   std::int32_t columns, bool big, int masked_one_in)
{
    KveShiftTest::GtxFile(south, west, step, step, rows, columns,
                          [&](double lon, double lat) {
                              const auto c = std::lround((lon - west) / step);
                              const auto r = std::lround((lat - south) / step);
                              if ((c * 7 + r * 3) % masked_one_in == 4)
                                  return gtx_no_data;
                              return static_cast<float>(std::sin(lon * 0.37) * 30 + lat * 0.61 + c * 0.001);
                          },
                          big)
        .Save(path);
}

} // namespace

// A point far from the one before reads its cell's nodes straight from the
// mapped file, in the geometry of the tile the tile search would read: on
// every node, cell middle and cell edge of blocks of grids read in tiles it
// gets the bits the whole tile gives, or no value where the tile gives
// none (masked corners): at the grid's corners and inside it, across the
// closed seam of a full-turn grid and on its poles.
TEST(GridHeightOperation, ACellReadFromTheFileGivesTheBitsOfItsTile)
{
    struct Block
    {
        std::int32_t column, row;
    };
    struct Case
    {
        const char* name;
        double south, west, step;
        std::int32_t rows, columns;
        bool big;
        std::vector<Block> blocks;
        /// The heights' scale: off 1, a masked record's value (the mask
        /// value, unscaled) differs from its scaled stored value.
        double scale = 1.0;
    };
    constexpr std::int32_t side = 10;
    const Case cases[] = {
        {"masked plane", -10.0, 20.0, 0.01, 500, 600, false, {{0, 0}, {590, 490}, {293, 247}}},
        {"masked plane, big-endian", 47.5, -3.75, 0.005, 610, 520, true, {{511, 0}, {0, 601}}},
        {"masked plane scaled by a half", -10.0, 20.0, 0.01, 500, 600, false, {{590, 490}, {293, 247}}, 0.5},
        {"masked plane scaled by a half, big-endian", 47.5, -3.75, 0.005, 610, 520, true, {{511, 0}, {200, 300}},
         0.5},
        // A full turn of 0.25° (4 MB): the seam closed, rows from pole to pole.
        {"full turn from pole to pole", -90.0, -180.0, 0.25, 721, 1440, false,
         {{1431, 0}, {1431, 711}, {0, 711}, {1431, 355}, {715, 0}}},
    };
    SmallTiles tiles;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScratchFile file("cell_read.gtx");
        SaveMaskedGtx(file.path, k.south, k.west, k.step, k.rows, k.columns, k.big, 9);
        const double scale[3] = {1.0, 1.0, k.scale};
        grid_height_operation tiled(kinds::geographic_degree, 0, -1, "gtx", scale, 0.0, file.path);
        grid_height_shift* whole_tiles = tiled.height_shift_at_index(0);
        ASSERT_NE(whole_tiles, nullptr);
        ASSERT_TRUE(whole_tiles->is_windowed());
        ASSERT_EQ(whole_tiles->height_loader()->window_side(), 9);
        int answered = 0, none = 0;
        for (const Block& b : k.blocks) {
            // One column past the block: the seam's, on the full turn.
            for (std::int32_t c = b.column; c <= b.column + side; ++c) {
                for (std::int32_t r = b.row; r < b.row + side; ++r) {
                    for (const double d : {0.0, 0.5}) {
                        for (const double e : {0.0, 0.5}) {
                            const vertex3d p{(k.west + (c + d) * k.step) * deg, (k.south + (r + e) * k.step) * deg,
                                             7.25};
                            // A new operation, which maps the file at a point
                            // in a tile far from p's, then reads p's cell.
                            grid_height_operation alone(kinds::geographic_degree, 0, -1, "gtx", scale, 0.0,
                                                        file.path);
                            grid_height_shift* shift = alone.height_shift_at_index(0);
                            vertex3d far{(k.west + (2 * c < k.columns ? k.columns - 3.5 : 2.5) * k.step) * deg,
                                         (k.south + (2 * r < k.rows ? k.rows - 3.5 : 2.5) * k.step) * deg, 0.0};
                            vertex3d shifted;
                            ASSERT_TRUE(shift->shift_point(far, kinds::geographic_radian, shifted));
                            ASSERT_TRUE(shift->height_loader()->is_mapped());
                            const std::optional<double> from_file = HeightOrNone([&]() -> std::optional<double> {
                                vertex3d q = p;
                                if (!shift->shift_point(q, kinds::geographic_radian, shifted))
                                    return std::nullopt;
                                return shifted.z;
                            });
                            // The tile read whole: its second search reads it.
                            const std::optional<double> from_tile = HeightOrNone([&]() -> std::optional<double> {
                                vertex3d q = p;
                                if (!whole_tiles->covers(q, kinds::geographic_radian))
                                    return std::nullopt;
                                q = p;
                                whole_tiles->covers(q, kinds::geographic_radian);
                                return whole_tiles->apply(q).z;
                            });
                            EXPECT_TRUE(SameHeight(from_file, from_tile))
                                << "node " << c << " + " << d << ", row " << r << " + " << e << ": "
                                << Shown(from_file) << " from the file, " << Shown(from_tile) << " from the tile";
                            ++(from_file ? answered : none);
                        }
                    }
                }
            }
        }
        EXPECT_GT(answered, 0);
        EXPECT_GT(none, 0);
    }
}

// A file cut short under the mapping of a grid read in tiles: a point whose
// cell is gone gives no height and a message naming the file, and heights
// again once the file is whole.
TEST(GridHeightOperation, ACellCutFromUnderTheMappingGivesNoHeightNamingTheFile)
{
    SmallTiles tiles;
    ScratchFile file("cut_cell.gtx");
    // 600 × 500 nodes (1.2 MB).
    const auto grid = KveShiftTest::GtxFile(0.0, 0.0, 0.01, 0.01, 500, 600,
                                            [](double lon, double lat) { return float(lon + 10 * lat); }, false);
    grid.Save(file.path);
    grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, file.path);
    grid_height_shift* shift = op.height_shift_at_index(0);
    ASSERT_TRUE(shift->is_windowed());
    vertex3d first{0.0175 * deg, 0.0175 * deg, 0.0}, shifted;
    ASSERT_TRUE(shift->shift_point(first, kinds::geographic_radian, shifted));
    ASSERT_TRUE(shift->height_loader()->is_mapped());
    // Only the header and the first rows are left.
    ASSERT_EQ(::truncate(file.path.c_str(), 40 + 4 * 600 * 3), 0);
    const vertex3d gone{5.1325 * deg, 4.1825 * deg, 0.0};
    vertex3d q = gone;
    EXPECT_FALSE(shift->shift_point(q, kinds::geographic_radian, shifted));
    EXPECT_NE(shift->height_loader()->error_text.find(file.path), std::string::npos)
        << shift->height_loader()->error_text;
    EXPECT_EQ(Forward(op, {3.2525, 2.7775, 10.0}).state & 0x200, 0x200);
    grid.Save(file.path);
    q = gone;
    ASSERT_TRUE(shift->shift_point(q, kinds::geographic_radian, shifted));
    EXPECT_NEAR(shifted.z, -(5.1325 + 10 * 4.1825), 1e-4);
}

// After two points in a cell, the next points of a track are answered from
// that cell alone: a point on one of its far edges, or an ulp beside one,
// belongs to the cell the search gives it (in the tile the search reads it
// from), and must get that cell's value bit for bit, on a grid held whole
// and read in tiles.
TEST(GridHeightOperation, PointsOnTheEdgesOfTheCellOfATrackGiveTheirOwnValue)
{
    ScratchFile file("edges.gtx");
    // 600 × 600 nodes of 1/120° (1.4 MB: tiles at 1 MB), curved so that
    // each cell's corners differ and a fraction's last bit shows, and of
    // either sign by turns, so that an interpolation across a row is not
    // exact.
    constexpr double lon0 = 20.0, lat0 = -35.0, step = 1.0 / 120.0;
    KveShiftTest::GtxFile(lat0, lon0, step, step, 600, 600,
                          [](double lon, double lat) {
                              const long node = std::lround((lon - lon0) / step) + std::lround((lat - lat0) / step);
                              return float((node % 2 ? 5.3 : -4.1) + std::sin(lon * 3.1) + std::cos(lat * 4.7));
                          },
                          true)
        .Save(file.path);
    const xyz far{(lon0 + 4.5) * deg, (lat0 + 0.3) * deg, 0.0};
    for (const char* megabytes : {"10", "1"}) {
        WindowLimit limit(megabytes);
        grid_height_operation alone(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, file.path);
        grid_height_operation in_turn(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, file.path);
        ASSERT_FALSE(alone.shifts.empty());
        ASSERT_EQ(alone.height_shift_at_index(0)->is_windowed(), std::string(megabytes) == "1");
        int compared = 0;
        // Along a row and along a column, over every tile border they cross.
        for (int k = 0; k < 598; ++k) {
            for (const auto& [column, row] : {std::pair{k, 300}, std::pair{300, k}}) {
                SCOPED_TRACE(std::string("limit ") + megabytes + " MB, cell " + std::to_string(column) + ", " +
                             std::to_string(row));
                const auto inside = [&](double fu, double fv) {
                    return xyz{(lon0 + (column + fu) * step) * deg, (lat0 + (row + fv) * step) * deg, 7.25};
                };
                for (const xyz& probe : EdgeProbes(lon0, lat0, step, column, row)) {
                    ForwardRadians(in_turn, inside(0.3, 0.4));
                    ForwardRadians(in_turn, inside(0.6, 0.7));
                    ForwardRadians(alone, far);
                    const Result expected = ForwardRadians(alone, probe);
                    ASSERT_EQ(expected.state, state_point);
                    ASSERT_TRUE(SameBits(ForwardRadians(in_turn, probe), expected))
                        << std::hexfloat << probe.x << " " << probe.y;
                    ++compared;
                }
            }
        }
        EXPECT_EQ(compared, 598 * 2 * 21);
    }
}

// A grid held whole answers a point far from the one before from its cell
// in the grid, without the search: each point must get the height the
// grid's interpolation gives at the point moved into range (or none where
// that gives none), and keep its own longitude and latitude, point by
// point and in one call: on nodes, cell middles and edges and an ulp
// beside them, on masked corners, at the poles, across the seam of a full
// turn, on a grid wider than a turn (where a point inside the limits is
// still moved a turn) and a hair outside the limits (moved onto them).
TEST(GridHeightOperation, AGridHeldWholeGivesEachPointItsInterpolationsValue)
{
    struct Case
    {
        const char* name;
        double south, west, step;
        std::int32_t rows, columns;
        bool big;
    };
    const Case cases[] = {
        {"masked plane", -10.0, 20.0, 0.01, 300, 400, false},
        {"full turn from pole to pole, big-endian", -90.0, -180.0, 1.0, 181, 361, true},
        {"wider than a turn", -30.0, -180.0, 2.5, 25, 149, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScratchFile file("held_whole.gtx");
        SaveMaskedGtx(file.path, k.south, k.west, k.step, k.rows, k.columns, k.big, 11);
        grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, file.path);
        grid_height_shift* shift = op.height_shift_at_index(0);
        ASSERT_NE(shift, nullptr);
        ASSERT_FALSE(shift->is_windowed());
        // Points across the grid and a hair outside it, each after a far
        // one, and twice in a row (the second as a track's next point).
        std::vector<xyz> points;
        const double far_x = (k.west + 0.5 * k.step) * deg, far_y = (k.south + (k.rows - 1.5) * k.step) * deg;
        const double offsets[] = {0.0, 0.5, 0.25, 1e-9, -1e-9};
        const double east = k.west + (k.columns - 1) * k.step, north = k.south + (k.rows - 1) * k.step;
        for (int c = -1; c <= k.columns; c += std::max(1, k.columns / 37)) {
            for (int r = -1; r <= k.rows; r += std::max(1, k.rows / 23)) {
                for (const double d : offsets) {
                    const double lon = std::clamp(k.west + (c + d) * k.step, k.west - 0.004 * k.step,
                                                  east + 0.004 * k.step);
                    const double lat = std::clamp(k.south + (r + d) * k.step, k.south - 0.004 * k.step,
                                                  north + 0.004 * k.step);
                    for (const double x : {lon * deg, std::nextafter(lon * deg, HUGE_VAL)}) {
                        points.push_back({far_x, far_y, 1.0});
                        points.push_back({x, lat * deg, 7.25});
                        points.push_back({x, lat * deg, -3.5});
                    }
                }
            }
        }
        std::vector<Result> one_by_one;
        int answered = 0, none = 0;
        for (const xyz& p : points) {
            const Result got = ForwardRadians(op, p);
            one_by_one.push_back(got);
            // The grid's interpolation at the point covers moves into range.
            vertex3d q{p.x, p.y, p.z};
            const std::optional<double> expected = HeightOrNone([&]() -> std::optional<double> {
                if (!shift->covers(q, kinds::geographic_radian))
                    return std::nullopt;
                return shift->apply(q).z;
            });
            const std::optional<double> height =
                got.state == state_point ? std::optional<double>(got.point.z) : std::nullopt;
            ASSERT_TRUE(SameHeight(height, expected))
                << std::hexfloat << p.x << " " << p.y << ": " << Shown(height) << " against " << Shown(expected);
            if (height) {
                EXPECT_EQ(got.point.x, p.x);
                EXPECT_EQ(got.point.y, p.y);
            }
            ++(height ? answered : none);
        }
        EXPECT_GT(answered, 1000);
        EXPECT_GT(none, 50);
        std::vector<xyz> batch(points);
        std::vector<std::uint16_t> states(points.size());
        op.forward_points(kinds::geographic_radian, batch.data(), batch.size(), states.data());
        for (std::size_t i = 0; i < points.size(); ++i)
            ASSERT_TRUE(SameBits({batch[i], states[i]}, one_by_one[i])) << i;
    }
}
