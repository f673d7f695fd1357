/*
 * Converts between metres and integer triples whose unit is named by resolution flags, and maps
 * the flags to one-byte codes. Decoding multiplies by the size of the unit. Encoding scales up,
 * moves to coarser units until all three values fit the integer type and returns the unit it ended
 * with; the caller must store that one, not the one it asked for, or the values decode at the
 * wrong scale.
 */
#include "pointdata/ywd2/Resolution.h"

#include "geometry/Rounding.h"

#include <cmath>
#include <limits>

namespace Kve::YWD2
{

namespace
{

// Extended height is refused here because it has no single factor; DecodeOffset deals with it
// first.
bool ScaleOf(std::uint32_t resolution, double& scale)
{
    switch (resolution)
    {
    case ResolutionCentimetre:
        scale = 0.01;
        return true;
    case ResolutionDecimetre:
        scale = 0.1;
        return true;
    case ResolutionMetre:
        scale = 1.0;
        return true;
    case ResolutionMillimetre:
        scale = 0.001;
        return true;
    default:
        return false;
    }
}

// One step coarser; false at metre (or for values that name no resolution).
bool Coarsen(std::uint32_t& resolution)
{
    switch (resolution)
    {
    case ResolutionCentimetre:
        resolution = ResolutionDecimetre;
        return true;
    case ResolutionDecimetre:
        resolution = ResolutionMetre;
        return true;
    case ResolutionMillimetre:
        resolution = ResolutionCentimetre;
        return true;
    default:
        return false;
    }
}

// Half away from zero; beyond the limit the value keeps its sign.
std::int32_t Saturate(double v, double limit)
{
    // NaN would pass both limit tests below, and its conversion to an integer is undefined.
    if (std::isnan(v))
        return 0;
    const double r = v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
    if (r > limit)
        return static_cast<std::int32_t>(limit);
    if (r < -limit)
        return static_cast<std::int32_t>(-limit);
    return static_cast<std::int32_t>(r);
}

template <typename Int>
std::uint32_t Encode(double x, double y, double z, Int& a, Int& b, Int& c, std::uint32_t resolution)
{
    // Used for both signs, so the 16-bit form stays within -32767 to 32767 and -32768 is not
    // produced.
    constexpr double limit = std::numeric_limits<Int>::max();
    double factor = 1.0;
    switch (resolution)
    {
    case ResolutionCentimetre:
        factor = 100.0;
        break;
    case ResolutionDecimetre:
        factor = 10.0;
        break;
    case ResolutionMillimetre:
        factor = 1000.0;
        break;
    default:
        break;
    }
    x *= factor;
    y *= factor;
    z *= factor;
    // The three values share one resolution, so a single large one coarsens them all. With 16
    // bits, 400 m at centimetres is 40000, above 32767; at decimetres it is 4000 and fits. At most
    // three steps lead from millimetre to metre, so the loop ends even for infinity.
    while (std::fabs(x) > limit || std::fabs(y) > limit || std::fabs(z) > limit)
    {
        if (!Coarsen(resolution))
        {
            // Already metre (or no resolution): keep the sign, clamp the size.
            a = static_cast<Int>(Saturate(x, limit));
            b = static_cast<Int>(Saturate(y, limit));
            c = static_cast<Int>(Saturate(z, limit));
            return ResolutionMetre;
        }
        x *= 0.1;
        y *= 0.1;
        z *= 0.1;
    }
    a = static_cast<Int>(RoundToInt(x));
    b = static_cast<Int>(RoundToInt(y));
    c = static_cast<Int>(RoundToInt(z));
    return resolution;
}

} // namespace

Position DecodeOffset(std::int32_t a, std::int32_t b, std::int32_t c, std::uint32_t resolution)
{
    // The cast keeps the product out of 32-bit arithmetic, where a large b would overflow. For
    // example (150, 1, 233) gives x = 1.5 and z = (32767 + 233) * 0.01 = 330.
    if (resolution == ResolutionExtendedHeight)
        return {a * 0.01, 0.0, (static_cast<double>(b) * 32767 + c) * 0.01};
    double scale = 0.0;
    if (!ScaleOf(resolution, scale))
        return {};
    return {a * scale, b * scale, c * scale};
}

void AddScaledOffset(Position& p, const std::int16_t v[3], std::uint32_t resolution)
{
    if (resolution != ResolutionExtendedHeight && resolution != ResolutionCentimetre &&
        resolution != ResolutionDecimetre && resolution != ResolutionMetre &&
        resolution != ResolutionMillimetre)
        return;
    const Position d = DecodeOffset(v[0], v[1], v[2], resolution);
    p.x += d.x;
    p.y += d.y;
    p.z += d.z;
}

std::uint32_t EncodeOffset(double x, double y, double z, std::int32_t& a, std::int32_t& b,
                           std::int32_t& c, std::uint32_t resolution)
{
    return Encode(x, y, z, a, b, c, resolution);
}

std::uint32_t EncodeOffset16(double x, double y, double z, std::int16_t& a, std::int16_t& b,
                             std::int16_t& c, std::uint32_t resolution)
{
    return Encode(x, y, z, a, b, c, resolution);
}

std::uint32_t ResolutionFromCode(std::uint8_t code)
{
    switch (code)
    {
    case 1:
        return ResolutionMillimetre;
    case 3:
        return ResolutionDecimetre;
    case 4:
        return ResolutionMetre;
    case 5:
        return ResolutionExtendedHeight;
    // Code 2 and codes that are not known both read as centimetres.
    default:
        return ResolutionCentimetre;
    }
}

std::uint8_t ResolutionToCode(std::uint32_t resolution)
{
    switch (resolution)
    {
    case ResolutionMillimetre:
        return 1;
    case ResolutionDecimetre:
        return 3;
    case ResolutionMetre:
        return 4;
    case ResolutionExtendedHeight:
        return 5;
    // Mirrors ResolutionFromCode, so each of the five named resolutions survives the way to a code
    // and back.
    default:
        return 2;
    }
}

} // namespace Kve::YWD2
