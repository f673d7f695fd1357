/*
 * Turns the raw records of one ping into beams, footprints, angles and attribute values, and
 * converts between stored integers and real positions. LoadFromRaw fills the lists, in which
 * position i means the same beam. A beam's position is the ping's reference, plus the beam origin
 * if there is one, plus the scaled offset; a raw and a validated chain run side by side. While a
 * node is attached, both references are stored relative to it and the getters add it back. Beam
 * ids are resolved through beamIndex, so it has to follow changes to the beam list.
 */
#include "pointdata/ywd2/CPing.h"

#include "core/ByteVectorArchive.h"
#include "geometry/Interpolation.h"
#include "geometry/Rounding.h"
#include "pointdata/ywd2/CYWDNodeData.h"
#include "pointdata/ywd2/SharedFileInfo.h"
#include "pointdata/ywd2/SpareList.h"
#include "pointdata/ywd2/StatusPropagation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kve::YWD2
{

namespace
{

// Resolution value of a height-only beam: StoreBeamOffset then drops x and y and spreads the
// height over two of the three integers.
constexpr std::uint32_t kExtendedBits = 0x1800000;

std::uint32_t BeamResolution(const Beam& b)
{
    return b.status.status & ResolutionMask;
}

Position Plus(Position p, const Position& d)
{
    return {p.x + d.x, p.y + d.y, p.z + d.z};
}

Position Minus(Position p, const Position& d)
{
    return {p.x - d.x, p.y - d.y, p.z - d.z};
}

} // namespace

CPing::CPing(std::shared_ptr<RawPingMemory> memory, bool attachPings)
{
    LoadFromRaw(std::move(memory), attachPings);
}

CPing& CPing::operator=(const CPing& other) = default;

void CPing::Reset()
{
    raw.reset();
    timeSeconds = 0;
    for (int k = 0; k < 3; ++k)
    {
        rawReference[k] = validatedReference[k] = 0;
        appliedShift[k] = 0;
    }
    status = 0;
    tideCm = 0;
    pingId = pingNumber = 0;
    word1 = word2 = 0;
    value1 = zOffset = 0;
    markCount = 0;
    tpuInput = TpuInput{};
    detached = 0;
    recordOffset = 0;
    node = nullptr;
    beams.clear();
    rawFootprints.Clear();
    beamOrigins.clear();
    beamIndex.clear();
    footprintInfo.Clear();
    launchAngles.angles.clear();
    launchAngles.timeSeconds = 0;
    launchAngles.pingId = 0;
    tpu.Clear();
    // Layout and lists are emptied together, because listByIndex holds positions in attributes.
    attributeLayout.Reset();
    attributes.clear();
}

void CPing::LoadFromRaw(std::shared_ptr<RawPingMemory> memory, bool attachPings)
{
    // The decoders of the beam block, the beam origins and the raw
    // footprints overwrite their lists whole: this ping's lists wait for
    // them in the spares.
    LetGoToSpare(beams);
    LetGoToSpare(beamOrigins);
    LetGoToSpare(rawFootprints.footprints);
    Reset();
    // Set after Reset, which would drop it again. The by-value argument keeps the memory alive
    // through Reset even when raw already held it.
    raw = std::move(memory);
    detached = attachPings ? 0 : 1;
    if (!raw)
        return;
    for (const RawRecord& r : raw->records)
    {
        const std::span<const char> bytes = r.Bytes();
        ByteVectorArchive ar(bytes.data(), bytes.size());
        switch (r.header.type)
        {
        case 19:
            recordOffset = raw->records.front().recordOffset;
            serialize_from(ar);
            break;
        case 20:
            rawFootprints.serialize_from(ar);
            break;
        case 21:
            tpu.serialize_from(ar);
            break;
        case 22:
            launchAngles.serialize_from(ar);
            break;
        case 23:
        {
            const Attribute* a =
                raw->fileInfo ? raw->fileInfo->AttributeOfSlot(r.header.slot) : nullptr;
            // Without file info, or with a slot it does not know, the values cannot be assigned to
            // an attribute and the record is skipped.
            if (!a)
                break;
            // Must come first: until the attribute is registered, listByIndex has no usable list
            // number for it.
            EnsureAttribute(*a);
            attributes[static_cast<std::size_t>(
                           attributeLayout.listByIndex[static_cast<std::size_t>(a->index)])]
                .ReadValues(ar, r.header.version);
            break;
        }
        default:
            break;
        }
    }
}

// ---- IPing -----------------------------------------------------------------

std::int32_t CPing::GetFileIndex() const
{
    return raw && raw->fileInfo ? raw->fileInfo->fileIndex : 0;
}

CKVETime CPing::GetTime() const
{
    return CKVETime::FromTotalSeconds(timeSeconds);
}

Position CPing::NodeRaw() const
{
    return node ? node->GetPosition(1) : Position{};
}

Position CPing::NodeValidated() const
{
    return node ? node->GetPosition(2) : Position{};
}

Position CPing::GetReferencePosition1() const
{
    return Plus({rawReference[0], rawReference[1], rawReference[2]}, NodeRaw());
}

Position CPing::GetReferencePosition2() const
{
    return Plus({validatedReference[0], validatedReference[1], validatedReference[2]},
                NodeValidated());
}

Position CPing::GetReferencePosition(int variant) const
{
    return variant == 1 ? GetReferencePosition1() : GetReferencePosition2();
}

static Position OriginOffset(const std::vector<BeamOrigin>& origins, std::int32_t i)
{
    // A missing or too short origin list means no offset, so the beam starts at the ping's
    // reference. Stored values are hundredths: dx = 250 gives 2.5.
    if (origins.empty() || i < 0 || static_cast<std::size_t>(i) >= origins.size())
        return {};
    const BeamOrigin& o = origins[static_cast<std::size_t>(i)];
    return {o.dx * 0.01, o.dy * 0.01, o.dz * 0.01};
}

Position CPing::GetBeamOrigin1(std::int32_t i) const
{
    return Plus(GetReferencePosition1(), OriginOffset(beamOrigins, i));
}

Position CPing::GetBeamOrigin2(std::int32_t i) const
{
    return Plus(GetReferencePosition2(), OriginOffset(beamOrigins, i));
}

Position CPing::GetBeamOriginBelow(std::int32_t i) const
{
    Position p = GetBeamOrigin2(i);
    p.z -= zOffset;
    return p;
}

TpuInputValues CPing::GetTpuInput() const
{
    return {tpuInput.soundVelocity / 100.0, tpuInput.horizontalTpu / 100.0,
            tpuInput.verticalTpu / 100.0,   tpuInput.roll / 10000.0,
            tpuInput.pitch / 10000.0,       tpuInput.heading / 10000.0};
}

// An attached node's tide replaces the ping's own, which AttachNode sets to zero. A stored -123
// gives -1.23.
float CPing::GetTide() const
{
    return static_cast<float>(node ? node->tideCm : tideCm) * 0.01f;
}

Position CPing::GetRawOffset(std::int32_t i) const
{
    const RawFootprint& f = rawFootprints.GetFootprint(static_cast<std::uint32_t>(i));
    return DecodeOffset(f.offset.x, f.offset.y, f.offset.z, ResolutionFromCode(f.offset.code));
}

Position CPing::GetValidatedOffset(std::int32_t i) const
{
    const Beam& b = beams[static_cast<std::size_t>(i)];
    return DecodeOffset(b.offset[0], b.offset[1], b.offset[2], BeamResolution(b));
}

Position CPing::GetRawFootprintPosition(std::int32_t i) const
{
    Position p = GetBeamOrigin1(i);
    const RawFootprint& f = rawFootprints.GetFootprint(static_cast<std::uint32_t>(i));
    const std::int16_t v[3] = {f.offset.x, f.offset.y, f.offset.z};
    AddScaledOffset(p, v, ResolutionFromCode(f.offset.code));
    return p;
}

Position CPing::GetValidatedFootprintPosition(std::int32_t i) const
{
    Position p = GetBeamOrigin2(i);
    const Beam& b = beams[static_cast<std::size_t>(i)];
    AddScaledOffset(p, b.offset, BeamResolution(b));
    return p;
}

double CPing::GetTravelTime(std::int32_t i) const
{
    return rawFootprints.GetFootprint(static_cast<std::uint32_t>(i)).travelTime * 1e-7;
}

float CPing::GetLaunchAzimuth(std::int32_t i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= launchAngles.angles.size())
        return 0.0f;
    // A count of 16384 gives 90 here, and 45 in GetLaunchDepression, whose step is half as large.
    return static_cast<float>(launchAngles.angles[static_cast<std::size_t>(i)].azimuth *
                              0.0054931640625);
}

float CPing::GetLaunchDepression(std::int32_t i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= launchAngles.angles.size())
        return 0.0f;
    return static_cast<float>(launchAngles.angles[static_cast<std::size_t>(i)].depression *
                              0.00274658203125);
}

double CPing::GetMeanDepth(std::int32_t step) const
{
    if (beams.empty())
        return 0.0;
    // A step of 0 would never advance, and a negative one would turn huge in the cast.
    step = std::max(step, 1);
    double sum = 0;
    int n = 0;
    for (std::size_t i = 0; i < beams.size(); i += static_cast<std::size_t>(step), ++n)
        sum += beamOrigins.empty() ? GetValidatedOffset(static_cast<std::int32_t>(i)).z
                                   : GetValidatedFootprintPosition(static_cast<std::int32_t>(i)).z;
    const double mean = sum / n;
    // Without beam origins all beams share one reference, so offsets are averaged and its z is
    // added once: offsets -10 and -12 with a reference of 2 give -9.
    return beamOrigins.empty() ? mean + GetReferencePosition2().z : mean;
}

void CPing::SetBeamStatus(std::int32_t i, const StatusPair& s)
{
    SetStatusPair(beams[static_cast<std::size_t>(i)].status, s.status, s.statusEx);
}

void CPing::ApplyStatusMaskToAll(const StatusMask& mask)
{
    for (Beam& b : beams)
        ApplyStatusMask(mask, b.status);
}

// Packs an offset into the three 16-bit fields and writes the scale it was packed with into the
// status word; updating one without the other would make GetValidatedOffset decode a wrong
// position.
void CPing::StoreBeamOffset(Beam& beam, double dx, double dy, double dz, bool heightOnly)
{
    if (heightOnly)
    {
        // In hundredths, split by 32767: dz = 400 gives h = 40000, stored as 1 and 7233. Division
        // truncates toward zero, so -400 gives -1 and -7233.
        const std::int32_t h = RoundToInt(dz * 100.0);
        beam.status.status = (beam.status.status & ~ResolutionMask) | kExtendedBits;
        beam.offset[0] = 0;
        beam.offset[1] = static_cast<std::int16_t>(h / 32767);
        beam.offset[2] = static_cast<std::int16_t>(h - (h / 32767) * 32767);
        return;
    }
    const std::uint32_t used = EncodeOffset16(dx, dy, dz, beam.offset[0], beam.offset[1],
                                              beam.offset[2], BeamResolution(beam));
    // The encoder gets the present scale but may return another, so the returned one is stored,
    // with the other status bits kept.
    beam.status.status = (beam.status.status & ~ResolutionMask) | used;
}

void CPing::SetBeamPosition(std::int32_t i, double x, double y, double z, bool heightOnly)
{
    const Position p = GetBeamOrigin2(i);
    StoreBeamOffset(beams[static_cast<std::size_t>(i)], x - p.x, y - p.y, z - p.z, heightOnly);
}

void CPing::SetBeamOffset(std::int32_t i, double dx, double dy, double dz, bool heightOnly)
{
    StoreBeamOffset(beams[static_cast<std::size_t>(i)], dx, dy, dz, heightOnly);
}

void CPing::SetRawFootprintPosition(std::int32_t i, double x, double y, double z, bool heightOnly)
{
    // The raw side measures from the raw origin and passes the ping's own resolution bits, not the
    // beam's, as the scale.
    const Position p = GetBeamOrigin1(i);
    RawFootprint& f = rawFootprints.GetFootprint(static_cast<std::uint32_t>(i));
    if (heightOnly)
        f.offset.SetExtendedHeight(RoundToInt((z - p.z) * 100.0));
    else
        f.offset.SetFromPosition(x - p.x, y - p.y, z - p.z, status & ResolutionMask);
}

// ---- time, identity, positions ---------------------------------------------

void CPing::SetTimeSeconds(double seconds)
{
    // Footprint, TPU and angle records carry their own copy of the time; changing timeSeconds
    // alone would leave them behind.
    timeSeconds = seconds;
    rawFootprints.timeSeconds = seconds;
    tpu.timeSeconds = seconds;
    launchAngles.timeSeconds = seconds;
}

void CPing::SetPingId(std::uint32_t id)
{
    pingId = id;
    rawFootprints.pingId = id;
    tpu.pingId = id;
    launchAngles.pingId = static_cast<std::int32_t>(id);
    for (AttributeContainer& a : attributes)
        a.pingId = id;
}

void CPing::SetReferencePosition(int which, double x, double y, double z)
{
    // Callers give an absolute position. The node's part is removed, since the getters add it
    // again: with the node at x = 100, 105 is stored as 5.
    const Position p = Minus({x, y, z}, which == 1 ? NodeRaw() : NodeValidated());
    if (which & 1)
    {
        rawReference[0] = p.x;
        rawReference[1] = p.y;
        rawReference[2] = p.z;
    }
    if (which & 2)
    {
        validatedReference[0] = p.x;
        validatedReference[1] = p.y;
        validatedReference[2] = p.z;
    }
}

bool CPing::GetBeamPosition(int variant, std::int32_t i, Position& out) const
{
    if (i < 0)
        return false;
    // Each variant is checked against its own list, as the two can differ in length. On false, out
    // is left untouched.
    if (variant == 1)
    {
        if (static_cast<std::size_t>(i) >= rawFootprints.footprints.size())
            return false;
        out = GetRawFootprintPosition(i);
        return true;
    }
    if (static_cast<std::size_t>(i) >= beams.size())
        return false;
    out = GetValidatedFootprintPosition(i);
    return true;
}

void CPing::AttachNode(CYWDNodeData* n)
{
    // A second attach would subtract another node from references that are already relative, so
    // the first one stays until DetachNode.
    if (node)
        return;
    node = n;
    if (n)
    {
        // The absolute positions stay the same: x = 105 with the node at 100 becomes 5, and the
        // getters return 105 again. Just the pointer is kept, so the node must stay alive until
        // DetachNode or Reset.
        const Position r = n->GetPosition(1), v = n->GetPosition(2);
        rawReference[0] -= r.x;
        rawReference[1] -= r.y;
        rawReference[2] -= r.z;
        validatedReference[0] -= v.x;
        validatedReference[1] -= v.y;
        validatedReference[2] -= v.z;
    }
    tideCm = 0;
}

void CPing::DetachNode()
{
    if (!node)
        return;
    const Position r = node->GetPosition(1), v = node->GetPosition(2);
    rawReference[0] += r.x;
    rawReference[1] += r.y;
    rawReference[2] += r.z;
    validatedReference[0] += v.x;
    validatedReference[1] += v.y;
    validatedReference[2] += v.z;
    // GetTide falls back to this field once the node is gone. Rounding matters: 29 times 0.01f
    // times 100 comes out slightly below 29, and a plain cast would store 28.
    tideCm =
        static_cast<std::int16_t>(RoundToInt(static_cast<float>(node->tideCm) * 0.01f * 100.0));
    node = nullptr;
}

void CPing::ApplyNodeStatus()
{
    if (!node)
        return;
    status |= node->status & 0xb0000;
    PropagateStatus();
}

void CPing::ShiftValidated(double dx, double dy, double dz)
{
    std::int32_t a, b, c;
    // The shift is first turned into integers, and their decoded value is what moves the
    // reference, so the movement matches the counts added to appliedShift.
    const std::uint32_t used = EncodeOffset(dx, dy, dz, a, b, c, status & ResolutionMask);
    status = (status & ~ResolutionMask) | used;
    appliedShift[0] += a;
    appliedShift[1] += b;
    appliedShift[2] += c;
    const Position d = DecodeOffset(a, b, c, used);
    validatedReference[0] += d.x;
    validatedReference[1] += d.y;
    validatedReference[2] += d.z;
}

void CPing::UndoShift()
{
    const Position d =
        DecodeOffset(appliedShift[0], appliedShift[1], appliedShift[2], status & ResolutionMask);
    validatedReference[0] -= d.x;
    validatedReference[1] -= d.y;
    validatedReference[2] -= d.z;
    ClearShift();
}

// ---- beams -----------------------------------------------------------------

void CPing::ResizeBeams(std::size_t n)
{
    // Grows or cuts lists that run parallel to beams; attribute values are raw bytes, so 3 beams
    // of a 4-byte value need 12. beamIndex is not touched here.
    beams.resize(n);
    rawFootprints.Resize(n);
    tpu.horizontal.resize(n);
    tpu.vertical.resize(n);
    launchAngles.angles.resize(n);
    for (AttributeContainer& a : attributes)
        a.values.resize(n * a.ValueSize());
}

void CPing::AppendBeam(const Beam& beam, const RawFootprint& rawFootprint)
{
    // The caller must enter the beam in beamIndex, as MergeBeamsFrom does, or lookups by id will
    // not find it.
    beams.push_back(beam);
    rawFootprints.Append(rawFootprint);
}

void CPing::RemoveBeam(std::int32_t i)
{
    if (i < 0)
        return;
    const auto k = static_cast<std::size_t>(i);
    auto eraseAt = [k](auto& v)
    {
        // Some lists may be shorter than beams or empty, and those have nothing to erase at k.
        if (k < v.size())
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(k));
    };
    eraseAt(beams);
    eraseAt(rawFootprints.footprints);
    eraseAt(beamOrigins);
    eraseAt(tpu.horizontal);
    eraseAt(tpu.vertical);
    eraseAt(launchAngles.angles);
    for (AttributeContainer& a : attributes)
    {
        const std::size_t size = a.ValueSize();
        // Values are packed without gaps: beam 2 of a 4-byte attribute occupies bytes 8 to 11. A
        // list that ends earlier throws, as the erase would run past its end.
        if (a.values.size() < (k + 1) * size)
            throw std::out_of_range("attribute values of a ping do not cover the removed beam");
        a.values.erase(a.values.begin() + static_cast<std::ptrdiff_t>(k * size),
                       a.values.begin() + static_cast<std::ptrdiff_t>((k + 1) * size));
    }
    // Beams after the removed one have moved down by one, so their indexed positions are stale.
    RebuildBeamIndex();
}

bool CPing::RemoveBeamById(std::uint16_t id)
{
    const std::int32_t i = IndexOfBeam(id);
    if (i < 0)
        return false;
    RemoveBeam(i);
    return true;
}

void CPing::RebuildBeamIndex()
{
    beamIndex.Assign(beams);
}

std::int32_t CPing::ValidBeamCount() const
{
    return static_cast<std::int32_t>(std::count_if(
        beams.begin(), beams.end(), [](const Beam& b) { return b.status.status & StatusValid; }));
}

std::int32_t CPing::IndexOfBeam(std::uint16_t id) const
{
    const std::int32_t i = beamIndex.Find(id);
    // The index can lag behind a shortened beam list; a position past the end counts as not found
    // instead of being used.
    return i < 0 || static_cast<std::size_t>(i) >= beams.size() ? -1 : i;
}

std::int64_t CPing::GetBeamStatusById(std::uint16_t id) const
{
    const std::int32_t i = IndexOfBeam(id);
    return i < 0 ? -1 : beams[static_cast<std::size_t>(i)].status.status;
}

std::int64_t CPing::GetBeamStatusExById(std::uint16_t id) const
{
    const std::int32_t i = IndexOfBeam(id);
    return i < 0 ? -1 : beams[static_cast<std::size_t>(i)].status.statusEx;
}

bool CPing::SetBeamStatusById(std::uint16_t id, std::uint32_t s)
{
    const std::int32_t i = IndexOfBeam(id);
    // For an unknown id the right side never runs, so beams is not indexed with -1; otherwise the
    // comma runs the setter and yields true. The other setters by id use the same form.
    return i >= 0 && (SetStatus(beams[static_cast<std::size_t>(i)].status, s), true);
}

bool CPing::SetBeamStatusExById(std::uint16_t id, std::uint32_t x)
{
    const std::int32_t i = IndexOfBeam(id);
    return i >= 0 && (SetStatusEx(beams[static_cast<std::size_t>(i)].status, x), true);
}

std::int32_t CPing::GetBeamQualityById(std::uint16_t id) const
{
    const std::int32_t i = IndexOfBeam(id);
    return i < 0 ? -1 : beams[static_cast<std::size_t>(i)].quality;
}

bool CPing::SetBeamQualityById(std::uint16_t id, std::uint8_t q)
{
    const std::int32_t i = IndexOfBeam(id);
    return i >= 0 && (beams[static_cast<std::size_t>(i)].quality = q, true);
}

double CPing::GetBeamIntensityById(std::uint16_t id) const
{
    const std::int32_t i = IndexOfBeam(id);
    return i < 0 ? -1.0 : beams[static_cast<std::size_t>(i)].intensity;
}

bool CPing::SetBeamIntensityById(std::uint16_t id, float v)
{
    const std::int32_t i = IndexOfBeam(id);
    return i >= 0 && (beams[static_cast<std::size_t>(i)].intensity = v, true);
}

bool CPing::GetRawFootprintPositionById(std::uint16_t id, Position& out) const
{
    const std::int32_t i = IndexOfBeam(id);
    return i >= 0 && (out = GetRawFootprintPosition(i), true);
}

bool CPing::GetValidatedFootprintPositionById(std::uint16_t id, Position& out) const
{
    const std::int32_t i = IndexOfBeam(id);
    return i >= 0 && (out = GetValidatedFootprintPosition(i), true);
}

bool CPing::SetBeamPositionById(std::uint16_t id, double x, double y, double z, bool heightOnly)
{
    const std::int32_t i = IndexOfBeam(id);
    return i >= 0 && (SetBeamPosition(i, x, y, z, heightOnly), true);
}

void CPing::FindOuterBeams(std::int32_t& first, std::int32_t& last) const
{
    first = last = -1;
    const auto origins = beamOrigins.size();
    // With 1 to 49 origins the ends of the list are taken as they stand, up to the shorter of the
    // two lists: 40 beams and 30 origins give 0 and 29.
    if (origins >= 1 && origins <= 49)
    {
        first = 0;
        last = static_cast<std::int32_t>(std::min(beams.size(), origins)) - 1;
        return;
    }
    Position lo, hi;
    for (std::size_t i = 0; i < beams.size(); ++i)
    {
        const Position p = GetValidatedOffset(static_cast<std::int32_t>(i));
        // Otherwise the extremes in x decide, with y breaking ties: offsets (-5, 0), (3, 1), (3,
        // 2) give first 0 and last 2. Equal points keep the earlier index.
        if (first < 0 || p.x < lo.x || (p.x == lo.x && p.y < lo.y))
        {
            first = static_cast<std::int32_t>(i);
            lo = p;
        }
        if (last < 0 || p.x > hi.x || (p.x == hi.x && p.y > hi.y))
        {
            last = static_cast<std::int32_t>(i);
            hi = p;
        }
    }
}

bool CPing::GetOuterBeams(Position& firstPos, Position& lastPos, std::uint32_t* firstStatus,
                          std::uint32_t* lastStatus) const
{
    // On false the outputs are left as they were. FindOuterBeams ignores beam status, so the
    // caller gets it through the two optional pointers.
    if (beams.empty() || !(status & StatusValid))
        return false;
    std::int32_t first, last;
    FindOuterBeams(first, last);
    if (first < 0 || last < 0)
        return false;
    firstPos = GetValidatedFootprintPosition(first);
    lastPos = GetValidatedFootprintPosition(last);
    if (firstStatus)
        *firstStatus = beams[static_cast<std::size_t>(first)].status.status;
    if (lastStatus)
        *lastStatus = beams[static_cast<std::size_t>(last)].status.status;
    return true;
}

// Picks the beam whose offset has the smallest horizontal distance and returns its negated z:
// reference 2 and offset -12 give 10. Returns 0 when no beam qualifies.
double CPing::GetNadirDepth(bool validated) const
{
    bool found = false;
    double best = 0;
    Position nadir;
    for (std::size_t i = 0; i < beams.size(); ++i)
    {
        if (validated && !(beams[i].status.status & StatusValid))
            continue;
        const auto k = static_cast<std::int32_t>(i);
        const Position p = validated ? GetValidatedOffset(k) : GetRawOffset(k);
        // An all-zero offset would win with distance 0 and hide the other beams.
        if (p.x == 0 && p.y == 0 && p.z == 0)
            continue;
        const double d = p.x * p.x + p.y * p.y;
        if (!found || d < best)
        {
            found = true;
            best = d;
            nadir = p;
        }
    }
    if (!found)
        return 0.0;
    const double ref = validated ? GetReferencePosition2().z : GetReferencePosition1().z;
    return -(ref + nadir.z);
}

Position CPing::GetValidatedMinusRaw(std::int32_t i) const
{
    return Minus(GetValidatedOffset(i), GetRawOffset(i));
}

// ---- status ----------------------------------------------------------------

void CPing::PropagateStatus()
{
    // Runs first because the rule object below is built from the resulting ping status.
    ApplyValidBitRule(status);
    const StatusPropagation rule(status);
    for (Beam& b : beams)
        rule.ApplyTo(b.status);
}

void CPing::MarkBeams()
{
    status |= StatusMarked;
    for (Beam& b : beams)
    {
        b.status.status |= StatusMarked;
        ++markCount;
    }
}

void CPing::UnmarkBeams()
{
    status &= ~StatusMarked;
    for (Beam& b : beams)
    {
        b.status.status &= ~StatusMarked;
        if (markCount > 0)
            --markCount;
    }
}

void CPing::FlagBeams()
{
    status |= StatusFlagged;
    for (Beam& b : beams)
        b.status.status |= StatusFlagged;
}

void CPing::UnflagBeams()
{
    status &= ~StatusFlagged;
    for (Beam& b : beams)
        b.status.status &= ~StatusFlagged;
}

// ---- combining -------------------------------------------------------------

void CPing::InterpolateFrom(const CPing& a, const CPing& b, double t1, double t2, double t)
{
    Assign(a);
    auto lerp = [&](double ya, double yb) { return InterpolateLinear(t1, t2, ya, yb, t, true); };
    SetTimeSeconds(lerp(a.timeSeconds, b.timeSeconds));
    const Position pa = a.GetReferencePosition2(), pb = b.GetReferencePosition2();
    const Position p{lerp(pa.x, pb.x), lerp(pa.y, pb.y), lerp(pa.z, pb.z)};
    // Both references are derived from the interpolated validated position; just the node parts
    // differ, so the raw and the validated absolute position both come out as p.
    const Position v = Minus(p, NodeValidated()), r = Minus(p, NodeRaw());
    validatedReference[0] = v.x;
    validatedReference[1] = v.y;
    validatedReference[2] = v.z;
    rawReference[0] = r.x;
    rawReference[1] = r.y;
    rawReference[2] = r.z;
    tideCm = static_cast<std::int16_t>(RoundToInt(lerp(a.GetTide(), b.GetTide()) * 100.0));
    std::vector<Beam> kept;
    std::vector<RawFootprint> keptRaw;
    for (const Beam& ba : a.beams)
    {
        const std::int32_t j = b.IndexOfBeam(ba.beamId);
        // Status words must match fully, which includes the resolution bits: the stored integers
        // are interpolated directly and would mix scales otherwise. Beams missing in b are
        // dropped.
        if (j < 0 || b.beams[static_cast<std::size_t>(j)].status.status != ba.status.status)
            continue;
        const Beam& bb = b.beams[static_cast<std::size_t>(j)];
        Beam n;
        n.beamId = ba.beamId;
        SetStatusPair(n.status, ba.status.status, 0);
        // Halfway between 10 and 13, 11.5 is cut to 11; -11.5 becomes -11.
        for (int k = 0; k < 3; ++k)
            n.offset[k] = static_cast<std::int16_t>(std::trunc(lerp(ba.offset[k], bb.offset[k])));
        RawFootprint f;
        f.offset.Set(n.offset, BeamResolution(n));
        kept.push_back(n);
        keptRaw.push_back(f);
    }
    beams = std::move(kept);
    rawFootprints.footprints = std::move(keptRaw);
    RebuildBeamIndex();
}

// ---- attribute values ------------------------------------------------------

bool CPing::EnsureAttribute(const Attribute& a)
{
    // listByIndex must give this list's place in attributes, so a list is appended only when
    // Register accepts the attribute.
    if (!attributeLayout.Register(a))
        return false;
    AttributeContainer list;
    list.attribute = &a;
    list.pingId = pingId;
    list.values.assign(beams.size() * list.ValueSize(), 0);
    attributes.push_back(std::move(list));
    return true;
}

AttributeContainer* CPing::AttributeList(std::int32_t k)
{
    if (k < 0 || k >= AttributeCount)
        return nullptr;
    const std::int32_t at = attributeLayout.listByIndex[static_cast<std::size_t>(k)];
    return at < 0 ? nullptr : &attributes[static_cast<std::size_t>(at)];
}

// Leaves raw memory, record offset, TPU lists, launch angles and attributes out of the comparison.
// References are compared after rounding to 6 decimals, since attaching and detaching a node
// subtracts and adds doubles and can leave tiny residues; the other ping fields must match
// exactly.
bool CPing::operator==(const CPing& o) const
{
    auto same6 = [](const double* p, const double* q)
    {
        for (int k = 0; k < 3; ++k)
            if (RoundToDecimalsStrict(p[k], 6) != RoundToDecimalsStrict(q[k], 6))
                return false;
        return true;
    };
    if (!same6(rawReference, o.rawReference) || !same6(validatedReference, o.validatedReference))
        return false;
    if (timeSeconds != o.timeSeconds || appliedShift[0] != o.appliedShift[0] ||
        appliedShift[1] != o.appliedShift[1] || appliedShift[2] != o.appliedShift[2] ||
        status != o.status || pingId != o.pingId || pingNumber != o.pingNumber ||
        word1 != o.word1 || word2 != o.word2 || value1 != o.value1 || zOffset != o.zOffset ||
        tideCm != o.tideCm || markCount != o.markCount || !(tpuInput == o.tpuInput))
        return false;
    if (beams != o.beams || rawFootprints != o.rawFootprints || beamOrigins != o.beamOrigins ||
        beamIndex != o.beamIndex || footprintInfo != o.footprintInfo)
        return false;
    // An attached ping never equals a detached one, even at the same absolute position; two
    // attached ones compare their nodes by value.
    if ((node == nullptr) != (o.node == nullptr))
        return false;
    return !node || *node == *o.node;
}

} // namespace Kve::YWD2

namespace Kve::YWD2
{

// Moves other's beams into this ping's frame and takes them over. The offsets in other are
// rewritten in place, so afterwards they are relative to this ping's references, not its own.
void CPing::MergeBeamsFrom(CPing& other, bool copyTime)
{
    // Raw and validated data are merged in pairs, so a ping without raw footprints on either side
    // ends the merge before anything changes.
    if (rawFootprints.footprints.empty() || other.rawFootprints.footprints.empty())
        return;
    if (copyTime)
        SetTimeSeconds(other.timeSeconds);
    // Distance between the two pings: with references at 110 and 100, an offset of 3 from other's
    // origin becomes 13 here. Taken once up front, as the loop leaves both references alone.
    const Position dr = Minus(other.GetReferencePosition1(), GetReferencePosition1());
    const Position dv = Minus(other.GetReferencePosition2(), GetReferencePosition2());
    for (std::size_t i = 0; i < other.beams.size(); ++i)
    {
        const auto k = static_cast<std::int32_t>(i);
        const Position ro =
            Plus(Minus(other.GetRawFootprintPosition(k), other.GetBeamOrigin1(k)), dr);
        const Position vo =
            Plus(Minus(other.GetValidatedFootprintPosition(k), other.GetBeamOrigin2(k)), dv);
        Beam& beam = other.beams[i];
        RawFootprint& raw = other.rawFootprints.GetFootprint(static_cast<std::uint32_t>(i));
        // A height-only beam carries no x and y, so it is packed again as a height alone.
        if (BeamResolution(beam) == kExtendedBits)
        {
            raw.offset.SetExtendedHeight(RoundToInt(ro.z * 100.0));
            other.StoreBeamOffset(beam, 0, 0, vo.z, true);
        }
        else
        {
            raw.offset.SetFromPosition(ro.x, ro.y, ro.z, other.status & ResolutionMask);
            other.StoreBeamOffset(beam, vo.x, vo.y, vo.z, false);
        }
        // Copies: appending to this ping may move other's beams when both are one.
        const Beam b = beam;
        const RawFootprint r = raw;
        // A beam of the same id is overwritten in place, unless its status has all bits set; then
        // the new one is appended and the index is pointed at it.
        const std::int32_t at = IndexOfBeam(b.beamId);
        if (at >= 0 && beams[static_cast<std::size_t>(at)].status.status != 0xFFFFFFFFu)
        {
            beams[static_cast<std::size_t>(at)] = b;
            rawFootprints.GetFootprint(static_cast<std::uint32_t>(at)) = r;
        }
        else
        {
            AppendBeam(b, r);
            beamIndex.Set(b.beamId, static_cast<std::uint16_t>(beams.size() - 1));
        }
    }
    if (&other != this)
        footprintInfo = other.footprintInfo;
}

} // namespace Kve::YWD2
