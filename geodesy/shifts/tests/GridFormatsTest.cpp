/*
 * Writes small grids sampled from one plane, reads them through the loaders and checks the outcome
 * in two ways. Nodes are compared with what GDAL's gdallocationinfo reports at the same position,
 * which tests layout and georeference against an independent reader. Points between nodes go
 * through a height operation and are compared with the plane itself. A loader gets its units and
 * file before prepare reads the header, and its nodes are read after that. The GDAL command line
 * tools have to be installed for the comparisons.
 */
#include "GridFileWriters.h"

#include "core/tests/ExternalTool.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/shifts/loader_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>

using namespace Kve::geo2;
using KveShiftTest::Bytes;
using KveShiftTest::ScratchPath;

namespace
{

constexpr double deg = std::numbers::pi / 180.0;
const double unit_scale[3] = {1.0, 1.0, 1.0};

/// A plane: bilinear interpolation gives it back exactly between nodes.
double Plane(double lon, double lat) { return 3 + 0.5 * lon - 0.25 * lat; }

// Only holds the path and creates nothing. The destructor removes the file when the scope ends,
// also when a failed assertion leaves the test early.
struct ScratchFile
{
    explicit ScratchFile(const std::string& name) : path(ScratchPath(name)) {}
    ~ScratchFile() { std::remove(path.c_str()); }
    std::string path;
};

/// The loader of the keyword, given the file, its header read.
std::unique_ptr<grid_loader> Open(const std::string& keyword, const std::string& path, coordinate_kind kind = 0)
{
    std::unique_ptr<grid_loader> l(make_grid_loader(keyword));
    l->set_units(kind, unit_scale, 0.0);
    l->set_file(path);
    // A failed header is reported with the loader's own text but does not stop the test, and the
    // loader is returned all the same.
    EXPECT_TRUE(l->prepare()) << keyword << ": " << l->error_text;
    return l;
}

/// Every node of the loader against gdallocationinfo at its position.
void ExpectNodesAsGdal(grid_loader& l, const std::string& path)
{
    std::vector<double> values;
    // A fatal assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(l.read_all(values));
    ASSERT_EQ(values.size(), std::size_t{l.columns} * l.rows);
    for (std::uint32_t r = 0; r < l.rows; ++r)
        for (std::uint32_t c = 0; c < l.columns; ++c) {
            // Row 0 is the row of the smallest y, whatever the row order in the file. The
            // positions are printed with six decimals, which is exact for steps such as 0.25 and
            // 0.5 but would move the nodes of a finer grid.
            const double x = l.x_limits.minimum + c * l.x_limits.step;
            const double y = l.y_limits.minimum + r * l.y_limits.step;
            const auto out = RunTool("gdallocationinfo -valonly -geoloc " + path + " " + std::to_string(x) + " " +
                                         std::to_string(y) + " 2>/dev/null",
                                     {});
            ASSERT_FALSE(out.empty()) << "gdallocationinfo gave nothing at " << x << " " << y;
            EXPECT_NEAR(values[c + std::size_t{r} * l.columns], Numbers(out.front()).at(0), 1e-5)
                << "node " << c << " " << r;
        }
}

/// Heights through an operation on the format at points between nodes.
void ExpectPlane(const std::string& keyword, const std::string& path, double west, double east, double south,
                 double north)
{
    grid_height_operation op(kinds::geographic_degree, 0, -1, keyword, unit_scale, 0.0, path);
    ASSERT_FALSE(op.shifts.empty()) << keyword;
    // The fixed seed gives the same 50 points in every run, so a failure can be repeated.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 50; ++i) {
        const double lon = west + (east - west) * u(random);
        const double lat = south + (north - south) * u(random);
        // The point is given in radians although the grid is declared in degrees, so the operation
        // has to convert between them.
        const coordinate r = op.apply_forward(coordinate("", kinds::geographic_radian, {lon * deg, lat * deg, 100}));
        // The forward direction subtracts the grid value: at 10, 45 the plane is 3 + 5 - 11.25 =
        // -3.25, so a height of 100 becomes 103.25.
        EXPECT_NEAR(r.point.z, 100 - Plane(lon, lat), 1e-5) << keyword << " at " << lon << " " << lat;
    }
}

} // namespace

TEST(GridFormats, GdalWrittenSurferAndGtxGridsReadAsGdalReadsThem)
{
    ScratchFile ascii("plane.asc");
    {
        // The inner scope closes the stream, so that gdal_translate finds the complete file.
        std::ofstream out(ascii.path);
        out << "ncols 6\nnrows 4\nxllcorner 10\nyllcorner 50\ncellsize 0.5\n";
        // The text format starts with the northern row. Its corner is that of the cell, so the
        // first node lies half a cell further in, at 10.25, 50.25, and the last at 12.75, 51.75.
        for (int r = 3; r >= 0; --r) {
            for (int c = 0; c < 6; ++c)
                out << Plane(10.25 + 0.5 * c, 50.25 + 0.5 * r) << " ";
            out << "\n";
        }
    }
    ScratchFile surfer("plane.grd");
    ScratchFile gtx("plane.gtx");
    // GDAL writes these two files, so the loaders are tested on output that does not come from the
    // test's own writers. Without the file nothing below could run, hence the fatal assertion.
    ASSERT_EQ(std::system(("gdal_translate -q -ot Float32 -of GSBG " + ascii.path + " " + surfer.path).c_str()), 0);
    ASSERT_EQ(std::system(("gdal_translate -q -ot Float32 -of GTX " + ascii.path + " " + gtx.path).c_str()), 0);
    auto dsbb = Open("dsbb", surfer.path);
    EXPECT_EQ(dsbb->columns, 6u);
    EXPECT_DOUBLE_EQ(dsbb->x_limits.step, 0.5);
    EXPECT_LT(dsbb->value_minimum, dsbb->value_maximum) << "zlo and zhi declare the range";
    ExpectNodesAsGdal(*dsbb, surfer.path);
    auto heights = Open("gtx", gtx.path);
    // GTX files are big-endian, which the loader reports as -1.
    EXPECT_EQ(heights->byte_order, -1);
    ExpectNodesAsGdal(*heights, gtx.path);
    ExpectPlane("dsbb", surfer.path, 10.25, 12.75, 50.25, 51.75);
    ExpectPlane("gtx", gtx.path, 10.25, 12.75, 50.25, 51.75);
}

namespace
{

Bytes Nadcon(std::int32_t nc, std::int32_t nr, std::int32_t nz, float x0, float dx, float y0, float dy)
{
    Bytes b;
    b.Raw("NADCON EXTRACTED REGION                                 ", 56);
    b.Raw("NADGRD  ", 8);
    b.Put(nc);
    b.Put(nr);
    b.Put(nz);
    b.Put(x0);
    b.Put(dx);
    b.Put(y0);
    b.Put(dy);
    b.Put(0.0f);
    // The header takes up one whole record of nc + 1 four-byte values: 274 × 4 = 1096 bytes for
    // 273 columns. Below 23 columns the record is shorter than the 96 header bytes and the resize
    // would cut them off.
    b.data.resize(std::size_t(nc + 1) * 4, 0);
    for (int r = 0; r < nr; ++r) {
        b.Put(float(r)); // the row's leading value belongs to no node
        for (int c = 0; c < nc; ++c)
            b.Put(float(Plane(x0 + c * dx, y0 + r * dy)));
    }
    return b;
}

} // namespace

TEST(GridFormats, NadconAndNgsGridsReadAsGdalReadsThem)
{
    ScratchFile las("plane.las");
    Nadcon(273, 3, 1, -100, 0.25, 30, 0.25).Save(las.path);
    auto wide = Open("nadcon", las.path);
    EXPECT_EQ(wide->data_offset, 1096u);
    // One value has to be skipped in each record, the leading one that is no node.
    EXPECT_EQ(wide->record_skip, 1u);
    std::vector<double> v;
    ASSERT_TRUE(wide->read_all(v));
    EXPECT_NEAR(v[273], Plane(-100, 30.25), 1e-5) << "the first node of the second row, at 1096 + 4 × 275";

    // The header record holds the 96 header bytes: 23 columns at least.
    Nadcon(24, 3, 1, -100, 0.25, 30, 0.25).Save(las.path);
    // With 24 columns the record is 25 × 4 = 100 bytes, so four zero bytes follow the header.
    auto small = Open("nadcon", las.path);
    ExpectNodesAsGdal(*small, las.path);
    ExpectPlane("nadcon", las.path, -100, -94.25, 30, 30.5);

    // A grid that declares two layers must be refused. The loader is made by hand here because
    // Open expects prepare to succeed.
    Nadcon(24, 3, 2, -100, 0.25, 30, 0.25).Save(las.path);
    std::unique_ptr<grid_loader> rejected(make_grid_loader("nadcon"));
    rejected->set_file(las.path);
    EXPECT_FALSE(rejected->prepare());

    ScratchFile ngs("plane.bin");
    Bytes b;
    // Latitude comes before longitude in each pair: southern and western limit, the two steps,
    // then 4 rows and 6 columns.
    b.Put(40.0);
    b.Put(250.0);
    b.Put(0.5);
    b.Put(0.5);
    b.Put(std::int32_t{4});
    b.Put(std::int32_t{6});
    b.Put(std::int32_t{1});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            b.Put(float(Plane(250 + 0.5 * c, 40 + 0.5 * r)));
    b.Save(ngs.path);
    auto geoid = Open("ngs", ngs.path);
    ExpectNodesAsGdal(*geoid, ngs.path);
    ExpectPlane("ngs", ngs.path, 250, 252.5, 40, 41.5);
}

TEST(GridFormats, NorthFirstGridsAndTheNrcanFactor)
{
    // Latitude-longitude (arc-seconds) and east-north grids store their
    // rows from the north; NRCan stores integers in units of 1 / F.
    ScratchFile lld("plane.lld");
    Bytes a;
    for (float v : {162000.f, 165600.f, 1800.f, 36000.f, 43200.f, 1800.f})
        a.Put(v);
    // The northern row, 46°, is written first; the loader has to turn the rows round so that row 0
    // is the southern one.
    for (int r = 2; r >= 0; --r)
        for (int c = 0; c < 5; ++c)
            a.Put(float(Plane(10 + 0.5 * c, 45 + 0.5 * r)));
    a.Save(lld.path);
    auto latlon = Open("lldlld", lld.path, kinds::geographic_degree);
    // The file has arc-seconds and the kind is degrees, yet the limits come back in radians:
    // 162000 / 3600 = 45°, about 0.7854.
    EXPECT_NEAR(latlon->y_limits.minimum, 45 * deg, 1e-15);
    ExpectPlane("lldlld", lld.path, 10, 12, 45, 46);

    ScratchFile een("plane.een");
    Bytes e;
    for (float v : {10.f, 12.f, 0.5f, 45.f, 46.f, 0.5f})
        e.Put(v);
    for (int r = 2; r >= 0; --r)
        for (int c = 0; c < 5; ++c)
            e.Put(float(Plane(10 + 0.5 * c, 45 + 0.5 * r)));
    e.Save(een.path);
    ExpectPlane("eednnd", een.path, 10, 12, 45, 46);

    ScratchFile nrc("plane.byn");
    Bytes n;
    n.Put(std::int32_t{45 * 3600});
    n.Put(std::int32_t{46 * 3600});
    n.Put(std::int32_t{10 * 3600});
    n.Put(std::int32_t{12 * 3600});
    n.Put(std::uint16_t{1800});
    n.Put(std::uint16_t{1800});
    n.Put(std::int16_t{0});
    n.Put(std::int16_t{1});
    n.Put(1000.0);
    n.Put(std::int16_t{4});
    n.data.resize(40, 0);
    n.Put(std::int16_t{0});
    n.data.resize(48, 0);
    n.Put(std::int16_t{1});
    n.data.resize(80, 0);
    // Values are stored times 1000, so the south-west node, -3.25, is written as -3250. The
    // north-east node gets the no-data number; once the rows are turned round its index is 2 × 5 +
    // 4 = 14.
    for (int r = 2; r >= 0; --r)
        for (int c = 0; c < 5; ++c)
            n.Put(r == 2 && c == 4 ? std::int32_t{9999000}
                                   : static_cast<std::int32_t>(std::lround(1000 * Plane(10 + 0.5 * c, 45 + 0.5 * r))));
    n.Save(nrc.path);
    auto byn = Open("nrcan", nrc.path);
    std::vector<double> v;
    ASSERT_TRUE(byn->read_all(v));
    EXPECT_DOUBLE_EQ(v[0], Plane(10, 45));
    EXPECT_DOUBLE_EQ(v[14], 9999000) << "no data gives the mask value unscaled";
    // The area stops at 11.5, 45.5, because the cell beyond has the no-data node as a corner and
    // would not give the plane back.
    ExpectPlane("nrcan", nrc.path, 10, 11.5, 45, 45.5);
}
