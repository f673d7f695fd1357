// Results files as the export reads them: the file's lists where they read,
// then the adjustment and node event chains searched by trigger time and
// walked for node update times.

#include "core/CKVETime.h"
#include "core/Klog.h"
#include "core/TimeRecord.h"
#include "fuzz/FuzzInput.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CResDbMap.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEResultsFile.h"
#include "surveydb/MainDatabaseLists.h"
#include "surveydb/ResultContainers.h"

#include <vector>

namespace
{

// Applies to adjustments and nodes separately, as Search sets its counter back to zero between the
// two.
constexpr int kMaxStreams = 8;

CQTrigger Trigger(double seconds, double window)
{
    CQTrigger t(CKVETime::FromTimeRecord(TimeRecord{60000, 0, seconds}), 0);
    t.windowBefore = window;
    t.windowAfter = window;
    return t;
}

// The file's own lists, or (when it has none) the chains from the start of
// each payload, as a file written by the computation names them.
void ReadLists(const std::string& path, CResAdjList& adjustments, CResNodeList& nodes)
{
    // These lists are only there to receive what the full read delivers and go away on return.
    // Just the adjustments and the first node list reach the caller.
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CObjDefList objects;
    CObsDefList observations;
    CNodeDefList nodeDefinitions;
    CResFix fix;
    CResObsList obsResults;
    CResNodeList second;
    CKVEResultsFile results;
    if (!results.OpenAndReadAll(path, false, false, &header, &history, &systems, &objects, &observations,
                                &nodeDefinitions, &fix, &adjustments, &obsResults, &nodes, &second, 0))
    {
        // A read that fails midway may leave entries behind. Emptying both lists makes the
        // fallback below apply to each.
        adjustments.RemoveAll();
        nodes.RemoveAll();
    }
    // Each list is tested on its own, so a file with adjustments but no nodes keeps its
    // adjustments and gets one made-up node entry. Search therefore has at least one stream of
    // each kind, starting at offset 0.
    if (adjustments.GetCount() == 0)
        adjustments.FindOrAdd(3)->nFirst = 0;
    if (nodes.GetCount() == 0)
        nodes.FindOrAdd(3, 7)->nFirst = 0;
}

void Search(CResDbMap& map, const CResAdjList& adjustments, const CResNodeList& nodes)
{
    int streams = 0;
    for (const auto& a : adjustments.Entries())
    {
        if (++streams > kMaxStreams)
            break;
        // The cursor is added before the searches, which name it by the same number 1 and the same
        // adjustment id.
        map.AddAdjustmentCursor(0, 1, a->nAdjId);
        for (double seconds : {9.0, 10.0, 12.5, 100.0})
            map.FindNearestAdjustmentRecord(Trigger(seconds, 0.5), 1, a->nAdjId);
    }
    streams = 0;
    for (const auto& n : nodes.Entries())
    {
        if (++streams > kMaxStreams)
            break;
        // Two cursors for the same node: the nearest search uses number 2 and the at-or-before
        // search number 3, so the interleaved calls below do not share one.
        map.AddNodeCursor(0, 2, n->nOwner, n->nItem);
        map.AddNodeCursor(0, 3, n->nOwner, n->nItem);
        for (double seconds : {9.0, 10.0, 12.5, 100.0})
        {
            map.FindNearestNodeRecord(Trigger(seconds, 0.5), 2, n->nOwner, n->nItem);
            map.FindNodeRecordAtOrBefore(Trigger(seconds, 0.0), 3, n->nOwner, n->nItem);
        }
        std::vector<CKVETime> times;
        // The two calls cover both values of the last flag and fill the same vector, which is not
        // cleared in between.
        map.CollectNodeUpdateTimes(0, n->nOwner, n->nItem, 2, times, false);
        map.CollectNodeUpdateTimes(0, n->nOwner, n->nItem, 5.0, times, true);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] { Klog::SetFlags(0); return true; }();
    (void)quiet;
    const KveFuzz::MemoryFile file(data, size);
    // Both lists outlive the map, which is given pointers to them and is destroyed first.
    CResAdjList adjustments;
    CResNodeList nodes;
    // The results reader is local to this call, so it is gone before the map opens the same file.
    ReadLists(file.Path(), adjustments, nodes);
    CResDbMap map;
    if (!map.Open(file.Path()))
        return 0;
    // Has to follow ReadLists, which may add the fallback entries, and come before Search.
    map.SetLists(&adjustments, &nodes);
    Search(map, adjustments, nodes);
    return 0;
}
