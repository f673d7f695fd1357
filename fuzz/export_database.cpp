// Survey databases as the export reads them: the database's lists bound to
// the export list (its observation index), then every stream's raw records
// walked by the observation-time scan and by the nearest-record search, and
// the recording's meta data record.

#include "core/CKVETime.h"
#include "core/TimeRecord.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/QuietSurveyLogs.h"
#include "programs/export/engine/BatchFiles.h"
#include "programs/export/engine/CRynexExport.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CKVEDatabase.h"

#include <algorithm>
#include <vector>

namespace
{

// Caps the system scan and the index search separately, so an input naming thousands of streams
// still ends in bounded time.
constexpr std::size_t kMaxStreams = 16;

void CollectTimes(CRynexExportList& list, const AllDatabaseLists& lists)
{
    std::vector<CKVETime> times;
    for (std::int32_t kind : {-3, -2, -1})
        for (std::int32_t every : {1, 3})
            list.CollectObservationTimes(kind, every, times, 0);
    std::size_t systems = 0;
    for (const auto& system : lists.systems)
    {
        // The count goes up before the test, so 16 systems are all scanned and a 17th ends the
        // loop.
        if (++systems > kMaxStreams)
            break;
        list.CollectObservationTimes(system->nSystemId, 2, times, 0);
    }
}

void SearchStreams(CRynexExportList& list)
{
    const auto& index = list.ObservationIndex();
    const std::size_t streams = std::min(index.size(), kMaxStreams);
    for (std::size_t i = 0; i < streams; ++i)
    {
        const sObsWrap& w = index[i];
        // An index entry may lack its system or its observation. The ids -1 and 0 then stand in,
        // so such entries are looked up too instead of being dereferenced as null.
        const std::int32_t system = w.system ? w.system->nSystemId : -1;
        const std::int32_t observation = w.observation ? w.observation->nObsId : 0;
        const std::int32_t item = static_cast<std::int32_t>(i);
        // An entry without a source is passed over, so the reads below run only on keys whose
        // source was found.
        if (!list.RawObsMap().GetSource(0, item, system, observation, 0))
            continue;
        // Built from the same five values as the GetSource call above. If the two differed, the
        // reads would ask for another stream than the one just checked.
        const RawSourceKey key = CRawObsDbMap::MakeKey(0, item, system, observation, 0);
        // Increasing trigger times, as the export asks.
        for (double seconds : {0.0, 10.0, 12.5, 20.0, 86399.0})
            list.RawObsMap().ReadNearest(key, CKVETime::FromTimeRecord(TimeRecord{60000, 0, seconds}), 5.0, 5.0);
        // Comes after the nearest-record searches, so it runs on a stream they have already moved
        // through.
        list.RawObsMap().FetchCurrent(key);
    }
}

// Needs only the loaded header list, not the bound export list. When no meta data can be read,
// nothing is applied to the batch.
void ReadMeta(const CHdrList& header)
{
    Kve::Export::RecordingMeta meta;
    if (!Kve::Export::ReadRecordingMeta(header, meta))
        return;
    Kve::Export::CBatch batch;
    CKVETime last;
    Kve::Export::ApplyRecordingMeta(meta, CKVETime::FromTimeRecord(TimeRecord{60000, 0, 1.0}), last, batch);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KveFuzz::QuietSurveyLogs();
    const KveFuzz::MemoryFile file(data, size);
    // Declared before the database and the export list, which are both given its addresses, so it
    // is destroyed after them.
    AllDatabaseLists lists;
    CKVEDatabase db(false);
    // A failed load ends the run here, so partly filled lists are never bound or searched.
    if (!db.Load(file.Path(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                 &lists.observations, &lists.nodes, lists.Definitions(), 0))
        return 0;
    CRynexExportList list;
    list.BindDatabase({&lists.header, &lists.systems, &lists.observations, &lists.nodes, &lists.objects,
                       &lists.computations, &lists.anchors, &lists.echosounders},
                      file.Path());
    CollectTimes(list, lists);
    SearchStreams(list);
    ReadMeta(lists.header);
    return 0;
}
