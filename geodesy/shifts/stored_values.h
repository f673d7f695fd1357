#pragma once
// Values read from the byte images of grid files, in either byte order.

#include <bit>
#include <cstdint>
#include <cstring>

namespace Kve::geo2::stored
{

static_assert(std::endian::native == std::endian::little, "grid readers assume a little-endian host");

template <typename T>
T read(const unsigned char* bytes, bool big_endian = false)
{
    unsigned char copy[sizeof(T)];
    std::memcpy(copy, bytes, sizeof(T));
    if (big_endian) {
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
            const unsigned char t = copy[i];
            copy[i] = copy[sizeof(T) - 1 - i];
            copy[sizeof(T) - 1 - i] = t;
        }
    }
    T value;
    std::memcpy(&value, copy, sizeof(T));
    return value;
}

} // namespace Kve::geo2::stored
