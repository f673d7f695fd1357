#pragma once
// "ANSI" text is Windows-1252: layouts, output lines, checksums and stored
// files keep those bytes. Conversion to and from UTF-8 happens only at the
// edge (widgets, file names, the terminal), and only through these two.

#include <string>
#include <string_view>

namespace Kve
{

/// Windows-1252 bytes to UTF-8. Every byte maps to a code point; the five
/// bytes Windows leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) map to the C1
/// control of the same value, as the Windows code-page tables do.
std::string AnsiToUtf8(std::string_view ansi);

/// UTF-8 to Windows-1252 bytes. A code point with no Windows-1252 byte, and
/// every byte of a malformed UTF-8 sequence, becomes `replacement`.
std::string Utf8ToAnsi(std::string_view utf8, char replacement = '?');

/// The Unicode code point of one Windows-1252 byte.
char32_t AnsiByteToCodePoint(unsigned char byte);

} // namespace Kve
