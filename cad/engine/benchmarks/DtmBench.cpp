// Linking the terrain model of 10^6 points against the bare sweep
// triangulation of the same points in the same run. Target: linking takes
// at most twice the triangulation's time.
#include "cad/engine/CTMProjectFile.h"
#include "cad/engine/TMDtm.h"
#include "geometry/SweepTriangulation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace
{

// Times the engine's terrain linking against a plain sweep triangulation over one shared cloud of
// a million nodes. The cloud is made once from a fixed seed, and each benchmark copies it into its
// own input before the timed loop, so the loops measure the triangulation and the linking but not
// the preparation.
constexpr int kPoints = 1000000;

const std::vector<Kve::TM::DtmNode>& Nodes()
{
    static const std::vector<Kve::TM::DtmNode> nodes = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> xy(0.0, 10000.0), z(-20.0, 0.0);
        std::vector<Kve::TM::DtmNode> out(kPoints);
        // The first field counts from 1. Braces evaluate left to right, so x, y and z are drawn in
        // that order.
        for (int i = 0; i < kPoints; ++i)
            out[i] = {i + 1, xy(rng), xy(rng), z(rng)};
        return out;
    }();
    return nodes;
}

void BareSweep(benchmark::State& state)
{
    std::vector<Kve::vertex<double>> points;
    for (const auto& n : Nodes())
        points.push_back({n.x, n.y});
    for (auto _ : state)
    {
        Kve::cg::sweep_triangulation sweep(points);
        benchmark::DoNotOptimize(sweep.triangles.data());
    }
}

void DtmLink(benchmark::State& state)
{
    const std::string path = "/tmp/kve-dtm-bench.pro";
    // A file left by an earlier run would otherwise be there when the project is constructed.
    std::remove(path.c_str());
    CTMProjectFile project(path.c_str(), 1, 0, 1);
    std::vector<double> xs, ys, zs;
    for (const auto& n : Nodes())
        xs.push_back(n.x), ys.push_back(n.y), zs.push_back(n.z);
    const int layer = project.FindOrCreateLayer("TERRAIN");
    project.AddPoints(xs.data(), ys.data(), zs.data(), kPoints, layer);
    // The first setting is 160 degrees in radians, about 2.793.
    project.SetLinkSettings(160.0 * 3.141592653589793 / 180.0, 1000.0, true);
    for (auto _ : state)
    {
        int handle = -1;
        benchmark::DoNotOptimize(project.Engine().TM_DtmLink(layer, &handle));
    }
}

} // namespace

BENCHMARK(BareSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(DtmLink)->Unit(benchmark::kMillisecond);
