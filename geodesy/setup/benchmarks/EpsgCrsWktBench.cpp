// A CRS's WKT from the dataset, against libproj building the same CRS from
// its database and writing it as WKT1_GDAL, same codes, same run. The
// reader is meant to be at least as fast.

#include "geodesy/setup/epsg_dataset.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <string>

using namespace Kve::geo2;

namespace
{

const epsg_code wkt_codes[] = {4326, 4258, 4230, 4807, 32631, 27700, 2154, 28992,
                               3857, 2039, 5714, 7405, 3035, 22391};

epsg_dataset& wkt_dataset()
{
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

void ours_crs_to_wkt(benchmark::State& state)
{
    for (auto _ : state)
        for (const epsg_code code : wkt_codes)
        {
            std::string messages;
            benchmark::DoNotOptimize(wkt_dataset().crs_to_wkt(code, 0, 0, messages));
        }
}

void ours_crs_to_wkt_with_towgs84(benchmark::State& state)
{
    for (auto _ : state)
        for (const epsg_code code : wkt_codes)
        {
            std::string messages;
            benchmark::DoNotOptimize(wkt_dataset().crs_to_wkt(code, 1, 0, messages));
        }
}

void proj_crs_as_wkt1_gdal(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    for (auto _ : state)
        for (const epsg_code code : wkt_codes)
        {
            PJ* object = proj_create_from_database(context, "EPSG", std::to_string(code).c_str(),
                                                   PJ_CATEGORY_CRS, false, nullptr);
            benchmark::DoNotOptimize(proj_as_wkt(context, object, PJ_WKT1_GDAL, nullptr));
            proj_destroy(object);
        }
    proj_context_destroy(context);
}

} // namespace

BENCHMARK(ours_crs_to_wkt);
BENCHMARK(ours_crs_to_wkt_with_towgs84);
BENCHMARK(proj_crs_as_wkt1_gdal);
