#pragma once
// Record header of layout 2; these 20 bytes are stored as they are.
//
// | offset | type   | field                                          |
// |--------|--------|------------------------------------------------|
// | 0      | uint16 | slot of the stream (0: index or dead record)   |
// | 2      | uint32 | payload size                                   |
// | 6      | uint16 | record type                                    |
// | 8      | uint8  | record version                                 |
// | 9      | uint16 | reserved                                       |
// | 11     | uint8  | reserved                                       |
// | 12     | uint32 | offset of the next record of the stream (0)    |
// | 16     | uint32 | offset of the previous record of the stream (0)|

#include "core/LittleEndian.h"

#include <array>
#include <cstdint>

namespace Kve::GenBin2
{

struct RecordHeader
{
    std::uint16_t slot = 0;
    std::uint32_t size = 0;
    std::uint16_t type = 0;
    std::uint8_t version = 0;
    std::uint16_t reserved1 = 0;
    std::uint8_t reserved2 = 0;
    std::uint32_t next = 0;
    std::uint32_t previous = 0;

    static constexpr std::uint32_t kSize = 20;

    std::array<unsigned char, kSize> ToBytes() const;
    // Inline: every record a walk passes is parsed by it.
    static RecordHeader FromBytes(const unsigned char* b)
    {
        RecordHeader h;
        h.slot = GetLE<std::uint16_t>(b, 0);
        h.size = GetLE<std::uint32_t>(b, 2);
        h.type = GetLE<std::uint16_t>(b, 6);
        h.version = GetLE<std::uint8_t>(b, 8);
        h.reserved1 = GetLE<std::uint16_t>(b, 9);
        h.reserved2 = GetLE<std::uint8_t>(b, 11);
        h.next = GetLE<std::uint32_t>(b, 12);
        h.previous = GetLE<std::uint32_t>(b, 16);
        return h;
    }

    bool operator==(const RecordHeader&) const = default;
};

} // namespace Kve::GenBin2
