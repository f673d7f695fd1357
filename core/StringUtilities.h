#pragma once
// Free functions on standard strings: number texts, number parsing with a
// default, printf-style formatting, substrings, comparisons and searches
// with an optional case-insensitive mode, replacement, folder texts, wide
// text and UTF-8, four-character codes.
//
// Case-insensitive work and character classes use the global locale
// (classification and upper-case conversion), which is read, never changed.
// Number texts use the global locale's decimal point; number parsing
// follows the C library (leading blanks, optional sign, the longest number
// at the start, the rest ignored) and gives the default instead of failing.

#include <cstdarg>
#include <cstdint>
#include <ios>
#include <string>
#include <vector>

namespace Kve
{

// ---- Numbers to text -------------------------------------------------------

/// Fixed notation with exactly `decimals` decimals.
std::string double_to_string(double value, int decimals);
std::wstring double_to_wstring(double value, int decimals);
/// `floatfield` std::ios::scientific: scientific with `precision` digits;
/// std::ios::fixed: fixed; anything else: general notation with
/// `precision` significant digits.
std::string double_to_string(double value, int precision, std::ios_base::fmtflags floatfield);
std::wstring double_to_wstring(double value, int precision, std::ios_base::fmtflags floatfield);
std::string float_to_string(float value, int decimals);
std::wstring float_to_wstring(float value, int decimals);
std::string float_to_string(float value, int precision, std::ios_base::fmtflags floatfield);
std::wstring float_to_wstring(float value, int precision, std::ios_base::fmtflags floatfield);
std::string int_to_string(std::int32_t value);
std::wstring int_to_wstring(std::int32_t value);
std::string uint64_to_string(std::uint64_t value);
std::wstring uint64_to_wstring(std::uint64_t value);

// ---- Text to numbers -------------------------------------------------------

std::int32_t string_to_int(const std::string& text, std::int32_t fallback);
std::int32_t wstring_to_int(const std::wstring& text, std::int32_t fallback);
std::int64_t string_to_int64(const std::string& text, std::int64_t fallback);
std::int64_t wstring_to_int64(const std::wstring& text, std::int64_t fallback);
double string_to_double(const std::string& text, double fallback);
double wstring_to_double(const std::wstring& text, double fallback);

/// The last run of digits in the text read as a number ("EGM2008" gives
/// 2008); the default when there is none or a line break follows it.
std::int32_t extract_last_number(const std::string& text, std::int32_t fallback);
std::int32_t extract_last_number(const std::wstring& text, std::int32_t fallback);

// ---- Substrings (any position or count is accepted) ------------------------

std::string string_left(const std::string& text, std::size_t count);
std::string string_right(const std::string& text, std::size_t count);
std::string string_mid(const std::string& text, std::size_t position, std::size_t count);
std::string string_mid(const std::string& text, std::size_t position);

// ---- printf-style formatting -----------------------------------------------

std::string format_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformat_string(const char* format, va_list arguments);
std::wstring format_wstring(const wchar_t* format, ...);
std::wstring vformat_wstring(const wchar_t* format, va_list arguments);

// ---- Comparisons and searches ----------------------------------------------

bool string_equals(const std::string& a, const std::string& b, bool ignore_case = false);
/// Equal after removing white space and/or punctuation from both.
bool string_equals_ignoring(const std::string& a, const std::string& b, bool ignore_case,
                            bool ignore_white_space, bool ignore_punctuation);
/// An empty part always occurs.
bool string_contains(const std::string& text, const std::string& part, bool ignore_case = false);
/// all: every text of the list occurs (true for an empty list); otherwise
/// at least one does (false for an empty list).
bool string_contains_any(const std::string& text, const std::vector<std::string>& parts, bool all,
                         bool ignore_case = false);
bool string_starts_with(const std::string& text, const std::string& prefix, bool ignore_case = false);
bool string_starts_with_any(const std::string& text, const std::vector<std::string>& prefixes,
                            bool ignore_case = false);
bool string_ends_with(const std::string& text, const std::string& suffix, bool ignore_case = false);
bool string_ends_with_any(const std::string& text, const std::vector<std::string>& suffixes,
                          bool ignore_case = false);

// ---- Replacement -------------------------------------------------------------

/// Replaces every occurrence, never searching inside an inserted
/// replacement; an empty `what` changes nothing.
void string_replace_all(std::string& text, const std::string& what, const std::string& with);
void string_replace_all(std::wstring& text, const std::wstring& what, const std::wstring& with);
/// Replaces the first case-insensitive occurrence; false when there is none.
bool string_ireplace_first(std::string& text, const std::string& what, const std::string& with);
bool string_ireplace_first(std::wstring& text, const std::wstring& what, const std::wstring& with);

// ---- Folder texts ----------------------------------------------------------

/// Trimmed, every "\" turned into "/", then one "/" at the end ensured
/// (trailing_slash) or one removed.
std::string to_forward_slashes(const std::string& folder, bool trailing_slash);
std::wstring to_forward_slashes(const std::wstring& folder, bool trailing_slash);
/// Folder and name joined by "\" when the folder holds one, else by "/".
/// An empty folder gives the name; a folder already ending with the name
/// (ignoring case) is returned unchanged.
std::string join_path(const std::string& folder, const std::string& name);
std::wstring join_path(const std::wstring& folder, const std::wstring& name);

// ---- Wide text and UTF-8 ---------------------------------------------------

/// Throw std::range_error for text that cannot be converted.
std::string wstring_to_utf8(const std::wstring& text);
std::wstring utf8_to_wstring(const std::string& text);

/// Four characters, most significant byte first; a byte that is not a
/// letter or digit shows as a blank (0x67727570 gives "grup").
std::string fourcc_to_string(std::uint32_t code);

} // namespace Kve
