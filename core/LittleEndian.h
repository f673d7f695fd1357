#pragma once
// Field access for fixed little-endian byte layouts of stored files and
// shared-memory records: values are copied, never read through a cast
// pointer, so unaligned fields are safe.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kve
{

static_assert(std::endian::native == std::endian::little,
              "stored layouts are little-endian; add byte swapping for this machine");

template <typename T> inline T GetLE(const void* p, std::size_t offset = 0)
{
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(p) + offset, sizeof v);
    return v;
}

template <typename T> inline void PutLE(void* p, std::size_t offset, T v)
{
    std::memcpy(static_cast<unsigned char*>(p) + offset, &v, sizeof v);
}

} // namespace Kve
