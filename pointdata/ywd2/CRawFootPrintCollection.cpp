#include "pointdata/ywd2/CRawFootPrintCollection.h"

#include "core/IArchive.h"
#include "pointdata/ywd2/ReadCounted.h"

namespace Kve::YWD2
{

void WriteRawFootprint(IArchive& ar, const RawFootprint& f)
{
    ar.WriteUInt8(f.offset.code)
        .WriteInt16(f.offset.x)
        .WriteInt16(f.offset.y)
        .WriteInt16(f.offset.z);
    ar.WriteInt16(f.beamAngle).WriteInt16(f.tiltAngle).WriteInt16(f.roll).WriteUInt32(f.travelTime);
}

void ReadRawFootprint(IArchive& ar, RawFootprint& f)
{
    ar.ReadUInt8(f.offset.code);
    ar.ReadInt16(f.offset.x);
    ar.ReadInt16(f.offset.y);
    ar.ReadInt16(f.offset.z);
    ar.ReadInt16(f.beamAngle);
    ar.ReadInt16(f.tiltAngle);
    ar.ReadInt16(f.roll);
    ar.ReadUInt32(f.travelTime);
}

void CRawFootPrintCollection::Clear()
{
    timeSeconds = 0.0;
    pingId = 0;
    footprints.clear();
}

bool CRawFootPrintCollection::operator==(const CRawFootPrintCollection& o) const
{
    return timeSeconds == o.timeSeconds && pingId == o.pingId && footprints == o.footprints;
}

void CRawFootPrintCollection::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(1).WriteDouble(timeSeconds).WriteUInt32(pingId);
    ar.WriteInt32(static_cast<std::int32_t>(footprints.size()));
    for (const RawFootprint& f : footprints)
        WriteRawFootprint(ar, f);
}

void CRawFootPrintCollection::serialize_from(IArchive& ar)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version != 1)
        ar.ReportError(0, "YWD PING RAW FOOTPRINT");
    ar.ReadDouble(timeSeconds);
    ar.ReadUInt32(pingId);
    std::int32_t n = 0;
    ar.ReadInt32(n);
    ReadFixedRecords(
        ar, n, RawFootprint::kStoredSize, footprints,
        [](const char* p, RawFootprint& f)
        {
            f.offset.code = GetLE<std::uint8_t>(p, 0);
            f.offset.x = GetLE<std::int16_t>(p, 1);
            f.offset.y = GetLE<std::int16_t>(p, 3);
            f.offset.z = GetLE<std::int16_t>(p, 5);
            f.beamAngle = GetLE<std::int16_t>(p, 7);
            f.tiltAngle = GetLE<std::int16_t>(p, 9);
            f.roll = GetLE<std::int16_t>(p, 11);
            f.travelTime = GetLE<std::uint32_t>(p, 13);
        },
        "YWD PING RAW FOOTPRINT");
}

} // namespace Kve::YWD2
