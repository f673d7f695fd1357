// Linking terrain models of soundings on straight survey lines against
// random points of the same count, and heights at 10^5 random points in
// both and in a circle round its centre. Targets: the exponent of linking
// time over 10^4 .. 10^6 points on survey lines within 0.1 of random
// points'; heights within a few times the random points' time (the
// counters "inside" and "height_sum" tell whether two builds found the same).
// Fit the exponent from the reported times: log(t2 / t1) / log(n2 / n1).
#include "cad/engine/CTMProjectFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

struct Cloud
{
    std::vector<double> x, y, z;
};

// Ten lines at 45 degrees, 50 m apart, 500 m long, soundings at random
// distances along them (straight as far as doubles hold).
Cloud SurveyLines(std::size_t n)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> along(0.0, 500.0);
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    Cloud out;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double u = along(rng), v = 50.0 * static_cast<double>(i % 10);
        out.x.push_back(450000 + u * c - v * s);
        out.y.push_back(6100000 + u * s + v * c);
        out.z.push_back(-20.0 + 3.0 * std::sin(u / 37.0));
    }
    return out;
}

Cloud RandomPoints(std::size_t n)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> xy(0.0, 500.0);
    Cloud out;
    for (std::size_t i = 0; i < n; ++i)
    {
        out.x.push_back(450000 + xy(rng));
        out.y.push_back(6100000 + xy(rng));
        out.z.push_back(-20.0 + 3.0 * std::sin(out.x.back() / 37.0));
    }
    return out;
}

Cloud CircleAndCentre(std::size_t n)
{
    Cloud out{{500000.0}, {4000000.0}, {-30.0}};
    for (std::size_t i = 1; i < n; ++i)
    {
        const double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1);
        out.x.push_back(500000.0 + 1000.0 * std::cos(a));
        out.y.push_back(4000000.0 + 1000.0 * std::sin(a));
        out.z.push_back(-10.0 + 2.0 * std::sin(3 * a));
    }
    return out;
}

struct Project
{
    explicit Project(const Cloud& cloud)
    {
        std::filesystem::remove(path);
        file = std::make_unique<CTMProjectFile>(path.c_str(), 1, 0, 1);
        layer = file->FindOrCreateLayer("TERRAIN");
        Cloud c = cloud;
        file->AddPoints(c.x.data(), c.y.data(), c.z.data(), static_cast<int>(c.x.size()), layer);
        file->SetLinkSettings(0.0, 0.0, true);
    }
    ~Project()
    {
        file.reset();
        std::filesystem::remove(path);
    }
    std::string path = (std::filesystem::temp_directory_path() / "kve-dtm-lines-bench.pro").string();
    std::unique_ptr<CTMProjectFile> file;
    int layer = 0;
};

template <Cloud (*Make)(std::size_t)> void Link(benchmark::State& state)
{
    Project project(Make(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
    {
        int handle = -1;
        benchmark::DoNotOptimize(project.file->LinkDtm(project.layer, &handle));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 10^5 heights at random points of the model's box, after the first height
// (which makes the locator).
template <Cloud (*Make)(std::size_t)> void Heights(benchmark::State& state)
{
    const Cloud cloud = Make(static_cast<std::size_t>(state.range(0)));
    Project project(cloud);
    int handle = -1;
    project.file->LinkDtm(project.layer, &handle);
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (std::size_t i = 0; i < cloud.x.size(); ++i)
    {
        x0 = std::min(x0, cloud.x[i]), x1 = std::max(x1, cloud.x[i]);
        y0 = std::min(y0, cloud.y[i]), y1 = std::max(y1, cloud.y[i]);
    }
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1);
    std::vector<std::pair<double, double>> queries(100000);
    for (auto& q : queries)
        q = {ux(rng), uy(rng)};
    double z = 0.0;
    project.file->GetDtmElevation(handle, queries[0].first, queries[0].second, &z);
    double inside = 0.0, sum = 0.0;
    for (auto _ : state)
    {
        inside = sum = 0.0;
        for (const auto& [x, y] : queries)
        {
            if (project.file->GetDtmElevation(handle, x, y, &z))
                inside += 1.0, sum += z;
            benchmark::DoNotOptimize(z);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(queries.size()));
    // What was found, to compare runs of different builds by: the count of
    // heights and their sum.
    state.counters["inside"] = inside;
    state.counters["height_sum"] = sum;
}

} // namespace

BENCHMARK_TEMPLATE(Link, SurveyLines)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Link, RandomPoints)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Heights, RandomPoints)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Heights, SurveyLines)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Heights, CircleAndCentre)->Arg(330000)->Unit(benchmark::kMillisecond);
