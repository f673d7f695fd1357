#pragma once
// The position records of one node, one per epoch, found by exact time and
// interpolated for any time.
//
// Stored form: u8 version (2, or 1), u32 id, u32 nodeId, i32 n, n position
// records (version 4 under a version-2 node, version 3 under version 1).

#include "core/ISerializable.h"
#include "pointdata/ywd2/CYWDNodeData.h"

#include <map>
#include <memory>
#include <vector>

namespace Kve::YWD2
{

class CTransducer;

class CYWDNode : public ISerializable
{
public:
    std::uint32_t id = 0;
    std::uint32_t nodeId = 0;
    std::int32_t cursor = 0;
    std::vector<CYWDNodeData> records;
    std::map<double, std::int32_t> timeIndex;

    void Clear() { *this = CYWDNode(); }
    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;

    bool AddNodeData(const CYWDNodeData& r);
    template <typename It> bool AddNodeDataRange(It first, It last)
    {
        bool any = false;
        for (; first != last; ++first)
            any = AddNodeData(*first) || any;
        return any;
    }
    std::int32_t IndexForTime(double seconds);
    std::int32_t IndexForTimeConst(double seconds) const;
    std::int32_t RebuildTimeIndex();
    // Needs at least one record.
    CYWDNodeData InterpolateAt(double seconds) const;
    CYWDNodeData* RecordAt(std::int32_t index);

    bool operator==(const CYWDNode& o) const
    {
        return id == o.id && nodeId == o.nodeId && records == o.records && timeIndex == o.timeIndex;
    }
    bool operator!=(const CYWDNode& o) const { return !(*this == o); }
};

class CYWDNodeList
{
public:
    void Clear() { nodes_.clear(); }
    std::size_t Count() const { return nodes_.size(); }
    CYWDNode* At(std::size_t i) const { return nodes_.at(i).get(); }
    CYWDNode* FindNode(std::int32_t nodeId) const;
    CYWDNode* FindNodeById(std::int32_t id) const;
    CYWDNode* FindNodeOfTransducer(const CTransducer& t) const;
    CYWDNode* FindNodeOfTransducers(const std::vector<const CTransducer*>& transducers) const;
    bool AddNode(const CYWDNode& node);

private:
    std::vector<std::unique_ptr<CYWDNode>> nodes_;
};

} // namespace Kve::YWD2
