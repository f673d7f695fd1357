#include "pointdata/genbin2/RecordHeader.h"

#include "core/LittleEndian.h"

namespace Kve::GenBin2
{

std::array<unsigned char, RecordHeader::kSize> RecordHeader::ToBytes() const
{
    std::array<unsigned char, kSize> b{};
    PutLE(b.data(), 0, slot);
    PutLE(b.data(), 2, size);
    PutLE(b.data(), 6, type);
    PutLE(b.data(), 8, version);
    PutLE(b.data(), 9, reserved1);
    PutLE(b.data(), 11, reserved2);
    PutLE(b.data(), 12, next);
    PutLE(b.data(), 16, previous);
    return b;
}

RecordHeader RecordHeader::FromBytes(const unsigned char* b)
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

} // namespace Kve::GenBin2
