// Point-data files as the export reads them: the ping trigger's pings by
// count and by distance along the file's survey line, and the batch
// table's recording times and summary.

#include "core/CKVETime.h"
#include "core/Klog.h"
#include "fuzz/FuzzInput.h"
#include "programs/export/engine/BatchFiles.h"
#include "programs/export/engine/PingTriggers.h"

#include <vector>

namespace
{

void Pings(const std::string& path)
{
    Kve::Export::PingFile file;
    if (!Kve::Export::ReadPingFile(path, file))
        return;
    // The file's own line gives the KPs, as the trigger takes them.
    const bool byLine = file.line.GetSectionCount() > 0 && file.line.GetKind() != CSurveyLine::KindPoint;
    for (const auto& [system, pings] : file.pings)
    {
        (void)system;
        Kve::Export::PingTimesByCount(pings, 3);
        std::vector<CKVETime> times;
        std::vector<double> kps;
        for (const auto& p : pings)
        {
            times.push_back(p.time);
            kps.push_back(byLine ? file.line.GetKp(p.x, p.y) : p.x);
        }
        bool decreasing = false;
        Kve::Export::PingTimesByDistance(times, kps, 2.5, decreasing);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] { Klog::SetFlags(0); return true; }();
    (void)quiet;
    const KveFuzz::MemoryFile file(data, size);
    Pings(file.Path());
    CKVETime start, end;
    Kve::Export::ReadPointDataTimes(file.Path(), start, end);
    Kve::Export::CBatch::YwdInfo info;
    Kve::Export::ReadPointDataSummary(file.Path(), info);
    return 0;
}
