/*
 * Sets, tests and counts bits, treating a mask of several bits as one unit that counts as set only
 * when complete.
 */
#include "geometry/Flags.h"

namespace
{
constexpr int NibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

template <typename T> void SetBits(T* flags, T mask, bool on)
{
    if (!flags)
        return;
    *flags = on ? static_cast<T>(*flags | mask) : static_cast<T>(*flags & ~mask);
}
} // namespace

bool IsFlagSet(std::uint32_t flags, std::uint32_t mask)
{
    // Without this case a zero mask would match any word, since flags & 0 equals 0.
    if (flags == 0 || mask == 0)
        return flags == mask;
    return (flags & mask) == mask;
}

void SetFlag(std::uint8_t* flags, std::uint8_t mask, bool on) { SetBits(flags, mask, on); }
void SetFlag(std::uint32_t* flags, std::uint32_t mask, bool on) { SetBits(flags, mask, on); }
void SetFlag(std::int32_t* flags, std::int32_t mask, bool on) { SetBits(flags, mask, on); }
void SetFlag(std::uint16_t* flags, std::uint16_t mask, bool on) { SetBits(flags, mask, on); }

bool ToggleFlag(std::uint32_t* flags, std::uint32_t mask)
{
    if (!flags)
        return false;
    // A partly set mask is completed first: 0001 with mask 0011 becomes 0011, and the next call
    // clears it to 0000.
    if ((*flags & mask) == mask)
        *flags &= ~mask;
    else
        *flags |= mask;
    return IsFlagSet(*flags, mask);
}

int CountBits8(std::uint8_t value)
{
    // 0xB7 splits into 7 and 11, with three bits each, giving 6.
    return NibbleBits[value & 0xF] + NibbleBits[value >> 4];
}

int CountBits16(std::uint32_t value)
{
    return CountBits8(static_cast<std::uint8_t>(value & 0xFF)) +
           CountBits8(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
