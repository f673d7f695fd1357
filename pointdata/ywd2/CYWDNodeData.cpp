/*
 * Stores, reads, moves and interpolates one position record. Positions stay integers, scaled by
 * the resolution bits in status. Shift and the tide methods decode the validated position to
 * metres, change it and encode it again through StoreValidated, which also refreshes those bits.
 * UndoShift works on the integers directly, using the sum that Shift keeps in appliedShift.
 */
#include "pointdata/ywd2/CYWDNodeData.h"

#include "core/IArchive.h"
#include "geometry/Rounding.h"

#include <cmath>

namespace Kve::YWD2
{

namespace
{

void WriteTriple(IArchive& ar, const std::int32_t v[3])
{
    ar.WriteInt32(v[0]).WriteInt32(v[1]).WriteInt32(v[2]);
}

void ReadTriple(IArchive& ar, std::int32_t v[3])
{
    ar.ReadInt32(v[0]);
    ar.ReadInt32(v[1]);
    ar.ReadInt32(v[2]);
}

// Truncates toward zero instead of rounding: -3 and -4 at weight 0.5 give -3.5 and return -3.
std::int32_t Blend(double a, double b, double w)
{
    return static_cast<std::int32_t>(std::trunc(a * (1.0 - w) + b * w));
}

float BlendF(float a, float b, double w)
{
    return static_cast<float>(a * (1.0 - w) + b * w);
}

} // namespace

void CYWDNodeData::serialize_to(IArchive& ar, unsigned version) const
{
    if (version != 0 && version != 3 && version != 4)
        ar.ReportError(7, "YWDNODEDATA");
    // Everything but 3 takes the version 4 layout, so the default request 0 does too.
    const bool v4 = version != 3;
    ar.WriteUInt8(v4 ? 4 : 3);
    ar.WriteDouble(time.TotalSeconds());
    if (v4)
    {
        // The file holds these two in 16 bits while the members have 32: objectId fits from 0 to
        // 65535, and the signed adjustmentId keeps -1 intact.
        ar.WriteUInt16(static_cast<std::uint16_t>(objectId));
        ar.WriteInt16(static_cast<std::int16_t>(adjustmentId));
        ar.WriteInt32(nodeId);
    }
    WriteTriple(ar, rawPosition);
    WriteTriple(ar, validatedPosition);
    WriteTriple(ar, appliedShift);
    ar.WriteInt16(tideCm);
    // The order here is the file's, pitch before roll, not that of the member declarations;
    // serialize_from must read in the same order.
    ar.WriteFloat(heading).WriteFloat(pitch).WriteFloat(roll).WriteFloat(heave);
    if (v4)
        ar.WriteFloat(depthBelowWaterline);
    ar.WriteUInt32(status).WriteUInt32(nodeStatus).WriteInt32(posMode);
    if (v4)
        ar.WriteUInt8(update);
}

void CYWDNodeData::serialize_from(IArchive& ar)
{
    // Older versions do not carry these fields, so they are set first, lest a reused object keep
    // values of the record read before. An absent adjustmentId becomes -1, unlike the 0 of a fresh
    // object.
    posMode = objectId = nodeId = 0;
    depthBelowWaterline = 0;
    update = 0;
    adjustmentId = -1;
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version < 1 || version > 4)
        ar.ReportError(7, "YWD NODE DATA");
    double seconds = 0;
    ar.ReadDouble(seconds);
    time.SetFromTotalSeconds(seconds);
    if (version == 4)
    {
        std::uint16_t object = 0;
        std::int16_t adjustment = 0;
        ar.ReadUInt16(object);
        ar.ReadInt16(adjustment);
        ar.ReadInt32(nodeId);
        objectId = object;
        adjustmentId = adjustment;
    }
    ReadTriple(ar, rawPosition);
    ReadTriple(ar, validatedPosition);
    ReadTriple(ar, appliedShift);
    ar.ReadInt16(tideCm);
    ar.ReadFloat(heading);
    ar.ReadFloat(pitch);
    ar.ReadFloat(roll);
    ar.ReadFloat(heave);
    if (version == 4)
        ar.ReadFloat(depthBelowWaterline);
    ar.ReadUInt32(status);
    if (version >= 2)
        ar.ReadUInt32(nodeStatus);
    if (version >= 3)
        ar.ReadInt32(posMode);
    if (version == 4)
        ar.ReadUInt8(update);
    // The valid bit is derived, not taken from the file. StatusInvalid covers two bits and either
    // one is enough: 0x50000 contains 0x10000, so 0x40000 is cleared and 0x10000 remains, while a
    // status of 0 becomes 0x40000.
    if (status & StatusInvalid)
        status &= ~StatusValid;
    else
        status |= StatusValid;
}

Position CYWDNodeData::GetOffsetPosition(std::int32_t a, std::int32_t b, std::int32_t c) const
{
    return DecodeOffset(a, b, c, Resolution());
}

Position CYWDNodeData::GetPosition(int variant) const
{
    const std::int32_t* v = variant == 1 ? rawPosition : validatedPosition;
    return GetOffsetPosition(v[0], v[1], v[2]);
}

std::string CYWDNodeData::GetStatusText() const
{
    // Compares the whole word, not single bits, so a combination such as 0x30000 falls through to
    // the default text.
    switch (nodeStatus)
    {
    case 0:
        return "Ok";
    case 1:
        return "Bad Data";
    case 0x10000:
        return "Old Data";
    case 0x20000:
        return "No Data";
    case 0x100000:
        return "Bad Geoid";
    case 0x200000:
        return "No Rotation";
    case 0x10000000:
        return "Predicted";
    case 0x20000000:
        return "Too Old";
    default:
        return "Unhandled Status";
    }
}

void CYWDNodeData::StoreValidated(const Position& p)
{
    const std::uint32_t used =
        EncodeOffset(p.x, p.y, p.z, validatedPosition[0], validatedPosition[1],
                     validatedPosition[2], Resolution());
    // The integers mean nothing without the resolution they were encoded in, so the bits returned
    // by EncodeOffset must replace the old ones before GetPosition is called again.
    status = (status & ~ResolutionMask) | used;
}

std::int32_t CYWDNodeData::Shift(double dx, double dy, double dz)
{
    const std::int32_t old[3] = {validatedPosition[0], validatedPosition[1], validatedPosition[2]};
    Position p = GetPosition(2);
    p.x += dx;
    p.y += dy;
    p.z += dz;
    StoreValidated(p);
    // Adds up the change in stored integers, not the metres asked for, so that rounding in the
    // encoding is part of the sum and UndoShift can subtract exactly what was added.
    for (int i = 0; i < 3; ++i)
        appliedShift[i] += validatedPosition[i] - old[i];
    return validatedPosition[2] - old[2];
}

std::int32_t CYWDNodeData::UndoShift()
{
    for (int i = 0; i < 3; ++i)
        validatedPosition[i] -= appliedShift[i];
    // Kept before the zeroing, since it is the return value. With the sum at zero, a second call
    // changes nothing and returns 0.
    const std::int32_t z = appliedShift[2];
    appliedShift[0] = appliedShift[1] = appliedShift[2] = 0;
    return z;
}

void CYWDNodeData::RemoveTide()
{
    // The flag, not tideCm, decides whether a tide is in the height, which makes repeated calls
    // harmless.
    if (!(status & StatusTideApplied))
        return;
    Position p = GetPosition(2);
    const float tide = static_cast<float>(tideCm) * 0.01f;
    p.z -= tide;
    StoreValidated(p);
    status &= ~StatusTideApplied;
    tideCm = 0;
}

std::int32_t CYWDNodeData::ApplyTide(double metres)
{
    // Taking the old tide out first keeps tides from adding up: 1.20 m followed by 1.50 m leaves
    // the height raised by 1.50 m, with tideCm at 150.
    RemoveTide();
    Position p = GetPosition(2);
    p.z += metres;
    StoreValidated(p);
    status |= StatusTideApplied;
    tideCm = static_cast<std::int16_t>(RoundToInt(metres * 100.0));
    return tideCm;
}

void CYWDNodeData::Clear()
{
    *this = CYWDNodeData();
}

CYWDNodeData CYWDNodeData::Interpolate(double t, const CYWDNodeData& a, const CYWDNodeData& b)
{
    const double ta = a.time.TotalSeconds(), tb = b.time.TotalSeconds();
    // Outside the interval the nearer record is returned whole, with its own time, so nothing is
    // extrapolated. Record a has to be the earlier one.
    if (t <= ta)
        return a;
    if (t >= tb)
        return b;
    if (ta == tb)
        return a;
    // With times 10 and 14 and t = 11 the weight is 0.25, so integers 100 and 200 blend to 125.
    const double w = (t - ta) / (tb - ta);
    CYWDNodeData r;
    r.time.SetFromTotalSeconds(t);
    // Identifiers and the mode cannot be blended; they come from the earlier record even when b is
    // nearer in time.
    r.objectId = a.objectId;
    r.adjustmentId = a.adjustmentId;
    r.nodeId = a.nodeId;
    r.posMode = a.posMode;
    for (int i = 0; i < 3; ++i)
    {
        r.rawPosition[i] = Blend(a.rawPosition[i], b.rawPosition[i], w);
        r.validatedPosition[i] = Blend(a.validatedPosition[i], b.validatedPosition[i], w);
        r.appliedShift[i] = Blend(a.appliedShift[i], b.appliedShift[i], w);
    }
    r.tideCm = static_cast<std::int16_t>(Blend(a.tideCm, b.tideCm, w));
    r.heading = BlendF(a.heading, b.heading, w);
    r.roll = BlendF(a.roll, b.roll, w);
    r.pitch = BlendF(a.pitch, b.pitch, w);
    r.heave = BlendF(a.heave, b.heave, w);
    r.depthBelowWaterline = BlendF(a.depthBelowWaterline, b.depthBelowWaterline, w);
    // A bit survives only when both records have it set.
    r.status = a.status & b.status;
    r.nodeStatus = a.nodeStatus & b.nodeStatus;
    r.update = a.update & b.update;
    return r;
}

CYWDNodeData CYWDNodeData::Interpolate(const CKVETime& t, const CYWDNodeData& a,
                                       const CYWDNodeData& b)
{
    return Interpolate(t.TotalSeconds(), a, b);
}

bool CYWDNodeData::operator==(const CYWDNodeData& o) const
{
    // Equality is exact, floats included, so a NaN makes a record unequal even to itself. As
    // status is compared whole, the same place stored in another resolution also counts as
    // different.
    auto same3 = [](const std::int32_t* p, const std::int32_t* q)
    { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; };
    return objectId == o.objectId && adjustmentId == o.adjustmentId && nodeId == o.nodeId &&
           time == o.time && same3(rawPosition, o.rawPosition) &&
           same3(validatedPosition, o.validatedPosition) && same3(appliedShift, o.appliedShift) &&
           tideCm == o.tideCm && update == o.update && nodeStatus == o.nodeStatus &&
           status == o.status && posMode == o.posMode && heading == o.heading && roll == o.roll &&
           pitch == o.pitch && heave == o.heave && depthBelowWaterline == o.depthBelowWaterline;
}

} // namespace Kve::YWD2
