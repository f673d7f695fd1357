// Section search and position-to-KP on a long route.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/CSurveyLine.h"

namespace
{
// A meandering route of `n` straight 50 m sections.
CSurveyLine MakeRoute(int n)
{
    // Takes n + 1 points for n sections. The fixed seed gives each benchmark in a run the same
    // route for the same n.
    CSurveyLine line;
    double x = 0, y = 0, heading = 0;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> turn(-0.3, 0.3);
    line.AddPoint(x, y, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
        // The heading is in radians clockwise from the y axis, hence sine for x and cosine for y.
        heading += turn(rng);
        x += 50 * std::sin(heading);
        y += 50 * std::cos(heading);
        line.AddPoint(x, y, 0, 0, 0);
    }
    return line;
}

std::vector<std::pair<double, double>> Positions(CSurveyLine& line, int count)
{
    std::vector<std::pair<double, double>> p;
    double L = line.GetLength();
    for (int i = 0; i < count; ++i) {
        double x, y;
        // The half step puts each position mid-interval, so none falls on a route end; 256
        // positions over 10000 sections lie about 39 sections apart.
        line.PointAtKpOffset(L * (i + 0.5) / count, 5.0, &x, &y, nullptr);
        p.emplace_back(x, y);
    }
    return p;
}

void FindSectionFull(benchmark::State& state)
{
    CSurveyLine line = MakeRoute(static_cast<int>(state.range(0)));
    auto pos = Positions(line, 256);
    size_t i = 0;
    for (auto _ : state) {
        auto [x, y] = pos[i++ % pos.size()];
        benchmark::DoNotOptimize(line.FindSection(x, y));
    }
}
BENCHMARK(FindSectionFull)->Arg(10000);

// A vessel moving along the line: the narrow search around the current
// section does the work.
void KpAlongTrackNarrow(benchmark::State& state)
{
    CSurveyLine line = MakeRoute(static_cast<int>(state.range(0)));
    // Clears just this bit and keeps the line's other flags.
    line.SetFlags(line.Flags() & ~CSurveyLine::FlagFullSearch);
    line.SetSearchDistance(static_cast<double>(state.range(1)));
    // Ten positions per section at 10000 sections, so successive queries move about 5 m along the
    // route, until the index wraps to the start.
    auto pos = Positions(line, 100000);
    size_t i = 0;
    for (auto _ : state) {
        auto [x, y] = pos[i++ % pos.size()];
        benchmark::DoNotOptimize(line.GetKp(x, y));
    }
}
BENCHMARK(KpAlongTrackNarrow)->Args({10000, 10})->Args({10000, 200});

void KpRandomFull(benchmark::State& state)
{
    CSurveyLine line = MakeRoute(static_cast<int>(state.range(0)));
    auto pos = Positions(line, 256);
    size_t i = 0;
    for (auto _ : state) {
        // 97 shares no factor with 256, so each position comes up once per 256 queries, in the
        // order 0, 97, 194, 35, with long jumps between neighbours.
        auto [x, y] = pos[(i++ * 97) % pos.size()];
        benchmark::DoNotOptimize(line.GetKp(x, y));
    }
}
BENCHMARK(KpRandomFull)->Arg(10000);

void PointAtKp(benchmark::State& state)
{
    CSurveyLine line = MakeRoute(static_cast<int>(state.range(0)));
    double L = line.GetLength(), k = 0;
    for (auto _ : state) {
        double x, y;
        // Keeps k in [0, L): with L = 500000, 499247 + 977 wraps to 224.
        k = std::fmod(k + 977.0, L);
        benchmark::DoNotOptimize(line.PointAtKpOffset(k, 3.0, &x, &y, nullptr));
    }
}
BENCHMARK(PointAtKp)->Arg(10000);
} // namespace
