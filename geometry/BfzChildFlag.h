#pragma once
// The child-block test of a Bfz block header: bit 0 of the header's flag
// byte marks a block whose contents are child blocks. The tag and the other
// bits are not looked at.

#include <cstdint>

namespace bfz
{
inline bool has_children(std::uint8_t headerFlags) { return (headerFlags & 1) != 0; }
} // namespace bfz
