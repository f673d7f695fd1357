/*
 * Resets, writes and reads the geodetic block, filling its reserved fields with empty or zero
 * values and discarding them on reading.
 */
#include "pointdata/ywd2/CGeodetic.h"

#include "core/CountedStrings.h"
#include "core/IArchive.h"

#include <algorithm>

namespace Kve::YWD2
{

void CGeodetic::Reset()
{
    wkt.clear();
    convToMeters = 1.0;
    unitName = "Meters";
    parameters.clear();
}

void CGeodetic::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteInt32(2);
    WriteCountedString(ar, wkt);
    WriteCountedString(ar, "");
    ar.WriteDouble(0.0).WriteDouble(0.0).WriteDouble(convToMeters);
    WriteCountedString(ar, unitName);
    // The count is stored in 16 bits: without the clamp, 70,000 parameters would be announced as
    // 4,464 while all of them followed.
    const std::size_t n = std::min<std::size_t>(parameters.size(), 0xFFFF);
    ar.WriteInt32(0).WriteUInt16(static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        ar.WriteDouble(parameters[i]);
}

void CGeodetic::serialize_from(IArchive& ar)
{
    ar.ReadInt32(version);
    if (version == 0 || version > 2)
        ar.ReportError(7, "YWD GEODETIC");
    ReadCountedString(ar, wkt);
    std::string reserved;
    double skip = 0;
    ReadCountedString(ar, reserved);
    ar.ReadDouble(skip);
    ar.ReadDouble(skip);
    // Version 1 goes straight from the two reserved doubles to the reserved integer, so these two
    // must not be read from it.
    if (version >= 2)
    {
        ar.ReadDouble(convToMeters);
        ReadCountedString(ar, unitName);
    }
    std::int32_t reservedInt = 0;
    std::uint16_t n = 0;
    ar.ReadInt32(reservedInt);
    ar.ReadUInt16(n);
    std::vector<double> values(n, 0.0); // at most 65,535 values
    for (double& v : values)
        ar.ReadDouble(v);
    parameters = std::move(values);
}

} // namespace Kve::YWD2
