#pragma once
// Small text helpers of the layout model. Layout texts are Windows-1252
// bytes; case folding here touches ASCII letters only, as the stored names
// and keywords are ASCII.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

void ReplaceAll(std::string& text, std::string_view what, std::string_view with);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
std::string Trim(std::string_view text);

/// Splits at `delimiter`; with `skipEmpty` fields of length 0 are left out.
std::vector<std::string> SplitText(std::string_view text, char delimiter, bool skipEmpty);

/// Numbers read the way the C library's atoi and atof read them: leading
/// blanks skipped, reading stops at the first character that does not belong
/// to the number, no number gives 0. Integers beyond 32 bits are clamped.
std::int32_t ReadInt(std::string_view text);
double ReadDouble(std::string_view text);

/// printf into a string; for fixed, program-made formats only.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
