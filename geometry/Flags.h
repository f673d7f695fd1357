#pragma once
// Bit flags in 32-bit words (and one byte form).

#include <cstdint>

/// True when every bit of the mask is set. A zero flag word or a zero mask
/// matches only when both are zero.
bool IsFlagSet(std::uint32_t flags, std::uint32_t mask);
/// Sets (on) or clears (off) the mask bits in place.
void SetFlag(std::uint8_t* flags, std::uint8_t mask, bool on);
void SetFlag(std::uint32_t* flags, std::uint32_t mask, bool on);
void SetFlag(std::int32_t* flags, std::int32_t mask, bool on);
void SetFlag(std::uint16_t* flags, std::uint16_t mask, bool on);
/// Clears the mask bits when all are set, else sets them all; returns
/// `IsFlagSet` of the new word.
bool ToggleFlag(std::uint32_t* flags, std::uint32_t mask);
/// Number of set bits of a byte.
int CountBits8(std::uint8_t value);
/// Number of set bits among the low 16 bits.
int CountBits16(std::uint32_t value);
