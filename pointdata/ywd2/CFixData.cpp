/*
 * Writes a fix as version 2 and reads versions 1 and 2 back in the same field order.
 */
#include "pointdata/ywd2/CFixData.h"

#include "core/IArchive.h"

namespace Kve::YWD2
{

void CFixData::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(2).WriteInt32(number).WriteDouble(time).WriteDouble(x).WriteDouble(y).WriteDouble(
        z);
}

void CFixData::serialize_from(IArchive& ar)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version != 1 && version != 2)
        ar.ReportError(7, "YWD FIX");
    ar.ReadInt32(number);
    ar.ReadDouble(time);
    // Version 1 ends after the time; reading on would consume bytes of what follows.
    if (version == 2)
    {
        ar.ReadDouble(x);
        ar.ReadDouble(y);
        ar.ReadDouble(z);
    }
}

} // namespace Kve::YWD2
