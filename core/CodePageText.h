#pragma once
// 8-bit text in a code page to 16-bit wide text and back, and the class
// library's string forms. Code pages: 0 (the process's "ANSI" code page,
// Windows-1252 here), 1252 and 65001 (UTF-8); any other gives empty text.
// The conversions between ANSI and UTF-8 are those of core/AnsiText.h.

#include <string>
#include <string_view>

namespace Kve
{

constexpr unsigned kCodePageAnsi = 0;
constexpr unsigned kCodePageWindows1252 = 1252;
constexpr unsigned kCodePageUtf8 = 65001;

/// The text up to its first zero byte as 16-bit wide text; a malformed
/// UTF-8 sequence is taken unit by unit. Empty for a null text.
std::u16string ToWide(const char* text, unsigned codePage = kCodePageAnsi);
/// Wide text in the code page; a character Windows-1252 lacks becomes "?".
std::string FromWide(std::u16string_view text, unsigned codePage = kCodePageAnsi);
/// The bytes up to the first zero byte.
std::string ToCString(const std::string& text);
/// All bytes, by the string's length.
std::string ToStdString(const std::string& text);

} // namespace Kve
