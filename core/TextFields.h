#pragma once
// Small text helpers over 8-bit (Windows-1252) strings: fields, splitting,
// case-insensitive comparison, padding, number checks and unique names.
// None of them keeps state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The string resource of `id`; empty when there is none. Lists of texts
/// are std::vector<std::string> throughout, so no array conversion exists.
std::string LoadResourceString(int id);

/// "text (extra)", or the text alone when no extra text is given.
std::string AppendInParentheses(const std::string& text, std::optional<std::string_view> extra = std::nullopt);

/// The characters strictly between the first `open` and the first `close`;
/// empty when `open` is absent or `close` does not come after it.
std::string TextBetween(const std::string& text, char open, char close);

/// Field `index` (from 0) between delimiters; the last field runs to the
/// end. Empty when the text has fewer fields.
std::string GetField(const std::string& text, int index, char delimiter);

int CountChar(std::string_view text, char c);

/// Fields between delimiters into `fields` (emptied first); with
/// `skipEmpty` the empty ones are left out ("1,,2," -> 1, 2). Returns the
/// number of fields; an empty text has none.
int SplitString(const std::string& text, std::vector<std::string>& fields, char delimiter, bool skipEmpty);

/// Fields ended by any character of `delimiters`. With `trim`, the text is
/// trimmed first and the blanks after each delimiter are skipped.
int SplitByAny(const std::string& text, std::vector<std::string>& fields, const std::string& delimiters,
               bool keepEmpty, bool trim);

/// Every field, empty ones included ("a;b;" -> a, b, ""); an empty text
/// gives no fields.
std::vector<std::string> SplitStdString(const std::string& text, char delimiter);
std::vector<std::string> SplitStdStringAny(const std::string& text, const std::string& delimiters);

/// The most frequent ASCII character other than digits, signs and the
/// decimal separator (lowest code on a tie). False for an empty text or
/// when no such character occurs.
bool GuessDelimiter(const std::string& text, char& delimiter);

/// Hex digits to a number, upper-casing first; characters are not checked.
std::uint32_t HexTextToInt(const std::string& text);
/// The same without upper-casing ("ff" does not give 255).
std::uint32_t HexTextToIntRaw(const std::string& text);

/// -1, 0 or 1 comparing upper-cased bytes; a prefix sorts first.
int CompareNoCaseStd(const std::string& a, const std::string& b);
/// -1, 0 or 1 comparing lower-cased bytes (the sort order of name lists).
int CompareNoCase(const std::string& a, const std::string& b);
/// Index of `part` in `text` ignoring case; -1 when absent.
int FindNoCase(const std::string& text, const std::string& part);

/// Pads with blanks and cuts to exactly `width` when `fit` is set or the
/// text is shorter; right-aligned keeps the rightmost characters.
std::string PadText(const std::string& text, int width, bool fit, bool rightAlign);
/// Cuts to at most `maxLength` characters, at a blank where there is one.
std::string CutAtWord(const std::string& text, int maxLength);

/// Digits with at most one decimal point (of the C locale), and a sign only
/// as first character. "1e5", "1-2", "--1" are not numbers.
bool IsNumberText(const char* text);
/// Only "-", "+" and digits after trimming, and not empty.
bool IsIntegerText(const char* text);
/// The first number in the text ("depth: -12.5 m" -> -12.5).
bool ExtractNumber(const std::string& text, double& value);

/// `base`, or the first of base1, base2, … not in `names`.
std::string MakeUniqueName(const std::vector<std::string>& names, bool caseSensitive, const std::string& base);
