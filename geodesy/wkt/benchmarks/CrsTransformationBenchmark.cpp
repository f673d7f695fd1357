// A million ED50 / UTM 31N points to WGS 84 through transform_arrays (the
// process-wide lock taken per point) against libproj's proj_trans_generic
// on the pipeline of the same EPSG transformation, in the same run; and the
// set-up by pair where the pair's operations hold grids, whose files are
// read while the pair is made (run under strace to see how often each is
// opened).

#include "geodesy/operations/settings.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"

#include <benchmark/benchmark.h>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

constexpr std::size_t point_count = 1000000;

struct points
{
    std::vector<double> x, y, z;
};

const points& input()
{
    static const points made = []
    {
        points p;
        std::mt19937 random(31);
        std::uniform_real_distribution<double> east(300000, 700000), north(4800000, 5500000);
        for (std::size_t i = 0; i < point_count; ++i)
        {
            p.x.push_back(east(random));
            p.y.push_back(north(random));
            p.z.push_back(0.0);
        }
        return p;
    }();
    return made;
}

epsg_dataset& dataset()
{
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

void TransformArrays(benchmark::State& state)
{
    crs_description source(dataset()), target(dataset());
    if (!source.set_epsg_code(23031) || !target.set_epsg_code(4326))
    {
        state.SkipWithError("the dataset does not describe EPSG 23031 or 4326");
        return;
    }
    crs_transformation t(dataset(), nullptr, &source, &target, 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        points p = input();
        state.ResumeTiming();
        t.transform_arrays(static_cast<std::int64_t>(point_count), p.x.data(), p.y.data(), p.z.data());
        benchmark::DoNotOptimize(p.x.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(point_count));
}
BENCHMARK(TransformArrays)->Unit(benchmark::kMillisecond);

using code_pairs = std::vector<std::pair<epsg_code, epsg_code>>;

/// Every pair set up by pair, with `folder` as the shift folder.
void SetUpPairs(benchmark::State& state, const code_pairs& pairs, const std::string& folder)
{
    const settings::directory_list folders = settings::directories();
    settings::set_directory(directory_kinds::shift, folder);
    for (auto _ : state)
        for (const auto& [from, to] : pairs)
        {
            crs_description source(dataset()), target(dataset());
            if (!source.set_epsg_code(from) || !target.set_epsg_code(to))
            {
                state.SkipWithError("the dataset does not describe a pair's system");
                break;
            }
            crs_transformation t(dataset(), nullptr, &source, &target, 0);
            benchmark::DoNotOptimize(&t);
        }
    settings::set_directories(folders);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pairs.size()));
}

/// NTF (its grid under PROJ's name), NTF (Paris) and Lambert II (the
/// rotation then the grid), CH1903 (CHENYX06), DHDN (BETA2007), NZGD49 (its
/// NTv2), NAD27 (NADCON grids not installed: candidates whose grid is
/// missing), from proj-data.
void SetUpPairsWithGrids(benchmark::State& state)
{
    SetUpPairs(state,
               {{4275, 4171}, {4275, 4326}, {4807, 4171}, {27572, 4326}, {4149, 4326}, {4149, 4258}, {4314, 4258},
                {4314, 4326}, {4272, 4167}, {4267, 4269}},
               "/usr/share/proj/");
}
BENCHMARK(SetUpPairsWithGrids)->Unit(benchmark::kMillisecond);

/// A folder of links standing in for grids proj-data lacks: its
/// ntf_r93.gsb under their names (only set-ups are timed, no point is
/// transformed).
class stand_in_grids
{
public:
    explicit stand_in_grids(const std::vector<std::string>& names)
    {
        char pattern[] = "/tmp/kve-grids-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        m_folder = pattern;
        for (const std::string& name : names)
            std::filesystem::create_symlink("/usr/share/proj/ntf_r93.gsb", m_folder / name);
    }
    ~stand_in_grids()
    {
        std::error_code error;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, error);
    }
    stand_in_grids(const stand_in_grids&) = delete;
    stand_in_grids& operator=(const stand_in_grids&) = delete;
    std::string folder() const { return m_folder.string() + "/"; }

private:
    std::filesystem::path m_folder;
};

/// Pairs whose preferred chain to WGS 84 starts with a grid (OSGB36's
/// OSTN15, AGD66's and AGD84's national grids): the set-up checks that the
/// grid is installed before it takes the chain.
void SetUpPreferredChainsWithGrids(benchmark::State& state)
{
    const stand_in_grids grids(
        {"OSTN15_NTv2_OSGBtoETRS.gsb", "A66 National (13.09.01).gsb", "National 84 (02.07.01).gsb"});
    SetUpPairs(state, {{4277, 4326}, {27700, 4326}, {4277, 4258}, {4202, 4326}, {4203, 4326}}, grids.folder());
}
BENCHMARK(SetUpPreferredChainsWithGrids)->Unit(benchmark::kMillisecond);

#ifdef KVE_HAVE_PROJ
/// The pipeline projinfo gives for the transformation the set-up chose.
void LibprojSamePipeline(benchmark::State& state)
{
    crs_description source(dataset()), target(dataset());
    source.set_epsg_code(23031);
    target.set_epsg_code(4326);
    crs_transformation t(dataset(), nullptr, &source, &target, 0);
    const wkt_object chosen(t.transformation_text());
    const wkt_object* node = chosen.find("TRANSFORM");
    if (!node)
    {
        state.SkipWithError("the set-up chose no EPSG transformation");
        return;
    }
    PJ_CONTEXT* context = proj_context_create();
    const std::string code = std::to_string(epsg_authority_code(*node));
    PJ* step = proj_create_from_database(context, "EPSG", code.c_str(),
                                         PJ_CATEGORY_COORDINATE_OPERATION, 0, nullptr);
    PJ* utm = proj_create(context, "+proj=utm +zone=31 +ellps=intl");
    if (!step || !utm)
    {
        state.SkipWithError("libproj does not know the operation");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        points p = input();
        state.ResumeTiming();
        proj_trans_generic(utm, PJ_INV, p.x.data(), sizeof(double), point_count, p.y.data(),
                           sizeof(double), point_count, p.z.data(), sizeof(double), point_count,
                           nullptr, 0, 0);
        // The EPSG operation takes latitude, longitude in degrees.
        for (std::size_t i = 0; i < point_count; ++i)
        {
            const double lon = proj_todeg(p.x[i]);
            p.x[i] = proj_todeg(p.y[i]);
            p.y[i] = lon;
        }
        proj_trans_generic(step, PJ_FWD, p.x.data(), sizeof(double), point_count, p.y.data(),
                           sizeof(double), point_count, p.z.data(), sizeof(double), point_count,
                           nullptr, 0, 0);
        benchmark::DoNotOptimize(p.x.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(point_count));
    proj_destroy(step);
    proj_destroy(utm);
    proj_context_destroy(context);
}
BENCHMARK(LibprojSamePipeline)->Unit(benchmark::kMillisecond);
#endif

} // namespace

