/*
 * Converts metre positions to integer triples and back. One resolution code covers a whole triple,
 * so the coordinate furthest from zero decides the precision of the other two. In the setter two
 * positions share the code in one flags word, so changing it for one means rewriting the other:
 * the kept position is decoded under the old code and encoded under the new one before the flags
 * are updated.
 */
#include "geometry/ScaledOffset.h"

#include <cmath>

#include "geometry/Rounding.h"

namespace Kve::YWD2
{
using namespace OffsetCodes;

namespace
{
double FactorOf(std::uint32_t code)
{
    switch (code) {
    case ResolutionCentimetre: return 100.0;
    case ResolutionDecimetre: return 10.0;
    case ResolutionMillimetre: return 1000.0;
    default: return 1.0;
    }
}

// Each step makes the unit ten times larger, which the caller must match by scaling its values by
// 0.1. False means that no coarser code is left.
bool Coarsen(std::uint32_t* code)
{
    switch (*code) {
    case ResolutionCentimetre: *code = ResolutionDecimetre; return true;
    case ResolutionDecimetre: *code = ResolutionMetre; return true;
    case ResolutionMillimetre: *code = ResolutionCentimetre; return true;
    default: return false;
    }
}

bool Fits(double v) { return std::fabs(v) <= 2147483647.0; }
} // namespace

std::uint32_t ToScaledOffset(double x, double y, double z, std::int32_t* ox, std::int32_t* oy,
                             std::int32_t* oz, std::uint32_t code)
{
    double f = FactorOf(code);
    x *= f, y *= f, z *= f;
    // 30000000 m would be 3000000000 in centimetres, too large for 32 bits, so it is stored as
    // 300000000 decimetres.
    while (!(Fits(x) && Fits(y) && Fits(z))) {
        if (!Coarsen(&code)) {
            auto clamp = [](std::int32_t v) { return v == INT32_MIN ? -2147483647 : v; };
            *ox = clamp(RoundToInt(x));
            *oy = clamp(RoundToInt(y));
            *oz = clamp(RoundToInt(z));
            return ResolutionMetre;
        }
        x *= 0.1, y *= 0.1, z *= 0.1;
    }
    *ox = RoundToInt(x);
    *oy = RoundToInt(y);
    *oz = RoundToInt(z);
    return code;
}

void FromScaledOffset(std::int32_t ix, std::int32_t iy, std::int32_t iz, std::uint32_t code,
                      double* x, double* y, double* z)
{
    // Here y carries the high part of the height: iy = 2 and iz = 100 give (100 + 65534) * 0.01 =
    // 656.34. Converting iy to double first keeps the product from overflowing.
    if (code == ResolutionExtendedHeight) {
        *x = ix * 0.01;
        *y = 0.0;
        *z = (iz + static_cast<double>(iy) * 32767.0) * 0.01;
        return;
    }
    double k;
    switch (code) {
    case ResolutionCentimetre: k = 0.01; break;
    case ResolutionDecimetre: k = 0.1; break;
    case ResolutionMetre: k = 1.0; break;
    case ResolutionMillimetre: k = 0.001; break;
    default: *x = *y = *z = 0.0; return;
    }
    *x = ix * k;
    *y = iy * k;
    *z = iz * k;
}

void SetOffsetPosition(std::uint32_t* flags, std::int32_t position1[3], std::int32_t position2[3],
                       std::uint8_t selector, double x, double y, double z)
{
    // Codes must be compared as whole values, not bit by bit: the extended-height code is the
    // decimetre and metre bits together.
    std::uint32_t code = *flags & ResolutionMask;
    // The extended-height form and unknown codes hold no plain offsets: a
    // new position starts from centimetres.
    bool plain = code == ResolutionCentimetre || code == ResolutionDecimetre ||
                 code == ResolutionMetre || code == ResolutionMillimetre;
    std::uint32_t start = plain ? code : ResolutionCentimetre;
    std::int32_t v[3];
    std::uint32_t chosen = ToScaledOffset(x, y, z, &v[0], &v[1], &v[2], start);

    bool write1 = selector & 1, write2 = selector & 2;
    std::int32_t* kept = write1 && !write2 ? position2 : (write2 && !write1 ? position1 : nullptr);
    // An unchanged code leaves the kept integers alone and spares them another rounding. Going
    // from centimetres to decimetres, 12347 becomes 1235, so 123.47 m turns into 123.5 m.
    if (kept && chosen != code) {
        double m[3];
        FromScaledOffset(kept[0], kept[1], kept[2], code, &m[0], &m[1], &m[2]);
        std::int32_t k[3];
        std::uint32_t keptCode = ToScaledOffset(m[0], m[1], m[2], &k[0], &k[1], &k[2], chosen);
        if (keptCode != chosen) { // the kept position needs a coarser code still
            // An extended height can be too large for the chosen code, so both positions are
            // encoded again from metres to end up under one code.
            chosen = ToScaledOffset(x, y, z, &v[0], &v[1], &v[2], keptCode);
            ToScaledOffset(m[0], m[1], m[2], &k[0], &k[1], &k[2], chosen);
        }
        for (int i = 0; i < 3; ++i)
            kept[i] = k[i];
    }
    *flags = (*flags & ~ResolutionMask) | chosen;
    for (int i = 0; i < 3; ++i) {
        if (write1)
            position1[i] = v[i];
        if (write2)
            position2[i] = v[i];
    }
}
} // namespace Kve::YWD2
