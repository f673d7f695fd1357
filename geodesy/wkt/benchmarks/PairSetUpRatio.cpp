// Setting a pair up by its two codes, alone and with its first point,
// against libproj's proj_create_crs_to_crs (and its first proj_trans) on
// the same pair, interleaved in one run. The pairs are those whose
// operations hold grids (NTF, NTF (Paris), Lambert II, CH1903, DHDN,
// NZGD49, NAD27 with its NADCON grids missing): a set-up that read every
// candidate's grid would pay for grids its points never use.
//
// Both sides keep their database open across rounds (ours the dataset,
// libproj its context); each round makes every pair anew. The set-up with
// its first point is to stay within 2 times libproj's (target ratio 0.5).
// The rates printed ("MB/s") are set-ups a second. KVE_BENCH_ROUNDS
// sets the rounds, KVE_BENCH_PAIR_FROM a source code to run only its
// pairs; the exit status is 1 when a target is missed.
//
// libproj's context keeps what it read of its database from round to
// round (its set-up of a pair made again is faster than the first); our
// dataset keeps the texts it wrote and the ends of its operations, and our
// pair reads its grid's rows again at its first point.

#include "core/testing/InterleavedRatio.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"

#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

struct pair_case
{
    epsg_code from, to;
    const char* name;
    // The first point as the library takes it (longitude, latitude in the
    // system's angle unit from its meridian; or easting, northing) and in
    // the order of the system's axes for libproj.
    double x, y;
    double proj_first, proj_second;
};

const std::vector<pair_case>& pairs()
{
    static const std::vector<pair_case> all = {
        {4275, 4171, "NTF to RGF93", 2.35, 48.85, 48.85, 2.35},
        {4275, 4326, "NTF to WGS 84", 2.35, 48.85, 48.85, 2.35},
        {4807, 4171, "NTF (Paris) to RGF93", 0.0, 54.2, 54.2, 0.0},
        {27572, 4326, "Lambert II to WGS 84", 600000.0, 2430000.0, 600000.0, 2430000.0},
        {4149, 4326, "CH1903 to WGS 84", 7.44, 46.95, 46.95, 7.44},
        {4149, 4258, "CH1903 to ETRS89", 7.44, 46.95, 46.95, 7.44},
        {4314, 4258, "DHDN to ETRS89", 13.4, 52.5, 52.5, 13.4},
        {4314, 4326, "DHDN to WGS 84", 13.4, 52.5, 52.5, 13.4},
        {4272, 4167, "NZGD49 to NZGD2000", 174.78, -41.29, -41.29, 174.78},
        {4267, 4269, "NAD27 to NAD83", -98.0, 38.5, 38.5, -98.0},
        {4267, 4326, "NAD27 to WGS 84", -98.0, 38.5, 38.5, -98.0},
    };
    return all;
}

epsg_dataset& dataset()
{
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

/// Our set-up of the pair, and its first point when asked; false when
/// the pair cannot be set up or the point has no answer.
bool ours(const pair_case& c, bool with_point)
{
    crs_description source(dataset()), target(dataset());
    if (!source.set_epsg_code(c.from) || !target.set_epsg_code(c.to))
        return false;
    crs_transformation t(dataset(), nullptr, &source, &target, 0);
    if (!t.valid())
        return false;
    if (!with_point)
        return true;
    double x = c.x, y = c.y;
    t.transform_arrays(1, &x, &y, nullptr);
    return t.status() == 0 && std::isfinite(x) && std::isfinite(y);
}

/// libproj's set-up of the pair, and its first point when asked.
bool theirs(PJ_CONTEXT* context, const pair_case& c, bool with_point)
{
    const std::string from = "EPSG:" + std::to_string(c.from), to = "EPSG:" + std::to_string(c.to);
    PJ* pj = proj_create_crs_to_crs(context, from.c_str(), to.c_str(), nullptr);
    if (pj == nullptr)
        return false;
    bool answered = true;
    if (with_point)
    {
        const PJ_COORD out = proj_trans(pj, PJ_FWD, proj_coord(c.proj_first, c.proj_second, 0, 0));
        answered = std::isfinite(out.v[0]) && out.v[0] != HUGE_VAL;
    }
    proj_destroy(pj);
    return answered;
}

int compare(PJ_CONTEXT* context, const pair_case& c)
{
    if (!ours(c, true) || !theirs(context, c, true))
    {
        std::printf("%s: a side gives no answer at the first point: FAILED\n", c.name);
        return 1;
    }
    const auto peer = [&](bool with_point)
    {
        return KveBench::Contender{with_point ? "libproj, set-up + point" : "libproj, set-up",
                                   [&, with_point]
                                   {
                                       theirs(context, c, with_point);
                                       return std::uint64_t{1000000};
                                   }};
    };
    const auto project = [&](bool with_point, double target)
    {
        return KveBench::Contender{with_point ? "ours, set-up + point" : "ours, set-up",
                                   [&, with_point]
                                   {
                                       ours(c, with_point);
                                       return std::uint64_t{1000000};
                                   },
                                   target};
    };
    int status =
        KveBench::RunInterleaved(std::string(c.name) + ", set-up (ratio: libproj time / ours)",
                                 peer(false), {project(false, 0.0)});
    status |= KveBench::RunInterleaved(std::string(c.name) + ", set-up and first point", peer(true),
                                       {project(true, 0.5)});
    return status;
}

} // namespace

int main()
{
    settings::set_directory(directory_kinds::shift, "/usr/share/proj/");
    PJ_CONTEXT* context = proj_context_create();
    int status = 0;
    const char* only = std::getenv("KVE_BENCH_PAIR_FROM");
    for (const pair_case& c : pairs())
        if (only == nullptr || std::atoll(only) == c.from)
            status |= compare(context, c);
    proj_context_destroy(context);
    return status;
}
