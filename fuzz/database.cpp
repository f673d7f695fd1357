// Survey databases: CKVEDatabase::Load with every list attached, then a
// bounded CDbIterator walk of each record chain the header names, the
// walk of the fix and heartbeat chains together (with where the heartbeat
// chain breaks) and the block walk that finds a block cut short. The
// read-ahead options (a large fixed buffer by design) are left off.

#include "core/CKVETime.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/QuietSurveyLogs.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CutBlock.h"
#include "surveydb/RecordedTimeRanges.h"

namespace
{

void WalkChains(const std::string& path)
{
    CKVEFile file;
    if (!file.Open(path, CKVEFile::modeRead))
        return;
    CHdrList header;
    if (!header.ReadBlock(file, 0, 0))
        return;
    std::int32_t firstFix = 0, lastFix = 0;
    SYSTEMTIME first{}, last{};
    HeartbeatChainBreak cut;
    ReadFixNumbersAndHeartbeatRange(file, header, &firstFix, &lastFix, &first, &last, &cut);
    CDbIterator it;
    int chains = 0;
    for (const auto& entry : header.Entries())
    {
        if (entry->nLink < 0 || ++chains > 8)
            continue;
        it.Reset();
        it.AddFile(entry.get(), &file, true, false);
        it.Rewind();
        for (int n = 0; n < 10000 && it.Next(true); ++n)
        {
        }
        it.Rewind();
        if (!it.Entries().empty())
        {
            CDbIterator::sDbEntry e = it.Entries()[0];
            it.SkipTo(CKVETime::FromUnixSeconds(1.7e9), e);
            it.ReadRecord(true, e);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KveFuzz::QuietSurveyLogs();
    const KveFuzz::MemoryFile file(data, size);
    {
        AllDatabaseLists lists;
        CKVEDatabase db(false);
        db.Load(file.Path(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                &lists.observations, &lists.nodes, lists.Definitions(), 0);
    }
    WalkChains(file.Path());
    if (const std::optional<CutBlock> cut = FindCutBlock(file.Path()))
        (void)cut->Describe();
    return 0;
}
