#pragma once
// The point-data files of one evaluation run, opened on first use and kept
// under the key "file.second.node.third", each with its time span, its node
// entries and a ping iterator for the requested node.

#include "core/CKVETime.h"
#include "geometry/CSurveyLine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kve::YWD2
{
class YWDFileCollection;
class PingIterator;
} // namespace Kve::YWD2

class CYwdMap
{
public:
    /// A node entry of a point-data file.
    struct NodeEntry
    {
        std::int32_t kind = 0;
        std::int32_t number = 0;
        std::uint32_t recordCount = 0;
    };

    /// A time with a pair of numbers kept per ping time.
    struct TdInfo
    {
        CKVETime time;
        std::int32_t first = 0;
        std::int32_t second = 0;
    };

    class YwdInfo
    {
    public:
        YwdInfo();
        virtual ~YwdInfo();
        YwdInfo(const YwdInfo&) = delete;
        YwdInfo& operator=(const YwdInfo&) = delete;
        void Reset();

        std::unique_ptr<Kve::YWD2::YWDFileCollection> collection;
        std::unique_ptr<Kve::YWD2::PingIterator> pingIterator;
        CKVETime firstTime;
        CKVETime lastTime;
        std::vector<NodeEntry> nodes;
        std::map<CKVETime, TdInfo> nodeRecords;
        CSurveyLine surveyLine;
        std::int32_t pingCount = 0;
        std::int32_t recordCount = 0;
    };

    CYwdMap();
    virtual ~CYwdMap();
    CYwdMap(const CYwdMap&) = delete;
    CYwdMap& operator=(const CYwdMap&) = delete;

    /// The cached entry of the key, or a new one; null (nothing cached)
    /// when the file cannot be opened, the collection does not hold
    /// exactly one file, or its summary cannot be read.
    YwdInfo* GetYwdInfo(const std::string& fileName, std::int32_t nodeNumber, std::int32_t second,
                        std::int32_t third);
    void RemoveAll();
    std::size_t GetCount() const { return entries_.size(); }

    static std::string MakeKey(const std::string& fileName, std::int32_t second, std::int32_t nodeNumber,
                               std::int32_t third);

private:
    std::map<std::string, std::unique_ptr<YwdInfo>> entries_;
};

/// The time span and node entries of the collection's first file; false
/// when the file has no time span.
bool ReadYwdFileSummary(Kve::YWD2::YWDFileCollection& collection, CKVETime& first, CKVETime& last,
                        std::vector<CYwdMap::NodeEntry>& nodes);
/// The same for a file opened by name (and closed again).
bool ReadYwdFileSummaryByName(const std::string& fileName, CKVETime& first, CKVETime& last,
                              std::vector<CYwdMap::NodeEntry>& nodes);
