// Damaged Ridi5 grids: seeded mutations of a good grid, as a plain file and
// inside a Bfz container, opened for reading and for writing and then read
// along every path (layers, configurations, partitions, samples, refresh).
// A damaged grid may be refused or read in part; it must never crash,
// allocate for counts the bytes do not hold, or change a byte of the file,
// and a refusal names the file.

#include "Ridi5TestGrid.h"
#include "core/JsonUtilities.h"
#include "core/LittleEndian.h"
#include "core/tests/MutationSupport.h"
#include "grids/Ridi5Grid.h"
#include "grids/Ridi5Sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace Ridi5Test;

namespace
{

std::string to_string(const std::vector<unsigned char>& v) { return {v.begin(), v.end()}; }

/// The file's bytes, in one read (the tests compare half a megabyte per try).
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

/// Origin (0, 0), cell size 1: a level-0 partition at (32769, 32767) and a
/// level-1 one at (32768, 32766), two configurations, two layers.
test_grid good_grid()
{
    test_grid g;
    g.hb.min_column = 32768, g.hb.max_column = 32769, g.hb.min_row = 32766, g.hb.max_row = 32767;
    g.hb.extent_valid = 1;
    g.configuration_types = {1, 2};
    stored_layer_record second;
    second.id = 2;
    second.name = "Second";
    second.configuration_type = 2;
    g.layers.push_back(second);
    g.add_partition(32769, 32767, 1000.0);
    g.add_partition(32768, 32766, 5000.0, 1, 1);
    return g;
}

/// Everything a reader does with an open grid.
void read_all(Kve::Ridi5::grid& g)
{
    for (const Kve::Ridi5::grid_layer& layer : g.layers().layers())
    {
        Kve::Ridi5::configuration_ptr configuration;
        if (!g.layer_configuration(layer.id, configuration) || !configuration)
            continue;
        if (configuration->record_size() <= 0 || configuration->record_size() > 1 << 16)
            continue;
        Kve::Ridi5::surface_grid_cell_data cell(configuration);
        for (std::int32_t level : {0, 1})
            for (const auto& [x, y] : {std::pair{130.5, -0.5}, {255.9, -127.5}, {0.5, 0.5}, {-1.0, -200.0}})
                Kve::Ridi5::grid_sample(g, cell, layer.id, level, x, y);
    }
    (void)g.illumination_key();
    (void)g.coordinate_system();
    (void)g.partition_count();
}

/// Opens the file read-only and for writing; the file keeps its bytes and a
/// refusal names it.
void open_damaged(const std::string& path, const std::string& bytes, KveTest::AllocationGuard& guard,
                  bool also_for_writing)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    for (const bool read_only : {true, false})
    {
        if (!read_only && !also_for_writing)
            continue;
        guard.Reset();
        try
        {
            Kve::Ridi5::grid g;
            bool parse_error = false;
            bool opened = false;
            try
            {
                opened = g.open(path, read_only);
            }
            catch (const Kve::Json::Parse_error&)
            {
                parse_error = true; // the documented answer to a metadata text that is not JSON
            }
            if (opened)
            {
                read_all(g);
                g.refresh();
                if (g.is_open())
                    read_all(g);
            }
            else if (!parse_error)
            {
                EXPECT_NE(g.last_error().find(path), std::string::npos) << g.last_error();
            }
            g.close();
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << (read_only ? "reader: " : "writer: ") << "exception escaped: " << e.what();
        }
        EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(bytes.size()));
        EXPECT_TRUE(slurp(path) == bytes) << (read_only ? "a reader" : "a writer that changed nothing")
                                           << " wrote the file";
    }
}

} // namespace

TEST(DamagedRidi5Grid, RandomMutationsOfPlainAndContainerFiles)
{
    scratch s;
    const test_grid t = good_grid();
    const std::vector<unsigned char> region = t.region();
    // the good grid reads
    {
        write_bytes(s.file("good.grd"), region);
        Kve::Ridi5::grid g;
        ASSERT_TRUE(g.open(s.file("good.grd"), true)) << g.last_error();
        EXPECT_EQ(g.partition_count(), 2u);
    }
    write_container(s.file("good.bfz"), region);
    const std::vector<unsigned char> container = read_bytes(s.file("good.bfz"));
    const auto found = std::search(container.begin(), container.end(), region.begin(), region.begin() + 200);
    ASSERT_NE(found, container.end());
    const std::size_t region_at = static_cast<std::size_t>(found - container.begin());

    // headers, configuration and layer records and the first block header;
    // the used entries of the partition table at the end
    const std::size_t head_size = header_a_size + header_b_size + 2 * configuration_record_size +
                                  2 * layer_record_size + partition_block_header_size + 16;
    const std::size_t table_at = region.size() - partition_table_record_size;
    const std::size_t table_used = record_header_size + 3 * partition_entry_size;
    const std::string good = to_string(region);
    const std::string head = good.substr(0, head_size);
    const std::string table = good.substr(table_at, table_used);
    const std::string wrapper_head = to_string(container).substr(0, region_at);
    const std::string wrapper_tail = to_string(container).substr(region_at + region.size());

    KveTest::Mutator mutate(1217);
    KveTest::AllocationGuard guard;
    const std::string path = s.file("damaged.grd");
    for (int i = 0; i < 400; ++i)
    {
        SCOPED_TRACE(i);
        std::string damaged;
        switch (i % 5)
        {
        case 0:
            damaged = mutate.Mutate(head) + good.substr(head.size());
            break;
        case 1:
            damaged = good.substr(0, table_at) + mutate.Mutate(table) + good.substr(table_at + table.size());
            break;
        case 2: // the region inside a container
            damaged = wrapper_head + mutate.Mutate(head) + good.substr(head.size()) + wrapper_tail;
            break;
        case 3: // the container's header, block headers, metadata and georeference
            damaged = mutate.Mutate(wrapper_head) + good + wrapper_tail;
            break;
        default:
            damaged = wrapper_head + good + mutate.Mutate(wrapper_tail);
            break;
        }
        open_damaged(path, damaged, guard, i % 4 == 0);
        if (HasFailure())
            break;
    }
}

namespace
{
/// `bytes` with two 32-bit values written at each offset of [at, at + size):
/// the smallest and largest int32, -1, and the size just past the file take
/// turns, so that every offset gets two of them.
template <typename Visit>
bool splice_counts(std::string bytes, std::size_t at, std::size_t size, Visit visit)
{
    const std::uint32_t values[] = {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu,
                                    static_cast<std::uint32_t>(bytes.size() + 1)};
    for (std::size_t i = at; i + 4 <= at + size && i + 4 <= bytes.size(); ++i)
    {
        const std::string keep = bytes.substr(i, 4);
        for (const std::uint32_t v : {values[i % 4], values[(i + 2) % 4]})
        {
            Kve::PutLE<std::uint32_t>(reinterpret_cast<unsigned char*>(bytes.data()), i, v);
            visit(bytes);
            if (::testing::Test::HasFailure())
                return false;
        }
        bytes.replace(i, 4, keep);
    }
    return true;
}
} // namespace

TEST(DamagedRidi5Grid, HugeCountsSizesAndOffsetsAtEveryInterpretedField)
{
    scratch s;
    const std::string good = to_string(good_grid().region());
    KveTest::AllocationGuard guard;
    const std::string path = s.file("counts.grd");
    // The directory and header fields, the first layer record's head, the
    // first block header and the first table entries.
    const std::size_t table_at = good.size() - partition_table_record_size;
    const std::size_t layer_at = header_a_size + header_b_size + 2 * configuration_record_size;
    const std::size_t block_at = layer_at + 2 * layer_record_size;
    const std::pair<std::size_t, std::size_t> spans[] = {
        {0, header_a_size + header_b_size + 8},
        {layer_at, 40},
        {block_at, partition_block_header_size},
        {table_at, record_header_size + 2 * partition_entry_size}};
    for (const auto& [at, size] : spans)
        if (!splice_counts(good, at, size,
                           [&](const std::string& damaged) { open_damaged(path, damaged, guard, false); }))
            return;
}

TEST(DamagedRidi5Grid, HugeSizesInTheContainerAndCutsEverywhere)
{
    scratch s;
    const test_grid t = good_grid();
    const std::string good = to_string(t.region());
    write_container(s.file("good.bfz"), t.region());
    const std::string container = to_string(read_bytes(s.file("good.bfz")));
    const std::size_t region_at = container.find(good.substr(0, 200));
    ASSERT_NE(region_at, std::string::npos);
    KveTest::AllocationGuard guard;
    const std::string path = s.file("container.grd");
    // The container's text header and the block headers before the data.
    if (!splice_counts(container, 0, region_at,
                       [&](const std::string& damaged) { open_damaged(path, damaged, guard, false); }))
        return;
    // Cuts through the headers, the blocks and the table.
    const std::size_t table_at = good.size() - partition_table_record_size;
    for (std::size_t n = 0; n <= good.size();
         n += n < 1800 || (n >= table_at && n < table_at + 300) ? 13 : std::max<std::size_t>(1, std::min<std::size_t>(4093, table_at > n ? table_at - n : 4093)))
    {
        open_damaged(path, good.substr(0, n), guard, false);
        if (HasFailure())
            return;
    }
}

TEST(DamagedRidi5Grid, WriterCloseOfADamagedContainerKeepsTheGridData)
{
    // A writer that opens a container with damaged headers or trailing blocks
    // and rewrites a grown metadata document on close may move blocks; the
    // grid's data region must stay as it was.
    scratch s;
    const test_grid t = good_grid();
    const std::vector<unsigned char> region = t.region();
    write_container(s.file("good.bfz"), region);
    const std::string container = to_string(read_bytes(s.file("good.bfz")));
    const std::string good = to_string(region);
    const std::size_t region_at = container.find(good.substr(0, 200));
    const std::string head = container.substr(0, region_at);
    const std::string tail = container.substr(region_at + good.size());
    KveTest::Mutator mutate(77);
    const std::string path = s.file("w.grd");
    int opened = 0;
    for (int i = 0; i < 150; ++i)
    {
        SCOPED_TRACE(i);
        const std::string damaged = i % 2 ? mutate.Mutate(head) + good + tail : head + good + mutate.Mutate(tail);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
        }
        const std::size_t at = damaged.find(good.substr(0, 200));
        try
        {
            Kve::Ridi5::grid g;
            if (g.open(path, false))
            {
                ++opened;
                g.metadata()["RangeData"]["zMax"] = 1e6;
                g.metadata()["Extra"] = std::string(5000, 'x');
                g.set_modified(true);
                g.close();
            }
        }
        catch (const Kve::Json::Parse_error&)
        {
        }
        const std::string after = slurp(path);
        ASSERT_GE(after.size(), at + good.size());
        EXPECT_TRUE(after.compare(at, good.size(), good) == 0) << "grid data overwritten";
        if (HasFailure())
            break;
    }
    EXPECT_GT(opened, 0);
}
