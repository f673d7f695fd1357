// Number formatting per mask kind against a bare snprintf, and the windowed
// statistic operators at a large window.

#include "layout/CRynexNrFormat.h"
#include "layout/benchmarks/BenchNumberFormat.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
// A fixed count makes the formatting benchmarks run through the same values instead of a number of
// passes chosen by the library.
constexpr int kCalls = 1000000;

// Takes the format by value, so a run works on its own copy. The value moves by 0.001 a call so
// that the input keeps changing; over kCalls calls it goes from 1234.5678 to about 2234.57, which
// keeps four digits before the point and the output width steady.
void RunFormat(benchmark::State& state, CRynexNrFormat format)
{
    double value = 1234.5678;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(format.Format(value));
        value += 0.001;
    }
}

// The baseline: same start value and step as RunFormat, so the difference in time comes from the
// formatter and not from the numbers.
void BM_Snprintf(benchmark::State& state)
{
    char buffer[64];
    double value = 1234.5678;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.2lf", value));
        value += 0.001;
    }
}
BENCHMARK(BM_Snprintf)->Iterations(kCalls);

void BM_FixedDecimals(benchmark::State& state) { RunFormat(state, BenchNumberFormat(3, "")); }
BENCHMARK(BM_FixedDecimals)->Iterations(kCalls);

void BM_MaskDouble(benchmark::State& state) { RunFormat(state, BenchNumberFormat(7, "%10.3lf m")); }
BENCHMARK(BM_MaskDouble)->Iterations(kCalls);

void BM_MaskInteger(benchmark::State& state) { RunFormat(state, BenchNumberFormat(7, "%d", true)); }
BENCHMARK(BM_MaskInteger)->Iterations(kCalls);

void BM_MaskHex(benchmark::State& state) { RunFormat(state, BenchNumberFormat(7, "%08X")); }
BENCHMARK(BM_MaskHex)->Iterations(kCalls);

void BM_MaskThreeConversions(benchmark::State& state) { RunFormat(state, BenchNumberFormat(7, "%.1f/%.2f/%e")); }
BENCHMARK(BM_MaskThreeConversions)->Iterations(kCalls);

void BM_MaskSignBinaryStation(benchmark::State& state) { RunFormat(state, BenchNumberFormat(7, "#i%.1f #B #STA__")); }
BENCHMARK(BM_MaskSignBinaryStation)->Iterations(kCalls);

void BM_Station(benchmark::State& state) { RunFormat(state, BenchNumberFormat(6, "")); }
BENCHMARK(BM_Station)->Iterations(kCalls);

// The chain is set once, outside the timed loop, and the one format object lives through all
// iterations, so whatever its operators gather carries over from call to call.
void BM_WindowedOperator(benchmark::State& state, const char* chain)
{
    CRynexNrFormat format;
    format.SetOperatorText(chain);
    double value = 0.0;
    for (auto _ : state)
    {
        double out = 0.0;
        format.ApplyOperators(value, out);
        benchmark::DoNotOptimize(out);
        // The input rises on each pass (0, 0.37, about 0.74), so a new value is the largest so far
        // and the smallest one is the oldest.
        value = value * 1.0000001 + 0.37;
    }
}
BENCHMARK_CAPTURE(BM_WindowedOperator, Min10000, "MIN 10000")->Iterations(100000);
BENCHMARK_CAPTURE(BM_WindowedOperator, Max10000, "MAX 10000")->Iterations(100000);
BENCHMARK_CAPTURE(BM_WindowedOperator, Ave10000, "AVE 10000")->Iterations(100000);
// Runs ten times as many calls as the windowed cases; the reported time is per iteration, so the
// figures still compare.
BENCHMARK_CAPTURE(BM_WindowedOperator, MinNoWindow, "MIN")->Iterations(kCalls);
} // namespace
