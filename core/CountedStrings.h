#pragma once
// Counts and counted strings shared by many stored formats, over any archive.
//
//   WriteCount:   n < 255        -> uint8 n
//                 n < 0xFFFE     -> 0xFF, uint16 n
//                 otherwise      -> 0xFF, uint16 0xFFFF, uint32 n
//   WriteCount16: n < 0xFFFF     -> uint16 n
//                 otherwise      -> uint16 0xFFFF, uint32 n
//
// The first bound of WriteCount is 0xFFFE, not 0xFFFF: 65534 already takes
// the 32-bit form, and files written that way must keep reading back.

#include "core/IArchive.h"

#include <cstdint>
#include <string>

namespace Kve
{

void WriteCount(IArchive& archive, std::uint32_t count);
std::uint32_t ReadCount(IArchive& archive);

void WriteCount16(IArchive& archive, std::uint32_t count);
std::uint32_t ReadCount16(IArchive& archive);

/// `WriteCount` of the length, then the characters without terminator.
void WriteCountedString(IArchive& archive, const std::string& text);

/// Reads a count n and n bytes; the text is the bytes up to (not including)
/// the first zero byte. All n bytes are consumed.
void ReadCountedString(IArchive& archive, std::string& text);

/// Nothing when `fieldSize` is 0; otherwise `WriteCount(fieldSize)` and
/// exactly `fieldSize` bytes: the text cut or padded with zero bytes.
void WritePaddedString(IArchive& archive, const std::string& text, std::uint32_t fieldSize);

} // namespace Kve
