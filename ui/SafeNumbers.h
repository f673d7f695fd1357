#pragma once
// Numbers typed or read as text: the leading integer of a text as the C
// library reads it, but held to 32 bits instead of overflowing, and
// doubles brought into the 32-bit range before they become integers.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

inline std::int32_t ClampToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(value);
}

/// atoi without its overflow: the leading integer, clamped to 32 bits.
inline std::int32_t ParseInt32(const char* text)
{
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    return ClampToInt32(double(value));
}
