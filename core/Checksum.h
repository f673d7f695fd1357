#pragma once
// Checksums appended to output lines. Receivers outside the system check
// them, so every kind is fixed bit for bit:
//
//   kind  name      computation                                    text    appended
//   0     (none)    -                                              -       nothing
//   1     NMEA      XOR of the bytes                               %02X    "*" + text
//   2     MOD256    sum of the bytes modulo 256                    %02X    text
//   3     CRC16     CRC-16/KERMIT (poly 0x1021 reflected, init 0)  %04X    text
//   4     CRC32     CRC-32 reflected, init 0, no final XOR         %08X    "*" + text
//
// Any other kind number is computed and appended like kind 1. The text is
// Windows-1252 bytes; each byte enters as its unsigned value.

#include <cstdint>
#include <string>
#include <string_view>

namespace Kve
{

enum ChecksumKind : std::int32_t
{
    ChecksumNone = 0,
    ChecksumNmea = 1,
    ChecksumMod256 = 2,
    ChecksumCrc16 = 3,
    ChecksumCrc32 = 4,
};

} // namespace Kve

/// Hex text of the checksum of `text` from `startIndex` to its end; a start
/// at or beyond the end covers no bytes.
std::string ComputeChecksum(std::string_view text, std::size_t startIndex, std::int32_t kind);

/// Appends the checksum of `text` from `startIndex` with its "*" where the
/// kind has one (every kind but 2 and 3). Kind 0 is computed like kind 1
/// here; whether a line gets a checksum at all is the caller's choice.
void AppendChecksum(std::string& text, std::size_t startIndex, std::int32_t kind);

/// The rule every composed output line follows: nothing for kind 0 or an
/// empty line; kind 1 skips a leading "$", kind 3 a leading "@", kind 4 a
/// leading "#"; kind 2 covers everything.
void AppendOutputLineChecksum(std::string& line, std::int32_t kind);

/// True for "$...*hh" whose hex digits behind the last "*" equal the XOR of
/// the bytes between "$" and that "*". At least one hex digit must follow
/// the "*"; anything behind the digits (a line terminator) is ignored.
bool IsNmeaChecksumValid(std::string_view text);

/// `value` run through the eight bit steps of the reflected CRC-32
/// (polynomial 0xEDB88320); for a byte, its entry of the usual table.
std::uint32_t Crc32TableEntry(std::uint32_t value);
