/*
 * Stores and reloads the launch angles of a ping as raw integers; the scaling to degrees stays in
 * the accessors, so a round trip adds no rounding.
 */
#include "pointdata/ywd2/LaunchAngles.h"

#include "core/IArchive.h"
#include "pointdata/ywd2/ReadCounted.h"

#include <algorithm>

namespace Kve::YWD2
{

void BeamLaunchAngle::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteInt16(azimuth).WriteUInt16(depression);
}

void BeamLaunchAngle::serialize_from(IArchive& ar)
{
    ar.ReadInt16(azimuth);
    ar.ReadUInt16(depression);
}

void LaunchAngles::serialize_to(IArchive& ar, unsigned) const
{
    // Capped before the cast to int16: 40,000 angles are stored as 32,767, where an uncapped cast
    // would write a count of -25,536. The loop uses the same n, so count and data agree.
    const std::size_t n = std::min<std::size_t>(angles.size(), 32767);
    ar.WriteUInt8(1)
        .WriteDouble(timeSeconds)
        .WriteInt32(pingId)
        .WriteInt16(static_cast<std::int16_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        angles[i].serialize_to(ar, 0);
}

void LaunchAngles::serialize_from(IArchive& ar)
{
    ar.ReadUInt8(version);
    if (version != 1)
        ar.ReportError(7, "YWD LaunchAngles");
    ar.ReadDouble(timeSeconds);
    ar.ReadInt32(pingId);
    std::int16_t n = 0;
    ar.ReadInt16(n);
    ReadCounted(
        ar, n, angles, [](IArchive& a, BeamLaunchAngle& b) { b.serialize_from(a); },
        "YWD LaunchAngles");
}

} // namespace Kve::YWD2
