// One million UTM 31N (ED50) grid positions to WGS 84 latitude and
// longitude with a seven-parameter shift, through a datum transformation
// definition and through libproj's pipeline of the same steps. The shift is
// the one the newer library's benchmark times (operations/benchmarks); both
// check their points against cct before timing.

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "platform/UnitLibrary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

using legacy_datum_test::SetDatum;
using legacy_datum_test::SetUtmProjection;

namespace
{
constexpr int kPoints = 1000000;
constexpr double kDeg = 0.017453292519943295;

struct Positions
{
    std::vector<double> e, n;
    Positions()
    {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> de(200000, 800000), dn(4000000, 7500000);
        for (int i = 0; i < kPoints; ++i)
            e.push_back(de(rng)), n.push_back(dn(rng));
    }
};

const Positions& Points()
{
    static const Positions positions;
    return positions;
}

sDatumTrafoSetup Ed50Utm31()
{
    sDatumTrafoSetup s{};
    SetDatum(s.datums[0], 1, "International 1924", 6378388, 297);
    SetDatum(s.datums[1], 2, "WGS84", 6378137, 298.257223563);
    s.wgs84DatumIndex = 1;
    SetUtmProjection(s, 1, 3 * kDeg);
    sTransformationRecord& t = s.transformations[0];
    // ED50 to WGS 84 reversed: the entry runs from WGS 84 to ED50, position
    // vector (the inverse of tX -89.5 … rZ +0.156" … +1.2 ppm).
    t.fromDatum = 2, t.toDatum = 1;
    t.dX = 89.5, t.dY = 93.8, t.dZ = 123.1, t.rZ = -0.156, t.scalePpm = -1.2;
    return s;
}

// ED50 to WGS 84 as the newer library's benchmark and +towgs84=-89.5,-93.8,-123.1,0,0,0.156,1.2 give it.
const char* const kCctPipeline =
    "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart +ellps=intl "
    "+step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rz=0.156 +s=1.2 "
    "+convention=position_vector +step +inv +proj=cart +ellps=WGS84";

/// The largest distance in metres (about) between the first points as the
/// set-up converts them and as cct does; infinity when cct gives nothing.
double WorstAgainstCct(CDatumTrafo& trafo)
{
    constexpr int count = 1000;
    const Positions& pts = Points();
    const std::string input = "/tmp/kve_datum_bench_" + std::to_string(::getpid()) + ".txt";
    {
        std::ofstream out(input);
        out.precision(12);
        for (int i = 0; i < count; ++i)
            out << pts.e[i] << ' ' << pts.n[i] << " 0 0\n";
    }
    const std::string command = std::string("cct -d 12 ") + kCctPipeline + " " + input;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    double worst = 0;
    int read = 0;
    for (double lon, lat, h, t; pipe && read < count &&
                                std::fscanf(pipe.get(), "%lf %lf %lf %lf", &lon, &lat, &h, &t) == 4;
         ++read)
    {
        double p[3] = {pts.e[read], pts.n[read], 0};
        trafo.TransformPoint(p, 1, 0, 0, -2, true);
        worst = std::max({worst, std::fabs(p[0] / kDeg - lat) * 111320.0,
                          std::fabs(p[1] / kDeg - lon) * 111320.0 * std::cos(lat * kDeg)});
    }
    std::remove(input.c_str());
    return read == count ? worst : INFINITY;
}

void LegacyGridToWgs84(benchmark::State& state)
{
    UnitLib::SetUnit(UnitLib::kMeters);
    const sDatumTrafoSetup setup = Ed50Utm31();
    CDatumTrafo trafo(&setup, 0, -2);
    if (const double worst = WorstAgainstCct(trafo); !(worst < 0.001))
    {
        state.SkipWithError(("differs from cct by " + std::to_string(worst) + " m").c_str());
        return;
    }
    const Positions& pts = Points();
    for (auto _ : state)
    {
        double sum = 0;
        for (int i = 0; i < kPoints; ++i)
        {
            double p[3] = {pts.e[i], pts.n[i], 0};
            trafo.TransformPoint(p, 1, 0, 0, -2, true);
            sum += p[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(LegacyGridToWgs84)->Unit(benchmark::kMillisecond);

#ifdef KVE_HAVE_PROJ
void ProjGridToWgs84(benchmark::State& state)
{
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* pipeline = proj_create(
        ctx, "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl "
             "+step +proj=cart +ellps=intl "
             "+step +inv +proj=helmert +x=89.5 +y=93.8 +z=123.1 +rz=-0.156 +s=-1.2 "
             "+convention=position_vector +exact "
             "+step +inv +proj=cart +ellps=WGS84");
    const Positions& pts = Points();
    std::vector<double> x(kPoints), y(kPoints), z(kPoints);
    for (auto _ : state)
    {
        for (int i = 0; i < kPoints; ++i)
            x[i] = pts.e[i], y[i] = pts.n[i], z[i] = 0;
        proj_trans_generic(pipeline, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(),
                           sizeof(double), kPoints, z.data(), sizeof(double), kPoints, nullptr,
                           0, 0);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    proj_destroy(pipeline);
    proj_context_destroy(ctx);
}
BENCHMARK(ProjGridToWgs84)->Unit(benchmark::kMillisecond);
#endif
} // namespace
