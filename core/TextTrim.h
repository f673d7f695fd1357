#pragma once
// Trimming a text: one helper for every reader of settings, layouts and
// records. Each caller names the characters it trims, since some stored
// texts keep white space that others drop.

#include <string>
#include <string_view>

namespace Kve
{

/// The characters std::isspace takes in the C locale, for the readers
/// that trimmed with it.
inline constexpr std::string_view kCSpaceBlanks = " \t\n\v\f\r";

/// The text without the leading and trailing characters of `blanks`.
std::string TrimText(std::string_view text, std::string_view blanks = " \t\r\n");

} // namespace Kve
