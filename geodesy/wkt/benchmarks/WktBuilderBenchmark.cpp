// Each round-trip text (tests/data/roundtrip_wkt1.txt: common CRSs as
// projinfo writes them) read into a coordinate manager and its survey CRS
// written back, against libproj's proj_create and proj_as_wkt on the same
// texts in the same run. The reader should be at least as fast.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_writer.h"

#include <benchmark/benchmark.h>

#ifdef KVE_HAVE_PROJ
#include <proj.h>
#endif

#include <fstream>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

const std::vector<std::string>& RoundTripTexts()
{
    static const std::vector<std::string> texts = []
    {
        std::vector<std::string> out;
        std::ifstream in(KVE_WKT_TEST_DATA_DIR "/roundtrip_wkt1.txt");
        for (std::string line; std::getline(in, line);)
        {
            const auto second = line.find(' ', line.find(' ') + 1);
            if (second != std::string::npos)
                out.push_back(line.substr(second + 1));
        }
        return out;
    }();
    return texts;
}

void ReadAndWriteWithBuilder(benchmark::State& state)
{
    const wkt_writer writer;
    for (auto _ : state)
        for (const std::string& text : RoundTripTexts())
        {
            coordinate_manager manager;
            wkt_builder builder;
            builder.read_string(text, manager, false);
            wkt_object tree;
            if (geodetic_datum* datum = manager.get_survey_datum())
            {
                if (manager.get_map_projection() != nullptr)
                    writer.write_projected_crs(&manager, manager.get_projection(), *datum, nullptr,
                                               tree, true);
                else
                    writer.write_geographic_crs(*datum, tree, true);
            }
            benchmark::DoNotOptimize(tree.write(false));
        }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(RoundTripTexts().size()));
}

#ifdef KVE_HAVE_PROJ
void ReadAndWriteWithProj(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    for (auto _ : state)
        for (const std::string& text : RoundTripTexts())
        {
            PJ* crs = proj_create(context, text.c_str());
            if (crs != nullptr)
            {
                const char* options[] = {"MULTILINE=NO", nullptr};
                benchmark::DoNotOptimize(proj_as_wkt(context, crs, PJ_WKT1_GDAL, options));
                proj_destroy(crs);
            }
        }
    proj_context_destroy(context);
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(RoundTripTexts().size()));
}
BENCHMARK(ReadAndWriteWithProj)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK(ReadAndWriteWithBuilder)->Unit(benchmark::kMillisecond);
