#pragma once
// The point-data files of one evaluation run, opened on first use and kept
// under the key "file.second.node.third", each with its time span, the
// fix-number range, its node entries (one per transducer of each system),
// the node position records, the survey line and a ping iterator filtered
// on the requested node.

#include "core/CKVETime.h"
#include "geometry/CSurveyLine.h"
#include "pointdata/ywd2/CPing.h"
#include "pointdata/ywd2/CYWDNode.h"

#include <cstdint>
#include <functional>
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
    /// A node entry of a point-data file: one transducer of a system.
    struct NodeEntry
    {
        std::int32_t kind = 0;   ///< the system type
        std::int32_t number = 0; ///< the system id
        std::int32_t transducerId = 0;
        std::int32_t nodeId = 0; ///< the transducer's vehicle node
        std::string name;        ///< the system name
        std::uint32_t recordCount = 0; ///< validated pings of the transducer
    };

    /// The keys of the ping recorded at a time.
    struct TdInfo
    {
        CKVETime time;
        std::int32_t first = 0;  ///< system id
        std::int32_t second = 0; ///< transducer id
    };

    /// Where the summary puts what it is asked for beyond the time span,
    /// fix numbers and node entries; null members are not read.
    struct SummaryParts
    {
        CSurveyLine* surveyLine = nullptr;
        Kve::YWD2::CYWDNodeList* nodeRecords = nullptr;
        std::map<CKVETime, TdInfo>* pingTimes = nullptr;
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
        Kve::YWD2::CPing currentPing;
        CKVETime firstTime;
        CKVETime lastTime;
        std::vector<NodeEntry> nodes;
        Kve::YWD2::CYWDNodeList nodeRecords;
        std::map<CKVETime, TdInfo> pingTimes;
        CSurveyLine surveyLine;
        std::int32_t fixNumberMin = -1;
        std::int32_t fixNumberMax = -1;
        std::int32_t pingCount = 0;
        std::int32_t recordCount = 0;
    };

    /// Opens the point-data file collection of a file name; null when it
    /// cannot be opened.
    using CollectionOpener = std::function<std::unique_ptr<Kve::YWD2::YWDFileCollection>(const std::string&)>;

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

    /// Replaces how collections are opened (the default opens the one file
    /// read-only with at most 100 files open).
    void SetCollectionOpener(CollectionOpener opener) { opener_ = std::move(opener); }

    static std::string MakeKey(const std::string& fileName, std::int32_t second, std::int32_t nodeNumber,
                               std::int32_t third);
    /// The single-file collection of a file name, or null.
    static std::unique_ptr<Kve::YWD2::YWDFileCollection> OpenCollection(const std::string& fileName);

private:
    CollectionOpener opener_;
    std::map<std::string, std::unique_ptr<YwdInfo>> entries_;
};

/// The summary of the collection's first file: its node time span (false
/// when it has none), the fix-number range of its metadata, a node entry
/// per transducer of every system, and what `parts` asks for.
bool ReadYwdFileSummary(Kve::YWD2::YWDFileCollection& collection, CKVETime& first, CKVETime& last,
                        std::int32_t& fixNumberMin, std::int32_t& fixNumberMax,
                        std::vector<CYwdMap::NodeEntry>& nodes, const CYwdMap::SummaryParts& parts = {});
/// The same for a file opened by name (and closed again).
bool ReadYwdFileSummaryByName(const std::string& fileName, CKVETime& first, CKVETime& last,
                              std::int32_t& fixNumberMin, std::int32_t& fixNumberMax,
                              std::vector<CYwdMap::NodeEntry>& nodes, const CYwdMap::SummaryParts& parts = {});
/// Only the node entries of a file opened by name.
bool ReadYwdFileNodes(const std::string& fileName, std::vector<CYwdMap::NodeEntry>& nodes);
