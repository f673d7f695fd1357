/*
 * Fills an offset so that its code matches the unit of its integers.
 */
#include "pointdata/ywd2/ScaledOffset.h"

namespace Kve::YWD2
{

void ScaledOffset::Set(const std::int16_t v[3], std::uint32_t resolution)
{
    code = ResolutionToCode(resolution);
    x = v[0];
    y = v[1];
    z = v[2];
}

void ScaledOffset::SetFromPosition(double px, double py, double pz, std::uint32_t resolution)
{
    // The code comes from the resolution returned, which may be coarser.
    code = ResolutionToCode(EncodeOffset16(px, py, pz, x, y, z, resolution));
}

void ScaledOffset::SetExtendedHeight(std::int32_t cm)
{
    code = 5;
    x = 0;
    // 100000 cm gives y = 3, z = 1699.
    y = static_cast<std::int16_t>(cm / 32767);
    z = static_cast<std::int16_t>(cm - (cm / 32767) * 32767);
}

} // namespace Kve::YWD2
