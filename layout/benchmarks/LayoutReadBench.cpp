// Reading a long layout file: the sample export layout with its position
// item (a group of four sub-items) repeated 256, 1,024 and 4,096 times. The
// time should grow with the file's length, not with its square: the reader
// asks every item's line for its warnings.

#include "layout/CRynexXml.h"
#include "layout/CRynexHeader.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// Appends six lines for a repeat, an Item with four SubItems and its closing tag, so 256 repeats
// add 1,536 lines between a fixed head and tail and the length grows in step with the count.
std::string LongLayout(int repeats)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n"
                       "\t<Layout Name=\"Sample Position Export\" Version=\"2026.12.17.1\">\n"
                       "\t\t<Header Mode=\"Export\">\n"
                       "\t\t\t<Output Enabled=\"1\" Trigger=\"Time\" NodeId1=\"0\" AdjId1=\"0\" SysId1=\"0\" Update=\"1\" "
                       "UpdateRate=\"1.00\" Prefix=\"$KVPOS,\" Delimited=\"44\" Checksum=\"NMEA\" Overwrite=\"1\" "
                       "Filename=\"#S_%Y%m%d.txt\" Filetime=\"UTC\" Type=\"ASCII\"/>\n"
                       "\t\t\t<Export/>\n\t\t</Header>\n\t\t<Items>\n";
    for (int i = 0; i < repeats; ++i)
    {
        // One Order is shared by the four sub-items: repeat 0 gives Order 1 and item uid 1, repeat
        // 1 gives Order 5 and uid 6. The sub-item uids stay 2 to 5 in all repeats.
        const std::string order = std::to_string(4 * i + 1);
        text += "\t\t\t<Item Id=\"System Position\" uid=\"" + std::to_string(5 * i + 1) +
                "\" SysId1=\"1\" StrategyId=\"-1\" Format=\"\">\n"
                "\t\t\t\t<SubItem Id=\"Position Latitude\" Order=\"" + order + "\" uid=\"2\" StrategyId=\"-1\" Format=\"DDD\"/>\n"
                "\t\t\t\t<SubItem Id=\"Position Longitude\" Order=\"" + order + "\" uid=\"3\" StrategyId=\"-1\" Format=\"DDD\"/>\n"
                "\t\t\t\t<SubItem Id=\"Position Easting\" Order=\"" + order + "\" uid=\"4\" StrategyId=\"-1\" Format=\"2\"/>\n"
                "\t\t\t\t<SubItem Id=\"Position Northing\" Order=\"" + order + "\" uid=\"5\" StrategyId=\"-1\" Format=\"2\"/>\n"
                "\t\t\t</Item>\n";
    }
    return text + "\t\t</Items>\n\t</Layout>\n</tbl_Generic>\n";
}

void BM_ReadLongLayout(benchmark::State& state)
{
    // The process id and the repeat count in the name keep parallel runs and the three sizes from
    // overwriting one another's file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("kve_layout_read_" + std::to_string(getpid()) + "_" + std::to_string(state.range(0)) + ".xml");
    const std::string text = LongLayout(static_cast<int>(state.range(0)));
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the first read.
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state)
    {
        // A new reader for each pass keeps state from carrying over; its construction and
        // destruction are part of the measured time.
        CRynexXml layout;
        benchmark::DoNotOptimize(layout.Load(path.string(), LayoutKindExport));
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    // The fit runs over the repeat count, not the bytes; Complexity() without an argument lets the
    // library pick the curve that fits best.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLongLayout)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
