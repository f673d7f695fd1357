// The legacy seven-parameter shift (UTM 31N on ED50 to WGS 84 latitude and
// longitude, one million points) against libproj's pipeline of the same
// steps, interleaved in one process; the points are checked against cct
// first. Target: at least 1.5 times libproj's speed.
//   kve_geodesy_legacy_datum_SevenParameterShiftRatio
#include "core/testing/InterleavedRatio.h"
#include "geodesy/legacy_datum/benchmarks/SevenParameterCase.h"
#include "platform/UnitLibrary.h"

#include <proj.h>

#include <cstdio>
#include <vector>

using namespace seven_parameter_bench;

int main()
{
    UnitLib::SetUnit(UnitLib::kMeters);
    const sDatumTrafoSetup setup = Ed50Utm31();
    CDatumTrafo trafo(&setup, 0, -2);
    if (const double worst = WorstAgainstCct(trafo); !(worst < 0.001))
    {
        std::fprintf(stderr, "the legacy shift differs from cct by %g m\n", worst);
        return 1;
    }
    PJ_CONTEXT* context = proj_context_create();
    PJ* pipeline = proj_create(context, kProjPipeline);
    if (!pipeline)
    {
        std::fprintf(stderr, "libproj refused the pipeline\n");
        return 1;
    }
    const Positions& points = Points();
    std::vector<double> x(kPoints), y(kPoints), z(kPoints);
    volatile double sink = 0;
    const KveBench::Contender proj{"libproj", [&] {
        for (int i = 0; i < kPoints; ++i)
            x[i] = points.e[i], y[i] = points.n[i], z[i] = 0;
        proj_trans_generic(pipeline, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(), sizeof(double), kPoints,
                           z.data(), sizeof(double), kPoints, nullptr, 0, 0);
        sink = y[kPoints / 2];
        return std::uint64_t{kPoints} * 3 * sizeof(double);
    }};
    const KveBench::Contender legacy{"legacy seven parameters", [&] {
        double sum = 0;
        for (int i = 0; i < kPoints; ++i)
        {
            double p[3] = {points.e[i], points.n[i], 0};
            trafo.TransformPoint(p, 1, 0, 0, -2, true);
            sum += p[0];
        }
        sink = sum;
        return std::uint64_t{kPoints} * 3 * sizeof(double);
    }, 1.5};
    const int status = KveBench::RunInterleaved("UTM 31N (ED50) to WGS 84, 1e6 points", proj, {legacy});
    proj_destroy(pipeline);
    proj_context_destroy(context);
    return status;
}
