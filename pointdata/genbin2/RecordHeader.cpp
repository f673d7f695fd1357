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

} // namespace Kve::GenBin2
