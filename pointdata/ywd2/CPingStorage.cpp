// Stored forms of the validated ping record.
//
// Versions 1-5 after the version byte and the time:
// | version | layout                                                        |
// |---------|---------------------------------------------------------------|
// | 5       | int32[3] raw ref, int32[3] validated ref (status resolution), |
// |         | appliedShift, tideCm, status, pingId, word1, word2, value1,   |
// |         | zOffset, int32 n [, Count16 n, n origins], footprint info,    |
// |         | TpuInput, int32 m, m legacy footprint records                 |
// | 4       | int32[3] x 2 refs, appliedShift, tideCm, status, pingId,      |
// |         | TpuInput, int32 m, m legacy footprint records                 |
// | 3       | as 4 without TpuInput                                         |
// | 2       | as 3 without pingId                                           |
// | 1       | as 2 without appliedShift                                     |
//
// Legacy footprint record: u8 version (1-4), int16 beamId, int16[3] raw
// offset, int16[3] validated offset, u32 status; u8 quality (2+); int16 beam
// angle, tilt angle, roll and u32 travel time (4).

#include "pointdata/ywd2/CPing.h"

#include "core/ByteVectorArchive.h"
#include "core/CountedStrings.h"
#include "core/IArchive.h"
#include "core/LittleEndian.h"
#include "pointdata/ywd2/BeamBlock.h"
#include "pointdata/ywd2/ReadCounted.h"
#include "pointdata/ywd2/StatusPropagation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kve::YWD2
{

namespace
{

// Sixteen bytes in all, one 32-bit field and six 16-bit ones. ReadTpuInput picks them out at
// offsets 0, 4, 6, 8, 10, 12 and 14, so a field added or moved here has to change in both of its
// paths.
void WriteTpuInput(IArchive& ar, const TpuInput& t)
{
    ar.WriteUInt32(t.soundVelocity).WriteUInt16(t.horizontalTpu).WriteUInt16(t.verticalTpu);
    ar.WriteInt16(t.roll).WriteInt16(t.pitch).WriteUInt16(t.heading).WriteUInt16(t.extra);
}

void ReadTpuInput(IArchive& ar, TpuInput& t)
{
    // With the payload in memory the record is taken in one step. A null result falls through to
    // the field reads below, which take the same 16 bytes in the same order.
    if (const char* p = ConsumeWhole(InMemory(ar), 16))
    {
        t.soundVelocity = GetLE<std::uint32_t>(p, 0);
        t.horizontalTpu = GetLE<std::uint16_t>(p, 4);
        t.verticalTpu = GetLE<std::uint16_t>(p, 6);
        t.roll = GetLE<std::int16_t>(p, 8);
        t.pitch = GetLE<std::int16_t>(p, 10);
        t.heading = GetLE<std::uint16_t>(p, 12);
        t.extra = GetLE<std::uint16_t>(p, 14);
        return;
    }
    ar.ReadUInt32(t.soundVelocity);
    ar.ReadUInt16(t.horizontalTpu);
    ar.ReadUInt16(t.verticalTpu);
    ar.ReadInt16(t.roll);
    ar.ReadInt16(t.pitch);
    ar.ReadUInt16(t.heading);
    ar.ReadUInt16(t.extra);
}

// An origin takes 10 bytes. ParseOrigin reads it back at the same offsets, and the literal 10 that
// serialize_from passes to the list readers is this size.
void WriteOrigin(IArchive& ar, const BeamOrigin& o)
{
    ar.WriteInt16(o.dx).WriteInt16(o.dy).WriteInt16(o.dz).WriteInt16(o.extra).WriteUInt16(
        o.heading);
}

void ParseOrigin(const char* p, BeamOrigin& o)
{
    o.dx = GetLE<std::int16_t>(p, 0);
    o.dy = GetLE<std::int16_t>(p, 2);
    o.dz = GetLE<std::int16_t>(p, 4);
    o.extra = GetLE<std::int16_t>(p, 6);
    o.heading = GetLE<std::uint16_t>(p, 8);
}

void ReadIntTriple(IArchive& ar, std::int32_t v[3])
{
    ar.ReadInt32(v[0]);
    ar.ReadInt32(v[1]);
    ar.ReadInt32(v[2]);
}

// The scale of the three integers lies in the resolution bits of the ping status, so the status
// has to be read before this can be called.
void SetFromInts(double out[3], const std::int32_t v[3], std::uint32_t resolution)
{
    const Position p = DecodeOffset(v[0], v[1], v[2], resolution);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

} // namespace

// Versions 0 and 7 both produce the current form, 7. Version 5 produces the older layout, and
// other numbers are reported as an error.
void CPing::serialize_to(IArchive& ar, unsigned version) const
{
    if (version != 0 && version != 7 && version != 5)
        ar.ReportError(7, "YWD PING");
    if (version == 5)
    {
        // Both references share the status resolution: encode the one that
        // needs the coarser resolution last and redo the other with it.
        std::int32_t r[3], v[3];
        // The resolution now in the status is the starting point, and the validated reference then
        // starts from what the raw one needed. When both return the same value the raw integers
        // stand and the second pass is skipped.
        std::uint32_t res = EncodeOffset(rawReference[0], rawReference[1], rawReference[2], r[0],
                                         r[1], r[2], status & ResolutionMask);
        const std::uint32_t resV = EncodeOffset(validatedReference[0], validatedReference[1],
                                                validatedReference[2], v[0], v[1], v[2], res);
        if (resV != res)
            res = EncodeOffset(rawReference[0], rawReference[1], rawReference[2], r[0], r[1], r[2],
                               resV);
        ar.WriteUInt8(5).WriteDouble(timeSeconds);
        for (std::int32_t x : r)
            ar.WriteInt32(x);
        for (std::int32_t x : v)
            ar.WriteInt32(x);
        ar.WriteInt32(appliedShift[0]).WriteInt32(appliedShift[1]).WriteInt32(appliedShift[2]);
        // The stored status carries the resolution the six integers were encoded with, which may
        // differ from the one in memory; the reader scales both references by these bits.
        // pingNumber has no place in this form, and reading it back sets pingNumber to pingId.
        ar.WriteInt16(tideCm).WriteUInt32((status & ~ResolutionMask) | res).WriteUInt32(pingId);
        ar.WriteUInt16(word1).WriteUInt16(word2).WriteFloat(value1).WriteFloat(zOffset);
        ar.WriteInt32(static_cast<std::int32_t>(beamOrigins.size()));
        // The reader looks for the second count only when the first is above zero, so writing it
        // for an empty list would shift everything that follows.
        if (!beamOrigins.empty())
        {
            WriteCount16(ar, static_cast<std::uint32_t>(beamOrigins.size()));
            for (const BeamOrigin& o : beamOrigins)
                WriteOrigin(ar, o);
        }
        footprintInfo.serialize_to(ar, 0);
        WriteTpuInput(ar, tpuInput);
        WriteLegacyFootprints(ar);
        return;
    }
    // From the references to the origin count, order and widths have to match both the fixed
    // offsets of ReadFixedPartInPlace and the field reads in serialize_from. The status goes out
    // unchanged here, as references stored as doubles need no scale.
    ar.WriteUInt8(7).WriteDouble(timeSeconds);
    for (double d : rawReference)
        ar.WriteDouble(d);
    for (double d : validatedReference)
        ar.WriteDouble(d);
    ar.WriteInt32(appliedShift[0]).WriteInt32(appliedShift[1]).WriteInt32(appliedShift[2]);
    ar.WriteInt16(tideCm).WriteUInt32(status).WriteUInt32(pingId).WriteUInt32(pingNumber);
    ar.WriteUInt16(word1).WriteUInt16(word2).WriteFloat(value1).WriteFloat(zOffset);
    ar.WriteInt32(static_cast<std::int32_t>(beamOrigins.size()));
    for (const BeamOrigin& o : beamOrigins)
        WriteOrigin(ar, o);
    footprintInfo.serialize_to(ar, 0);
    WriteTpuInput(ar, tpuInput);
    WriteBeamBlock(ar);
}

// The block is stored in columns: 16-byte entries, then a flag with one quality byte per beam,
// then a flag with the intensities. Both flags are written even when their column is left out.
void CPing::WriteBeamBlock(IArchive& ar) const
{
    ar.WriteInt32(static_cast<std::int32_t>(beams.size()));
    for (const Beam& b : beams)
    {
        ar.WriteUInt16(b.beamId)
            .WriteInt16(b.offset[0])
            .WriteInt16(b.offset[1])
            .WriteInt16(b.offset[2]);
        ar.WriteUInt32(b.status.status).WriteUInt32(b.status.statusEx);
    }
    // One non-zero quality brings in the column for all beams, because the reader takes as many
    // bytes as there are entries.
    const bool anyQuality =
        std::any_of(beams.begin(), beams.end(), [](const Beam& b) { return b.quality != 0; });
    ar.WriteUInt8(anyQuality ? 1 : 0);
    if (anyQuality)
        for (const Beam& b : beams)
            ar.WriteUInt8(b.quality);
    // hi starts at -max because numeric_limits<float>::min() is the smallest positive normal
    // value, which would give a wrong maximum for a list of negative intensities.
    float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    for (const Beam& b : beams)
    {
        lo = std::min(lo, b.intensity);
        hi = std::max(hi, b.intensity);
    }
    if (lo == 0.0f && hi == 0.0f)
    {
        ar.WriteUInt8(0);
        return;
    }
    // With no beams this gives min FLT_MAX and scale 65535 / -inf = -0, as
    // files have always held.
    const float scale = hi == lo ? 0.0f : 65535.0f / (hi - lo);
    ar.WriteUInt8(1).WriteFloat(lo).WriteFloat(scale);
    // The range lo to hi is spread over 0 to 65535 and rounded to the nearest step. With
    // intensities from 10 to 20 the scale is 6553.5, so 10 gives 0, 15 gives 32767.5 + 0.5 =
    // 32768, and 20 gives 65535. If all are equal and not 0, the scale is 0, each stored value is
    // 0 and lo alone carries the intensity.
    for (const Beam& b : beams)
        ar.WriteUInt16(static_cast<std::uint16_t>(std::trunc((b.intensity - lo) * scale + 0.5f)));
}

// Returns true when the beam index and the status propagation were handled together with the
// decoding, and false when they are left to FinishRead.
bool CPing::ReadBeamBlock(IArchive& ar, bool withStatusEx)
{
    std::int32_t m = 0;
    ar.ReadInt32(m);
    auto* direct = InMemory(ar);
    // A detached ping gets neither index nor propagation in FinishRead, so it must not take the
    // path that does both while decoding. A negative count is left to ReadFixedRecords.
    if (!direct || m < 0 || detached)
    {
        ReadBeamBlockApart(ar, m, withStatusEx);
        return false;
    }
    BeamBlockBytes block;
    block.count = static_cast<std::size_t>(m);
    // Version 6 entries lack the 4 bytes of statusEx, so 100 beams take 1200 bytes there and 1600
    // in version 7.
    const std::size_t entrySize = withStatusEx ? 16 : 12;
    try
    {
        block.entries = direct->Consume(block.count * entrySize);
    }
    catch (...)
    {
        // Without its entries the block yields no beams, so the earlier ones are dropped instead
        // of staying beside the ping fields already read.
        beams.clear();
        throw;
    }
    try
    {
        std::uint8_t flag = 0;
        ar.ReadUInt8(flag);
        // The columns are only located here, and decoding waits until the last one has been taken.
        // A quality pointer left null means there is no such column, which the catch below tests.
        if (flag)
            block.quality = direct->Consume(block.count);
        ar.ReadUInt8(flag);
        if (flag)
        {
            ar.ReadFloat(block.lo);
            ar.ReadFloat(block.scale);
            block.intensity = direct->Consume(block.count * 2);
        }
    }
    catch (...)
    {
        // Left as the reads one after the other leave a damaged block.
        beams.resize(block.count);
        // The entries were consumed before the failure, so each beam can be decoded, with its
        // quality if those bytes were reached. The index is not rebuilt, and the exception goes on
        // to the caller.
        for (std::size_t i = 0; i < block.count; ++i)
        {
            beams[i] = ParseBeamEntry(block.entries + i * entrySize, withStatusEx);
            if (block.quality)
                beams[i].quality = static_cast<std::uint8_t>(block.quality[i]);
        }
        throw;
    }
    // The beams need the ping status as it stands after the valid-bit rule, so the rule runs on a
    // copy first. FinishRead applies it to the member itself.
    std::uint32_t pingStatus = status;
    ApplyValidBitRule(pingStatus);
    DecodeBeamBlock(block, withStatusEx, StatusPropagation(pingStatus), beams, beamIndex);
    return true;
}

// Reads the same columns one after the other, filling the beams as it goes. It does not touch the
// beam index or propagate the status.
void CPing::ReadBeamBlockApart(IArchive& ar, std::int32_t m, bool withStatusEx)
{
    ReadFixedRecords(
        ar, m, withStatusEx ? 16 : 12, beams,
        [withStatusEx](const char* p, Beam& b) { b = ParseBeamEntry(p, withStatusEx); },
        "YWD PING");
    std::uint8_t flag = 0;
    ar.ReadUInt8(flag);
    // The beams are there, so buffers of one and two bytes per beam are no
    // larger than what the record already delivered.
    thread_local std::vector<char> scratch;
    if (flag)
    {
        // These bytes have to reach the beams at once, because the intensity read below is given
        // the same scratch buffer and may overwrite them.
        const char* bytes = ReadBlock(ar, beams.size(), scratch);
        for (std::size_t i = 0; i < beams.size(); ++i)
            beams[i].quality = static_cast<std::uint8_t>(bytes[i]);
    }
    ar.ReadUInt8(flag);
    if (!flag)
        return;
    BeamBlockBytes block;
    ar.ReadFloat(block.lo);
    ar.ReadFloat(block.scale);
    block.count = beams.size();
    block.intensity = ReadBlock(ar, beams.size() * 2, scratch);
    const float* intensities = DecodeIntensities(block);
    for (std::size_t i = 0; i < beams.size(); ++i)
        beams[i].intensity = intensities[i];
}

// Joins beams and raw footprints by index into one 30-byte record per beam. A beam without a raw
// footprint gets the defaultFootprint that GetFootprint returns, and raw footprints past the last
// beam are not written. Intensity and statusEx have no place in this form.
void CPing::WriteLegacyFootprints(IArchive& ar) const
{
    ar.WriteInt32(static_cast<std::int32_t>(beams.size()));
    for (std::size_t i = 0; i < beams.size(); ++i)
    {
        const Beam& b = beams[i];
        const RawFootprint& f = rawFootprints.GetFootprint(static_cast<std::uint32_t>(i));
        ar.WriteUInt8(4).WriteUInt16(b.beamId);
        ar.WriteInt16(f.offset.x).WriteInt16(f.offset.y).WriteInt16(f.offset.z);
        ar.WriteInt16(b.offset[0]).WriteInt16(b.offset[1]).WriteInt16(b.offset[2]);
        ar.WriteUInt32(b.status.status).WriteUInt8(b.quality);
        ar.WriteInt16(f.beamAngle)
            .WriteInt16(f.tiltAngle)
            .WriteInt16(f.roll)
            .WriteUInt32(f.travelTime);
    }
}

// Splits each record into a beam and a raw footprint. Both lists are built aside and moved in at
// the end, so an exception midway leaves the members as they were, and afterwards index i means
// the same beam in both.
void CPing::ReadLegacyFootprints(IArchive& ar, std::int32_t m)
{
    if (m < 0)
        ar.ReportError(7, "YWD PING");
    // Grow with the records really read: m comes from the file.
    std::vector<Beam> readBeams;
    std::vector<RawFootprint> readRaw;
    for (std::int32_t i = 0; i < m; ++i)
    {
        // A beam already at this index is the starting point, so what the record lacks, such as
        // the intensity, or the quality in version 1, keeps its earlier value.
        Beam b = static_cast<std::size_t>(i) < beams.size() ? beams[static_cast<std::size_t>(i)]
                                                            : Beam{};
        RawFootprint f;
        std::uint8_t version = 0;
        ar.ReadUInt8(version);
        // Each record has its own version byte, checked apart from the version of the ping.
        if (version < 1 || version > 4)
            ar.ReportError(7, "YWD FOOTPRINT RAW");
        ar.ReadUInt16(b.beamId);
        ar.ReadInt16(f.offset.x);
        ar.ReadInt16(f.offset.y);
        ar.ReadInt16(f.offset.z);
        ar.ReadInt16(b.offset[0]);
        ar.ReadInt16(b.offset[1]);
        ar.ReadInt16(b.offset[2]);
        ar.ReadUInt32(b.status.status);
        b.status.statusEx = 0;
        if (version >= 2)
            ar.ReadUInt8(b.quality);
        // Records of versions 1 to 3 hold no angles or travel time, which then stay at the 0 of a
        // new RawFootprint.
        if (version == 4)
        {
            ar.ReadInt16(f.beamAngle);
            ar.ReadInt16(f.tiltAngle);
            ar.ReadInt16(f.roll);
            ar.ReadUInt32(f.travelTime);
        }
        // No code is stored for the raw offset. It follows from the resolution bits of the beam
        // status, which has to be read first.
        f.offset.code = ResolutionToCode(b.status.status & ResolutionMask);
        readBeams.push_back(b);
        readRaw.push_back(f);
    }
    beams = std::move(readBeams);
    rawFootprints.footprints = std::move(readRaw);
}

// Versions 6 and 7 from the references to the count of beam origins, out
// of a payload in memory that holds them all.
bool CPing::ReadFixedPartInPlace(IArchive& ar, std::int32_t& originCount)
{
    // The 90 bytes are 48 for six doubles, 12 for the shift, 2 for the tide, 12 for the status and
    // two ids, 4 for the words, 8 for the floats and 4 for the count. On a null result no member
    // has changed, and serialize_from reads field by field.
    const char* p = ConsumeWhole(InMemory(ar), 90);
    if (!p)
        return false;
    // Each turn sets one axis in three arrays: k = 1 takes the doubles at 8 and 32 and the integer
    // at 52.
    for (int k = 0; k < 3; ++k)
    {
        rawReference[k] = GetLE<double>(p, 8 * k);
        validatedReference[k] = GetLE<double>(p, 24 + 8 * k);
        appliedShift[k] = GetLE<std::int32_t>(p, 48 + 4 * k);
    }
    tideCm = GetLE<std::int16_t>(p, 60);
    status = GetLE<std::uint32_t>(p, 62);
    pingId = GetLE<std::uint32_t>(p, 66);
    pingNumber = GetLE<std::uint32_t>(p, 70);
    word1 = GetLE<std::uint16_t>(p, 74);
    word2 = GetLE<std::uint16_t>(p, 76);
    value1 = GetLE<float>(p, 78);
    zOffset = GetLE<float>(p, 82);
    originCount = GetLE<std::int32_t>(p, 86);
    return true;
}

// Versions 6 and 7 part from the older forms after the time, and both ways end in FinishRead. What
// a version does not store is not reset: appliedShift in version 1, pingId in 1 and 2 and tpuInput
// in 1 to 3 keep the values the object had.
void CPing::serialize_from(IArchive& ar)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version < 1 || version > 7)
        ar.ReportError(7, "YWD PING");
    ar.ReadDouble(timeSeconds);
    if (version >= 6)
    {
        std::int32_t n = 0;
        if (!ReadFixedPartInPlace(ar, n))
        {
            for (double& d : rawReference)
                ar.ReadDouble(d);
            for (double& d : validatedReference)
                ar.ReadDouble(d);
            ReadIntTriple(ar, appliedShift);
            ar.ReadInt16(tideCm);
            ar.ReadUInt32(status);
            ar.ReadUInt32(pingId);
            ar.ReadUInt32(pingNumber);
            ar.ReadUInt16(word1);
            ar.ReadUInt16(word2);
            ar.ReadFloat(value1);
            ar.ReadFloat(zOffset);
            ar.ReadInt32(n);
        }
        ReadStoredRecords(ar, n, 10, beamOrigins, ParseOrigin, "YWD PING");
        footprintInfo.serialize_from(ar);
        ReadTpuInput(ar, tpuInput);
        const bool beamsDone = ReadBeamBlock(ar, version == 7);
        FinishRead(version, beamsDone);
        return;
    }
    // The integers wait in locals because the status that gives their resolution comes later in
    // the stream.
    std::int32_t r[3], v[3];
    ReadIntTriple(ar, r);
    ReadIntTriple(ar, v);
    if (version >= 2)
        ReadIntTriple(ar, appliedShift);
    ar.ReadInt16(tideCm);
    ar.ReadUInt32(status);
    if (version >= 3)
    {
        ar.ReadUInt32(pingId);
        pingNumber = pingId;
    }
    SetFromInts(rawReference, r, status & ResolutionMask);
    SetFromInts(validatedReference, v, status & ResolutionMask);
    if (version == 5)
    {
        ar.ReadUInt16(word1);
        ar.ReadUInt16(word2);
        ar.ReadFloat(value1);
        ar.ReadFloat(zOffset);
        std::int32_t n = 0;
        ar.ReadInt32(n);
        // Cleared first, because a count of zero or less skips the list read altogether.
        beamOrigins.clear();
        if (n > 0)
        {
            const std::uint32_t again = ReadCount16(ar);
            if (again != static_cast<std::uint32_t>(n))
                ar.ReportError(7, "YWD PING");
            ReadFixedRecords(ar, n, 10, beamOrigins, ParseOrigin, "YWD PING");
        }
        footprintInfo.serialize_from(ar);
    }
    if (version >= 4)
        ReadTpuInput(ar, tpuInput);
    std::int32_t m = 0;
    ar.ReadInt32(m);
    ReadLegacyFootprints(ar, m);
    FinishRead(version);
}

// Brings the ping's parts in line with what was read. Versions 1 and 2 store no pingId, so the ids
// of the raw footprints and the tpu are left alone for them.
void CPing::FinishRead(std::uint8_t version, bool beamsDone)
{
    rawFootprints.timeSeconds = timeSeconds;
    tpu.timeSeconds = timeSeconds;
    if (version >= 3)
    {
        rawFootprints.pingId = pingId;
        tpu.pingId = pingId;
    }
    if (detached)
        return;
    // The beams and their index are complete at this point. What remains is the rule on the ping's
    // own status, which ReadBeamBlock applied only to its copy.
    if (beamsDone)
    {
        ApplyValidBitRule(status);
        return;
    }
    RebuildBeamIndex();
    PropagateStatus();
}

} // namespace Kve::YWD2
