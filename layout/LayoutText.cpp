/*
 * Replaces, compares, folds, splits, reads and formats the short texts that layouts are made of.
 * The functions keep no state between calls and, apart from the replacement, which edits its
 * argument in place, return new values. Comparison and case folding share two ASCII-only letter
 * helpers, so bytes outside A to Z and a to z stay as they are.
 */
#include "layout/LayoutText.h"

#include "core/StringUtilities.h"
#include "core/TextTrim.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void ReplaceAll(std::string& text, std::string_view what, std::string_view with)
{
    // An empty search text matches at every position, so the loop below would never end.
    if (what.empty())
        return;
    std::size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos)
    {
        text.replace(pos, what.size(), with);
        // Going on behind the inserted text keeps it from being searched again: "a" to "aa" turns
        // "aba" into "aabaa" and stops.
        pos += with.size();
    }
}

namespace
{
char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

std::string ToUpper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), AsciiUpper);
    return result;
}

std::string ToLower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), AsciiLower);
    return result;
}

std::string Trim(std::string_view text)
{
    return Kve::TrimText(text, " \t\r\n\v\f");
}

// "a;;b" split at ';' gives "a", "" and "b", or "a" and "b" with skipEmpty. An empty text gives
// one empty field, or none with skipEmpty.
std::vector<std::string> SplitText(std::string_view text, char delimiter, bool skipEmpty)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = text.find(delimiter, start);
        const std::string_view field = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!field.empty() || !skipEmpty)
            fields.emplace_back(field);
        if (end == std::string_view::npos)
            break;
        // After a delimiter at the very end, start equals the text's size, which substr still
        // accepts; the last field is then empty.
        start = end + 1;
    }
    return fields;
}

std::int32_t ReadInt(std::string_view text)
{
    // A string_view need not end in a zero byte, which strtoll needs, hence the copy.
    const std::string copy(text);
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    // strtoll stops at the 64-bit limits and the clamp narrows that to 32 bits: "5000000000" gives
    // 2147483647.
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

double ReadDouble(std::string_view text)
{
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = Kve::vformat_string(format, args);
    va_end(args);
    return text;
}
