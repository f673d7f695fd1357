// Height queries per second on egm96_15: from the grid held in memory
// (after an import), from the own model file read on demand, and through
// libproj's vgridshift on the same points in the same run.

#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/CGeoidModel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

namespace
{
constexpr const char* kEgm96 = "/usr/share/proj/egm96_15.gtx";
constexpr int kPoints = 100000;

// The fixed seed gives the same points in each run, so timings can be compared. lat[i] and lon[i]
// belong together. The ranges stop short of the poles and of the grid's last column at 179.75.
struct Points
{
    std::vector<double> lat, lon;
    Points()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> dLat(-80, 80), dLon(-179, 179);
        for (int i = 0; i < kPoints; ++i)
        {
            lat.push_back(dLat(rng));
            lon.push_back(dLon(rng));
        }
    }
};

// Built on the first call, which Query and the PROJ benchmark make before their timed loops.
const Points& TestPoints()
{
    static const Points points;
    return points;
}

/// A working folder with egm96 and a model list naming it (model 5).
struct Models
{
    std::filesystem::path folder;
    CGeoidModel memory, file;
    Models()
    {
        // mkdtemp writes the folder's name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kve_geoid_bench_XXXXXX";
        folder = mkdtemp(pattern);
        std::filesystem::create_directories(folder / "Geoid");
        std::filesystem::copy_file(kEgm96, folder / "Geoid/egm96_15.gtx");
        std::ofstream(folder / "Geoid/GEOIDMODELS.xml")
            << "<GEOIDMODELS version=\"1\"><GeoidModel id=\"5\" status=\"enabled\">"
               "<CalcOption>bilinear</CalcOption><GeoidFile>egm96.bin</GeoidFile>"
               "<FileOption>lldlld</FileOption><GeoidData>egm96_15.gtx</GeoidData>"
               "<DataOption>gtx</DataOption><DataType>binary</DataType></GeoidModel>"
               "<!-- GEOID_LINES = 900 --></GEOIDMODELS>";
        // The model list and the file names in it are relative, so the working folder has to be
        // set before the first Init.
        std::filesystem::current_path(folder);
        SetGeoidModelSource(0);
        // The order matters: egm96.bin does not exist until the imported grid has been written,
        // and the second model reads that file. Its Init must therefore come last.
        memory.Init(5, 0, -1, nullptr, 0, 0, false);
        memory.ImportData(-1, -1, nullptr, 0, 0, nullptr);
        memory.WriteFile(nullptr, nullptr, -1, nullptr);
        file.Init(5, 0, -1, nullptr, 0, 0, true);
    }
    // Runs at program exit, before the two models are destroyed. Linux lets a file be deleted
    // while it is still open.
    ~Models() { std::filesystem::remove_all(folder); }
};

// One static instance serves both benchmarks, so the import is done once. The call is an argument
// of Query and so lies outside the timed loop.
Models& TheModels()
{
    static Models models;
    return models;
}

// One iteration is the whole set of 100000 points; the item count turns the time into heights per
// second. DoNotOptimize keeps the compiler from dropping a result nobody uses.
void Query(benchmark::State& state, CGeoidModel& model)
{
    const Points& p = TestPoints();
    for (auto _ : state)
        for (int i = 0; i < kPoints; ++i)
            benchmark::DoNotOptimize(model.GetHeight(p.lat[i], p.lon[i], 0.0));
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_InMemoryGrid(benchmark::State& state) { Query(state, TheModels().memory); }
void BM_ModelFileOnDemand(benchmark::State& state) { Query(state, TheModels().file); }
BENCHMARK(BM_InMemoryGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFileOnDemand)->Unit(benchmark::kMillisecond);

#ifdef KVE_HAVE_PROJ
void BM_ProjVgridshift(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = proj_create(context, "+proj=vgridshift +grids=egm96_15.gtx +multiplier=1");
    const Points& p = TestPoints();
    std::vector<PJ_COORD> coords(kPoints);
    for (auto _ : state)
    {
        // proj_trans_array writes its results over the input, so the coordinates are filled anew
        // for each iteration, with the clock stopped.
        state.PauseTiming();
        // PROJ wants longitude first and radians, where GetHeight takes latitude first and
        // degrees.
        for (int i = 0; i < kPoints; ++i)
            coords[i] = proj_coord(proj_torad(p.lon[i]), proj_torad(p.lat[i]), 0, 0);
        state.ResumeTiming();
        proj_trans_array(pj, PJ_FWD, coords.size(), coords.data());
        benchmark::DoNotOptimize(coords.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    // The transformation belongs to the context and has to go first.
    proj_destroy(pj);
    proj_context_destroy(context);
}
BENCHMARK(BM_ProjVgridshift)->Unit(benchmark::kMillisecond);
#endif
} // namespace
