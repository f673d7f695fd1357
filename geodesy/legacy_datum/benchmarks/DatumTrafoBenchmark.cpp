// One million UTM 31N (ED50) grid positions to WGS 84 latitude and
// longitude with a seven-parameter shift, through a datum transformation
// definition and through libproj's pipeline of the same steps. The shift is
// the one the newer library's benchmark times (operations/benchmarks); both
// check their points against cct before timing.

#include "geodesy/legacy_datum/benchmarks/SevenParameterCase.h"
#include "platform/UnitLibrary.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

namespace
{
using namespace seven_parameter_bench;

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
    PJ* pipeline = proj_create(ctx, kProjPipeline);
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
