#include "pointdata/genbin2/StreamEntry.h"

#include "core/LittleEndian.h"

#include <algorithm>

namespace Kve::GenBin2
{

std::array<unsigned char, StreamEntry::kSize> StreamEntry::ToBytes() const
{
    std::array<unsigned char, kSize> b{};
    PutLE(b.data(), 0, slot);
    PutLE(b.data(), 4, key.part1);
    PutLE(b.data(), 8, key.part2);
    PutLE(b.data(), 12, key.part3);
    PutLE(b.data(), 16, first);
    PutLE(b.data(), 20, last);
    PutLE(b.data(), 24, count);
    std::copy(reserved.begin(), reserved.end(), b.begin() + 28);
    return b;
}

StreamEntry StreamEntry::FromBytes(const unsigned char* b)
{
    StreamEntry e;
    e.slot = GetLE<std::uint32_t>(b, 0);
    e.key = {GetLE<std::uint32_t>(b, 4), GetLE<std::uint32_t>(b, 8), GetLE<std::uint32_t>(b, 12)};
    e.first = GetLE<std::uint32_t>(b, 16);
    e.last = GetLE<std::uint32_t>(b, 20);
    e.count = GetLE<std::uint32_t>(b, 24);
    std::copy(b + 28, b + 56, e.reserved.begin());
    return e;
}

} // namespace Kve::GenBin2
