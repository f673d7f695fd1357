// Position sampling of a Ridi5 grid of 100 x 100 level-0 partitions
// (10^4 partitions of "Imagery (RGBA)" cells, about 1 GB): along a track,
// at random positions inside a working set that the level-0 cache holds
// (warm), at random positions over the whole grid (cold: nearly every
// lookup reads a partition), against a plain in-memory array.

#include "grids/Ridi5Grid.h"
#include "grids/Ridi5Sampling.h"

#include "core/LittleEndian.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>
#include <vector>

using namespace Kve::Ridi5;

namespace
{
// Writes one large grid file to the temporary directory, then times point lookups through
// grid_sample under three access patterns, with a plain array as the yardstick. build_grid lays
// out the file, fixture opens it read-only and deletes it at the end, and shared hands the same
// fixture to the grid benchmarks, so the file is built once per run. The grid benchmarks fetch the
// fixture before their timed loops, which keeps the building out of the measurements.
constexpr std::int32_t side = 100; // partitions along x and y
constexpr std::int32_t type = 9;

// All offsets are computed before the first write, and the stream is written front to back without
// seeking. The order and size of the writes must therefore match the chain configs_at, layers_at,
// blocks_at, tables_at, or the stored offsets point at the wrong bytes.
std::string build_grid()
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kve_ridi5_bench_" + std::to_string(getpid()) + ".grd"))
                                 .string();
    const auto configuration = make_standard_configuration(type);
    const std::int32_t rs = configuration->record_size();
    const std::int64_t block =
        static_cast<std::int64_t>(partition_block_header_size) + rs * cells_per_partition;
    const std::int64_t n = static_cast<std::int64_t>(side) * side;
    const std::int64_t configs_at = header_a_size + header_b_size;
    const std::int64_t layers_at =
        configs_at + static_cast<std::int64_t>(configuration_record_size);
    const std::int64_t blocks_at = layers_at + static_cast<std::int64_t>(layer_record_size);
    const std::int64_t tables_at = blocks_at + n * block;
    // Rounds up, as one table takes 1000 entries: 10000 partitions give 10 tables, 10001 would
    // give 11.
    const auto tables = static_cast<std::int32_t>((n + 999) / 1000);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<unsigned char> bytes(header_a_size + header_b_size);
    header_a ha;
    ha.entries[0].count = 1, ha.entries[0].offset = configs_at;
    ha.entries[1].count = 1, ha.entries[1].offset = layers_at;
    ha.entries[2].count = tables, ha.entries[2].offset = tables_at;
    store(ha, bytes.data());
    store(header_b{}, bytes.data() + header_a_size);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    bytes.assign(configuration_record_size, 0);
    store(to_record(*configuration), bytes.data());
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    stored_layer_record layer;
    layer.id = 1, layer.configuration_type = type;
    bytes.assign(layer_record_size, 0);
    store(layer, bytes.data());
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));

    // One block image is filled once and written n times, so partitions differ in their table
    // entries and not in their cells.
    std::vector<unsigned char> cells(static_cast<std::size_t>(block), 0);
    store(partition_block_header{}, cells.data());
    for (std::int32_t i = 0; i < cells_per_partition; ++i)
    {
        Kve::PutLE<std::uint16_t>(cells.data(), partition_block_header_size + i * rs, 1);
        Kve::PutLE<std::uint32_t>(cells.data(), partition_block_header_size + i * rs + 2,
                                  static_cast<std::uint32_t>(i));
    }
    for (std::int64_t p = 0; p < n; ++p)
        out.write(reinterpret_cast<const char*>(cells.data()),
                  static_cast<std::streamsize>(cells.size()));

    std::vector<unsigned char> table(partition_table_record_size);
    for (std::int32_t t = 0; t < tables; ++t)
    {
        stored_partition_table record;
        // Tables form a chain by file offset, ended by 0: with 10 tables, t = 8 points at the
        // tenth and t = 9 stores 0.
        record.head.next =
            t + 1 < tables
                ? tables_at + (t + 1) * static_cast<std::int64_t>(partition_table_record_size)
                : 0;
        // The second bound matters when the last table is partly filled: a side of 35 gives 1225
        // partitions, and table 1 would stop after k = 224.
        for (std::int64_t k = 0; k < 1000 && t * 1000 + k < n; ++k)
        {
            const std::int64_t p = t * 1000 + k;
            partition_entry& e = record.entries[static_cast<std::size_t>(k)];
            // Row by row numbering: p = 1234 is column 34, row 12, both shifted by partition_bias,
            // with its block 1234 blocks after blocks_at.
            e.column = partition_bias + static_cast<std::int32_t>(p % side);
            e.row = partition_bias + static_cast<std::int32_t>(p / side);
            e.layer_id = 1, e.configuration_type = type, e.record_size = rs;
            e.block_offset = blocks_at + p * block;
        }
        store(record, table.data());
        out.write(reinterpret_cast<const char*>(table.data()),
                  static_cast<std::streamsize>(table.size()));
    }
    return path;
}

struct fixture
{
    // build_grid's stream is closed when it returns, so the whole file is on hand before open
    // runs.
    fixture() : path(build_grid()) { g.open(path, true); }
    ~fixture()
    {
        g.close();
        std::filesystem::remove(path);
    }
    std::string path;
    grid g;
};

fixture& shared()
{
    static fixture f;
    return f;
}

void sample(benchmark::State& state, double span)
{
    fixture& f = shared();
    surface_grid_cell_data cell(make_standard_configuration(type));
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> where(0.0, span);
    std::int64_t found = 0;
    // The order of the two draws is unspecified in C++, which does no harm here because both axes
    // share the range [0, span).
    for (auto _ : state)
        found += grid_sample(f.g, cell, 1, 0, where(random), where(random));
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_Ridi5RandomWarm(benchmark::State& state)
{
    sample(state, 8 * 128.0); // 64 partitions: all held by the level-0 cache
}

void BM_Ridi5RandomCold(benchmark::State& state)
{
    sample(state, side * 128.0);
}

void BM_Ridi5AlongTrack(benchmark::State& state)
{
    fixture& f = shared();
    surface_grid_cell_data cell(make_standard_configuration(type));
    double x = 0.0, y = 0.0;
    std::int64_t found = 0;
    for (auto _ : state)
    {
        found += grid_sample(f.g, cell, 1, 0, x, y);
        // A step of 0.37 keeps x within one partition of 128 for about 346 lookups. x reaches
        // 12800 after some 34600 steps, when y is near 3800, so a million iterations make about 29
        // passes.
        x += 0.37, y += 0.11;
        if (x >= side * 128.0 || y >= side * 128.0)
            x = y = 0.0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_InMemoryArray(benchmark::State& state)
{
    constexpr std::int32_t n = 4096;
    // 4096 x 4096 values of 4 bytes are 64 MiB, so random reads go well beyond small processor
    // caches.
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(n) * n, 1);
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> where(0.0, n);
    std::uint64_t sum = 0;
    for (auto _ : state)
    {
        const auto c = static_cast<std::size_t>(where(random));
        const auto r = static_cast<std::size_t>(where(random));
        sum += cells[r * n + c];
    }
    // Keeps sum in use; otherwise the compiler could drop the loop's reads.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_InMemoryArray)->Iterations(1000000);
BENCHMARK(BM_Ridi5AlongTrack)->Iterations(1000000);
BENCHMARK(BM_Ridi5RandomWarm)->Iterations(1000000);
// A tenth of the other counts, since most lookups read from the file; it still averages ten
// lookups per partition.
BENCHMARK(BM_Ridi5RandomCold)->Iterations(100000);
