// Pings through the ping iterator on a 1 GB point-data file with 256 to 512
// beams per ping, decoded (ReadNext) and as views, against
// `cat file > /dev/null` on the same (warm) file. Target: at least half the
// raw read speed. The file goes to $KVE_BENCH_DIR (default /tmp) and stays
// there for later runs.

#include "pointdata/IProgress.h"
#include "pointdata/benchmarks/BenchYwd.h"
#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Kve::YWD2;

namespace
{

using KveBench::BenchYwdFile;

void SetBytes(benchmark::State& state, std::uint64_t bytes, std::uint64_t pings)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) *
                            static_cast<std::int64_t>(state.iterations()));
    state.counters["pings/s"] =
        benchmark::Counter(static_cast<double>(pings), benchmark::Counter::kIsRate);
}

void BM_CatYwd(benchmark::State& state)
{
    const std::string path = BenchYwdFile();
    const std::string cmd = "cat '" + path + "' > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("cat failed");
    SetBytes(state, std::filesystem::file_size(path), 0);
}

void BM_ReadNext(benchmark::State& state)
{
    const std::string path = BenchYwdFile();
    YWDFileCollection c(path, true, 100);
    std::uint64_t pings = 0;
    for (auto _ : state)
    {
        PingIterator it(&c, &IProgress::Default());
        std::int32_t s, t;
        CPing p;
        while (it.ReadNext(s, t, p))
        {
            benchmark::DoNotOptimize(p.beams.data());
            ++pings;
        }
    }
    SetBytes(state, std::filesystem::file_size(path), pings);
}

void BM_NextView(benchmark::State& state)
{
    const std::string path = BenchYwdFile();
    YWDFileCollection c(path, true, 100);
    std::uint64_t pings = 0;
    for (auto _ : state)
    {
        PingIterator it(&c, &IProgress::Default());
        LazyPing lazy;
        while (it.Next(lazy))
        {
            if (lazy.LoadView())
                benchmark::DoNotOptimize(lazy.View()->GetValidatedFootprintPosition(0));
            ++pings;
        }
    }
    SetBytes(state, std::filesystem::file_size(path), pings);
}

} // namespace

BENCHMARK(BM_CatYwd)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_ReadNext)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_NextView)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
