/*
 * Exercises opening, sampling, refreshing and rewriting grid files, using small synthetic grids
 * written to scratch files. A test builds a region in memory, sometimes overwrites a few of its
 * bytes, and stores it either as a plain file with write_bytes or wrapped in blocks with
 * write_container. It then drives Kve::Ridi5::grid over that path and checks return values, error
 * texts and the resulting bytes. python_view gives a second opinion on the layout from a separate
 * Python reader, so a mistake shared by the C++ reader and writer does not confirm itself. In the
 * writer tests the grid must be closed or leave its scope before the file is read back, because
 * that is when pending changes are written.
 */
#include "grids/Ridi5Grid.h"
#include "Ridi5TestGrid.h"
#include "grids/Ridi5Sampling.h"

#include "core/JsonUtilities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

using namespace Ridi5Test;

namespace
{
::Json::Value python_view(const std::string& path)
{
    // stderr is merged into stdout so that a Python traceback lands in the captured text, fails to
    // parse as JSON and is then printed as the test failure.
    const std::string cmd = std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR +
                            "/read_ridi5_grid.py " + path + " 2>&1";
    std::string text;
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[4096];
        std::size_t n;
        // Output arrives in pieces of up to 4096 bytes. Appending with an explicit length keeps
        // every byte, as buf has no terminator.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            text.append(buf, n);
        pclose(p);
    }
    try
    {
        return Kve::Json::parse(text);
    }
    catch (const std::exception&)
    {
        // The failure is recorded without ending the test. The caller gets a null JSON value, on
        // which further lookups yield null again, so the checks that follow fail rather than
        // crash.
        ADD_FAILURE() << text;
        return {};
    }
}

/// The grid of the sampling examples: origin (0, 0), cell size 1, a level-0
/// partition at (32769, 32767) and a level-1 partition at (32768, 32766).
test_grid sampling_grid()
{
    test_grid g;
    // The range is given in level-0 partitions and covers both partitions below: the level-1 one
    // starts at (32768, 32766) and spans two columns and two rows, thus 32768..32769 and
    // 32766..32767.
    g.hb.min_column = 32768, g.hb.max_column = 32769, g.hb.min_row = 32766, g.hb.max_row = 32767;
    g.hb.extent_valid = 1;
    g.add_partition(32769, 32767, 1000.0);
    // The last two arguments are the configuration type and the level. Left out, as in the call
    // above, they mean type 1 and level 0.
    g.add_partition(32768, 32766, 5000.0, 1, 1);
    return g;
}

// Mirrors how the test partitions are filled: one more per column, 128 more per row. No two cells
// of a 128 x 128 partition share a value, so swapped or shifted indices show up. Base 1000, column
// 2, row 127 gives 1000 + 16256 + 2 = 17258.
double expected_value(double base, std::int32_t c, std::int32_t r)
{
    return base + r * 128 + c;
}
} // namespace

TEST(Ridi5Grid, PlainFileGetsTheDefaultMetadata)
{
    scratch s;
    const std::string path = s.file("plain.grd");
    // The bare region, with no blocks around it, is what makes a file plain: container() is then
    // null and the metadata has to come from built-in defaults.
    write_bytes(path, sampling_grid().region());
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, true)) << g.last_error();
    EXPECT_TRUE(g.is_open());
    EXPECT_FALSE(g.file()->container());
    EXPECT_TRUE(g.coordinate_system().empty());
    EXPECT_FALSE(g.empty());
    EXPECT_EQ(g.partition_count(), 2u);
    ASSERT_EQ(g.layers().size(), 1u);
    EXPECT_EQ(g.layers().layers()[0].name, "Depth");
    EXPECT_EQ(g.illumination_key(), "IlluminationV5");
    const std::string text = Kve::Json::to_string(g.metadata());
    EXPECT_NE(text.find("\"varianceMaz\":0"), std::string::npos) << text;
    EXPECT_EQ(g.metadata()["Version"].asInt(), 20190221);
    // These are the 32-bit float values 0.2 and 0.95 (below) widened to double. The comparison is
    // exact, so a default typed as the double 0.2 would fail it.
    EXPECT_EQ(g.metadata()["IlluminationV5"]["ambient"].asDouble(), 0.20000000298023224);
    EXPECT_EQ(g.metadata()["IlluminationV5"]["softShadowsMax"].asDouble(), 0.949999988079071);
    EXPECT_EQ(g.metadata()["PopulatedArea"]["rows"].asInt(), -1);
    EXPECT_EQ(g.metadata()["SurfProperties"]["illuminationMode"].asString(), "Precomputed");

    Kve::Ridi5::configuration_ptr c;
    // The lookup goes by layer id, and the test grid has the single layer 1. Asking for layer 2
    // must report false rather than hand out some other configuration.
    ASSERT_TRUE(g.layer_configuration(1, c));
    EXPECT_EQ(c->type(), 1);
    EXPECT_EQ(c->record_size(), 18);
    EXPECT_FALSE(g.layer_configuration(2, c));
}

TEST(Ridi5Grid, PositionArithmetic)
{
    scratch s;
    const std::string path = s.file("plain.grd");
    write_bytes(path, sampling_grid().region());
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, true));
    // A partition is 128 cells wide, and position 0 lies at index 32768. At level 1 cells are
    // twice as large: x = 130.5 falls in the first 256 units, so column 32768, cell 130.5 / 2 =
    // 65; y = -0.5 lies one level-1 partition below zero, so row 32768 - 2 = 32766, cell 255.5 / 2
    // = 127. At level 7, y = 40000 is in the third partition of 16384 units: row 32768 + 2 * 128 =
    // 33024, cell 7232 / 128 = 56.
    struct
    {
        std::int32_t level;
        double x, y;
        bool ok;
        std::int32_t column, row, cell_column, cell_row;
    } cases[] = {
        {0, 130.5, -0.5, true, 32769, 32767, 2, 127},
        {1, 130.5, -0.5, true, 32768, 32766, 65, 127},
        {0, 0.0, 0.0, true, 32768, 32768, 0, 0},
        {7, -1.0, 40000.0, true, 32640, 33024, 127, 56},
        {0, -std::ldexp(128.0, 23), 0.0, false, 0, 32768, 0, 0},
        {0, 1e300, 0.0, false, 65535, 32768, 127, 0},
        {3, 1e300, 0.0, false, 65528, 32768, 127, 0},
        {0, std::nan(""), 0.0, false, 0, 32768, 0, 0},
    };
    for (const auto& c : cases)
    {
        std::int32_t column = 0, row = 0, cc = 0, cr = 0;
        // Out-of-range positions still set the indices, clamped to 0..65535 and to a multiple of
        // the level factor: 1e300 gives 65535 at level 0 but 65528 at level 3, whose factor is 8.
        // NaN ends up at 0, so no undefined float-to-int conversion may decide the result.
        EXPECT_EQ(Kve::Ridi5::partition_index(g, c.level, c.x, c.y, column, row), c.ok)
            << c.x << " " << c.level;
        EXPECT_EQ(column, c.column) << c.x << " " << c.level;
        EXPECT_EQ(row, c.row) << c.x << " " << c.level;
        // The cell indices are defined just for a position inside the partition range, so the cell
        // columns of the failing cases are not compared.
        if (!c.ok)
            continue;
        Kve::Ridi5::cell_index(g, c.level, c.x, c.y, column, row, cc, cr);
        EXPECT_EQ(cc, c.cell_column) << c.x << " " << c.level;
        EXPECT_EQ(cr, c.cell_row) << c.x << " " << c.level;
    }
    std::int32_t column = 0, row = 0;
    // Level 7 is the highest. For level 8 partition_index refuses, while level_factor falls back
    // to 1 instead of shifting on to 256.
    EXPECT_FALSE(Kve::Ridi5::partition_index(g, 8, 1.0, 1.0, column, row));
    EXPECT_EQ(Kve::Ridi5::level_factor(7), 128);
    EXPECT_EQ(Kve::Ridi5::level_factor(8), 1);

    std::array<double, 2> xr{}, yr{};
    // Arguments are origin, level, column, row and cell size. At cell size 0.5 a level-0 partition
    // is 64 units wide and a level-1 one 128. Column 32770 is two level-0 steps right of the
    // origin, so x runs from 10 + 128 to 10 + 256; row 32766 is two steps down, so y runs from 20
    // - 128 to 20.
    Kve::Ridi5::partition_box(10.0, 20.0, 1, 32770, 32766, 0.5, xr, yr);
    EXPECT_EQ(xr, (std::array<double, 2>{10.0 + 128, 10.0 + 256}));
    EXPECT_EQ(yr, (std::array<double, 2>{20.0 - 128, 20.0}));
}

TEST(Ridi5Grid, SamplingAnswersTheStoredCell)
{
    scratch s;
    const std::string path = s.file("plain.grd");
    write_bytes(path, sampling_grid().region());
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, true));
    // The buffer's configuration selects which partitions can answer: its type and record size
    // have to match the stored ones.
    Kve::Ridi5::surface_grid_cell_data cell(Kve::Ridi5::make_standard_configuration(1));

    ASSERT_TRUE(Kve::Ridi5::grid_sample(g, cell, 1, 0, 130.5, -0.5));
    EXPECT_TRUE(cell.is_populated(0));
    EXPECT_DOUBLE_EQ(cell.mean(0), expected_value(1000.0, 2, 127));
    // Same position, next level: the answer comes from the partition with base 5000, at cell (65,
    // 127), giving 5000 + 16256 + 65 = 21321.
    ASSERT_TRUE(Kve::Ridi5::grid_sample(g, cell, 1, 1, 130.5, -0.5));
    EXPECT_DOUBLE_EQ(cell.mean(0), expected_value(5000.0, 65, 127));
    ASSERT_TRUE(
        Kve::Ridi5::grid_sample(g, cell, 1, 0, 255.9, -127.5)); // last cell of the partition
    EXPECT_DOUBLE_EQ(cell.mean(0), expected_value(1000.0, 127, 0));

    struct
    {
        std::int32_t layer, level;
        double x, y;
    } none[] = {
        {2, 0, 130.5, -0.5}, // a layer without partitions
        {1, 0, 10.0, 10.0},  // no partition there
        {1, 8, 130.5, -0.5}, // no level 8
        {1, 0, -std::ldexp(128.0, 23), 0.0},
    };
    for (const auto& n : none)
    {
        // A nonzero value is planted before each call, so the checks below prove that a failed
        // sample clears the buffer. Without it, a leftover zero would pass unnoticed and a caller
        // could take stale numbers for data.
        cell.set_sigma_x(0, 1.0);
        EXPECT_FALSE(Kve::Ridi5::grid_sample(g, cell, n.layer, n.level, n.x, n.y)) << n.x;
        EXPECT_FALSE(cell.is_populated(0));
        EXPECT_EQ(cell.sigma_x(0), 0.0);
    }

    // a buffer of the same type with another record size is refused
    auto shorter = std::make_shared<Kve::Ridi5::grid_cell_configuration>(1);
    // Type 1 as in the file, but just two properties, so the record is shorter than the 18 bytes
    // stored per cell. Matching by type alone would copy more than this buffer holds.
    shorter->add_property(0, "Flags", 5);
    shorter->add_property(1, "SigmaX", 11);
    Kve::Ridi5::surface_grid_cell_data short_cell(shorter);
    EXPECT_FALSE(Kve::Ridi5::grid_sample(g, short_cell, 1, 0, 130.5, -0.5));
}

TEST(Ridi5Grid, PartitionsOfOnePositionAreFoundByType)
{
    scratch s;
    const std::string path = s.file("types.grd");
    test_grid t;
    // Two configurations are declared, and two partitions share one position, layer and level. The
    // type is then the sole thing that tells them apart, so it has to be part of the lookup key.
    t.configuration_types = {1, 2};
    t.add_partition(32768, 32768, 100.0, 1);
    t.add_partition(32768, 32768, 200.0, 2);
    t.add_partition(32769, 32768, 300.0, 5); // no such configuration: skipped
    write_bytes(path, t.region());
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, true)) << g.last_error();
    // The partition of type 5 is dropped without failing the open, which leaves the two whose type
    // is declared.
    EXPECT_EQ(g.partition_count(), 2u);
    Kve::Ridi5::surface_grid_cell_data simple(Kve::Ridi5::make_standard_configuration(1));
    Kve::Ridi5::surface_grid_cell_data standard(Kve::Ridi5::make_standard_configuration(2));
    ASSERT_TRUE(Kve::Ridi5::grid_sample(g, simple, 1, 0, 0.5, 0.5));
    ASSERT_TRUE(Kve::Ridi5::grid_sample(g, standard, 1, 0, 0.5, 0.5));
    // Sampling (0.5, 0.5) hits cell (0, 0), whose value is the partition's base. The two bases
    // differ, so each buffer shows which partition filled it.
    EXPECT_DOUBLE_EQ(simple.sigma_x(0), 100.0);
    EXPECT_DOUBLE_EQ(standard.sigma_x(0), 200.0);
}

TEST(Ridi5Grid, LevelCacheEvictsAndReadsAgain)
{
    scratch s;
    const std::string path = s.file("level7.grd");
    test_grid t;
    t.add_partition(32768, 32768, 10.0, 1, 7);
    // At level 7 a partition spans 128 level-0 columns, so its neighbour starts at column 32768 +
    // 128, which is x = 128 * 128 = 16384.
    t.add_partition(32768 + 128, 32768, 20.0, 1, 7);
    write_bytes(path, t.region());
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, true));
    Kve::Ridi5::surface_grid_cell_data cell(Kve::Ridi5::make_standard_configuration(1));
    // One unit past the border, hence still cell column 0 of the eastern partition; the sample is
    // then exactly that partition's base of 20.
    const double far_east = 128.0 * 128 + 1;
    ASSERT_TRUE(Kve::Ridi5::grid_sample(g, cell, 1, 7, 1.0, 1.0));
    // The pointer is kept across the next sample on purpose: eviction releases the cells but
    // leaves the partition object in place, so it may still be asked whether it is loaded.
    Kve::Ridi5::grid_partition* first = g.find_partition(1, 7, 1, 0, 32768, 32768);
    ASSERT_TRUE(first && first->is_loaded());
    ASSERT_TRUE(Kve::Ridi5::grid_sample(g, cell, 1, 7, far_east, 1.0));
    EXPECT_DOUBLE_EQ(cell.sigma_x(0), 20.0);
    EXPECT_FALSE(first->is_loaded());
    EXPECT_EQ(first->cells_length(), 0u);
    // The cache is bounded per level. Level 7 keeps one loaded partition here, so reading the
    // second pushes out the first; level 0 may keep 128.
    EXPECT_EQ(g.cache().size(7), 1u);
    // The evicted partition has to be read from the file again, and its value must be the stored
    // 10, not what the cache held last.
    ASSERT_TRUE(Kve::Ridi5::grid_sample(g, cell, 1, 7, 1.0, 1.0));
    EXPECT_DOUBLE_EQ(cell.sigma_x(0), 10.0);
    EXPECT_EQ(Kve::Ridi5::grid_cache::limit(0), 128u);
}

TEST(Ridi5Grid, EmptyTableRecordAddsNothing)
{
    scratch s;
    const std::string path = s.file("empty.grd");
    test_grid t;
    t.empty_table = true;
    write_bytes(path, t.region());
    Kve::Ridi5::grid g;
    // A table record that holds no entries is valid input: the open succeeds, and the grid reports
    // itself empty.
    ASSERT_TRUE(g.open(path, true)) << g.last_error();
    EXPECT_TRUE(g.empty());
    EXPECT_EQ(g.partition_count(), 0u);
}

TEST(Ridi5Grid, ContainerGridAgreesWithAnIndependentReader)
{
    scratch s;
    const std::string path = s.file("container.grd");
    const test_grid t = sampling_grid();
    write_container(path, t.region());
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, true)) << g.last_error();
    ASSERT_TRUE(g.file()->container());
    EXPECT_EQ(g.coordinate_system(), "PROJCS[\"Test\"]");
    EXPECT_EQ(g.metadata()["RangeData"]["zMax"].asDouble(), 12.5);
    EXPECT_EQ(g.metadata_reserve(), 4096);
    // -1 stands for no data after the grid's own blocks; the default container parts write none.
    EXPECT_EQ(g.trailing_data_position(), -1);

    const ::Json::Value v = python_view(path);
    EXPECT_EQ(v["first_line"].asString(), "%% ZIZ 2.1 Binary");
    // The order in the file matters as well as the set. Index 1 is the data block, whose start
    // must equal region_start(), and index 2 is the metadata block, which
    // DamagedMetadataSizesFailTheOpen patches by that index. Without a parent the first entry is
    // absent and the others move up by one.
    const std::int32_t tags[] = {10635, 1500, 1501, 15000, 999999999};
    ASSERT_EQ(v["blocks"].size(), 5u);
    for (::Json::ArrayIndex i = 0; i < 5; ++i)
        EXPECT_EQ(v["blocks"][i]["tag"].asInt(), tags[i]);
    EXPECT_EQ(v["blocks"][1]["start"].asInt64(), g.file()->region_start());
    EXPECT_EQ(v["header_b"]["max_column"].asInt(), g.header_b_fields().max_column);
    ASSERT_EQ(v["configurations"].size(), 1u);
    EXPECT_EQ(v["configurations"][0]["name"].asString(), "Bathy Surface (Simple)");
    EXPECT_EQ(v["configurations"][0]["properties"][3]["name"].asString(), "Lighting");
    EXPECT_EQ(v["layers"][0]["name"].asString(), "Depth");
    ASSERT_EQ(v["partitions"].size(), 2u);
    EXPECT_EQ(v["partitions"][1]["level"].asInt(), 1);
    EXPECT_EQ(v["partitions"][1]["block_kind"].asInt(), 3);
    EXPECT_EQ(v["partitions"][1]["record_size"].asInt(), 18);

    Kve::Ridi5::surface_grid_cell_data cell(Kve::Ridi5::make_standard_configuration(1));
    // The same position and value as in the plain file: offsets stored in the region count from
    // the region's start, so wrapping it in blocks must not change what is read.
    ASSERT_TRUE(Kve::Ridi5::grid_sample(g, cell, 1, 0, 130.5, -0.5));
    EXPECT_DOUBLE_EQ(cell.mean(0), expected_value(1000.0, 2, 127));
}

TEST(Ridi5Grid, ContainerWithoutMetadataBlockStaysOpenEmpty)
{
    scratch s;
    const std::string path = s.file("nometa.grd");
    container_parts parts;
    parts.with_metadata = false;
    write_container(path, sampling_grid().region(), parts);
    Kve::Ridi5::grid g;
    // open reports failure, yet the file stays open with no partitions. A false result therefore
    // does not imply is_open() is false, and the caller still has to close.
    EXPECT_FALSE(g.open(path, true));
    EXPECT_TRUE(g.is_open());
    EXPECT_NE(g.last_error().find(path), std::string::npos);
    EXPECT_NE(g.last_error().find("metadata block is missing"), std::string::npos);
    EXPECT_EQ(g.partition_count(), 0u);
    Kve::Ridi5::surface_grid_cell_data cell(Kve::Ridi5::make_standard_configuration(1));
    EXPECT_FALSE(Kve::Ridi5::grid_sample(g, cell, 1, 0, 130.5, -0.5));
    g.close();
    EXPECT_FALSE(g.is_open());
}

TEST(Ridi5Grid, MetadataFillingItsReserveIsReadWhole)
{
    scratch s;
    const std::string path = s.file("full.grd");
    container_parts parts;
    // With the reserve equal to the text length, the text runs up to the end of the block. A
    // reader that looks for a terminating zero would run on into the bytes that follow; the stored
    // length has to bound it.
    parts.reserve = static_cast<std::int32_t>(parts.metadata.size()); // no zero byte follows
    write_container(path, sampling_grid().region(), parts);
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, true)) << g.last_error();
    EXPECT_EQ(g.metadata_reserve(), parts.reserve);
    EXPECT_EQ(g.metadata()["RangeData"]["zMin"].asDouble(), -3.25);
}

TEST(Ridi5Grid, CorruptMetadataTextThrowsParseError)
{
    scratch s;
    const std::string path = s.file("badjson.grd");
    container_parts parts;
    parts.metadata = "{not json";
    write_container(path, sampling_grid().region(), parts);
    Kve::Ridi5::grid g;
    // Text that is not JSON leaves open as an exception, unlike the other damage in these tests,
    // which makes open return false and set last_error(). Callers have to handle both.
    EXPECT_THROW(g.open(path, true), Kve::Json::Parse_error);
}

TEST(Ridi5Grid, BareDataBlockReadsLikeOneWithParent)
{
    scratch s;
    const std::string path = s.file("bare.grd");
    container_parts parts;
    parts.with_parent = false;
    parts.trailing = {1, 2, 3};
    write_container(path, sampling_grid().region(), parts);
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, true)) << g.last_error();
    EXPECT_EQ(g.partition_count(), 2u);
    // Anything after the grid's blocks is reported as starting exactly where they end, which a
    // later rewrite relies on when it moves those bytes.
    EXPECT_EQ(g.trailing_data_position(), g.end_of_grid_blocks());
    EXPECT_GT(g.trailing_data_position(), 0);
}

namespace
{
using region_edit = void (*)(std::vector<unsigned char>&);

void put32(std::vector<unsigned char>& b, std::size_t at, std::int32_t v)
{
    Kve::PutLE<std::int32_t>(b.data(), at, v);
}
void put64(std::vector<unsigned char>& b, std::size_t at, std::int64_t v)
{
    Kve::PutLE<std::int64_t>(b.data(), at, v);
}
// The region starts with 12 bytes, followed by directory entries of 24 bytes: configurations at
// 12, layers at 36, partition table at 60. In each the count is at +4 and the record offset at +8,
// so entry 2 is read from 12 + 48 + 8 = 68. Offsets are relative to the region's start.
std::int64_t directory_offset(const std::vector<unsigned char>& b, int entry)
{
    return Kve::GetLE<std::int64_t>(b.data(), 12 + 24 * entry + 8);
}
// The first partition entry follows the 24-byte head of the table record. Tests reach fields by
// offset from here: column at +4, row at +8, cell record size at +29 and block offset at +33. The
// last two are unaligned, so they go through PutLE rather than a cast pointer.
std::size_t first_entry(const std::vector<unsigned char>& b)
{
    return static_cast<std::size_t>(directory_offset(b, 2)) + 24;
}

// One way to spoil a valid region, with the part of last_error() that has to name it. The edits
// are lambdas without captures, as region_edit is a plain function pointer; each looks up the
// offsets it needs in the region it is given.
struct damage
{
    const char* name;
    region_edit edit;
    const char* message;
};

// The cases cover counts, offsets and record heads separately, as each is checked by its own rule.
// Count 0 is refused for layers; -1 must not turn into a huge unsigned count. Offset 1 << 40 lies
// past the file and -120 before it. The last case sets a record size of 1 << 30, which the message
// repeats as 1073741824.
const damage damages[] = {
    {"short header", [](std::vector<unsigned char>& b) { b.resize(150); }, "header cannot be read"},
    {"no layer", [](std::vector<unsigned char>& b) { put32(b, 36 + 4, 0); }, "no layer"},
    {"huge configuration count", [](std::vector<unsigned char>& b) { put32(b, 12 + 4, 1000000); },
     "does not fit"},
    {"negative table count", [](std::vector<unsigned char>& b) { put32(b, 60 + 4, -1); },
     "does not fit"},
    {"layer chain outside", [](std::vector<unsigned char>& b) { put64(b, 36 + 8, 1LL << 40); },
     "outside the file"},
    {"negative layer offset", [](std::vector<unsigned char>& b) { put64(b, 36 + 8, -120); },
     "outside the file"},
    {"layer record of another kind",
     [](std::vector<unsigned char>& b)
     { put32(b, static_cast<std::size_t>(directory_offset(b, 1)), 2); },
     "not a record of kind 1"},
    {"partition table of another size",
     [](std::vector<unsigned char>& b)
     { put32(b, static_cast<std::size_t>(directory_offset(b, 2)) + 4, 99); },
     "not a record of kind 2"},
    {"entry record size unlike its configuration",
     [](std::vector<unsigned char>& b) { put32(b, first_entry(b) + 29, 1 << 30); },
     "cell records of 1073741824"},
};
} // namespace

TEST(Ridi5Grid, DamagedFilesFailClearlyAndAreNeverWritten)
{
    scratch s;
    for (const damage& d : damages)
    {
        // Both modes run, since a writable open that fails halfway could otherwise write its
        // unfinished state back.
        for (const bool read_only : {true, false})
        {
            const std::string path = s.file(std::string(d.name) + ".grd");
            std::vector<unsigned char> region = sampling_grid().region();
            d.edit(region);
            write_bytes(path, region);
            Kve::Ridi5::grid g;
            EXPECT_FALSE(g.open(path, read_only)) << d.name;
            EXPECT_FALSE(g.is_open()) << d.name;
            // The message starts with the path, so a caller handling several files can tell which
            // one failed.
            EXPECT_NE(g.last_error().find(path + ": "), std::string::npos) << g.last_error();
            EXPECT_NE(g.last_error().find(d.message), std::string::npos)
                << d.name << ": " << g.last_error();
            // Closing after a failed open must be harmless. The byte comparison comes after it, so
            // a write made by close would be seen too.
            g.close();
            EXPECT_EQ(read_bytes(path), region) << d.name;
        }
    }
}

TEST(Ridi5Grid, DamagedMetadataSizesFailTheOpen)
{
    scratch s;
    struct
    {
        // The value patched over the stored reserve. The first text is 18 bytes long, more than
        // the 10 it is then said to have room for.
        std::int32_t reserve;
        const char* text;
    } cases[] = {
        {10, "{\"a\":123456789012}"}, // text longer than its reserve
        {-4, "{}"},                   // negative reserve
    };
    for (const auto& c : cases)
    {
        const std::string path = s.file("meta.grd");
        container_parts parts;
        parts.metadata = c.text;
        // The file is first written with a fitting reserve and patched afterwards, so the block
        // layout is sound and the reserve field is the one thing wrong.
        parts.reserve = static_cast<std::int32_t>(parts.metadata.size());
        write_container(path, sampling_grid().region(), parts);
        // patch R in place: the block is found by the independent reader
        const ::Json::Value v = python_view(path);
        std::vector<unsigned char> bytes = read_bytes(path);
        const auto start = static_cast<std::size_t>(v["blocks"][2]["start"].asInt64());
        // The reserve is the first 32-bit field of the metadata block, so writing at the block's
        // start replaces it and leaves the rest alone.
        put32(bytes, start, c.reserve);
        write_bytes(path, bytes);
        Kve::Ridi5::grid g;
        EXPECT_FALSE(g.open(path, false)) << c.reserve;
        EXPECT_NE(g.last_error().find("metadata block is damaged"), std::string::npos)
            << g.last_error();
        g.close();
        EXPECT_EQ(read_bytes(path), bytes);
    }
    // a reserve beyond its block
    const std::string path = s.file("meta2.grd");
    write_container(path, sampling_grid().region());
    const ::Json::Value v = python_view(path);
    std::vector<unsigned char> bytes = read_bytes(path);
    // The default reserve is 4096, so 4097 is the smallest value that no longer fits the block:
    // one byte too many.
    put32(bytes, static_cast<std::size_t>(v["blocks"][2]["start"].asInt64()), 4097);
    write_bytes(path, bytes);
    Kve::Ridi5::grid g;
    EXPECT_FALSE(g.open(path, true));
    EXPECT_NE(g.last_error().find("reserve 4097"), std::string::npos) << g.last_error();
}

TEST(Ridi5Grid, DamagedPartitionBlocksGiveNoCells)
{
    scratch s;
    const std::string path = s.file("blocks.grd");
    test_grid t = sampling_grid();
    t.partitions[1].block_kind = 7; // the level-1 block is not a partition block
    std::vector<unsigned char> region = t.region();
    // The first entry's block is moved to 100 bytes before the end of the region, while the cells
    // of a partition alone take 18 * 16384 = 294912 bytes.
    Kve::PutLE<std::int64_t>(region.data(), first_entry(region) + 33,
                             static_cast<std::int64_t>(region.size()) - 100);
    write_bytes(path, region);
    Kve::Ridi5::grid g;
    // The open succeeds because the table itself is well-formed. Partition blocks are looked at
    // when they are first needed, so the damage appears as a failed sample, not as a failed open.
    ASSERT_TRUE(g.open(path, true)) << g.last_error();
    Kve::Ridi5::surface_grid_cell_data cell(Kve::Ridi5::make_standard_configuration(1));
    EXPECT_FALSE(Kve::Ridi5::grid_sample(g, cell, 1, 0, 130.5, -0.5)); // block runs past the end
    EXPECT_FALSE(Kve::Ridi5::grid_sample(g, cell, 1, 1, 130.5, -0.5)); // kind 7
    Kve::Ridi5::grid_partition* p = g.partition_container(1).find(1, 1, 0, 32768, 32766);
    ASSERT_TRUE(p);
    // A failed load must leave the partition unloaded; otherwise a later sample would take its
    // cells for real data.
    EXPECT_FALSE(p->is_loaded());
    EXPECT_EQ(read_bytes(path), region);
}

TEST(Ridi5Grid, PartitionPositionsAtTheEndsOfTheirRangeOpen)
{
    // A partition's box is computed from the stored column and row: at the
    // ends of the 32-bit range that arithmetic once overflowed.
    scratch s;
    const std::string path = s.file("extreme.grd");
    struct
    {
        std::int32_t column, row;
    } cases[] = {
        {std::numeric_limits<std::int32_t>::min(), 32767},
        {32769, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
        {-1, -1},
    };
    for (const auto& c : cases)
    {
        std::vector<unsigned char> region = sampling_grid().region();
        // The first entry is the level-0 partition. Once moved, nothing lies at (32769, 32767), so
        // the level-0 sample below finds no partition, while the level-1 entry is untouched and
        // still answers.
        put32(region, first_entry(region) + 4, c.column);
        put32(region, first_entry(region) + 8, c.row);
        write_bytes(path, region);
        Kve::Ridi5::grid g;
        ASSERT_TRUE(g.open(path, true)) << g.last_error();
        Kve::Ridi5::surface_grid_cell_data cell(Kve::Ridi5::make_standard_configuration(1));
        EXPECT_FALSE(Kve::Ridi5::grid_sample(g, cell, 1, 0, 130.5, -0.5)) << c.column << ' ' << c.row;
        EXPECT_TRUE(Kve::Ridi5::grid_sample(g, cell, 1, 1, 130.5, -0.5)); // the other partition
        EXPECT_EQ(read_bytes(path), region);
    }
}

TEST(Ridi5Grid, HeaderExtentAtTheEndsOfTheRangeIsWrittenBack)
{
    // A writer's close turns the header's partition range into the
    // georeference extent; extreme stored values once overflowed there.
    scratch s;
    const std::string path = s.file("extent.grd");
    test_grid t = sampling_grid();
    t.hb.min_column = std::numeric_limits<std::int32_t>::min();
    t.hb.max_row = std::numeric_limits<std::int32_t>::min();
    write_container(path, t.region());
    {
        Kve::Ridi5::grid g;
        ASSERT_TRUE(g.open(path, false)) << g.last_error();
        // A close writes the extent back just when something has changed. The flag forces that
        // path without altering the data.
        g.set_modified(true);
        g.close();
    }
    Kve::Ridi5::grid g;
    EXPECT_TRUE(g.open(path, true)) << g.last_error();
}

TEST(Ridi5Grid, RefreshFollowsAWriterProcess)
{
    scratch s;
    const std::string path = s.file("growing.grd");
    test_grid t = sampling_grid();
    write_bytes(path, t.region());
    Kve::Ridi5::grid reader;
    ASSERT_TRUE(reader.open(path, true));
    // The refresh results checked in this test: 1 nothing changed, 3 a partition was added, 4 a
    // layer was added, 2 a partition went away, 0 the file cannot be read and the grid is closed.
    EXPECT_EQ(reader.refresh(), 1);

    // Another process rewrites the grid as its writer would; the reader
    // waits for it, bounded in time.
    auto in_writer_process = [&path](const test_grid& next)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            CWinFile64 lock;
            // The open denies write access to others while the bytes are replaced. Failing to get
            // it ends in exit code 1, which fails the parent's assertion.
            const bool locked = lock.Open(path, GridAccess::ReadWrite, GridShare::Read,
                                          GridDisposition::OpenExisting);
            write_bytes(path, next.region());
            // _exit skips exit handlers and destructors, so the child does not run the cleanup or
            // the test reporting it inherited from the parent.
            _exit(locked ? 0 : 1);
        }
        // The start value -1 does not read as a normal exit, so a child that outlasts the deadline
        // gives false.
        int status = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };

    t.add_partition(32770, 32767, 9000.0);
    ASSERT_TRUE(in_writer_process(t));
    EXPECT_EQ(reader.refresh(), 3);
    Kve::Ridi5::surface_grid_cell_data cell(Kve::Ridi5::make_standard_configuration(1));
    // x = 256.5 is half a cell into the third partition column, 32770, so cell (0, 127) of the new
    // partition answers with 9000 + 16256 = 25256.
    ASSERT_TRUE(Kve::Ridi5::grid_sample(reader, cell, 1, 0, 256.5, -0.5));
    EXPECT_DOUBLE_EQ(cell.mean(0), expected_value(9000.0, 0, 127));

    Kve::Ridi5::stored_layer_record layer;
    layer.id = 2;
    layer.name = "Uncertainty";
    layer.configuration_type = 1;
    t.layers.push_back(layer);
    ASSERT_TRUE(in_writer_process(t));
    EXPECT_EQ(reader.refresh(), 4);
    EXPECT_EQ(reader.layers().size(), 2u);

    t.partitions.pop_back();
    ASSERT_TRUE(in_writer_process(t));
    EXPECT_EQ(reader.refresh(), 2);
    // The removed partition must be gone from the cache too: the same sample succeeded before this
    // refresh, so its cells were loaded.
    EXPECT_FALSE(Kve::Ridi5::grid_sample(reader, cell, 1, 0, 256.5, -0.5));

    std::vector<unsigned char> broken = t.region();
    // 100 bytes are too few for the header. The refresh closes the grid, and a second refresh on
    // the closed grid reports 0 again instead of failing in another way.
    broken.resize(100);
    write_bytes(path, broken);
    EXPECT_EQ(reader.refresh(), 0);
    EXPECT_FALSE(reader.is_open());
    EXPECT_EQ(reader.refresh(), 0);
}

TEST(Ridi5Grid, OneWriterManyReaders)
{
    scratch s;
    const std::string path = s.file("shared.grd");
    write_container(path, sampling_grid().region());
    Kve::Ridi5::grid writer, second, reader;
    ASSERT_TRUE(writer.open(path, false)) << writer.last_error();
    // A second writer is refused while the first is open, but a reader is admitted. After the
    // writer closes, the refused object can be used again for another open.
    EXPECT_FALSE(second.open(path, false));
    EXPECT_NE(second.last_error().find("another program"), std::string::npos);
    EXPECT_TRUE(reader.open(path, true));
    writer.close();
    EXPECT_TRUE(second.open(path, false)) << second.last_error();
}

TEST(Ridi5Grid, ReadOnlyCloseNeverWrites)
{
    scratch s;
    const std::string path = s.file("readonly.grd");
    container_parts parts;
    // A reserve other than the default of 4096 makes it visible below that close resets the value
    // along with the rest of the grid's state.
    parts.reserve = 8192;
    write_container(path, sampling_grid().region(), parts);
    const std::vector<unsigned char> before = read_bytes(path);
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, true));
    EXPECT_EQ(g.metadata_reserve(), 8192);
    // Flag and document are both changed in memory, so pending work exists; the read-only mode
    // alone must keep it from the file, for the explicit write_metadata as well as for close.
    g.set_modified(true);
    g.metadata()["RangeData"]["zMax"] = 99.0;
    EXPECT_FALSE(g.write_metadata(true));
    g.close();
    EXPECT_EQ(g.metadata_reserve(), 4096);
    EXPECT_EQ(read_bytes(path), before);
}

TEST(Ridi5Grid, WriterRewritesMetadataInItsReserve)
{
    scratch s;
    const std::string path = s.file("rewrite.grd");
    container_parts parts;
    parts.with_parent = false;
    write_container(path, sampling_grid().region(), parts);
    const std::vector<unsigned char> before = read_bytes(path);
    {
        Kve::Ridi5::grid g;
        ASSERT_TRUE(g.open(path, false)) << g.last_error();
        g.close(); // nothing changed: nothing written
    }
    EXPECT_EQ(read_bytes(path), before);
    {
        Kve::Ridi5::grid g;
        ASSERT_TRUE(g.open(path, false));
        // 214 characters more still fit the 4096-byte reserve, so the block is rewritten where it
        // lies. The write happens when the grid leaves this scope.
        g.metadata()["Note"] = std::string(300 - 86, 'x');
        g.set_modified(true);
    }
    const ::Json::Value v = python_view(path);
    EXPECT_EQ(v["metadata"]["reserve"].asInt(), 4096);
    // The block keeps 8 bytes ahead of the text plus the whole reserve. Unused reserve is filled
    // with zeros, so no remains of a longer earlier text stay behind.
    EXPECT_EQ(v["metadata"]["size"].asInt(), 8 + 4096);
    EXPECT_TRUE(v["metadata"]["padding_zero"].asBool());
    EXPECT_EQ(v["metadata"]["document"]["Note"].asString().size(), 300u - 86);
    EXPECT_EQ(v["georef"]["version"].asInt(), 2);
    EXPECT_EQ(v["georef"]["coordinate_system"].asString(), "PROJCS[\"Test\"]");
    // extent from header B: columns 32768..32769, rows 32766..32767, cell 1
    const double ranges[] = {0.0, 256.0, -256.0, 0.0, -3.25, 12.5};
    // The upper bounds are the far edges of the last partitions: (32769 + 1 - 32768) * 128 = 256
    // for x and (32767 + 1 - 32768) * 128 = 0 for y. The lower y bound is (32766 - 32768) * 128 =
    // -256. The last two values are zMin and zMax from the metadata.
    for (::Json::ArrayIndex i = 0; i < 6; ++i)
        EXPECT_EQ(v["georef"]["ranges"][i].asDouble(), ranges[i]) << i;
    ASSERT_EQ(v["blocks"].size(), 4u);
    EXPECT_EQ(v["blocks"][3]["tag"].asInt(), 999999999);
    // Rewriting within the reserve neither moves a block nor changes the file's length.
    EXPECT_EQ(read_bytes(path).size(), before.size());
}

TEST(Ridi5Grid, GrownMetadataMovesTrailingBlocks)
{
    scratch s;
    const std::string path = s.file("grown.grd");
    container_parts parts;
    parts.with_parent = false;
    parts.trailing = std::vector<unsigned char>(1000, 0xAB);
    write_container(path, sampling_grid().region(), parts);
    {
        Kve::Ridi5::grid g;
        ASSERT_TRUE(g.open(path, false));
        ::Json::Value doc;
        // The frame {"Big":""} takes 10 characters, hence 5000 - 10 for a text of exactly 5000
        // bytes, which is more than the default reserve of 4096.
        doc["Big"] = std::string(5000 - 10, 'y');
        g.metadata() = doc;
        ASSERT_EQ(Kve::Json::to_string(g.metadata()).size(), 5000u);
        g.set_modified(true);
    }
    const ::Json::Value v = python_view(path);
    EXPECT_EQ(v["metadata"]["length"].asInt(), 5000);
    // A text that outgrows its reserve gets half its length again as room: 5000 * 3 / 2 = 7500.
    // Later small additions then fit without moving blocks.
    EXPECT_EQ(v["metadata"]["reserve"].asInt(), 7500);
    ASSERT_EQ(v["blocks"].size(), 5u);
    EXPECT_EQ(v["blocks"][2]["tag"].asInt(), 15000);
    EXPECT_EQ(v["blocks"][3]["tag"].asInt(), 1000);
    EXPECT_EQ(v["blocks"][3]["size"].asInt(), 1000);
    EXPECT_EQ(v["blocks"][4]["tag"].asInt(), 999999999);
    const std::vector<unsigned char> bytes = read_bytes(path);
    const auto at = static_cast<std::size_t>(v["blocks"][3]["start"].asInt64());
    // The trailing block has moved behind the larger metadata block, and its 1000 bytes must
    // arrive unchanged.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 1000)),
              parts.trailing);

    Kve::Ridi5::grid again;
    ASSERT_TRUE(again.open(path, true)) << again.last_error();
    EXPECT_EQ(again.metadata_reserve(), 7500);
    EXPECT_EQ(again.metadata()["Big"].asString().size(), 4990u);
    EXPECT_EQ(again.partition_count(), 2u);
}

namespace
{
/// A document whose compact JSON text is `length` bytes long.
::Json::Value document_of_length(std::size_t length)
{
    ::Json::Value doc;
    // The length must be at least 10, the size of the frame {"Big":""}. Anything smaller would
    // wrap around in the unsigned subtraction.
    doc["Big"] = std::string(length - 10, 'y');
    return doc;
}

/// Waits for a child process, bounded in time; its exit code, or -1.
int wait_for(pid_t child)
{
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Zero means the child was still running at the deadline. It is killed, and the blocking
    // waitpid that follows collects it so that no zombie remains.
    if (done == 0)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    // An exit code is valid just after a normal exit. A child ended by a signal gives -1, which no
    // exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(Ridi5Grid, RewrittenBlocksKeepTheContainerWhole)
{
    // After a rewrite the enclosing grid block, the blocks that follow and
    // the grid's own idea of where they lie must all agree with the file:
    // a reader's block search has to reach the end block, and a second
    // rewrite in the same session must move what is really there.
    struct
    {
        // Slack is room in the metadata block beyond its reserve. If the new text fits, the
        // reserve takes that room in: 4096 + 100 = 4196. Otherwise the block grows to one and a
        // half times the text, 7500 for 5000, whatever the slack was. A trailing size of 0 means
        // no trailing block.
        const char* name;
        bool parent;
        bool parent_encloses_trailing;
        std::size_t trailing;
        std::int32_t slack;
        std::size_t text;
        bool twice; // write_metadata, then close writes again
        std::int32_t reserve_after;
    } cases[] = {
        {"parent, trailing block after it, grown", true, false, 1000, 0, 5000, false, 7500},
        {"parent, end block after it, grown", true, false, 0, 0, 5000, false, 7500},
        {"parent enclosing the trailing block, grown", true, true, 1000, 0, 5000, false, 7500},
        {"parent, in the reserve", true, false, 1000, 0, 300, false, 4096},
        {"bare, grown, written twice", false, false, 1000, 0, 5000, true, 7500},
        {"parent, grown, written twice", true, false, 1000, 0, 5000, true, 7500},
        {"parent, end block, grown, written twice", true, false, 0, 0, 5000, true, 7500},
        {"bare, room beyond the reserve", false, false, 1000, 100, 300, false, 4196},
        {"parent, room beyond the reserve", true, false, 0, 100, 300, false, 4196},
        {"parent, grown past the room beyond the reserve", true, false, 1000, 100, 5000, false,
         7500},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scratch s;
        const std::string path = s.file("whole.grd");
        container_parts parts;
        parts.with_parent = c.parent;
        parts.parent_encloses_trailing = c.parent_encloses_trailing;
        parts.trailing = std::vector<unsigned char>(c.trailing, 0xAB);
        parts.metadata_slack = c.slack;
        write_container(path, sampling_grid().region(), parts);
        {
            Kve::Ridi5::grid g;
            ASSERT_TRUE(g.open(path, false)) << g.last_error();
            g.metadata() = document_of_length(c.text);
            g.set_modified(true);
            if (c.twice)
            {
                // The first write moves the blocks, and the grid has to update its own positions
                // at once. With stale ones the second write, made by close, would copy from where
                // the trailing block used to be.
                ASSERT_TRUE(g.write_metadata(true));
                EXPECT_EQ(g.metadata_reserve(), c.reserve_after);
                EXPECT_EQ(g.trailing_data_position(), c.trailing ? g.end_of_grid_blocks() : -1);
            }
        } // close rewrites (again)

        Kve::bfz_container b;
        ASSERT_EQ(b.open(path, std::ios::in | std::ios::binary), 0);
        EXPECT_EQ(b.read_header(), 0);

        const ::Json::Value v = python_view(path);
        EXPECT_TRUE(v["search"]["reaches_end"].asBool()) << v["search"];
        // A parent block records a size that covers its children, so growing the metadata has to
        // enlarge it too. fits is the Python reader's verdict on that.
        EXPECT_EQ(v["parents"].size(), c.parent ? 1u : 0u);
        for (const ::Json::Value& p : v["parents"])
            EXPECT_TRUE(p["fits"].asBool()) << p;
        EXPECT_EQ(v["metadata"]["length"].asUInt(), c.text);
        EXPECT_EQ(v["metadata"]["reserve"].asInt(), c.reserve_after);
        const std::vector<unsigned char> bytes = read_bytes(path);
        std::size_t trailing_blocks = 0;
        for (const ::Json::Value& block : v["blocks"])
        {
            if (block["tag"].asInt() != 1000)
                continue;
            ++trailing_blocks;
            const auto at = static_cast<std::ptrdiff_t>(block["start"].asInt64());
            // The size is asserted before the copy below, because the copy takes its length from
            // the case and not from the file.
            ASSERT_EQ(block["size"].asUInt(), c.trailing);
            EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + at,
                                                 bytes.begin() + at +
                                                     static_cast<std::ptrdiff_t>(c.trailing)),
                      parts.trailing);
        }
        EXPECT_EQ(trailing_blocks, c.trailing ? 1u : 0u);

        // Reopening checks that the positions and the reserve written to the file lead a fresh
        // grid to the same state the writing grid had.
        for (const bool read_only : {true, false})
        {
            Kve::Ridi5::grid again;
            if (!again.open(path, read_only))
            {
                ADD_FAILURE() << again.last_error();
                // Going on instead of asserting lets the other mode and the remaining cases still
                // run.
                continue;
            }
            EXPECT_EQ(again.metadata_reserve(), c.reserve_after);
            EXPECT_EQ(again.metadata()["Big"].asString().size(), c.text - 10);
            EXPECT_EQ(again.partition_count(), 2u);
            EXPECT_EQ(again.trailing_data_position(), c.trailing ? again.end_of_grid_blocks() : -1);
        }
    }
}

TEST(Ridi5Grid, RewriteThatCannotGrowTheFileLeavesItReadable)
{
    // A full disk refuses the bytes beyond the file's end. The rewrite asks
    // for them before it touches anything, so the grid stays as it was.
    scratch s;
    const std::string path = s.file("full.grd");
    container_parts parts;
    parts.trailing = std::vector<unsigned char>(1000, 0xAB);
    write_container(path, sampling_grid().region(), parts);
    const std::vector<unsigned char> before = read_bytes(path);

    // The size limit applies to a whole process and, with its hard value lowered, cannot be raised
    // again without privilege, so it is set in a child.
    const pid_t child = fork();
    if (child == 0)
    {
        // By default SIGXFSZ ends a process that writes past its file size limit. When it is
        // ignored, the write fails with an error instead, which is how a full disk looks to the
        // grid.
        signal(SIGXFSZ, SIG_IGN);
        // Set to the file's present size, so overwriting existing bytes still works and any growth
        // is refused.
        const rlimit limit{before.size(), before.size()};
        Kve::Ridi5::grid g;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || !g.open(path, false))
            _exit(2);
        // 5000 bytes do not fit the default reserve of 4096, which forces the rewrite to ask for
        // more room.
        g.metadata() = document_of_length(5000);
        // Exit code 0 means the rewrite reported failure as wanted, 1 that it claimed success, and
        // 2 above that the setup failed. _exit also skips the grid's destructor, so no further
        // write from a close blurs the result.
        _exit(g.write_metadata(true) ? 1 : 0);
    }
    ASSERT_EQ(wait_for(child), 0); // the rewrite reported its failure
    EXPECT_EQ(read_bytes(path), before);
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, false)) << g.last_error();
    EXPECT_EQ(g.metadata()["RangeData"]["zMax"].asDouble(), 12.5);
}

TEST(Ridi5Grid, MetadataThatIsNoObjectIsDamage)
{
    scratch s;
    const std::string path = s.file("array.grd");
    container_parts parts;
    // Valid JSON, so parsing does not throw, but no members can be looked up in an array. This
    // comes back as a failed open with a message, unlike the exception for text that cannot be
    // parsed.
    parts.metadata = "[1, 2]";
    write_container(path, sampling_grid().region(), parts);
    Kve::Ridi5::grid g;
    EXPECT_FALSE(g.open(path, true));
    EXPECT_NE(g.last_error().find("not a JSON object"), std::string::npos) << g.last_error();
    // the same object opens a plain grid afterwards with the default document
    const std::string plain = s.file("plain.grd");
    write_bytes(plain, sampling_grid().region());
    ASSERT_TRUE(g.open(plain, true));
    EXPECT_EQ(g.metadata()["Version"].asInt(), 20190221);
}

TEST(Ridi5Grid, WriterCloseSurvivesOddDocumentsAndMisplacedGrids)
{
    scratch s;
    {
        // a height range of the wrong type is left empty
        const std::string path = s.file("odd.grd");
        container_parts parts;
        parts.with_parent = false;
        write_container(path, sampling_grid().region(), parts);
        {
            Kve::Ridi5::grid g;
            ASSERT_TRUE(g.open(path, false));
            // The height range is read from the document when the georeference is written. A
            // string there must not throw during the close; the bound becomes the largest double,
            // and the document keeps the string as it was.
            g.metadata()["RangeData"]["zMin"] = "low";
            g.set_modified(true);
        }
        const ::Json::Value v = python_view(path);
        EXPECT_EQ(v["georef"]["ranges"][4].asDouble(), std::numeric_limits<double>::max());
        EXPECT_EQ(v["metadata"]["document"]["RangeData"]["zMin"].asString(), "low");
    }
    {
        // a container without grid blocks reads as plain from offset 0; its
        // writer never puts blocks over the text header
        const std::string path = s.file("misplaced.grd");
        // The in|out mode used below does not create a missing file, so an empty one is put there
        // first.
        write_bytes(path, {});
        {
            Kve::bfz_container c;
            ASSERT_EQ(c.open(path, std::ios::in | std::ios::out | std::ios::binary), 0);
            c.write_header();
            c.begin_block(1000, 1, 0);
            c.end_block();
            c.begin_block(Kve::bfz_tag_eof, 1, 0);
            c.close();
        }
        const std::vector<unsigned char> before = read_bytes(path);
        Kve::Ridi5::grid g;
        EXPECT_FALSE(g.open(path, false)); // its "header" is the text header
        // Even with the modified flag set after a failed open, neither write_metadata nor close
        // may touch the file; the bytes are compared after both.
        g.set_modified(true);
        EXPECT_FALSE(g.write_metadata(true));
        g.close();
        EXPECT_EQ(read_bytes(path), before);
    }
}

TEST(Ridi5Grid, DirtyPartitionsAreWrittenBackOnlyByAWriter)
{
    scratch s;
    const std::string path = s.file("dirty.grd");
    write_bytes(path, sampling_grid().region());
    const std::vector<unsigned char> before = read_bytes(path);
    // Changes one cell and lets the grid go out of scope. Its destructor closes it, and this is
    // where a dirty partition is or is not written, depending on the mode.
    auto touch = [&path](bool read_only)
    {
        Kve::Ridi5::grid g;
        EXPECT_TRUE(g.open(path, read_only));
        Kve::Ridi5::grid_partition* p = g.find_partition(1, 0, 1, 0, 32769, 32767);
        EXPECT_TRUE(p);
        if (!p)
            return;
        Kve::PutLE<double>(p->cells(), 2, -42.0); // SigmaX of cell (0, 0)
        // Writing into the cells does not mark anything by itself. Without this flag the change
        // would be lost on close.
        p->dirty = true;
    };
    touch(true);
    EXPECT_EQ(read_bytes(path), before);
    touch(false);
    const ::Json::Value v = python_view(path);
    EXPECT_EQ(v["partitions"][0]["written"].asInt(), 1);
    // The expected record, built by hand: a 16-bit 1 at byte 0, the changed double at 2, a 32-bit
    // 1 at 10, and zeros in bytes 14 to 17. Everything but the double has to be as it was stored.
    std::vector<unsigned char> cell(18);
    Kve::PutLE<std::uint16_t>(cell.data(), 0, 1);
    Kve::PutLE<double>(cell.data(), 2, -42.0);
    Kve::PutLE<std::uint32_t>(cell.data(), 10, 1);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // High half of the byte first, in lower case, to match the text form of first_cell.
    for (unsigned char b : cell)
        hex += digits[b >> 4], hex += digits[b & 15];
    EXPECT_EQ(v["partitions"][0]["first_cell"].asString(), hex);
    EXPECT_EQ(read_bytes(path).size(), before.size());

    // zero-filled cells of a partition
    Kve::Ridi5::grid g;
    ASSERT_TRUE(g.open(path, true));
    Kve::Ridi5::grid_partition* p = g.partition_container(1).find(0, 1, 0, 32769, 32767);
    // The second argument asks for zeroed cells instead of the stored ones. The file holds -42 at
    // this very place, so the 0.0 below shows that it was not read.
    ASSERT_TRUE(p && p->load(*g.file(), true));
    // 128 * 128 = 16384 cells of 18 bytes each.
    EXPECT_EQ(p->cells_length(), 18u * 16384);
    EXPECT_EQ(Kve::GetLE<double>(p->cells(), 2), 0.0);
}
