/*
 * Holds and edits the content of one point-data file in memory and derives values from it. Work on
 * pings walks from systems through transducers to pings, and other data reaches its system by
 * systemId, so the system has to be in place first. Pings can point at node records after
 * AttachNodeRecords, and SetNodeRecordStatus finds the affected pings through those pointers. KP
 * ranges and KP orders come from projecting positions on the survey line, which must be filled
 * beforehand.
 */
#include "pointdata/ywd2/CYWD.h"

#include "geometry/Interpolation.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace Kve::YWD2
{

namespace
{

constexpr std::uint32_t kValid = 0x40000;
// Two bits, so a test with & is true when either of them is set.
constexpr std::uint32_t kRejected = 0x30000;
constexpr std::uint32_t kTideApplied = 0x80000;

// Minimum over a range of positions by (key, position): the first of equal
// keys wins, as a left-to-right scan with "<" finds it.
class MinTree
{
public:
    // Positions sit in the leaves tree_[n_] to tree_[2 * n_ - 1], and inner slot p holds the
    // better of slots 2p and 2p + 1. Slot 0 stays unused. The parents are filled from high to low
    // because each needs its children first.
    explicit MinTree(const std::vector<double>& keys)
        : keys_(keys), n_(keys.size()), tree_(2 * keys.size())
    {
        for (std::size_t i = 0; i < n_; ++i)
            tree_[n_ + i] = i;
        for (std::size_t i = n_; i-- > 1;)
            tree_[i] = Better(tree_[2 * i], tree_[2 * i + 1]);
    }
    // Call this after the key at position p has changed. With four keys, position 2 is leaf 6, so
    // slots 3 and 1 are recomputed; the loop ends when p reaches 0.
    void Update(std::size_t p)
    {
        for (p = (p + n_) / 2; p >= 1; p /= 2)
            tree_[p] = Better(tree_[2 * p], tree_[2 * p + 1]);
    }
    // Best position in [lo, hi); lo < hi.
    std::size_t Query(std::size_t lo, std::size_t hi) const
    {
        std::size_t best = lo;
        for (lo += n_, hi += n_; lo < hi; lo /= 2, hi /= 2)
        {
            // An odd lo is a right child whose parent also covers a position left of the range, so
            // it is taken alone. Query(1, 4) on four keys takes leaf 5 for position 1, then slot 3
            // for positions 2 and 3.
            if (lo & 1)
                best = Better(best, tree_[lo++]);
            if (hi & 1)
                best = Better(best, tree_[--hi]);
        }
        return best;
    }

private:
    std::size_t Better(std::size_t a, std::size_t b) const
    {
        if (keys_[a] < keys_[b])
            return a;
        if (keys_[b] < keys_[a])
            return b;
        // Equal keys go to the lower position, which makes the result independent of the order in
        // which slots are compared.
        return std::min(a, b);
    }
    // Only a reference: the vector must outlive the tree, and the caller swaps keys in it between
    // queries.
    const std::vector<double>& keys_;
    std::size_t n_;
    std::vector<std::size_t> tree_;
};

// Needs order to be a permutation of all positions. An index used twice would pick up an element
// already moved from, and one left out would lose its element.
template <typename T> void Reorder(std::vector<T>& items, const std::vector<std::size_t>& order)
{
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (std::size_t p : order)
        sorted.push_back(std::move(items[p]));
    items = std::move(sorted);
}

} // namespace

// Takes the keys by value because they are swapped along with the order. The result is not that of
// a stable sort: keys 2, 2, 1 give the order 2, 1, 0, since the first swap carries element 0
// behind its equal, element 1.
std::vector<std::size_t> SelectionSortOrder(std::vector<double> keys)
{
    const std::size_t n = keys.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    if (n < 2)
        return order;
    MinTree tree(keys);
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        const std::size_t j = tree.Query(i + 1, n);
        // The strict comparison leaves an element in place when the smallest remaining key only
        // equals it.
        if (keys[j] < keys[i])
        {
            std::swap(keys[i], keys[j]);
            std::swap(order[i], order[j]);
            tree.Update(i);
            // Position j now holds the larger key and is still inside the ranges of later queries,
            // so stale parents would yield a wrong minimum.
            tree.Update(j);
        }
    }
    return order;
}

CYWD::CYWD()
{
    systems.reserve(10);
    fixes.reserve(10);
    Clear();
}

void CYWD::Clear()
{
    // Whatever a step throws, the object stays as far as it was reset.
    auto step = [](auto f)
    {
        // An exception ends only the step that raised it, so the later members are still reset.
        try
        {
            f();
        }
        catch (...)
        {
        }
    };
    step([&] { version = 9; });
    step([&] { configuration.Clear(); });
    step([&] { geodetic.Reset(); });
    step([&] { line.Clear(); });
    step([&] { history.Clear(); });
    step([&] { kpRange = kpRangeOther = {}; });
    step([&] { outline.Clear(); });
    flag1 = flag2 = false;
    step([&] { systems.clear(); });
    step([&] { nodes.Clear(); });
    step([&] { fixes.clear(); });
    // -1 stands for no fix; AddFix replaces both values with the first fix it gets.
    minFixNumber = maxFixNumber = -1;
    flag3 = false;
    flag4 = true;
    modified = false;
    path.clear();
}

CYWD& CYWD::operator=(const CYWD& o)
{
    // Without this check a self-assignment would destroy the systems before they could be copied.
    if (&o == this)
        return *this;
    version = o.version;
    configuration = o.configuration;
    geodetic = o.geodetic;
    line = o.line;
    history = o.history;
    coverage = o.coverage;
    fixes = o.fixes;
    // Each system is copied into a new object of its own, so pointers to the former systems of
    // this object are invalid afterwards.
    systems.clear();
    for (const auto& s : o.systems)
        systems.push_back(std::make_unique<CSystem>(*s));
    nodes.Clear();
    for (std::size_t i = 0; i < o.nodes.Count(); ++i)
        nodes.AddNode(*o.nodes.At(i));
    minFixNumber = o.minFixNumber;
    maxFixNumber = o.maxFixNumber;
    kpRange = o.kpRange;
    kpRangeOther = o.kpRangeOther;
    outline = o.outline;
    flag1 = o.flag1;
    flag2 = o.flag2;
    flag3 = o.flag3;
    flag4 = o.flag4;
    modified = o.modified;
    return *this;
}

bool CYWD::operator==(const CYWD& o) const
{
    if (!(configuration == o.configuration && geodetic == o.geodetic && line == o.line &&
          history == o.history && outline == o.outline && coverage == o.coverage &&
          fixes == o.fixes && kpRange == o.kpRange && kpRangeOther == o.kpRangeOther &&
          minFixNumber == o.minFixNumber && maxFixNumber == o.maxFixNumber && flag1 == o.flag1 &&
          flag2 == o.flag2 && flag3 == o.flag3 && flag4 == o.flag4 && modified == o.modified))
        return false;
    if (systems.size() != o.systems.size() || nodes.Count() != o.nodes.Count())
        return false;
    // Compares addresses, not content. A copy made by operator= that holds a system therefore
    // never equals its source.
    for (std::size_t i = 0; i < systems.size(); ++i)
        if (systems[i].get() != o.systems[i].get())
            return false;
    for (std::size_t i = 0; i < nodes.Count(); ++i)
        if (nodes.At(i) != o.nodes.At(i))
            return false;
    return true;
}

std::string CYWD::GetFileName() const
{
    return std::filesystem::path(path).filename().string();
}

// ---- systems ----

CSystem* CYWD::GetSystem(std::int32_t index) const
{
    return index < 0 || static_cast<std::size_t>(index) >= systems.size()
               ? nullptr
               : systems[static_cast<std::size_t>(index)].get();
}

// Scans in list order, so the first of several systems with the same id wins. The methods that add
// or grow data by systemId depend on it and do nothing when it returns null.
CSystem* CYWD::FindSystem(std::int32_t systemId) const
{
    for (const auto& s : systems)
        if (s->systemId == systemId)
            return s.get();
    return nullptr;
}

CSystem* CYWD::FindFirstSystemOfType3() const
{
    for (const auto& s : systems)
        if (s->systemType == 3)
            return s.get();
    return nullptr;
}

// Fills out with copies, so changing them does not touch this object. Without full, an entry
// carries just what CopyHeader transfers.
void CYWD::GetSystems(std::vector<CSystem>& out, bool full) const
{
    out.clear();
    for (const auto& s : systems)
    {
        if (full)
        {
            out.push_back(*s);
        }
        else
        {
            CSystem header;
            s->CopyHeader(header);
            out.push_back(std::move(header));
        }
    }
}

void CYWD::AddTransducer(const CTransducer* t)
{
    // A null pointer or an unknown systemId is ignored silently, and modified then keeps its
    // value.
    if (CSystem* s = t ? FindSystem(t->systemId) : nullptr)
    {
        s->AddTransducer(*t);
        modified = true;
    }
}

void CYWD::AddPointData(const CPointData& p)
{
    if (CSystem* s = FindSystem(p.systemId))
    {
        s->pointData.push_back(p);
        modified = true;
    }
}

void CYWD::AddTransducerData(const CTransducerData& t)
{
    if (CSystem* s = FindSystem(t.systemId))
    {
        s->transducerData.push_back(t);
        modified = true;
    }
}

// The sample serves only to find the system by its systemId; its other values are not stored here.
// The returned system can be passed on to SetPointData, and is null for an unknown id.
CSystem* CYWD::GrowPointData(std::int32_t count, const CPointData& sample)
{
    CSystem* s = FindSystem(sample.systemId);
    if (s)
        s->GrowPointData(count);
    return s;
}

CSystem* CYWD::GrowTransducerData(std::int32_t count, const CTransducerData& sample)
{
    CSystem* s = FindSystem(sample.systemId);
    if (s)
        s->GrowTransducerData(count);
    return s;
}

// An index past the end is ignored and the list is not enlarged, so the slots must exist before
// they are set.
void CYWD::SetTransducerData(CSystem& system, std::size_t index, const CTransducerData& record)
{
    if (index < system.transducerData.size())
        system.transducerData[index] = record;
}

void CYWD::SetPointData(CSystem& system, std::size_t index, const CPointData& record)
{
    if (index < system.pointData.size())
        system.pointData[index] = record;
}

// The owner is a plain pointer, so this has to run again whenever the systems have been replaced
// by other objects.
void CYWD::LinkTransducersToSystems()
{
    for (const auto& s : systems)
        for (const auto& t : s->transducers)
            t->owner = s.get();
}

void CYWD::ConvertLegacyDataOfSystems()
{
    for (const auto& s : systems)
        s->ConvertLegacyData();
}

std::int32_t CYWD::TotalPingCount() const
{
    std::int64_t n = 0;
    ForEachTransducer([&](const CTransducer& t)
                      { n += static_cast<std::int64_t>(t.pings.size()); });
    return static_cast<std::int32_t>(n);
}

std::uint32_t CYWD::MaxPingCount() const
{
    std::size_t n = 0;
    ForEachTransducer([&](const CTransducer& t) { n = std::max(n, t.pings.size()); });
    return static_cast<std::uint32_t>(n);
}

std::int32_t CYWD::TotalFootprintCount() const
{
    std::int32_t n = 0;
    for (const auto& s : systems)
        n += s->CountFootprints();
    return n;
}

void CYWD::MarkSystemsWithoutFootprints()
{
    for (const auto& s : systems)
        if (s->CountFootprints() == 0)
            s->empty = true;
}

// ---- fixes, nodes, coverage, history ----

void CYWD::AddFix(const CFixData& fix)
{
    // The first fix sets both limits; taking the minimum with the initial -1 would keep -1. Adding
    // fix 12 and then fix 9 gives 9 and 12.
    if (fixes.empty())
    {
        minFixNumber = maxFixNumber = fix.number;
    }
    else
    {
        minFixNumber = std::min(minFixNumber, fix.number);
        maxFixNumber = std::max(maxFixNumber, fix.number);
    }
    fixes.push_back(fix);
    modified = true;
}

// Scans backwards from start, or from the last fix when start is negative, and returns the first
// hit. That is the latest such fix only if the fixes are in time order. With times 10, 20, 30 and
// t = 25 the result is index 1. A start past the end gives -1.
std::int32_t CYWD::FindFixAtOrBefore(const CKVETime& t, std::int32_t start) const
{
    if (fixes.empty())
        return -1;
    std::int32_t i = start < 0 ? static_cast<std::int32_t>(fixes.size()) - 1 : start;
    if (static_cast<std::size_t>(i) >= fixes.size())
        return -1;
    for (; i >= 0; --i)
        if (CKVETime::FromTotalSeconds(fixes[static_cast<std::size_t>(i)].time) <= t)
            return i;
    return -1;
}

// The mirror of FindFixAtOrBefore: scans forwards, with a negative start meaning index 0. Times
// 10, 20, 30 and t = 25 give index 2.
std::int32_t CYWD::FindFixAtOrAfter(const CKVETime& t, std::int32_t start) const
{
    for (std::size_t i = start < 0 ? 0 : static_cast<std::size_t>(start); i < fixes.size(); ++i)
        if (CKVETime::FromTotalSeconds(fixes[i].time) >= t)
            return static_cast<std::int32_t>(i);
    return -1;
}

void CYWD::PositionFixesFromFirstNode()
{
    // InterpolateAt reads the first record unconditionally, so a node without records must not get
    // that far.
    if (nodes.Count() == 0 || nodes.At(0)->records.empty())
        return;
    const CYWDNode& node = *nodes.At(0);
    for (CFixData& f : fixes)
    {
        const Position p = node.InterpolateAt(f.time).GetPosition(2);
        f.x = p.x;
        f.y = p.y;
        f.z = p.z;
    }
}

// The ping index i is kept from one fix to the next and never goes back, so one pass serves all
// fixes. This requires both fixes and pings to be in ascending time order.
bool CYWD::PositionFixesFromPings(std::int32_t systemIndex, std::int32_t transducerIndex)
{
    const CSystem* s = GetSystem(systemIndex);
    if (!s || transducerIndex < 0 ||
        static_cast<std::size_t>(transducerIndex) >= s->transducers.size())
        return false;
    const std::vector<CPing>& pings =
        s->transducers[static_cast<std::size_t>(transducerIndex)]->pings;
    // A fix earlier than ping 0 is computed from pings 0 and 1, so two pings must exist.
    if (pings.size() < 2)
        return false;
    const std::size_t last = pings.size() - 1;
    std::size_t i = 0;
    for (CFixData& f : fixes)
    {
        const double T = f.time;
        // Stops at the first valid ping that is not earlier than the fix.
        while (!(pings[i].status & kValid) || pings[i].timeSeconds < T)
        {
            if (i == last)
                return true; // later than every valid ping: this fix keeps its position
            ++i;
        }
        // With valid pings at 10, 12 and 14, a fix at 13 stops at i = 2 and uses pings 1 and 2. A
        // fix at exactly 12 uses ping 1 alone.
        std::size_t d = i, e = i;
        if (pings[i].timeSeconds != T)
        {
            d = i > 0 ? i - 1 : 0;
            e = i > 0 ? i : 1;
        }
        const Position a = pings[d].GetReferencePosition2();
        // Covers the exact hit and also two pings with the same time, between which there is no
        // interval to interpolate over.
        if (d == e || pings[d].timeSeconds == pings[e].timeSeconds)
        {
            f.x = a.x;
            f.y = a.y;
            f.z = a.z;
            continue;
        }
        const Position b = pings[e].GetReferencePosition2();
        const double td = pings[d].timeSeconds, te = pings[e].timeSeconds;
        f.x = InterpolateLinear(td, te, a.x, b.x, T, true);
        f.y = InterpolateLinear(td, te, a.y, b.y, T, true);
        f.z = InterpolateLinear(td, te, a.z, b.z, T, true);
    }
    return true;
}

void CYWD::AddNode(const CYWDNode* node)
{
    if (node && nodes.AddNode(*node))
        modified = true;
}

// Pairs a ping with the node record of exactly the same time; pings without such a record are left
// as they are. With attach the ping's AttachNode does the work, otherwise the pointer is set and
// the node status applied here.
void CYWD::AttachNodeRecords(bool attach)
{
    for (const auto& s : systems)
        for (const auto& t : s->transducers)
        {
            CYWDNode* node = nodes.FindNode(static_cast<std::int32_t>(t->nodeId));
            if (!node)
                continue;
            for (CPing& p : t->pings)
            {
                const std::int32_t i = node->IndexForTime(p.timeSeconds);
                if (i < 0 || static_cast<std::size_t>(i) >= node->records.size())
                    continue;
                // Points into the node's vector, so adding records to the node later can
                // invalidate it and calls for attaching again.
                CYWDNodeData* record = &node->records[static_cast<std::size_t>(i)];
                if (attach)
                {
                    p.AttachNode(record);
                }
                else
                {
                    p.node = record;
                    p.ApplyNodeStatus();
                }
            }
        }
}

void CYWD::SetNodeRecordStatus(CYWDNodeData* record, std::uint32_t status)
{
    if (!record)
        return;
    // Either rejected bit clears kValid, and without one kValid is set, whatever the caller passed
    // for it: 0x50000 is stored as 0x10000, and 0 as 0x40000.
    record->status = (status & kRejected) ? (status & ~kValid) : (status | kValid);
    for (const auto& s : systems)
        for (const auto& t : s->transducers)
            for (CPing& p : t->pings)
                if (p.node == record)
                {
                    p.ApplyNodeStatus();
                    // Leaves only the loop over pings; the search goes on with the next
                    // transducer.
                    break;
                }
}

void CYWD::SetCoverage(const CYWDCoverageContainer& c)
{
    coverage = c;
    modified = true;
}

// Adds to what outline already holds, so a build from scratch needs it emptied first. Only x and y
// are used, the third value being passed as 0.
void CYWD::BuildOutline()
{
    ForEachTransducer(
        [&](const CTransducer& t)
        {
            for (const CPing& p : t.pings)
            {
                Position a, b;
                if (!p.GetOuterBeams(a, b))
                    continue;
                outline.Add(a.x, a.y, 0);
                outline.Add(b.x, b.y, 0);
            }
        });
}

bool CYWD::ComputeKpRange(const CSurveyLine* given, bool validOnly)
{
    // The given line is worked on as a copy, so the caller's object stays unchanged.
    CSurveyLine other;
    if (given)
        other = *given;
    CSurveyLine& use = given ? other : line;
    // Starts with the limits reversed so that the first KP replaces both. The upper one is -max()
    // because min() is the smallest positive double, which would beat negative KPs.
    double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
    bool any = false;
    ForEachTransducer(
        [&](const CTransducer& t)
        {
            for (const CPing& p : t.pings)
            {
                if (validOnly && !(p.status & kValid))
                    continue;
                const Position r = p.GetReferencePosition2();
                const double kp = use.GetKp(r.x, r.y);
                lo = std::min(lo, kp);
                hi = std::max(hi, kp);
                any = true;
            }
        });
    if (!any)
        return false;
    // A range on a caller's line is kept apart from the one on the own line, and only the latter
    // counts as a change of the content.
    if (given)
    {
        kpRangeOther = {lo, hi};
    }
    else
    {
        kpRange = {lo, hi};
        modified = true;
    }
    // False also when all KPs are equal: a single ping at 1.5 stores 1.5 for both limits and still
    // returns false.
    return lo != hi;
}

// Computes each KP once and then reorders whole pings. Afterwards they may no longer be in time
// order, which PositionFixesFromPings relies on. A line without sections leaves the order alone.
void CYWD::SortPingsByKp()
{
    if (line.GetSectionCount() == 0)
        return;
    for (const auto& s : systems)
        for (const auto& t : s->transducers)
        {
            std::vector<double> kps;
            kps.reserve(t->pings.size());
            for (const CPing& p : t->pings)
            {
                const Position r = p.GetReferencePosition2();
                kps.push_back(line.GetKp(r.x, r.y));
            }
            Reorder(t->pings, SelectionSortOrder(std::move(kps)));
        }
}

void CYWD::SortPointDataByKp()
{
    if (line.GetSectionCount() == 0)
        return;
    for (const auto& s : systems)
    {
        std::vector<double> kps;
        kps.reserve(s->pointData.size());
        // The stored coordinates are hundredths of those the line works with: 12345 becomes
        // 123.45.
        for (const CPointData& p : s->pointData)
            kps.push_back(line.GetKp(p.validatedX / 100.0, p.validatedY / 100.0));
        Reorder(s->pointData, SelectionSortOrder(std::move(kps)));
    }
}

bool CYWD::HasValidRecordingPeriod() const
{
    const CHistoryItem* item = history.FindItem(1, -1);
    // The comparison is strict, so a period whose start equals its end, as UpdateRecordingPeriod
    // derives from a single ping, does not count.
    return item && item->startTime < item->endTime;
}

bool CYWD::UpdateRecordingPeriod()
{
    bool any = false, tide = false;
    double start = 0, end = 0;
    ForEachTransducer(
        [&](const CTransducer& t)
        {
            // Only the first ping of each transducer is looked at, and one with the bit set is
            // enough.
            if (!tide && !t.pings.empty() && (t.pings.front().status & kTideApplied))
                tide = true;
            for (const CPing& p : t.pings)
            {
                // The first ping seeds both ends; otherwise the initial 0 would win as the
                // earliest time.
                if (!any)
                {
                    start = end = p.timeSeconds;
                    any = true;
                }
                start = std::min(start, p.timeSeconds);
                end = std::max(end, p.timeSeconds);
            }
        });
    if (!any)
        return false;
    CHistoryItem* recording = nullptr;
    // There is no break, so the last item with action 1 is the one updated.
    for (CHistoryItem& item : history.items)
        if (item.action == 1)
            recording = &item;
    if (recording)
    {
        recording->startTime = CKVETime::FromTotalSeconds(start);
        recording->endTime = CKVETime::FromTotalSeconds(end);
    }
    else
    {
        // The tide text goes only into a newly added item; an existing one just gets new times.
        history.items.push_back(CHistoryItem(1, CKVETime::FromTotalSeconds(start),
                                             CKVETime::FromTotalSeconds(end), {},
                                             tide ? "Online Tide Applied" : ""));
    }
    modified = true;
    return true;
}

} // namespace Kve::YWD2
