// Sequential read of a 1 GB record file through the iterator, against
// `cat file > /dev/null` on the same (warm) file. Target: at least half the
// raw read speed. The file goes to $KVE_BENCH_DIR (default /tmp) and stays
// there for later runs.

#include "pointdata/genbin2/CFileIterator.h"
#include "pointdata/genbin2/File.h"
#include "pointdata/genbin2/FileList.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Kve::GenBin2;

namespace
{

// A lower bound for the file: writing stops only once the position has reached it, so a finished
// file passes the size check on later runs.
const std::uint64_t kTarget = 1ull << 30;

std::string BenchFile()
{
    const char* dir = std::getenv("KVE_BENCH_DIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/kve-genbin2-1g.gb2";
    std::error_code ec;
    // On failure file_size returns the largest possible value, which would pass the size
    // comparison; the error code is what rejects a missing file. A shorter file left by an
    // interrupted run is written again.
    if (std::filesystem::file_size(path, ec) >= kTarget && !ec)
        return path;
    File f(File::IoFStream);
    f.Open(path, File::Write, true);
    std::vector<char> payload;
    for (std::uint32_t i = 0; f.Position() < kTarget; ++i)
    {
        // Payload sizes run from 2000 to 15999 bytes and jump about from record to record: 2000,
        // 9919, 3838 for the first three.
        payload.assign(2000 + (i * 7919) % 14000, static_cast<char>(i));
        // The second key part cycles through 0 to 3, so four streams lie interleaved in the file
        // and the stream benchmark has something to merge.
        f.AppendRecord({2010, i % 4, 0}, 10, 1, payload.data(),
                       static_cast<std::uint32_t>(payload.size()));
    }
    f.Close();
    return path;
}

void SetBytes(benchmark::State& state, std::uint64_t bytes)
{
    // Each iteration reads the whole file once, so the total is the file size times the
    // iterations.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) *
                            static_cast<std::int64_t>(state.iterations()));
}

void BM_Cat(benchmark::State& state)
{
    const std::string path = BenchFile();
    const std::string cmd = "cat '" + path + "' > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("cat failed");
    SetBytes(state, std::filesystem::file_size(path));
}

// Runs once per I/O mode: the argument given at registration arrives here as state.range(0).
void BM_IterateAll(benchmark::State& state)
{
    const std::string path = BenchFile();
    File f(static_cast<int>(state.range(0)));
    if (!f.Open(path, File::Read))
    {
        state.SkipWithError("open failed");
        return;
    }
    FileList list(&f);
    std::uint64_t records = 0;
    for (auto _ : state)
    {
        // A new iterator for each pass puts the file back behind its header; without that the
        // second pass would start at the end and read nothing.
        CFileIteratorAll it(&list);
        while (it.Next())
        {
            it.ReadPayload();
            benchmark::DoNotOptimize(it.Payload().data());
            ++records;
        }
    }
    // The counter has run over all iterations, so dividing gives the records of a single pass.
    state.counters["records"] =
        static_cast<double>(records) / static_cast<double>(state.iterations());
    SetBytes(state, std::filesystem::file_size(path));
}

void BM_IterateStreams(benchmark::State& state)
{
    const std::string path = BenchFile();
    File f(File::IoFStream);
    f.Open(path, File::Read);
    FileList list(&f);
    for (auto _ : state)
    {
        // Selects the streams by the first key part used when the file was written, which brings
        // in all four and merges them back into file order.
        CFileIteratorMultiStream it(&list, 2010u);
        while (it.Next())
        {
            it.ReadPayload();
            benchmark::DoNotOptimize(it.Payload().data());
        }
    }
    SetBytes(state, std::filesystem::file_size(path));
}

} // namespace

// Real time is needed because cat works in a child process, whose CPU time would not show up in
// this process's own.
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_IterateAll)
    ->Arg(File::IoFStream)
    ->Arg(File::IoStd)
    ->Arg(File::IoMapped)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK(BM_IterateStreams)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
