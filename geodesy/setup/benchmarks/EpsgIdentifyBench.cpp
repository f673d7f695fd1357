// CRS identification of WKT1 texts without authorities (from GDAL and
// PROJ, as the tests use them) against libproj's proj_identify on the same
// texts in the same run.

#include "geodesy/setup/crs_identification.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Kve::geo2;

namespace
{

epsg_dataset& dataset()
{
    // Built on the first call and reused by later iterations, so the dataset is not reopened for
    // each text.
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

const std::vector<std::string>& texts()
{
    // The lambda runs once. It keeps what follows the first tab and skips lines without one; if
    // the file cannot be opened the list is empty and the loops do no work.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> read;
        std::ifstream in(KVE_IDENTIFY_TEXTS);
        std::string line;
        while (std::getline(in, line))
            if (const std::size_t tab = line.find('\t'); tab != std::string::npos)
                read.push_back(line.substr(tab + 1));
        return read;
    }();
    return all;
}

void ours_identify_crs(benchmark::State& state)
{
    crs_identification found;
    for (auto _ : state)
        for (const std::string& text : texts())
            benchmark::DoNotOptimize(dataset().identify_crs(text, found));
    // Counts texts rather than passes, so the reported rate is per text and comparable between the
    // two benchmarks.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts().size()));
}

void proj_identify_crs(benchmark::State& state)
{
    // Created outside the loop to keep its setup out of the timing.
    PJ_CONTEXT* context = proj_context_create();
    for (auto _ : state)
        for (const std::string& text : texts())
        {
            PJ* crs = proj_create(context, text.c_str());
            int* confidence = nullptr;
            // A text PROJ cannot parse gives a null crs and skips identification; the destroy
            // calls below accept null.
            PJ_OBJ_LIST* matches = crs ? proj_identify(context, crs, "EPSG", nullptr, &confidence)
                                       : nullptr;
            benchmark::DoNotOptimize(matches);
            proj_int_list_destroy(confidence);
            proj_list_destroy(matches);
            proj_destroy(crs);
        }
    proj_context_destroy(context);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts().size()));
}

} // namespace

BENCHMARK(ours_identify_crs);
BENCHMARK(proj_identify_crs);
