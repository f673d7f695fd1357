/*
 * Keeps time-stamped records for a node and finds them by exact time through an index, or between
 * two records by interpolation. The index maps a time in seconds to a position in the records and
 * is built on first use when it is empty. The list class owns the nodes and looks them up by
 * scanning, keeping one node per nodeId for those added through it.
 */
#include "pointdata/ywd2/CYWDNode.h"

#include "core/IArchive.h"
#include "pointdata/ywd2/CTransducer.h"

namespace Kve::YWD2
{

void CYWDNode::serialize_to(IArchive& ar, unsigned version) const
{
    if (version != 0 && version != 1 && version != 2)
    {
        ar.ReportError(7, "YWDNODE");
        return;
    }
    // The node version fixes the record version: node version 1 goes with record version 3, and
    // version 2 with 4.
    const unsigned stored = version == 1 ? 1 : 2;
    ar.WriteUInt8(static_cast<std::uint8_t>(stored)).WriteUInt32(id).WriteUInt32(nodeId);
    ar.WriteInt32(static_cast<std::int32_t>(records.size()));
    for (const CYWDNodeData& r : records)
        r.serialize_to(ar, stored == 1 ? 3 : 4);
}

void CYWDNode::serialize_from(IArchive& ar)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version == 0 || version >= 3)
        ar.ReportError(7, "YWD NODE");
    ar.ReadUInt32(id);
    ar.ReadUInt32(nodeId);
    std::int32_t n = 0;
    ar.ReadInt32(n);
    if (n < 0)
        ar.ReportError(7, "YWD NODE");
    // Records are kept as they are really read: n comes from the file.
    std::vector<CYWDNodeData> kept;
    for (std::int32_t i = 0; i < n; ++i)
    {
        CYWDNodeData r;
        r.serialize_from(ar);
        const double t = r.time.TotalSeconds();
        // The record has been read in full by now, so skipping it leaves the archive at the next
        // one. For a new node, times 5, 5, 7 keep two records, indexed 5 to 0 and 7 to 1.
        if (timeIndex.count(t))
            continue;
        timeIndex[t] = static_cast<std::int32_t>(kept.size());
        kept.push_back(r);
    }
    records = std::move(kept);
}

bool CYWDNode::AddNodeData(const CYWDNodeData& r)
{
    // Records may have been filled in directly; without the index their times would not be
    // recognised as duplicates.
    if (timeIndex.empty())
        RebuildTimeIndex();
    const double t = r.time.TotalSeconds();
    if (timeIndex.count(t))
        return false;
    // May move the records in memory, which invalidates pointers obtained from RecordAt or held by
    // pings.
    records.push_back(r);
    timeIndex[t] = static_cast<std::int32_t>(records.size() - 1);
    return true;
}

std::int32_t CYWDNode::IndexForTime(double seconds)
{
    if (timeIndex.empty())
        RebuildTimeIndex();
    return IndexForTimeConst(seconds);
}

// Matches the double exactly, without tolerance. It cannot build the index, so it returns -1 for
// any time while the index is empty.
std::int32_t CYWDNode::IndexForTimeConst(double seconds) const
{
    auto it = timeIndex.find(seconds);
    return it == timeIndex.end() ? -1 : it->second;
}

// If two records share a time, the later one takes the index entry.
std::int32_t CYWDNode::RebuildTimeIndex()
{
    for (std::size_t i = 0; i < records.size(); ++i)
        timeIndex[records[i].time.TotalSeconds()] = static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(records.size());
}

// Needs at least one record and ascending times. A time outside the range yields the first or last
// record unchanged.
CYWDNodeData CYWDNode::InterpolateAt(double t) const
{
    const std::size_t n = records.size();
    auto T = [&](std::size_t i) { return records[i].time.TotalSeconds(); };
    if (T(0) > t)
        return records[0];
    if (t > T(n - 1))
        return records[n - 1];
    std::size_t lo = 0, hi = n - 1;
    while (hi - lo > 1)
    {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (t > T(mid))
        {
            lo = mid;
        }
        else
        {
            hi = mid;
            // An exact hit sets both bounds to the same record and ends the search. With times 10,
            // 20, 30, 40, t = 20 ends at records 1 and 1, and t = 25 at records 1 and 2.
            if (!(T(mid) > t))
                lo = mid;
        }
    }
    return CYWDNodeData::Interpolate(t, records[lo], records[hi]);
}

CYWDNodeData* CYWDNode::RecordAt(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= records.size())
        return nullptr;
    return &records[static_cast<std::size_t>(index)];
}

// A negative number means no node, so a stored nodeId of 0xFFFFFFFF, which converts to -1, is
// never found.
CYWDNode* CYWDNodeList::FindNode(std::int32_t nodeId) const
{
    if (nodeId < 0)
        return nullptr;
    for (const auto& n : nodes_)
        if (static_cast<std::int32_t>(n->nodeId) == nodeId)
            return n.get();
    return nullptr;
}

CYWDNode* CYWDNodeList::FindNodeById(std::int32_t id) const
{
    if (id < 0)
        return nullptr;
    for (const auto& n : nodes_)
        if (static_cast<std::int32_t>(n->id) == id)
            return n.get();
    return nullptr;
}

CYWDNode* CYWDNodeList::FindNodeOfTransducer(const CTransducer& t) const
{
    return FindNode(static_cast<std::int32_t>(t.nodeId));
}

CYWDNode*
CYWDNodeList::FindNodeOfTransducers(const std::vector<const CTransducer*>& transducers) const
{
    for (const CTransducer* t : transducers)
    {
        // The order of the list decides: the first transducer whose node exists wins, and null
        // entries are passed over.
        if (!t || static_cast<std::int32_t>(t->nodeId) < 0)
            continue;
        if (CYWDNode* n = FindNodeOfTransducer(*t))
            return n;
    }
    return nullptr;
}

// A nodeId already present gets the records merged into the existing node, which keeps its own id.
// The return value then comes from that merge, and CYWD::AddNode uses it to set modified.
bool CYWDNodeList::AddNode(const CYWDNode& node)
{
    for (const auto& n : nodes_)
        if (static_cast<std::int32_t>(n->nodeId) == static_cast<std::int32_t>(node.nodeId))
            return n->AddNodeDataRange(node.records.begin(), node.records.end());
    nodes_.push_back(std::make_unique<CYWDNode>(node));
    return true;
}

} // namespace Kve::YWD2
