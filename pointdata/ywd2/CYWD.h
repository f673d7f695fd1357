#pragma once
// The whole content of one point-data file held in memory: configuration,
// geodetic parameters, survey line, history, systems with their transducers
// and pings, nodes, fixes, coverage, the outline of the outer footprints and
// two KP ranges. It reads and writes no file itself.

#include "geometry/CSurveyLine.h"
#include "pointdata/ywd2/CConfiguration.h"
#include "pointdata/ywd2/CFixData.h"
#include "pointdata/ywd2/CGeodetic.h"
#include "pointdata/ywd2/CHistory.h"
#include "pointdata/ywd2/CSystem.h"
#include "pointdata/ywd2/CYWDCoverageContainer.h"
#include "pointdata/ywd2/CYWDNode.h"
#include "pointdata/ywd2/ExtremePointSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kve::YWD2
{

struct KpRange
{
    double min = 0;
    double max = 0;
    bool operator==(const KpRange&) const = default;
};

class CYWD
{
public:
    std::int32_t version = 9;
    CGeodetic geodetic;
    CConfiguration configuration;
    CSurveyLine line;
    CHistory history;
    std::vector<std::unique_ptr<CSystem>> systems;
    CYWDNodeList nodes;
    std::vector<CFixData> fixes;
    CYWDCoverageContainer coverage;
    std::int32_t minFixNumber = -1;
    std::int32_t maxFixNumber = -1;
    KpRange kpRange;
    KpRange kpRangeOther;
    ExtremePointSet outline;
    bool flag1 = false, flag2 = false;
    bool modified = false;
    std::string path;
    bool flag3 = false, flag4 = true;

    CYWD();
    CYWD(const CYWD&) = delete;
    CYWD& operator=(const CYWD& other);
    virtual ~CYWD() = default;

    void Clear();
    // Systems and nodes compare by identity (the same objects).
    bool operator==(const CYWD& o) const;
    bool operator!=(const CYWD& o) const { return !(*this == o); }
    bool IsOldVersion() const { return version < 8; }
    void SetVersion9() { version = 9; }
    void SetVersion7() { version = 7; }
    std::string GetFileName() const;

    // ---- systems ----
    CSystem* GetSystem(std::int32_t index) const;
    CSystem* FindSystem(std::int32_t systemId) const;
    CSystem* FindFirstSystemOfType3() const;
    void GetSystems(std::vector<CSystem>& out, bool full) const;
    void AddTransducer(const CTransducer* t);
    void AddPointData(const CPointData& p);
    void AddTransducerData(const CTransducerData& t);
    CSystem* GrowPointData(std::int32_t count, const CPointData& sample);
    CSystem* GrowTransducerData(std::int32_t count, const CTransducerData& sample);
    void SetTransducerData(CSystem& system, std::size_t index, const CTransducerData& record);
    void SetPointData(CSystem& system, std::size_t index, const CPointData& record);
    void LinkTransducersToSystems();
    void ConvertLegacyDataOfSystems();
    std::int32_t TotalPingCount() const;
    std::uint32_t MaxPingCount() const;
    std::int32_t TotalFootprintCount() const;
    void MarkSystemsWithoutFootprints();

    // ---- fixes, nodes, coverage, history ----
    void AddFix(const CFixData& fix);
    std::int32_t FindFixAtOrBefore(const CKVETime& t, std::int32_t start) const;
    std::int32_t FindFixAtOrAfter(const CKVETime& t, std::int32_t start) const;
    void PositionFixesFromFirstNode();
    bool PositionFixesFromPings(std::int32_t systemIndex, std::int32_t transducerIndex);
    void AddNode(const CYWDNode* node);
    void AttachNodeRecords(bool attach);
    void SetNodeRecordStatus(CYWDNodeData* record, std::uint32_t status);
    CYWDCoverageContainer& GetCoverage() { return coverage; }
    void SetCoverage(const CYWDCoverageContainer& c);
    void BuildOutline();
    bool ComputeKpRange(const CSurveyLine* line, bool validOnly);
    void SortPingsByKp();
    void SortPointDataByKp();
    bool HasValidRecordingPeriod() const;
    bool UpdateRecordingPeriod();

private:
    template <typename F> void ForEachTransducer(F f) const
    {
        for (const auto& s : systems)
            for (const auto& t : s->transducers)
                f(*t);
    }
};

// The order in which repeatedly selecting the smallest key of the rest
// (first of equals) and swapping it forward leaves the keys: order[p] is the
// original index of the element that ends at position p. O(n log n).
std::vector<std::size_t> SelectionSortOrder(std::vector<double> keys);

} // namespace Kve::YWD2
