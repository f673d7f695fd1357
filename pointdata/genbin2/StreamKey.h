#pragma once
// Identity of a stream: kind (part 1) and two discriminators. Ordered
// lexicographically, each part unsigned. (1, 0, 0) is the stream meta record.

#include <compare>
#include <cstdint>

namespace Kve::GenBin2
{

struct StreamKey
{
    std::uint32_t part1 = 0;
    std::uint32_t part2 = 0;
    std::uint32_t part3 = 0;

    auto operator<=>(const StreamKey&) const = default;
};

inline constexpr StreamKey kStreamMetaKey{1, 0, 0};

} // namespace Kve::GenBin2
