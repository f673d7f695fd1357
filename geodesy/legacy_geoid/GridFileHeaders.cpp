#include "geodesy/legacy_geoid/GridFileHeaders.h"

#include "core/LittleEndian.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
template <typename T> T Swapped(const unsigned char* p)
{
    unsigned char b[sizeof(T)];
    std::reverse_copy(p, p + sizeof(T), b);
    return Kve::GetLE<T>(b);
}

bool Fills(std::uint32_t rows, std::uint32_t columns, std::int64_t size)
{
    return size >= 0 && 40 + 4 * std::uint64_t(rows) * columns == std::uint64_t(size);
}
} // namespace

sGtxHeader DecodeGtxHeader(const unsigned char* b, std::int64_t fileSize)
{
    const std::uint32_t rowsLe = Kve::GetLE<std::uint32_t>(b, 32);
    const std::uint32_t colsLe = Kve::GetLE<std::uint32_t>(b, 36);
    const std::uint32_t rowsBe = Swapped<std::uint32_t>(b + 32);
    const std::uint32_t colsBe = Swapped<std::uint32_t>(b + 36);
    const bool le = Fills(rowsLe, colsLe, fileSize), be = Fills(rowsBe, colsBe, fileSize);
    bool big = (rowsLe >> 16) != 0 || (colsLe >> 16) != 0;
    if (le != be)
        big = be;
    sGtxHeader h{};
    h.bigEndian = big;
    if (big)
    {
        h.south = Swapped<double>(b);
        h.west = Swapped<double>(b + 8);
        h.latStep = Swapped<double>(b + 16);
        h.lonStep = Swapped<double>(b + 24);
        h.rows = rowsBe;
        h.columns = colsBe;
    }
    else
    {
        h.south = Kve::GetLE<double>(b, 0);
        h.west = Kve::GetLE<double>(b, 8);
        h.latStep = Kve::GetLE<double>(b, 16);
        h.lonStep = Kve::GetLE<double>(b, 24);
        h.rows = rowsLe;
        h.columns = colsLe;
    }
    return h;
}

double IfeBound(const unsigned char* t)
{
    const std::int32_t d = Kve::GetLE<std::int32_t>(t, 0);
    const std::int32_t m = Kve::GetLE<std::int32_t>(t, 4);
    const std::int32_t s = Kve::GetLE<std::int32_t>(t, 8);
    const double v = std::abs(double(d)) + std::abs(double(m)) / 60.0 +
                     std::abs(double(s)) / 3600.0 / 10000.0;
    return d < 0 ? -v : v;
}
