/*
 * Keeps the pings of one transducer together with its identity and mounting values, and answers
 * searches, counts and course queries on them. The ping index, beam ids, beam list and beam
 * positions are lookup data built from the pings by RebuildIndexes, so they must be renewed after
 * the pings change. Loading follows that order: fields, pings, ping numbers, then lookups. The
 * time searches scan linearly and count on pings in ascending time to find the nearest one.
 */
#include "pointdata/ywd2/CTransducer.h"

#include "core/IArchive.h"
#include "geometry/PlaneGeometry.h"
#include "pointdata/ywd2/ReadCounted.h"

#include <algorithm>

namespace Kve::YWD2
{

CTransducer& CTransducer::operator=(const CTransducer& o)
{
    if (this == &o)
        return *this;
    systemId = o.systemId;
    transducerId = o.transducerId;
    vehicleId = o.vehicleId;
    vehicleNodeId = o.vehicleNodeId;
    nodeId = o.nodeId;
    std::copy(o.triple, o.triple + 3, triple);
    roll = o.roll;
    pitch = o.pitch;
    heading = o.heading;
    auxValue = o.auxValue;
    pings = o.pings;
    beamList = o.beamList;
    beamIds = o.beamIds;
    // The lookups are derived from the pings, so this has to come after the pings are copied.
    RebuildIndexes();
    owner = o.owner;
    return *this;
}

// Starting from a fresh object drops whatever pings and lists out held before; neither these nor
// the owner are taken from this transducer.
void CTransducer::CopyHeaderTo(CTransducer& out) const
{
    out = CTransducer();
    out.systemId = systemId;
    out.transducerId = transducerId;
    out.vehicleId = vehicleId;
    out.vehicleNodeId = vehicleNodeId;
    out.nodeId = nodeId;
    std::copy(triple, triple + 3, out.triple);
    out.roll = roll;
    out.pitch = pitch;
    out.heading = heading;
    out.auxValue = auxValue;
}

void CTransducer::ResetRecord()
{
    systemId = transducerId = vehicleId = 0;
    vehicleNodeId = nodeId = 0;
    std::fill(triple, triple + 3, 0.0);
    roll = pitch = heading = 0;
    auxValue = 0;
    pings.clear();
    beamList.clear();
    beamPositions.clear();
    beamIds.clear();
    pingIndex.clear();
    owner = nullptr;
}

void CTransducer::Clear()
{
    ResetRecord();
}

// Version 0 stands for the current layout, 6. That layout ends with a ping count of 0 and holds no
// pings, so they need storing separately; version 5 writes them inline. Other versions are
// reported and nothing is written.
void CTransducer::serialize_to(IArchive& ar, unsigned version) const
{
    if (version != 0 && version != 5 && version != 6)
    {
        ar.ReportError(7, "YWD TRANSDUCER");
        return;
    }
    if (version == 5)
    {
        ar.WriteUInt8(5).WriteInt32(systemId).WriteInt32(transducerId).WriteUInt32(nodeId);
    }
    else
    {
        ar.WriteUInt8(6).WriteInt32(systemId).WriteInt32(transducerId).WriteUInt32(nodeId);
        ar.WriteInt32(vehicleId).WriteUInt32(vehicleNodeId);
    }
    ar.WriteDouble(triple[0]).WriteDouble(triple[1]).WriteDouble(triple[2]);
    ar.WriteDouble(roll).WriteDouble(pitch).WriteDouble(heading).WriteFloat(auxValue);
    if (version != 5)
    {
        ar.WriteInt32(0);
        return;
    }
    ar.WriteInt32(static_cast<std::int32_t>(pings.size()));
    for (const CPing& p : pings)
        p.serialize_to(ar, 5);
}

void CTransducer::serialize_from(IArchive& ar)
{
    // Fields missing from older versions keep these reset values.
    ResetRecord();
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version < 1 || version > 6)
        ar.ReportError(7, "YWD TRANSDUCER");
    // Versions 1 to 4 hold both ids as single bytes, and later ones as 32-bit integers. The steps
    // below add fields by version: the triple from 2, the angles from 3, auxValue from 5. A
    // version 3 record thus has byte ids, triple, angles, count and pings, but no nodeId.
    if (version <= 4)
    {
        std::uint8_t s = 0, t = 0;
        ar.ReadUInt8(s);
        ar.ReadUInt8(t);
        systemId = s;
        transducerId = t;
        if (version == 4)
            ar.ReadUInt32(nodeId);
    }
    else
    {
        ar.ReadInt32(systemId);
        ar.ReadInt32(transducerId);
        ar.ReadUInt32(nodeId);
        if (version == 6)
        {
            ar.ReadInt32(vehicleId);
            ar.ReadUInt32(vehicleNodeId);
        }
    }
    if (version >= 2)
    {
        ar.ReadDouble(triple[0]);
        ar.ReadDouble(triple[1]);
        ar.ReadDouble(triple[2]);
    }
    if (version >= 3)
    {
        ar.ReadDouble(roll);
        ar.ReadDouble(pitch);
        ar.ReadDouble(heading);
    }
    if (version >= 5)
        ar.ReadFloat(auxValue);
    std::int32_t n = 0;
    ar.ReadInt32(n);
    // In version 6 the count is read only to move past it, since no pings follow.
    if (version <= 5)
        ReadCounted(
            ar, n, pings, [](IArchive& a, CPing& p) { p.serialize_from(a); }, "YWD TRANSDUCER");
    // Numbering must precede the rebuild, because pingIndex is keyed by ping id.
    NumberPings();
    RebuildIndexes();
}

// Ids of 0 at both ends are taken as a list without numbers, which then gets 0, 1, 2 and so on. A
// nonzero id at either end leaves the ids alone.
void CTransducer::NumberPings()
{
    if (pings.empty() || pings.front().pingId != 0 || pings.back().pingId != 0)
        return;
    for (std::size_t i = 0; i < pings.size(); ++i)
        pings[i].SetPingId(static_cast<std::uint32_t>(i));
}

// When two pings share an id, the index points to the later one. Beam ids are narrowed to signed
// 16 bits here as in the other methods, so lookups agree. The beam list is made anew with every
// flag at 0.
void CTransducer::RebuildIndexes()
{
    pingIndex.clear();
    beamIds.clear();
    for (std::size_t i = 0; i < pings.size(); ++i)
    {
        pingIndex[pings[i].pingId] = static_cast<std::int32_t>(i);
        for (const Beam& b : pings[i].beams)
            beamIds.insert(static_cast<std::int16_t>(b.beamId));
    }
    beamList.clear();
    beamPositions.clear();
    for (std::int32_t id : beamIds)
    {
        beamPositions[static_cast<std::int16_t>(id)] = static_cast<std::uint16_t>(beamList.size());
        beamList.push_back({static_cast<std::int16_t>(id), 0});
    }
}

// After a merge the map follows the transducer's own list, so that
// SetBeamFlag finds each id where it really is.
void CTransducer::MergeBeamList(const std::vector<BeamListEntry>& other)
{
    // The insert succeeds only for an id not yet known, so existing entries keep their place and
    // flag. Merging ids 2 and 5 into a list of 1 and 2 appends just 5, at position 2.
    for (const BeamListEntry& e : other)
        if (beamIds.insert(e.beamId).second)
            beamList.push_back(e);
    beamPositions.clear();
    for (std::size_t k = 0; k < beamList.size(); ++k)
        beamPositions[beamList[k].beamId] = static_cast<std::uint16_t>(k);
}

// The result is the number of beams in the ping, not the number of ids added; a null ping gives 0.
std::int32_t CTransducer::AddBeamIds(const CPing* ping)
{
    if (!ping)
        return 0;
    for (const Beam& b : ping->beams)
    {
        const auto id = static_cast<std::int16_t>(b.beamId);
        const bool listed = std::any_of(beamList.begin(), beamList.end(),
                                        [id](const BeamListEntry& e) { return e.beamId == id; });
        if (!listed)
        {
            beamList.push_back({id, 0});
            beamIds.insert(id);
        }
    }
    return ping->GetBeamCount();
}

// An id without an entry is ignored. The size check keeps a position from reaching past the end of
// the list.
void CTransducer::SetBeamFlag(std::int16_t beamId, std::uint8_t flag)
{
    auto it = beamPositions.find(beamId);
    if (it != beamPositions.end() && it->second < beamList.size())
        beamList[it->second].flag = flag;
}

// The first two values are swapped in storage: SetTriple(1, 2, 3) stores 2, 1, 3. GetTriple swaps
// them back, so both must change together, and the stored record uses the array order.
void CTransducer::SetTriple(double a, double b, double c)
{
    triple[1] = a;
    triple[0] = b;
    triple[2] = c;
}

// The values are filled in either way; false means all three are zero, so a triple set to zeros
// looks the same as one never set.
bool CTransducer::GetTriple(double& a, double& b, double& c) const
{
    a = triple[1];
    b = triple[0];
    c = triple[2];
    return a != 0 || b != 0 || c != 0;
}

// The arguments run pitch, roll, heading, whereas the stored record has roll first.
void CTransducer::SetMountAngles(double p, double r, double h)
{
    pitch = p;
    roll = r;
    heading = h;
}

bool CTransducer::GetMountAngles(double& p, double& r, double& h) const
{
    p = pitch;
    r = roll;
    h = heading;
    return p != 0 || r != 0 || h != 0;
}

void CTransducer::ClearTriple()
{
    std::fill(triple, triple + 3, 0.0);
    for (CPing& p : pings)
    {
        // The bit is set before the call so that PropagateStatus works from the new status.
        p.status |= 0x2000000;
        p.PropagateStatus();
    }
}

std::int32_t CTransducer::CountFootprints() const
{
    std::int32_t n = 0;
    for (const CPing& p : pings)
        n += p.GetBeamCount();
    return n;
}

std::int32_t CTransducer::CountValidFootprints() const
{
    std::int32_t n = 0;
    for (const CPing& p : pings)
        n += p.ValidBeamCount();
    return n;
}

// Both ends are inclusive, and -1 as last means the final ping. With five pings, (2, -1) looks at
// 2, 3 and 4. An empty list gives 0.
std::int32_t CTransducer::CountValidPings(std::int32_t first, std::int32_t last) const
{
    const auto n = static_cast<std::int32_t>(pings.size());
    if (first < 0)
        first = 0;
    if (last == -1 || last >= n)
        last = n - 1;
    std::int32_t count = 0;
    for (std::int32_t i = first; i <= last && i < n; ++i)
        if (pings[static_cast<std::size_t>(i)].status & CPing::StatusValid)
            ++count;
    return count;
}

// Returns the number of pings visited, not of beams marked.
std::int32_t CTransducer::MarkBeams()
{
    for (CPing& p : pings)
        p.MarkBeams();
    return static_cast<std::int32_t>(pings.size());
}

std::int32_t CTransducer::UnmarkBeams()
{
    for (CPing& p : pings)
        p.UnmarkBeams();
    return static_cast<std::int32_t>(pings.size());
}

static bool UsablePing(const CPing& p)
{
    // A status of all ones needs its own test, because it would also pass the check for the valid
    // bit.
    return p.status != 0xFFFFFFFF && (p.status & CPing::StatusValid) && p.ValidBeamCount() > 0;
}

// The pointer leads into the ping list, so it must not be kept across changes to that list. Null
// means no ping qualifies.
CPing* CTransducer::FirstPing(bool validOnly)
{
    for (CPing& p : pings)
        if (!validOnly || UsablePing(p))
            return &p;
    return nullptr;
}

CPing* CTransducer::LastPing(bool validOnly)
{
    for (auto it = pings.rbegin(); it != pings.rend(); ++it)
        if (!validOnly || UsablePing(*it))
            return &*it;
    return nullptr;
}

// Scans backwards from the given index; -1 or an index past the end starts at the last ping. For
// times 10, 20 and 30, a search for 25 gives index 1 and one for 5 gives -1.
std::int32_t CTransducer::FindPingAtOrBefore(const CKVETime& t, std::int32_t from) const
{
    const auto n = static_cast<std::int32_t>(pings.size());
    if (n == 0)
        return -1;
    if (from == -1 || from >= n)
        from = n - 1;
    const double ts = t.TotalSeconds();
    for (std::int32_t i = from; i >= 0; --i)
        if (pings[static_cast<std::size_t>(i)].timeSeconds <= ts)
            return i;
    return -1;
}

// Here -1 starts at the first ping, and a start past the end finds nothing instead of being moved
// into range. For times 10, 20 and 30, a search for 25 gives index 2.
std::int32_t CTransducer::FindPingAtOrAfter(const CKVETime& t, std::int32_t from) const
{
    const auto n = static_cast<std::int32_t>(pings.size());
    if (from == -1)
        from = 0;
    if (n == 0 || from < 0 || from >= n)
        return -1;
    const double ts = t.TotalSeconds();
    for (std::int32_t i = from; i < n; ++i)
        if (pings[static_cast<std::size_t>(i)].timeSeconds >= ts)
            return i;
    return -1;
}

// Gives the bearings between successive positions, newest first, each from the older ping to the
// newer. With start 5, window 3 and valid pings, the points are 5, 4 and 3, and the results are 4
// to 5, then 3 to 4. Fewer valid pings give fewer bearings, and a list shorter than the window
// gives none.
void CTransducer::ComputeCourses(std::vector<double>& out, std::int32_t start,
                                 std::int32_t window) const
{
    out.clear();
    window = std::max(window, 2);
    const auto n = static_cast<std::int32_t>(pings.size());
    if (n < window || start < 0 || start >= n)
        return;
    auto valid = [&](std::int32_t i)
    { return pings[static_cast<std::size_t>(i)].status & CPing::StatusValid; };
    auto pos = [&](std::int32_t i)
    { return pings[static_cast<std::size_t>(i)].GetReferencePosition2(); };
    std::vector<Position> points{pos(start)};
    for (std::int32_t i = start - 1; i >= 0 && static_cast<std::int32_t>(points.size()) < window;
         --i)
        if (valid(i))
            points.push_back(pos(i));
    if (points.size() > 1)
    {
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
            out.push_back(
                BearingDeg(points[k + 1].x, points[k + 1].y, points[k].x, points[k].y, 0.0, false));
        return;
    }
    // Without a valid earlier ping, one bearing from the start ping to the next valid one serves
    // instead; if there is none either, out stays empty.
    for (std::int32_t i = start + 1; i < n; ++i)
        if (valid(i))
        {
            const Position p = pos(i);
            out.push_back(BearingDeg(points[0].x, points[0].y, p.x, p.y, 0.0, false));
            return;
        }
}

// The owner, pingIndex and beamPositions are left out of the comparison.
bool CTransducer::operator==(const CTransducer& o) const
{
    return systemId == o.systemId && transducerId == o.transducerId && nodeId == o.nodeId &&
           vehicleId == o.vehicleId && vehicleNodeId == o.vehicleNodeId &&
           triple[0] == o.triple[0] && triple[1] == o.triple[1] && triple[2] == o.triple[2] &&
           roll == o.roll && pitch == o.pitch && heading == o.heading && auxValue == o.auxValue &&
           pings == o.pings && beamList == o.beamList && beamIds == o.beamIds;
}

} // namespace Kve::YWD2
