#pragma once
// Little-endian field access for the fixed byte layouts of record files.

#include <bit>
#include <cstdint>
#include <cstring>

namespace Kve::GenBin2 {

static_assert(std::endian::native == std::endian::little,
              "record files are stored little-endian; add byte swapping for this machine");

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

} // namespace Kve::GenBin2
