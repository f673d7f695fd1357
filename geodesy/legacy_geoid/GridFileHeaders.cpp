/*
 * Turns raw grid header bytes into numbers. The GTX decoder settles the byte order first and then
 * reads all six fields in it, while the IFE function folds three integers into one angle in
 * degrees. Neither knows the buffer's length, so the caller must provide 40 and 12 bytes.
 */
#include "geodesy/legacy_geoid/GridFileHeaders.h"

#include "core/LittleEndian.h"
#include "geodesy/shifts/gtx_loader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Reversing the bytes lets the little-endian reader decode a big-endian value: 00 00 01 2C becomes
// 2C 01 00 00, which is 300.
template <typename T> T Swapped(const unsigned char* p)
{
    unsigned char b[sizeof(T)];
    std::reverse_copy(p, p + sizeof(T), b);
    return Kve::GetLE<T>(b);
}

} // namespace

sGtxHeader DecodeGtxHeader(const unsigned char* b, std::int64_t fileSize)
{
    const bool big = Kve::geo2::gtx_is_big_endian(b, fileSize);
    sGtxHeader h{};
    h.bigEndian = big;
    if (big)
    {
        h.south = Swapped<double>(b);
        h.west = Swapped<double>(b + 8);
        h.latStep = Swapped<double>(b + 16);
        h.lonStep = Swapped<double>(b + 24);
        h.rows = Swapped<std::uint32_t>(b + 32);
        h.columns = Swapped<std::uint32_t>(b + 36);
    }
    else
    {
        h.south = Kve::GetLE<double>(b, 0);
        h.west = Kve::GetLE<double>(b, 8);
        h.latStep = Kve::GetLE<double>(b, 16);
        h.lonStep = Kve::GetLE<double>(b, 24);
        h.rows = Kve::GetLE<std::uint32_t>(b, 32);
        h.columns = Kve::GetLE<std::uint32_t>(b, 36);
    }
    return h;
}

double IfeBound(const unsigned char* t)
{
    const std::int32_t d = Kve::GetLE<std::int32_t>(t, 0);
    const std::int32_t m = Kve::GetLE<std::int32_t>(t, 4);
    const std::int32_t s = Kve::GetLE<std::int32_t>(t, 8);
    // Magnitudes are summed before the sign is applied, so minutes and seconds lead away from
    // zero: -10, 30, 360000 gives 10 + 0.5 + 0.01, hence -10.51.
    const double v = std::abs(double(d)) + std::abs(double(m)) / 60.0 +
                     std::abs(double(s)) / 3600.0 / 10000.0;
    return d < 0 ? -v : v;
}
