// Ellipsoid, unit and CRS-name lookups by code and by name, against
// libproj's database lookups of the same codes in the same run.

#include "geodesy/setup/epsg_dataset.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <string>

using namespace Kve::geo2;

namespace
{

// Both sides loop over these same arrays, so a change here alters the two timings alike. One
// iteration covers all eight codes, and the reported time is for the eight together.
const epsg_code ellipsoid_codes[] = {7019, 7030, 7022, 7004, 7001, 7024, 7008, 7012};
const epsg_code unit_codes[] = {9001, 9002, 9003, 9102, 9105, 9201, 9104, 9030};
const epsg_code crs_codes[] = {4326, 4258, 32631, 27700, 2154, 28992, 3857, 4230};

epsg_dataset& dataset()
{
    // Constructed once, on first use, and shared by all the dataset benchmarks in this program.
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

// Ties the PROJ context to a benchmark's scope: it is created before the timed loop and destroyed
// after it, so neither is timed.
struct proj_context
{
    proj_context() : context(proj_context_create()) {}
    ~proj_context() { proj_context_destroy(context); }
    PJ_CONTEXT* context;
};

void ours_ellipsoid_by_code(benchmark::State& state)
{
    // Declared outside the loop and reused as the output of each lookup.
    datum_ellipsoid ellipsoid;
    for (auto _ : state)
        for (const epsg_code code : ellipsoid_codes)
            benchmark::DoNotOptimize(dataset().get_ellipsoid(code, "", ellipsoid));
}

void ours_ellipsoid_by_name(benchmark::State& state)
{
    datum_ellipsoid ellipsoid;
    // The code is 0 and the name carries the key. An iteration is a single lookup, unlike the
    // eight in the by-code benchmarks.
    for (auto _ : state)
        benchmark::DoNotOptimize(dataset().get_ellipsoid(0, "Clarke 1880 (RGS)", ellipsoid));
}

void ours_unit_by_code(benchmark::State& state)
{
    unit_of_measure unit;
    for (auto _ : state)
        for (const epsg_code code : unit_codes)
            benchmark::DoNotOptimize(dataset().find_unit(code, unit));
}

void ours_crs_name_by_code(benchmark::State& state)
{
    for (auto _ : state)
        for (const epsg_code code : crs_codes)
            benchmark::DoNotOptimize(dataset().crs_name(code));
}

void ours_crs_by_name(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(dataset().projected_crs_code("WGS 84 / UTM zone 31N"));
}

void proj_ellipsoid_by_code(benchmark::State& state)
{
    proj_context ctx;
    for (auto _ : state)
        for (const epsg_code code : ellipsoid_codes)
        {
            // PROJ takes codes as text, so the conversion from the number is part of the measured
            // time.
            PJ* object = proj_create_from_database(ctx.context, "EPSG",
                                                   std::to_string(code).c_str(),
                                                   PJ_CATEGORY_ELLIPSOID, false, nullptr);
            benchmark::DoNotOptimize(object);
            // The object belongs to the caller and is released inside the loop, which keeps memory
            // flat but also puts the release into the timing.
            proj_destroy(object);
        }
}

void proj_ellipsoid_by_name(benchmark::State& state)
{
    proj_context ctx;
    const PJ_TYPE types[] = {PJ_TYPE_ELLIPSOID};
    for (auto _ : state)
    {
        // The search is limited to the one listed type, allows approximate matches and stops at
        // one result.
        PJ_OBJ_LIST* list = proj_create_from_name(ctx.context, "EPSG", "Clarke 1880 (RGS)",
                                                  types, 1, true, 1, nullptr);
        benchmark::DoNotOptimize(list);
        proj_list_destroy(list);
    }
}

void proj_unit_by_code(benchmark::State& state)
{
    proj_context ctx;
    for (auto _ : state)
        for (const epsg_code code : unit_codes)
        {
            // PROJ keeps ownership of the name and category strings, so they are not freed here;
            // they stay valid until the next such call or the end of the context.
            const char* name = nullptr;
            double factor = 0;
            const char* category = nullptr;
            benchmark::DoNotOptimize(proj_uom_get_info_from_database(
                ctx.context, "EPSG", std::to_string(code).c_str(), &name, &factor, &category));
        }
}

void proj_crs_name_by_code(benchmark::State& state)
{
    proj_context ctx;
    for (auto _ : state)
        for (const epsg_code code : crs_codes)
        {
            PJ* object = proj_create_from_database(ctx.context, "EPSG",
                                                   std::to_string(code).c_str(),
                                                   PJ_CATEGORY_CRS, false, nullptr);
            // The name points into the object, so it has to be used before proj_destroy.
            benchmark::DoNotOptimize(proj_get_name(object));
            proj_destroy(object);
        }
}

void proj_crs_by_name(benchmark::State& state)
{
    proj_context ctx;
    const PJ_TYPE types[] = {PJ_TYPE_PROJECTED_CRS};
    for (auto _ : state)
    {
        // Only projected CRSs are searched, matching the projected_crs_code lookup on the dataset
        // side.
        PJ_OBJ_LIST* list = proj_create_from_name(ctx.context, "EPSG", "WGS 84 / UTM zone 31N",
                                                  types, 1, true, 1, nullptr);
        benchmark::DoNotOptimize(list);
        proj_list_destroy(list);
    }
}

} // namespace

// Registered in pairs, dataset then PROJ, so that matching results appear next to each other in
// the report.
BENCHMARK(ours_ellipsoid_by_code);
BENCHMARK(proj_ellipsoid_by_code);
BENCHMARK(ours_ellipsoid_by_name);
BENCHMARK(proj_ellipsoid_by_name);
BENCHMARK(ours_unit_by_code);
BENCHMARK(proj_unit_by_code);
BENCHMARK(ours_crs_name_by_code);
BENCHMARK(proj_crs_name_by_code);
BENCHMARK(ours_crs_by_name);
BENCHMARK(proj_crs_by_name);
