// Parsing and compact writing of every EPSG CRS in WKT1 (GDAL and ESRI
// flavours, made by python3-pyproj when the benchmark starts): the
// read-only tree against the mutable tree, and the number text.

#include "geodesy/wkt/const_wkt_object.h"
#include "geodesy/wkt/precision.h"
#include "geodesy/wkt/wkt_lexer.h"
#include "geodesy/wkt/wkt_object.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Kve::geo2::wkt;

namespace
{
// The script runs on the first call only: the function-local static keeps its lines for the rest
// of the process, and later calls return the same vector. If the pipe cannot be opened the list is
// empty, so the benchmarks loop over nothing and count zero bytes.
const std::vector<std::string>& EpsgTexts()
{
    static const std::vector<std::string> texts = []
    {
        std::vector<std::string> out;
        // The single quotes keep a data path with spaces one argument for the shell that popen
        // starts.
        FILE* pipe = popen("/usr/bin/python3 '" KVE_WKT_TEST_DATA_DIR "/epsg_wkt1.py' 1", "r");
        if (!pipe)
            return out;
        std::string output;
        char buffer[65536];
        // The buffer is not null-terminated, so exactly the n bytes read are appended; a count of
        // 0 ends the loop.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            // The text starts after the second space: in "a b TEXT" the spaces are at 1 and 3, so
            // substr(4) gives "TEXT". With no space at all, npos + 1 wraps to 0, the outer search
            // fails too and the line is skipped.
            const auto second = line.find(' ', line.find(' ') + 1);
            if (second != std::string::npos)
                out.push_back(line.substr(second + 1));
        }
        return out;
    }();
    return texts;
}

// Bytes of source text in one pass over the list. The write benchmarks report this figure too, not
// the size of their output, so their rates share a base with the parsing ones.
std::int64_t TotalBytes()
{
    std::int64_t n = 0;
    for (const std::string& t : EpsgTexts())
        n += static_cast<std::int64_t>(t.size());
    return n;
}

void Tokenize(benchmark::State& state)
{
    (void)EpsgTexts(); // made once, outside the timing
    wkt_lexer lexer{space};
    for (auto _ : state)
        for (const std::string& t : EpsgTexts())
            benchmark::DoNotOptimize(lexer.tokenize(t));
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

// Each tree is a temporary, so its destruction is timed along with the parse.
void ParseMutable(benchmark::State& state)
{
    for (auto _ : state)
        for (const std::string& t : EpsgTexts())
            benchmark::DoNotOptimize(wkt_object(t));
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void ParseReadOnly(benchmark::State& state)
{
    for (auto _ : state)
        for (const std::string& t : EpsgTexts())
            benchmark::DoNotOptimize(const_wkt_object(t));
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void WriteMutable(benchmark::State& state)
{
    // Parsed before the loop, so that only writing is timed.
    std::vector<wkt_object> trees;
    for (const std::string& t : EpsgTexts())
        trees.emplace_back(t);
    for (auto _ : state)
        for (const wkt_object& tree : trees)
            benchmark::DoNotOptimize(tree.write(false));
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void WriteReadOnly(benchmark::State& state)
{
    std::vector<const_wkt_object> trees;
    for (const std::string& t : EpsgTexts())
        trees.emplace_back(t);
    for (auto _ : state)
        for (const const_wkt_object& tree : trees)
            benchmark::DoNotOptimize(tree.write(false));
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void WriteIndentedMutable(benchmark::State& state)
{
    std::vector<wkt_object> trees;
    for (const std::string& t : EpsgTexts())
        trees.emplace_back(t);
    for (auto _ : state)
        for (const wkt_object& tree : trees)
            benchmark::DoNotOptimize(tree.write(true));
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void FormatNumber(benchmark::State& state)
{
    // The fixed seed gives the same values in each run.
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> exponent(-12.0, 12.0);
    std::vector<double> values(4096);
    // Drawing the exponent spreads the values evenly over the magnitudes from 1e-12 to 1e12; an
    // exponent of 3.5 gives about 3162.28. A uniform draw of the values themselves would leave
    // hardly any small ones.
    for (double& v : values)
        v = std::pow(10.0, exponent(random));
    for (auto _ : state)
        for (const double v : values)
            benchmark::DoNotOptimize(format_number(v, -1, -1));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
} // namespace

BENCHMARK(Tokenize)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseMutable)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteMutable)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteIndentedMutable)->Unit(benchmark::kMillisecond);
// The time shown is for a pass over all 4096 values, not for one number.
BENCHMARK(FormatNumber)->Unit(benchmark::kMicrosecond);
