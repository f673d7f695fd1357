#pragma once
// One stream of the stream index; these 56 bytes are stored as they are.
//
// | offset | type     | field                          |
// |--------|----------|--------------------------------|
// | 0      | uint32   | slot (1 ...)                   |
// | 4      | uint32x3 | stream key parts 1, 2, 3       |
// | 16     | uint32   | offset of the first record     |
// | 20     | uint32   | offset of the last record      |
// | 24     | uint32   | number of records              |
// | 28     | byte[28] | reserved, 0                    |

#include "pointdata/genbin2/StreamKey.h"

#include <array>
#include <cstdint>

namespace Kve::GenBin2
{

struct StreamEntry
{
    std::uint32_t slot = 0;
    StreamKey key;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t count = 0;
    std::array<unsigned char, 28> reserved{};

    static constexpr std::uint32_t kSize = 56;

    std::array<unsigned char, kSize> ToBytes() const;
    static StreamEntry FromBytes(const unsigned char* bytes);

    bool operator==(const StreamEntry&) const = default;
};

} // namespace Kve::GenBin2
