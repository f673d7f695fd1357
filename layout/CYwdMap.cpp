/*
 * Opens point-data files on demand and keeps what was read from each under a text key, so a
 * repeated request gets the same entry without reading the file again. GetYwdInfo opens a
 * collection through opener_, lets ReadYwdFileSummary fill the entry and then sets up a ping
 * iterator for the requested node. An entry enters the map only after its summary succeeded, so a
 * failed request is tried afresh next time. The map owns the entries, and the pointers it hands
 * out end with RemoveAll. The free functions run the same summary on a collection opened just for
 * that call.
 */
#include "layout/CYwdMap.h"

#include "pointdata/ywd2/MetaData.h"
#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/RefPositionIterator.h"
#include "pointdata/ywd2/YWDFile.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <cstdio>
#include <filesystem>

namespace
{
// The collection's arguments: read-only, at most 100 files open at once.
constexpr bool kReadOnly = true;
constexpr std::int32_t kOpenFileLimit = 100;
// The stream kind of validated pings.
constexpr std::uint32_t kPingStreamKind = 2010;
// Pings of systems of this type are stored under node 0.
constexpr std::int32_t kNodeZeroSystemType = 6;

// Appends without clearing; ReadYwdFileSummary empties the vector first. Two systems with two and
// one transducers give three entries, and the entries of one system share `number` and differ in
// transducerId.
void ListNodeEntries(const Kve::YWD2::YWDFile& file, const Kve::YWD2::MetaData& meta,
                     std::vector<CYwdMap::NodeEntry>& nodes)
{
    for (const Kve::YWD2::CSystem& system : meta.systems)
        for (const auto& transducer : system.transducers)
        {
            CYwdMap::NodeEntry entry;
            entry.kind = system.systemType;
            entry.number = system.systemId;
            entry.transducerId = transducer->transducerId;
            entry.nodeId = static_cast<std::int32_t>(transducer->nodeId);
            entry.name = system.name;
            entry.recordCount = static_cast<std::uint32_t>(
                file.CountRecords(kPingStreamKind, system.systemId, transducer->transducerId));
            nodes.push_back(std::move(entry));
        }
}

// Each position record goes to the node of its node id, made when missing.
void CollectNodeRecords(Kve::YWD2::YWDFileCollection& collection, Kve::YWD2::CYWDNodeList& list)
{
    list.Clear();
    Kve::YWD2::RefPositionIterator positions(&collection, nullptr, false);
    Kve::YWD2::CYWDNodeData record;
    while (positions.Next(record))
    {
        Kve::YWD2::CYWDNode* node = list.FindNode(record.nodeId);
        if (!node)
        {
            Kve::YWD2::CYWDNode empty;
            empty.nodeId = static_cast<std::uint32_t>(record.nodeId);
            // The node is looked up again after the insertion, so that the record goes to the node
            // in the list and not to the local `empty`.
            list.AddNode(empty);
            node = list.FindNode(record.nodeId);
        }
        if (node)
            node->AddNodeData(record);
    }
}

void CollectPingTimes(Kve::YWD2::YWDFileCollection& collection, std::map<CKVETime, CYwdMap::TdInfo>& times)
{
    times.clear();
    Kve::YWD2::PingIterator pings(&collection, nullptr);
    Kve::YWD2::CPing ping;
    std::int32_t system = 0, transducer = 0;
    while (pings.ReadNext(system, transducer, ping))
    {
        const CKVETime time = ping.GetTime();
        // emplace keeps the first ping read at a time; a later ping with an equal time, even from
        // another transducer, does not replace it.
        times.emplace(time, CYwdMap::TdInfo{time, system, transducer});
    }
}
} // namespace

CYwdMap::YwdInfo::YwdInfo() = default;

CYwdMap::YwdInfo::~YwdInfo()
{
    Reset();
}

// Brings the entry back to its unread state, with -1 as the mark for no fix numbers. The
// destructor and CYwdMap::RemoveAll both come through here.
void CYwdMap::YwdInfo::Reset()
{
    pingCount = 0;
    recordCount = 0;
    fixNumberMin = -1;
    fixNumberMax = -1;
    firstTime = CKVETime();
    lastTime = CKVETime();
    nodes.clear();
    nodeRecords.Clear();
    pingTimes.clear();
    surveyLine.Clear();
    // The iterator was built on a raw pointer to the collection, so it has to go before the
    // collection does.
    pingIterator.reset();
    if (collection)
        collection->Clear();
    collection.reset();
}

CYwdMap::CYwdMap() : opener_(&CYwdMap::OpenCollection) {}

CYwdMap::~CYwdMap()
{
    RemoveAll();
}

// The system number comes third here but second in GetYwdInfo: file "a.ywd", second 2, node 5,
// third 1 give "a.ywd.2.5.1". Three 32-bit numbers with their dots need at most 37 bytes with the
// terminator, so the buffer suffices.
std::string CYwdMap::MakeKey(const std::string& fileName, std::int32_t second, std::int32_t nodeNumber,
                             std::int32_t third)
{
    char numbers[48];
    std::snprintf(numbers, sizeof(numbers), ".%d.%d.%d", second, nodeNumber, third);
    return fileName + numbers;
}

std::unique_ptr<Kve::YWD2::YWDFileCollection> CYwdMap::OpenCollection(const std::string& fileName)
{
    // With the error_code a failed file check gives false instead of an exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return nullptr;
    // An exception from the constructor becomes null, so callers have a single kind of failure to
    // test.
    try
    {
        return std::make_unique<Kve::YWD2::YWDFileCollection>(fileName, kReadOnly, kOpenFileLimit);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

// Every pointer got from GetYwdInfo is dangling after this.
void CYwdMap::RemoveAll()
{
    for (auto& [key, info] : entries_)
        info->Reset();
    entries_.clear();
}

// Each key has its own collection, so asking for two nodes of one file opens that file twice. When
// no node entry carries nodeNumber, the entry is still cached and returned, with a null
// pingIterator and a recordCount of 0.
CYwdMap::YwdInfo* CYwdMap::GetYwdInfo(const std::string& fileName, std::int32_t nodeNumber, std::int32_t second,
                                      std::int32_t third)
{
    const std::string key = MakeKey(fileName, second, nodeNumber, third);
    if (auto found = entries_.find(key); found != entries_.end())
        return found->second.get();

    auto info = std::make_unique<YwdInfo>();
    info->collection = opener_ ? opener_(fileName) : nullptr;
    if (!info->collection || info->collection->FileCount() != 1)
        return nullptr;
    // Ping times are not asked for here, so the entry's pingTimes map stays empty.
    const SummaryParts parts{&info->surveyLine, &info->nodeRecords, nullptr};
    if (!ReadYwdFileSummary(*info->collection, info->firstTime, info->lastTime, info->fixNumberMin,
                            info->fixNumberMax, info->nodes, parts))
        return nullptr;
    for (const NodeEntry& node : info->nodes)
    {
        // The first entry with this system id decides, so recordCount is the count of that
        // system's first listed transducer.
        if (node.number != nodeNumber)
            continue;
        info->pingIterator = std::make_unique<Kve::YWD2::PingIterator>(info->collection.get(), nullptr);
        // The points' uncertainties are items of their own: without the
        // TPU records every beam would read as a perfect measurement.
        info->pingIterator->SetOptions(true, true, true, false, {});
        // For nodeNumber 12 the filter is 0 when the system type is 6, and 12 for other types.
        info->pingIterator->SetSystemFilter(node.kind == kNodeZeroSystemType ? 0 : nodeNumber);
        info->recordCount = static_cast<std::int32_t>(node.recordCount);
        break;
    }
    // Taken before the move, which leaves `info` null. The object itself stays where it is on the
    // heap, so the pointer remains good while the map grows.
    YwdInfo* result = info.get();
    entries_.emplace(key, std::move(info));
    return result;
}

// Only a missing file, a missing time span or an exception makes this fail. Unreadable metadata
// still returns true, with no nodes and the fix numbers as the caller set them, which is why
// callers start them at -1. After an exception the outputs may be partly filled.
bool ReadYwdFileSummary(Kve::YWD2::YWDFileCollection& collection, CKVETime& first, CKVETime& last,
                        std::int32_t& fixNumberMin, std::int32_t& fixNumberMax,
                        std::vector<CYwdMap::NodeEntry>& nodes, const CYwdMap::SummaryParts& parts)
{
    first = CKVETime();
    last = CKVETime();
    nodes.clear();
    if (collection.FileCount() < 1)
        return false;
    Kve::YWD2::YWDFile* file = collection.Entry(0).file.get();
    if (!file || !file->IsOpen())
        return false;
    try
    {
        if (!file->GetNodeTimeSpan(first, last))
            return false;
        Kve::YWD2::MetaData meta;
        if (file->ReadMetaData(meta))
        {
            fixNumberMin = meta.fixNumberMin;
            fixNumberMax = meta.fixNumberMax;
            ListNodeEntries(*file, meta, nodes);
        }
        // A survey line that cannot be read is left empty and does not fail the summary.
        if (parts.surveyLine && !file->ReadSurveyLine(*parts.surveyLine))
            parts.surveyLine->Clear();
        // Node records and ping times are read through the whole collection, unlike the values
        // above, which come from its first file.
        if (parts.nodeRecords)
            CollectNodeRecords(collection, *parts.nodeRecords);
        if (parts.pingTimes)
            CollectPingTimes(collection, *parts.pingTimes);
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

// If the file cannot be opened, the outputs keep their former contents, because only
// ReadYwdFileSummary clears them.
bool ReadYwdFileSummaryByName(const std::string& fileName, CKVETime& first, CKVETime& last,
                              std::int32_t& fixNumberMin, std::int32_t& fixNumberMax,
                              std::vector<CYwdMap::NodeEntry>& nodes, const CYwdMap::SummaryParts& parts)
{
    auto collection = CYwdMap::OpenCollection(fileName);
    if (!collection)
        return false;
    const bool ok = ReadYwdFileSummary(*collection, first, last, fixNumberMin, fixNumberMax, nodes, parts);
    collection->Clear();
    return ok;
}

// The full summary runs underneath, so a file without a node time span gives false here too,
// although the span is thrown away.
bool ReadYwdFileNodes(const std::string& fileName, std::vector<CYwdMap::NodeEntry>& nodes)
{
    CKVETime first, last;
    std::int32_t fixMin = -1, fixMax = -1;
    return ReadYwdFileSummaryByName(fileName, first, last, fixMin, fixMax, nodes);
}
