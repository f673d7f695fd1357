#include "layout/CYwdMap.h"

#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/YWDFile.h"
#include "pointdata/ywd2/YWDFileCollection.h"

#include <cstdio>
#include <filesystem>

namespace
{
// The collection's arguments: read-only, at most 100 files open at once.
constexpr bool kReadOnly = true;
constexpr std::int32_t kOpenFileLimit = 100;
// The stream kind of a node's position records.
constexpr std::int32_t kNodeStreamKind = 2005;

std::unique_ptr<Kve::YWD2::YWDFileCollection> OpenCollection(const std::string& fileName)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return nullptr;
    try
    {
        return std::make_unique<Kve::YWD2::YWDFileCollection>(fileName, kReadOnly, kOpenFileLimit);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}
} // namespace

CYwdMap::YwdInfo::YwdInfo() = default;

CYwdMap::YwdInfo::~YwdInfo()
{
    Reset();
}

void CYwdMap::YwdInfo::Reset()
{
    pingCount = 0;
    recordCount = 0;
    firstTime = CKVETime();
    lastTime = CKVETime();
    nodes.clear();
    nodeRecords.clear();
    surveyLine.Clear();
    pingIterator.reset();
    if (collection)
        collection->Clear();
    collection.reset();
}

CYwdMap::CYwdMap() = default;

CYwdMap::~CYwdMap()
{
    RemoveAll();
}

std::string CYwdMap::MakeKey(const std::string& fileName, std::int32_t second, std::int32_t nodeNumber,
                             std::int32_t third)
{
    char numbers[48];
    std::snprintf(numbers, sizeof(numbers), ".%d.%d.%d", second, nodeNumber, third);
    return fileName + numbers;
}

void CYwdMap::RemoveAll()
{
    for (auto& [key, info] : entries_)
        info->Reset();
    entries_.clear();
}

CYwdMap::YwdInfo* CYwdMap::GetYwdInfo(const std::string& fileName, std::int32_t nodeNumber, std::int32_t second,
                                      std::int32_t third)
{
    const std::string key = MakeKey(fileName, second, nodeNumber, third);
    if (auto found = entries_.find(key); found != entries_.end())
        return found->second.get();

    auto info = std::make_unique<YwdInfo>();
    info->collection = OpenCollection(fileName);
    if (!info->collection || info->collection->FileCount() != 1)
        return nullptr;
    if (!ReadYwdFileSummary(*info->collection, info->firstTime, info->lastTime, info->nodes))
        return nullptr;
    for (const NodeEntry& node : info->nodes)
    {
        if (node.number != nodeNumber)
            continue;
        info->pingIterator = std::make_unique<Kve::YWD2::PingIterator>(info->collection.get(), nullptr);
        info->recordCount = static_cast<std::int32_t>(node.recordCount);
        break;
    }
    YwdInfo* result = info.get();
    entries_.emplace(key, std::move(info));
    return result;
}

bool ReadYwdFileSummary(Kve::YWD2::YWDFileCollection& collection, CKVETime& first, CKVETime& last,
                        std::vector<CYwdMap::NodeEntry>& nodes)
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
        if (!file->GetRecordingTimes(first, last) || !first.IsValid())
            return false;
        for (const auto& stream : file->ListNodeStreams())
            nodes.push_back({kNodeStreamKind, static_cast<std::int32_t>(stream.key.part2), stream.count});
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

bool ReadYwdFileSummaryByName(const std::string& fileName, CKVETime& first, CKVETime& last,
                              std::vector<CYwdMap::NodeEntry>& nodes)
{
    auto collection = OpenCollection(fileName);
    if (!collection)
        return false;
    const bool ok = ReadYwdFileSummary(*collection, first, last, nodes);
    collection->Clear();
    return ok;
}
