/*
 * Writes small grid files with known node values, reads them back through the loaders and compares
 * headers, units, node order, windows and row reads with numbers worked out by hand. A loader is
 * given its file, prepared, and only then read, whole, by window or by rows; a new sub-grid
 * selection is followed by computing the dimensions again. Further tests cut, remove or damage the
 * file at chosen moments between these steps, and expect a failed read whose text names the file.
 * The quiet-fail setting and the loader registry are process-wide, so the test that changes them
 * puts them back.
 */
#include "GridFileWriters.h"

#include "core/tests/MutationSupport.h"
#include "geodesy/operations/settings.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/shifts/gtx_loader.h"
#include "geodesy/shifts/loader_registry.h"
#include "geodesy/shifts/ntv2_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <unistd.h>
#include <numbers>

using namespace Kve::geo2;
using KveShiftTest::Bytes;
using KveShiftTest::Ntv2File;
using KveShiftTest::Ntv2Grid;
using KveShiftTest::ScratchPath;

namespace
{

// Takes arc-seconds east and north and gives shifts in arc-seconds. The latitude shift depends on
// latitude alone and the longitude shift on longitude alone, so swapped axes or a wrong node order
// change the values. The latitude shift comes first here, while the loaders' pairs hold the
// longitude shift first.
void Linear(double lon, double lat, float& dlat, float& dlon)
{
    dlat = static_cast<float>(1.0 + lat / 3600.0);
    dlon = static_cast<float>(2.0 + lon / 7200.0);
}

// The bounds run south, north, west, east, in the file's units, and one step serves both
// directions.
Ntv2Grid Grid(const std::string& name, const std::string& parent, double s, double n, double w, double e,
              double step)
{
    return Ntv2Grid{name, parent, s, n, w, e, step, step, Linear};
}

// Removes the file when the test ends, also after a failed ASSERT, which returns early. It only
// names the path; the tests write the file.
struct ScratchFile
{
    explicit ScratchFile(const std::string& name) : path(ScratchPath(name)) {}
    ~ScratchFile() { std::remove(path.c_str()); }
    std::string path;
};

} // namespace

TEST(Ntv2Loader, SelectsSubGridsAndTakesTheirHeaders)
{
    ScratchFile file("three.gsb");
    // 3 × 3, 2 × 2 and 3 × 2 nodes.
    Ntv2File({Grid("A", "NONE", 0, 7200, 0, 7200, 3600), Grid("B", "A", 0, 3600, 0, 3600, 3600),
              Grid("C", "none", 0, 3600, 0, 7200, 3600)})
        .Save(file.path);
    ntv2_loader l;
    l.set_file(file.path);
    ASSERT_TRUE(l.prepare()) << l.error_text;
    EXPECT_EQ(l.sub_grid_count, 3);
    EXPECT_EQ(l.sub_grid_name, "A");
    // An NTv2 header is 11 records of 16 bytes, 176 in all: the file's own header and A's come
    // before A's first node.
    EXPECT_EQ(l.data_offset, 352u);
    EXPECT_EQ(l.columns, 3u);
    EXPECT_DOUBLE_EQ(l.x_limits.minimum, 0.0);
    EXPECT_DOUBLE_EQ(l.x_limits.maximum, 2.0);
    EXPECT_DOUBLE_EQ(l.source_ellipsoid.semi_major_axis(), 6377397.155);
    EXPECT_DOUBLE_EQ(l.target_ellipsoid.semi_minor_axis(), 6356752.314);

    // Four headers (704 bytes) and the 9 + 4 nodes of A and B at 16 bytes each come first: 704 +
    // 208 = 912.
    l.select_sub_grid(2);
    EXPECT_EQ(l.data_offset, 704u + 16u * (9 + 4));
    EXPECT_EQ(l.sub_grid_name, "C");
    EXPECT_EQ(l.parent_name, "none") << "only the upper-case word means no parent";
    l.select_sub_grid(1);
    EXPECT_EQ(l.parent_name, "A");
    // A's parent is written as NONE, which reads as no name at all.
    l.select_sub_grid(0);
    EXPECT_EQ(l.parent_name, "");
    l.select_sub_grid(-1);
    l.select_sub_grid(3);
    EXPECT_EQ(l.sub_grid_name, "A") << "out-of-range selections change nothing";

    std::vector<value_pair> pairs;
    // The selections above moved between sub-grids of different sizes, so the dimensions are
    // computed before the nodes are read.
    ASSERT_TRUE(l.compute_dimensions());
    ASSERT_TRUE(l.read_all(pairs));
    ASSERT_EQ(pairs.size(), 9u);
    // South-west node first: the longitude shift comes out positive west in
    // degrees, the latitude shift negated.
    EXPECT_NEAR(pairs[0].first, -2.0 / 3600, 1e-12);
    EXPECT_NEAR(pairs[0].second, -1.0 / 3600, 1e-12);
    // The next node lies 3600 arc-seconds east, where Linear gives 2 + 3600 / 7200 = 2.5.
    EXPECT_NEAR(pairs[1].first, -(2.0 + 0.5) / 3600, 1e-9) << "eastwards within a row";
}

TEST(Ntv2Loader, UnitsAndRefusedHeaders)
{
    ScratchFile file("units.gsb");
    // NTv2 counts longitudes positive west; the limits must come out positive east, here −2 to −1
    // degrees.
    const Ntv2Grid west{"W", "NONE", 0, 3600, -7200, -3600, 3600, 3600, Linear};
    Ntv2File({west}).Save(file.path);
    ntv2_loader seconds;
    seconds.set_file(file.path);
    ASSERT_TRUE(seconds.prepare());
    EXPECT_DOUBLE_EQ(seconds.x_limits.minimum, -2.0);
    EXPECT_DOUBLE_EQ(seconds.x_limits.maximum, -1.0);

    // Arc-minutes are divided by 60, not taken as degrees.
    Ntv2File({Ntv2Grid{"M", "NONE", 0, 60, 0, 120, 60, 60, Linear}}, "MINUTES ").Save(file.path);
    ntv2_loader minutes;
    minutes.set_file(file.path);
    ASSERT_TRUE(minutes.prepare());
    // 120 minutes are 2 degrees; the step of 60 minutes is 1 degree.
    EXPECT_DOUBLE_EQ(minutes.x_limits.maximum, 2.0);
    EXPECT_DOUBLE_EQ(minutes.y_limits.step, 1.0);

    Ntv2Grid wrong = west;
    // The bounds and steps give 2 × 2 = 4 nodes, so a stated count of 5 contradicts them.
    wrong.count_override = 5;
    Ntv2File({wrong}).Save(file.path);
    ntv2_loader counted;
    counted.set_file(file.path);
    EXPECT_FALSE(counted.prepare());
    EXPECT_NE(counted.error_text.find(file.path), std::string::npos);
    EXPECT_NE(counted.error_text.find("GS_COUNT"), std::string::npos);

    Bytes big = Ntv2File({west});
    // Reverses the four bytes of the first record's integer, which follows its 8-character
    // keyword. That one count read the wrong way round is enough for the file to be refused as
    // big-endian.
    std::swap(big.data[8], big.data[11]);
    std::swap(big.data[9], big.data[10]);
    big.Save(file.path);
    ntv2_loader swapped;
    swapped.set_file(file.path);
    EXPECT_FALSE(swapped.prepare());
    EXPECT_NE(swapped.error_text.find("big-endian"), std::string::npos);
}

TEST(GtxLoader, ByteOrderMaskAndVertconScale)
{
    ScratchFile file("order.gtx");
    // A big-endian float 3F800000 reads 1.0.
    KveShiftTest::GtxFile(10, 20, 1, 1, 2, 2, [](double, double) { return 1.0f; }, true).Save(file.path);
    gtx_loader big;
    big.set_file(file.path);
    ASSERT_TRUE(big.prepare());
    // −1 stands for a big-endian file, 0 for a little-endian one, as the next grid shows.
    EXPECT_EQ(big.byte_order, -1);
    EXPECT_EQ(big.rows, 2u);
    std::vector<double> values;
    ASSERT_TRUE(big.read_all(values));
    EXPECT_EQ(values, std::vector<double>(4, 1.0));

    // A little-endian grid wider than 65535 columns: its counts fit the file.
    const std::int32_t wide = 70000;
    KveShiftTest::GtxFile(0, 0, 0.001, 0.001, 2, wide, [](double lon, double lat) { return float(lon * 1000 + lat); },
                          false)
        .Save(file.path);
    gtx_loader little;
    little.set_file(file.path);
    ASSERT_TRUE(little.prepare());
    EXPECT_EQ(little.byte_order, 0);
    EXPECT_EQ(little.columns, std::uint32_t(wide));
    ASSERT_TRUE(little.read_all(values));
    // The last node of the second row: 69.999 × 1000 + 0.001. Floats near 70000 are about 0.008
    // apart, hence the wide tolerance.
    EXPECT_NEAR(values[wide + 69999], 69999 + 0.001, 1e-2);

    // The layout is that of the first file, but under this name the values are taken as
    // thousandths with the sign turned: 250 becomes −0.25.
    ScratchFile vertcon("vertconw.gtx");
    KveShiftTest::GtxFile(0, 0, 1, 1, 2, 2, [](double, double) { return 250.0f; }, true).Save(vertcon.path);
    gtx_loader thousandths;
    thousandths.set_file(vertcon.path);
    ASSERT_TRUE(thousandths.prepare());
    ASSERT_TRUE(thousandths.read_all(values));
    EXPECT_DOUBLE_EQ(values[0], -0.25);
}

TEST(GridLoader, WindowsStayInsideTheGridAndShrinkToFit)
{
    ScratchFile file("window.gtx");
    KveShiftTest::GtxFile(0, 0, 1, 1, 40, 50, [](double lon, double lat) { return float(lon + 100 * lat); }, true)
        .Save(file.path);
    gtx_loader l;
    l.set_file(file.path);
    ASSERT_TRUE(l.prepare());
    // A half edge of 3 makes windows of 2 × 3 + 1 = 7 nodes a side, 49 values.
    l.set_dynamic_cell_edge(3);
    std::vector<double> v;
    // Column −5 is moved to the first window position, and row 39, the last of 40, to a window
    // starting at 40 − 7 = 33. The window thus covers columns 0 to 6 and rows 33 to 39.
    ASSERT_TRUE(l.read_window_at(-5, 39, v));
    EXPECT_EQ(l.window_column, 0);
    EXPECT_EQ(l.window_row, 33);
    ASSERT_EQ(v.size(), 49u);
    EXPECT_DOUBLE_EQ(v[0], 0 + 100 * 33);
    EXPECT_DOUBLE_EQ(v[48], 6 + 100 * 39);
    EXPECT_TRUE(l.in_window(3, 36));
    EXPECT_FALSE(l.in_window(6, 36)) << "inside, but within the margin of the window's edge";
    EXPECT_TRUE(l.in_window(0, 36)) << "indexes below the margin pass";
    EXPECT_FALSE(l.in_window(3, 39)) << "the margin is waived only at the far corner";

    // Room for 25 doubles, a 5 × 5 window. The half edge of 16 asked for would need 33 × 33, so it
    // shrinks to 2; even 3 would take 49 values.
    l.max_bytes = 8 * 25;
    l.set_dynamic_cell_edge(16);
    EXPECT_EQ(l.half_edge, 2u);
}

// The loader maps its file: a copy over it truncates the file first, and a
// mapped page past the new end raises SIGBUS. The read fails instead, and
// reads once the file is whole again see it as it is.
TEST(GridLoader, AFileCutUnderItsMappingFailsTheReadWithoutACrash)
{
    ScratchFile file("mapped.gtx");
    const auto grid = KveShiftTest::GtxFile(0, 0, 1, 1, 400, 500, [](double lon, double lat) { return float(lon + 1000 * lat); }, true);
    grid.Save(file.path);
    gtx_loader l;
    l.set_file(file.path);
    ASSERT_TRUE(l.prepare());
    l.set_dynamic_cell_edge(3);
    std::vector<double> v;
    // This read sets up the mapping that the cut below pulls the file from under.
    ASSERT_TRUE(l.read_window_at(1, 1, v));
    ASSERT_EQ(v.size(), 49u);
    EXPECT_DOUBLE_EQ(v[0], 0);
    // Only the 40-byte header is left. The rest of its page stays readable, so the next window is
    // taken some 700,000 bytes further on, in pages that are gone.
    ASSERT_EQ(::truncate(file.path.c_str(), 40), 0);
    EXPECT_FALSE(l.read_window_at(450, 350, v));
    EXPECT_NE(l.error_text.find(file.path), std::string::npos) << l.error_text;
    grid.Save(file.path);
    // The same loader recovers without a new set_file. Its window starts 3 nodes before the point
    // asked for, at column 447 and row 347.
    ASSERT_TRUE(l.read_window_at(450, 350, v));
    EXPECT_DOUBLE_EQ(v[0], 447 + 1000 * 347);
}

// A first point reads a few rows of its grid, whole or a few columns of
// each, before any window maps the file: they are the nodes the whole read
// gives, in the grid's order (NTv2 stores each row from the east), and a
// file cut short since the set-up fails the read naming the file.
TEST(GridLoader, RowsReadBeforeAnyMappingAreTheWholeReadsRows)
{
    ScratchFile file("rows.gsb");
    // 5 columns by 4 rows, and a second sub-grid behind the first.
    Ntv2File({Grid("A", "NONE", 0, 3 * 1800, 0, 4 * 1800, 1800), Grid("B", "NONE", 0, 3600, 0, 3600, 3600)})
        .Save(file.path);
    ntv2_loader whole;
    whole.set_file(file.path);
    ASSERT_TRUE(whole.prepare()) << whole.error_text;
    std::vector<value_pair> pairs;
    ASSERT_TRUE(whole.read_all(pairs));
    ASSERT_EQ(pairs.size(), 20u);

    // Columns count from the west as in the whole read, although the file stores them from the
    // east. A width of 5 is a full row and takes the shorter overload; narrower ones take the
    // other.
    struct Rows
    {
        std::int64_t first, count, column, width;
    };
    for (const Rows rows : {Rows{0, 1, 0, 5}, Rows{1, 2, 0, 5}, Rows{2, 2, 0, 5}, Rows{3, 1, 0, 5},
                            Rows{0, 4, 0, 5}, Rows{0, 1, 0, 1}, Rows{1, 3, 4, 1}, Rows{2, 2, 1, 3},
                            Rows{0, 4, 3, 2}})
    {
        SCOPED_TRACE(std::to_string(rows.first) + "+" + std::to_string(rows.count) + " from column " +
                     std::to_string(rows.column) + "+" + std::to_string(rows.width));
        // A new loader for each case, so that no earlier read can have left a mapping or rows
        // behind.
        ntv2_loader l;
        l.set_file(file.path);
        ASSERT_TRUE(l.prepare()) << l.error_text;
        std::vector<double> x(static_cast<std::size_t>(rows.width * rows.count)), y(x.size());
        ASSERT_TRUE(rows.width == 5 ? l.read_rows(rows.first, rows.count, x.data(), y.data())
                                    : l.read_rows(rows.first, rows.count, rows.column, rows.width, x.data(),
                                                  y.data()))
            << l.error_text;
        for (std::size_t k = 0; k < x.size(); ++k)
        {
            // Value k lies k / width rows and k % width columns into the block: for {1, 3, 4, 1},
            // k = 2 is row 3, column 4, node 19 of the whole read.
            const auto r = static_cast<std::size_t>(rows.first) + k / static_cast<std::size_t>(rows.width);
            const auto c = static_cast<std::size_t>(rows.column) + k % static_cast<std::size_t>(rows.width);
            // Compared exactly: both ways of reading must convert the stored floats alike.
            EXPECT_EQ(x[k], pairs[r * 5 + c].first) << k;
            EXPECT_EQ(y[k], pairs[r * 5 + c].second) << k;
        }
    }

    ntv2_loader cut;
    cut.set_file(file.path);
    ASSERT_TRUE(cut.prepare()) << cut.error_text;
    // Cut after prepare, which saw the file whole. Seven of the 20 nodes are left, row 0 and two
    // nodes of row 1, so rows 1 and 2 cannot be read in full or in part.
    ASSERT_EQ(::truncate(file.path.c_str(), static_cast<off_t>(cut.data_offset + 16 * 7)), 0);
    std::vector<double> x(10), y(10);
    EXPECT_FALSE(cut.read_rows(1, 2, x.data(), y.data()));
    EXPECT_NE(cut.error_text.find(file.path), std::string::npos) << cut.error_text;
    // Cleared so that the narrow read has to write its own message.
    cut.error_text.clear();
    EXPECT_FALSE(cut.read_rows(1, 2, 2, 2, x.data(), y.data()));
    EXPECT_NE(cut.error_text.find(file.path), std::string::npos) << cut.error_text;
}

// A set-up copies its prepared loader for each sub-grid and drops it: the
// copies read the file it opened, even once it is gone from its folder, and
// copies read in turn each find their own rows.
TEST(GridLoader, CopiesReadTheFileTheirSourceOpenedEachAtItsOwnPlace)
{
    ScratchFile file("copies.gsb");
    Ntv2File({Grid("A", "NONE", 0, 3 * 1800, 0, 4 * 1800, 1800), Grid("B", "NONE", 0, 3600, 0, 3600, 3600)})
        .Save(file.path);
    std::vector<value_pair> expected[2];
    std::unique_ptr<grid_loader> copies[2];
    {
        // The source ends with this block, so the copies must keep what they need of the opened
        // file themselves.
        ntv2_loader source;
        source.set_file(file.path);
        ASSERT_TRUE(source.prepare()) << source.error_text;
        for (std::int32_t k = 0; k < 2; ++k) {
            ntv2_loader whole(source);
            whole.select_sub_grid(k);
            ASSERT_TRUE(whole.prepare() && whole.read_all(expected[k])) << whole.error_text;
            copies[k].reset(source.clone());
        }
    }
    // On POSIX systems a removed file stays readable through descriptors still open, while opening
    // it again by its path would fail.
    ASSERT_EQ(std::remove(file.path.c_str()), 0);
    // Selected only now, so the second sub-grid's header also has to come from the file already
    // open.
    copies[1]->select_sub_grid(1);
    ASSERT_TRUE(copies[1]->header_read) << copies[1]->error_text;
    ASSERT_TRUE(copies[1]->compute_dimensions()) << copies[1]->error_text;
    // The copies take turns row by row, out of order, so a read that relied on a file position
    // shared with the other copy would get the wrong row. B has only 2 rows, so row 3 becomes its
    // row 1.
    for (const std::int64_t row : {3, 0, 1, 2}) {
        for (std::size_t k = 0; k < 2; ++k) {
            grid_loader& l = *copies[k];
            const std::int64_t r = row % l.rows;
            SCOPED_TRACE("sub-grid " + std::to_string(k) + " row " + std::to_string(r));
            std::vector<double> x(l.columns), y(l.columns);
            ASSERT_TRUE(l.read_rows(r, 1, x.data(), y.data())) << l.error_text;
            for (std::size_t c = 0; c < x.size(); ++c) {
                EXPECT_EQ(x[c], expected[k][static_cast<std::size_t>(r) * l.columns + c].first) << c;
                EXPECT_EQ(y[c], expected[k][static_cast<std::size_t>(r) * l.columns + c].second) << c;
            }
        }
    }
}

TEST(GridLoader, MissingFilesFailQuietlyOrThrow)
{
    const std::string missing = ScratchPath("missing.gtx");
    gtx_loader quiet;
    quiet.set_file(missing);
    EXPECT_FALSE(quiet.file_found);
    EXPECT_FALSE(quiet.prepare());
    // Each new loader takes the process-wide setting.
    settings::set_value("loader_quiet_fail", "0");
    gtx_loader loud;
    // Put back at once, before anything can throw. The loader above still throws, because the
    // setting counts when a loader is made.
    settings::set_value("loader_quiet_fail", "1");
    try {
        loud.set_file(missing);
        ADD_FAILURE() << "no exception";
    } catch (const file_not_found& e) {
        EXPECT_EQ(std::string(e.what()), "geo2::error: file '" + missing + "' cannot be found");
    }
    // Making a loader takes up the restored setting, so that the tests after this one fail quietly
    // again.
    gtx_loader{};
    EXPECT_TRUE(loader::quiet_fail());
    // Keywords are matched by case.
    EXPECT_EQ(find_grid_loader("NTV2"), nullptr);
    ASSERT_NE(find_grid_loader("ntv2"), nullptr);
    release_grid_loader_registry();
    // The registry is filled again on demand after its release.
    EXPECT_TRUE(has_grid_loader("gtx"));
}

namespace
{

struct Sample
{
    const char* keyword;
    std::string good;
};

// Every damaged copy of a good file is either read or refused with a text
// naming the file, never read past its bytes nor sized from a damaged count.
void ExpectDamagedCopiesRefused(const std::vector<Sample>& samples, int mutations)
{
    // The name has no extension: the keyword alone picks the loader.
    ScratchFile file("damaged");
    const double scale[3] = {1, 1, 1};
    KveTest::Mutator mutator(33);
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.keyword);
        // Counts over the headers (every aligned offset), a sample beyond.
        std::vector<std::string> inputs;
        const std::vector<std::string> counts = KveTest::CountsAtEveryOffset(s.good);
        // Six inputs belong to each offset. Over the first 400 offsets those of every fourth are
        // kept: 0 to 5, then 24 to 29. Beyond, a step of 97, which is 1 more than a multiple of 6,
        // passes through all six kinds in turn.
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (i < 6 * 400 ? (i / 6) % 4 == 0 : i % 97 == 0)
                inputs.push_back(counts[i]);
        // Starts with the empty file. A step of 7 shares no factor with 4- or 16-byte fields, so
        // the cuts fall at every place within them.
        for (std::size_t cut = 0; cut < s.good.size(); cut += 7)
            inputs.push_back(s.good.substr(0, cut));
        for (int i = 0; i < mutations; ++i)
            inputs.push_back(mutator.Mutate(s.good));
        const bool pairs = std::string(s.keyword) == "ntv2";
        for (const std::string& input : inputs) {
            {
                // The stream's block ends before the loader opens the file, which writes out its
                // buffered bytes.
                std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
                out << input;
            }
            // Started anew for each input, after it is written, so that the largest allocation
            // seen comes from reading that input.
            KveTest::AllocationGuard guard;
            std::unique_ptr<grid_loader> l(make_grid_loader(s.keyword));
            l->set_units(kinds::geographic_degree, scale, 0.0);
            l->set_file(file.path);
            if (!l->prepare()) {
                // A refusal without a text is accepted; where there is one, it must begin with the
                // path.
                if (!l->error_text.empty()) {
                    EXPECT_EQ(l->error_text.rfind(file.path, 0), 0u) << l->error_text;
                }
            } else {
                std::vector<double> a;
                std::vector<double> b;
                // The results are ignored: damaged nodes may be read or refused, as long as the
                // read ends and its allocations stay within the limit.
                pairs ? l->read_all(a, b) : l->read_all(a);
                l->read_window_at(1, 1, a);
            }
            if (pairs) {
                // The operation makes its own loader from the keyword and reads the file again, at
                // a point about 0.57° from the origin, within the undamaged grid.
                grid_position_operation op(kinds::geographic_degree, 0, -1, s.keyword, scale, 0.0, file.path, "");
                op.apply_forward(coordinate("", kinds::geographic_radian, {0.01, 0.01, 0}));
            } else {
                grid_height_operation op(kinds::geographic_degree, 1, 0, s.keyword, scale, 0.0, file.path);
                op.apply_forward(coordinate("", kinds::geographic_radian, {0.02, 0.02, 0}));
            }
            // The limit grows with the input's own size, so a damaged count cannot justify a large
            // buffer.
            EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(input.size()));
        }
    }
}

} // namespace

TEST(GridLoader, DamagedNtv2AndGtxFilesAreRefusedNamingTheFile)
{
    // B is nested in A, so damage can also reach the names that tie a sub-grid to its parent.
    const std::string ntv2 =
        Ntv2File({Grid("A", "NONE", 0, 7200, 0, 7200, 3600), Grid("B", "A", 0, 3600, 0, 3600, 3600)}).Text();
    const std::string gtx =
        KveShiftTest::GtxFile(0, 0, 1, 1, 4, 5, [](double lon, double lat) { return float(lon + lat); }, true).Text();
    ExpectDamagedCopiesRefused({{"ntv2", ntv2}, {"gtx", gtx}}, 200);
}

TEST(GridLoader, DamagedSingleGridFilesAreRefusedNamingTheFile)
{
    // These go through the single-value branch, with read_all into one vector and a height
    // operation, since only ntv2 is read as pairs.
    ExpectDamagedCopiesRefused({{"dsbb", KveShiftTest::SampleDsbb().Text()},
                                {"nadcon", KveShiftTest::SampleNadcon().Text()},
                                {"ngs", KveShiftTest::SampleNgs().Text()},
                                {"nrcan", KveShiftTest::SampleNrcan().Text()},
                                {"lldlld", KveShiftTest::SampleLatLon().Text()},
                                {"eednnd", KveShiftTest::SampleEastNorth().Text()}},
                               60);
}
