// Reading a long layout file: the sample export layout with its position
// item (a group of four sub-items) repeated 256, 1,024 and 4,096 times, the
// three sizes timed in turn round after round (KVE_BENCH_ROUNDS, default
// 5), each timing as many reads as make 4,096 items. The time should grow
// with the file's length, not with its square: the reader asks every
// item's line for its warnings, and a line counted from the document's
// start each time made it quadratic (a fitted exponent of 1.93). Target:
// the exponent of the median read time over the item count at most 1.1
// (the exit status is 1 when it is missed, or when a layout does not read).

#include "core/testing/InterleavedRatio.h"
#include "layout/CRynexHeader.h"
#include "layout/CRynexXml.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr double kTargetExponent = 1.1;
constexpr int kSizes[] = {256, 1024, 4096};
constexpr int kItemsPerTiming = 4096;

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

struct Size
{
    int items = 0;
    std::filesystem::path path;
    std::uintmax_t bytes = 0;
    std::vector<double> seconds; // one read's time, round by round
};

/// One read's time, from as many reads as make kItemsPerTiming items; < 0
/// when the layout does not read.
double TimeOfOneRead(const Size& size)
{
    const int reads = kItemsPerTiming / size.items;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i)
    {
        CRynexXml layout;
        if (!layout.Load(size.path.string(), LayoutKindExport))
            return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reads;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// The least-squares slope of log(time) over log(items).
double Exponent(const std::vector<Size>& sizes)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Size& s : sizes)
    {
        const double x = std::log(s.items), y = std::log(Median(s.seconds));
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = static_cast<double>(sizes.size());
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

} // namespace

int main()
{
    const int rounds = KveBench::BenchRounds();
    std::vector<Size> sizes;
    for (int items : kSizes)
    {
        Size s;
        s.items = items;
        s.path = std::filesystem::temp_directory_path() /
                 ("kve_layout_read_" + std::to_string(::getpid()) + "_" + std::to_string(items) + ".xml");
        std::ofstream(s.path, std::ios::binary) << LongLayout(items);
        s.bytes = std::filesystem::file_size(s.path);
        sizes.push_back(std::move(s));
    }
    int status = 0;
    for (Size& s : sizes) // warm the file cache and the allocator
        if (TimeOfOneRead(s) < 0)
            status = 1;
    for (int r = 0; r < rounds && status == 0; ++r)
        for (std::size_t i = 0; i < sizes.size() && status == 0; ++i)
        {
            // Every other round the sizes take turns the other way round.
            Size& s = sizes[r % 2 == 0 ? i : sizes.size() - 1 - i];
            const double t = TimeOfOneRead(s);
            if (t < 0)
                status = 1;
            s.seconds.push_back(t);
        }
    for (const Size& s : sizes)
        std::filesystem::remove(s.path);
    if (status != 0)
    {
        std::fprintf(stderr, "kve_layout_LayoutReadRatio: a long layout did not read\n");
        return 1;
    }
    std::printf("Reading a long layout (%d interleaved rounds; min, median, max of one read)\n", rounds);
    for (const Size& s : sizes)
    {
        const auto [lo, hi] = std::minmax_element(s.seconds.begin(), s.seconds.end());
        std::printf("  %5d items (%8ju bytes)  %8.2f %8.2f %8.2f ms\n", s.items, s.bytes, *lo * 1e3,
                    Median(s.seconds) * 1e3, *hi * 1e3);
    }
    const double exponent = Exponent(sizes);
    const bool met = exponent <= kTargetExponent;
    std::printf("  exponent of the read time over the items: %.2f  (target at most %.2f: %s)\n", exponent,
                kTargetExponent, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met ? 0 : 1;
}
