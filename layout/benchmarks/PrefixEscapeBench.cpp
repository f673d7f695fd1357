// Loading and saving a layout whose output prefix holds many escapes, from
// 64 k to 512 k of them: the time grows linearly with the prefix length
// (the benchmark's complexity fit reports it).

#include "layout/CRynexXml.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Builds the prefix from a cycle of five pieces, four escapes and a plain x, so the argument
// counts pieces and one in five is no escape. Five pieces take 15 characters; 65,536 pieces make
// 196,609. Reserving four a piece, the longest length, avoids regrowth.
std::string PrefixLayoutFile(std::int64_t escapes)
{
    std::string prefix;
    prefix.reserve(static_cast<std::size_t>(escapes) * 4);
    const char* const cycle[] = {"\\SOH", "\\CR", "\\LF", "\\TAB", "x"};
    for (std::int64_t i = 0; i < escapes; ++i)
        prefix += cycle[i % 5];
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<tbl_Generic><Layout Name=\"p\">"
           "<Header Mode=\"Export\"><Output Prefix=\"" +
           prefix + "\"/></Header><Items><Item Id=\"Counter\"/></Items></Layout></tbl_Generic>\r\n";
}

// Owns a temporary directory for the length of one benchmark run. The directory name holds only
// the process id, so two objects alive at once would share it and the first one destroyed would
// delete the other's files.
class PrefixFile
{
public:
    explicit PrefixFile(std::int64_t escapes)
        : dir_(fs::temp_directory_path() / ("kve_prefix_bench_" + std::to_string(getpid())))
    {
        // Has to come before the write, because opening a stream does not create directories.
        fs::create_directories(dir_);
        std::ofstream(Path(), std::ios::binary) << PrefixLayoutFile(escapes);
    }
    ~PrefixFile() { fs::remove_all(dir_); }
    std::string Path() const { return (dir_ / "prefix.xml").string(); }
    // Lies in the same directory, so the destructor removes the saved copy too.
    std::string SavePath() const { return (dir_ / "saved.xml").string(); }

private:
    fs::path dir_;
};

void BM_LoadPrefixLayout(benchmark::State& state)
{
    // Written before the timed loop, so building the file is not measured.
    const PrefixFile file(state.range(0));
    for (auto _ : state)
    {
        CRynexXml layout;
        benchmark::DoNotOptimize(layout.Load(file.Path(), -1));
    }
    state.SetComplexityN(state.range(0));
}

void BM_LoadAndSavePrefixLayout(benchmark::State& state)
{
    const PrefixFile file(state.range(0));
    for (auto _ : state)
    {
        CRynexXml layout;
        // The save runs only when the load succeeded, and each pass saves to the same path.
        benchmark::DoNotOptimize(layout.Load(file.Path(), -1) && layout.Save(file.SavePath()));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

// Doubling from 65,536 to 524,288 gives four sizes; oN fits a straight line to them instead of
// choosing a curve.
BENCHMARK(BM_LoadPrefixLayout)->RangeMultiplier(2)->Range(64 << 10, 512 << 10)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSavePrefixLayout)->RangeMultiplier(2)->Range(64 << 10, 512 << 10)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
