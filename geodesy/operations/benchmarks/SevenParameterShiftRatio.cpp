// The geodesy library's seven-parameter shift (UTM 31N on ED50 to WGS 84
// latitude and longitude, one million points, through a prepared coordinate
// transform) against libproj's pipeline of the same steps, interleaved in
// one process; the points are checked against cct first. Target: at least
// 1.5 times libproj's speed, as for the legacy road's shift.
//   kve_geodesy_operations_SevenParameterShiftRatio
#include "core/testing/InterleavedRatio.h"
#include "geodesy/operations/benchmarks/Ed50HelmertCase.h"

#include <proj.h>

#include <cstdio>
#include <vector>

using namespace ed50_helmert_bench;

int main()
{
    const std::vector<vertex3d> points = UtmPoints();
    const coordinate_transform transform = Ed50ToWgs84();
    if (const double worst = WorstAgainstCct(transform, points); !(worst < 0.001))
    {
        std::fprintf(stderr, "the library's shift differs from cct by %g m\n", worst);
        return 1;
    }
    PJ_CONTEXT* context = proj_context_create();
    PJ* pipeline = proj_create(context, proj_pipeline);
    if (!pipeline)
    {
        std::fprintf(stderr, "libproj refused the pipeline\n");
        return 1;
    }
    const std::size_t n = points.size();
    std::vector<double> x(n), y(n), z(n);
    std::vector<vertex3d> out(n);
    volatile double sink = 0;
    const KveBench::Contender proj{"libproj", [&] {
        for (std::size_t i = 0; i < n; ++i)
            x[i] = points[i].x, y[i] = points[i].y, z[i] = points[i].z;
        proj_trans_generic(pipeline, PJ_FWD, x.data(), sizeof(double), n, y.data(), sizeof(double), n, z.data(),
                           sizeof(double), n, nullptr, 0, 0);
        sink = y[n / 2];
        return std::uint64_t{n} * 3 * sizeof(double);
    }};
    const KveBench::Contender library{"coordinate transform", [&] {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = transform.apply(points[i]);
        sink = out[n / 2].y;
        return std::uint64_t{n} * 3 * sizeof(double);
    }, 1.5};
    const int status = KveBench::RunInterleaved("UTM 31N (ED50) to WGS 84, 1e6 points", proj, {library});
    proj_destroy(pipeline);
    proj_context_destroy(context);
    return status;
}
