// Per-line costs of the output path: every composed line gets a checksum,
// and most lines carry at least one time-of-day text.

#include "core/Checksum.h"
#include "core/TimeTexts.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

std::string EightyByteLine()
{
    std::string line = "$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,,TARNIK,12";
    line.resize(80, '0');
    return line;
}

void ComputeChecksumOf80ByteLine(benchmark::State& state)
{
    const std::string line = EightyByteLine();
    const auto kind = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeChecksum(line, 1, kind));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 79);
}
BENCHMARK(ComputeChecksumOf80ByteLine)->ArgName("kind")->DenseRange(1, 4);

void FormatTimeOfDayText(benchmark::State& state)
{
    const CKVETime time = CKVETime::FromDateTime(2024, 3, 5, 12, 34, 56.789123);
    const int decimals = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatTimeOfDay(time, decimals, ':'));
}
BENCHMARK(FormatTimeOfDayText)->ArgName("decimals")->Arg(0)->Arg(3)->Arg(6);

} // namespace
