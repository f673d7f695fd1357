#pragma once
// Values read from the byte images of grid files, in either byte order.

#include "core/LittleEndian.h"

#include <algorithm>
#include <cstdint>

namespace Kve::geo2::stored
{

template <typename T>
T read(const unsigned char* bytes, bool big_endian = false)
{
    if (!big_endian)
        return Kve::GetLE<T>(bytes);
    unsigned char copy[sizeof(T)];
    std::reverse_copy(bytes, bytes + sizeof(T), copy);
    return Kve::GetLE<T>(copy);
}

} // namespace Kve::geo2::stored
