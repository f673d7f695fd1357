/*
 * Text helpers for numbers, comparison, search, replacement, paths and encodings. Where narrow and
 * wide versions share an algorithm, the public functions are thin wrappers over templates in the
 * unnamed namespace. Searches and comparisons that ignore case go through CaseFolder, and the
 * functions that parse numbers return the caller's fallback instead of reporting an error.
 * Streams, case folding and character classes use the global C++ locale at the time of the call,
 * so changing that locale can change their results.
 */
#include "core/StringUtilities.h"

#include "core/UtfConversion.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <iomanip>
#include <locale>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace Kve
{
namespace
{

// Here `decimals` counts digits after the point, so 2.5 with 2 gives "2.50" in the classic locale.
// Another global locale may change the decimal point and group the digits.
template <typename Char, typename Value>
std::basic_string<Char> Fixed(Value value, int decimals)
{
    std::basic_ostringstream<Char> out;
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

// The meaning of `precision` depends on the notation: 1234.5 with 3 gives "1234.500" when fixed,
// but "1.23e+03" in the default notation, where it counts significant digits.
template <typename Char, typename Value>
std::basic_string<Char> WithFloatField(Value value, int precision, std::ios_base::fmtflags floatfield)
{
    std::basic_ostringstream<Char> out;
    out.precision(precision);
    // Any other value, including both flags together, leaves the stream in its default notation.
    if (floatfield == std::ios_base::scientific || floatfield == std::ios_base::fixed)
        out.setf(floatfield, std::ios_base::floatfield);
    out << value;
    return out.str();
}

// The parse comes in as a callable so that it runs inside this try block. Exceptions that are not
// logic errors, such as std::bad_alloc, still reach the caller.
template <typename Result, typename Parse> Result ParseOr(Parse parse, Result fallback)
{
    try
    {
        return parse();
    }
    catch (const std::logic_error&) // invalid_argument and out_of_range
    {
        return fallback;
    }
}

// The whole text must match and the tail may hold no digit, so the group is the last run of
// digits. The lazy prefix leaves that run complete: "cam2_150.png" gives 150, where a greedy
// prefix would leave only the final 0. A minus sign is not part of the run, so "-5" gives 5.
template <typename Char>
std::int32_t ExtractLastNumber(const std::basic_string<Char>& text, std::int32_t fallback)
{
    static const std::string_view expression = ".*?([0-9]+)[^0-9]*";
    // Compiled once per character type, since building a regex is costly. The iterator constructor
    // lets the narrow expression serve wide text as well.
    static const std::basic_regex<Char> pattern(expression.begin(), expression.end());
    std::match_results<typename std::basic_string<Char>::const_iterator> match;
    if (!std::regex_match(text, match, pattern))
        return fallback;
    const std::basic_string<Char> digits = match[1].str();
    // A run of digits too large for an int ends in the fallback as well.
    return ParseOr<std::int32_t>([&] { return std::stoi(digits); }, fallback);
}

// Folds case as std::toupper does in the locale of the moment, with the
// locale and its facet taken once per comparison: building a locale per
// character costs more than the comparison itself.
template <typename Char> class CaseFolder
{
public:
    // Equal characters, the common case in a match, skip both facet calls.
    bool Same(Char a, Char b) const { return a == b || m_ctype.toupper(a) == m_ctype.toupper(b); }

private:
    // Must stay declared before m_ctype: members are initialised in this order, and holding the
    // locale keeps the referenced facet alive.
    std::locale m_locale;
    const std::ctype<Char>& m_ctype = std::use_facet<std::ctype<Char>>(m_locale);
};

// Position of `part` in `text`, or npos.
template <typename Char>
std::size_t FindIgnoringCase(const std::basic_string<Char>& text, const std::basic_string<Char>& part)
{
    if (part.size() > text.size())
        return std::basic_string<Char>::npos;
    const CaseFolder<Char> folder;
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    {
        // `k` counts the characters matched at position `i`. An empty `part` is complete at once
        // and is therefore found at 0.
        std::size_t k = 0;
        while (k < part.size() && folder.Same(text[i + k], part[k]))
            ++k;
        if (k == part.size())
            return i;
    }
    return std::basic_string<Char>::npos;
}

// The caller must make sure that `part` fits into `text` at `at`, because the folding loop indexes
// without a check. The callers compare sizes first.
bool EqualRange(const std::string& text, std::size_t at, const std::string& part, bool ignore_case)
{
    if (!ignore_case)
        return text.compare(at, part.size(), part) == 0;
    const CaseFolder<char> folder;
    for (std::size_t k = 0; k < part.size(); ++k)
        if (!folder.Same(text[at + k], part[k]))
            return false;
    return true;
}

template <typename Char> void ReplaceAll(std::basic_string<Char>& text, const std::basic_string<Char>& what,
                                         const std::basic_string<Char>& with)
{
    // An empty text is found at every position, so the loop below would never end.
    if (what.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains `what` is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (std::size_t at = text.find(what); at != std::basic_string<Char>::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

template <typename Char> bool IReplaceFirst(std::basic_string<Char>& text, const std::basic_string<Char>& what,
                                            const std::basic_string<Char>& with)
{
    // Unlike in ReplaceAll, an empty `what` counts as found at 0, so `with` is put in front and
    // the result is true.
    const std::size_t at = FindIgnoringCase(text, what);
    if (at == std::basic_string<Char>::npos)
        return false;
    text.replace(at, what.size(), with);
    return true;
}

// Trims white space at both ends, turns backslashes into slashes, then adds or drops one final
// slash. " C:\Data " becomes "C:/Data/" with `trailing_slash` and "C:/Data" without.
template <typename Char>
std::basic_string<Char> ForwardSlashes(const std::basic_string<Char>& folder, bool trailing_slash)
{
    const std::locale locale;
    std::size_t first = 0;
    std::size_t last = folder.size();
    while (first < last && std::isspace(folder[first], locale))
        ++first;
    while (last > first && std::isspace(folder[last - 1], locale))
        --last;
    std::basic_string<Char> out = folder.substr(first, last - first);
    // back() below needs a character, and an empty folder must not turn into the root "/".
    if (out.empty())
        return out;
    for (Char& c : out)
        if (c == Char('\\'))
            c = Char('/');
    const bool endsWithSlash = out.back() == Char('/');
    if (trailing_slash && !endsWithSlash)
        out += Char('/');
    else if (!trailing_slash && endsWithSlash)
        out.pop_back();
    return out;
}

template <typename Char>
std::basic_string<Char> JoinPath(const std::basic_string<Char>& folder, const std::basic_string<Char>& name)
{
    if (folder.empty())
        return name;
    // A folder that already ends in `name`, ignoring case, is returned unchanged: "data/Log" with
    // "log" stays "data/Log". An empty name matches too, so no separator is added for it.
    if (folder.size() >= name.size())
    {
        bool same = true;
        const CaseFolder<Char> case_folder;
        const std::size_t offset = folder.size() - name.size();
        for (std::size_t i = 0; same && i < name.size(); ++i)
            same = case_folder.Same(folder[offset + i], name[i]);
        if (same)
            return folder;
    }
    if (folder.back() == Char('/') || folder.back() == Char('\\'))
        return folder + name;
    // Follows the folder's own style: one backslash anywhere in it selects a backslash, otherwise
    // a slash is used.
    const Char separator = folder.find(Char('\\')) != std::basic_string<Char>::npos ? Char('\\') : Char('/');
    return folder + separator + name;
}

bool IsIgnored(char c, bool white_space, bool punctuation, const std::locale& locale)
{
    return (white_space && (std::isspace(c, locale) || std::isblank(c, locale))) ||
           (punctuation && std::ispunct(c, locale));
}

} // namespace

std::string double_to_string(double value, int decimals) { return Fixed<char>(value, decimals); }
std::wstring double_to_wstring(double value, int decimals) { return Fixed<wchar_t>(value, decimals); }
std::string double_to_string(double value, int precision, std::ios_base::fmtflags floatfield)
{
    return WithFloatField<char>(value, precision, floatfield);
}
std::wstring double_to_wstring(double value, int precision, std::ios_base::fmtflags floatfield)
{
    return WithFloatField<wchar_t>(value, precision, floatfield);
}
std::string float_to_string(float value, int decimals) { return Fixed<char>(value, decimals); }
std::wstring float_to_wstring(float value, int decimals) { return Fixed<wchar_t>(value, decimals); }
std::string float_to_string(float value, int precision, std::ios_base::fmtflags floatfield)
{
    return WithFloatField<char>(value, precision, floatfield);
}
std::wstring float_to_wstring(float value, int precision, std::ios_base::fmtflags floatfield)
{
    return WithFloatField<wchar_t>(value, precision, floatfield);
}
std::string int_to_string(std::int32_t value) { return std::to_string(value); }
std::wstring int_to_wstring(std::int32_t value) { return std::to_wstring(value); }
std::string uint64_to_string(std::uint64_t value) { return std::to_string(value); }
std::wstring uint64_to_wstring(std::uint64_t value) { return std::to_wstring(value); }

// Leading white space is skipped and text after the number is ignored, so "12abc" gives 12. Empty
// text, text without a leading number and values beyond the int range give the fallback.
std::int32_t string_to_int(const std::string& text, std::int32_t fallback)
{
    return ParseOr<std::int32_t>([&] { return std::stoi(text); }, fallback);
}
std::int32_t wstring_to_int(const std::wstring& text, std::int32_t fallback)
{
    return ParseOr<std::int32_t>([&] { return std::stoi(text); }, fallback);
}
std::int64_t string_to_int64(const std::string& text, std::int64_t fallback)
{
    return ParseOr<std::int64_t>([&] { return std::stoll(text); }, fallback);
}
std::int64_t wstring_to_int64(const std::wstring& text, std::int64_t fallback)
{
    return ParseOr<std::int64_t>([&] { return std::stoll(text); }, fallback);
}
double string_to_double(const std::string& text, double fallback)
{
    // What std::stod takes, without its exception for a text that is no
    // number: a set-up reads many parameters that are words, and each
    // exception costs more than the parse.
    const char* start = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so it is zeroed first.
    // The old value is put back afterwards, so callers see no change.
    const int before = errno;
    errno = 0;
    const double value = std::strtod(start, &end);
    const bool out_of_range = errno == ERANGE;
    errno = before;
    // `end` equals `start` when nothing was parsed. Trailing text is accepted: "1.5mm" gives 1.5,
    // while "1e999" is out of range and gives the fallback.
    return end == start || out_of_range ? fallback : value;
}
double wstring_to_double(const std::wstring& text, double fallback)
{
    return ParseOr<double>([&] { return std::stod(text); }, fallback);
}

std::int32_t extract_last_number(const std::string& text, std::int32_t fallback)
{
    return ExtractLastNumber(text, fallback);
}
std::int32_t extract_last_number(const std::wstring& text, std::int32_t fallback)
{
    return ExtractLastNumber(text, fallback);
}

std::string string_left(const std::string& text, std::size_t count) { return text.substr(0, count); }

std::string string_right(const std::string& text, std::size_t count)
{
    // Without the size test, the unsigned subtraction would wrap for a count larger than the text.
    return count >= text.size() ? text : text.substr(text.size() - count);
}

std::string string_mid(const std::string& text, std::size_t position, std::size_t count)
{
    // substr throws when the position lies beyond the end; here such a position gives an empty
    // text. A count that reaches too far is cut by substr.
    return position >= text.size() ? std::string() : text.substr(position, count);
}

std::string string_mid(const std::string& text, std::size_t position)
{
    return position >= text.size() ? std::string() : text.substr(position);
}

std::string vformat_string(const char* format, va_list arguments)
{
    // Most texts fit a small buffer: those take one formatting pass, as the
    // fixed buffers this replaces did, and only a longer one is measured.
    char buffer[512];
    // A formatting pass uses up its argument list, so the first pass works on a copy and
    // `arguments` stays fresh for a second one.
    va_list first;
    va_copy(first, arguments);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, first);
    va_end(first);
    if (length <= 0)
        return {};
    // The length excludes the terminating zero: 511 characters still fit, while 512 were cut and
    // need the second pass.
    if (static_cast<std::size_t>(length) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(length));
    // The extra byte takes the terminating zero, and the resize below removes it again.
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, arguments);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string format_string(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string out = vformat_string(format, arguments);
    va_end(arguments);
    return out;
}

// Tries 256, 1024 and so on up to 16777216 characters, with a fresh copy of the arguments each
// time. An error other than a short buffer also reads as negative, so it runs through all the
// sizes and ends as an empty text.
std::wstring vformat_wstring(const wchar_t* format, va_list arguments)
{
    // The wide formatter cannot measure without a buffer: it only reports
    // that the buffer was too small, so the buffer grows until it fits.
    for (std::size_t size = 256; size <= (std::size_t(1) << 24); size *= 4)
    {
        std::wstring out(size, L'\0');
        va_list attempt;
        va_copy(attempt, arguments);
        const int length = std::vswprintf(out.data(), size, format, attempt);
        va_end(attempt);
        if (length >= 0)
        {
            out.resize(static_cast<std::size_t>(length));
            return out;
        }
    }
    return {};
}

std::wstring format_wstring(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::wstring out = vformat_wstring(format, arguments);
    va_end(arguments);
    return out;
}

bool string_equals(const std::string& a, const std::string& b, bool ignore_case)
{
    return a.size() == b.size() && EqualRange(a, 0, b, ignore_case);
}

// Ignored characters are removed from both texts before the comparison, so their number and place
// do not matter: with both flags set, "a-b c" equals "ab,c".
bool string_equals_ignoring(const std::string& a, const std::string& b, bool ignore_case,
                            bool ignore_white_space, bool ignore_punctuation)
{
    const std::locale locale;
    auto strip = [&](const std::string& s)
    {
        std::string kept;
        for (char c : s)
            if (!IsIgnored(c, ignore_white_space, ignore_punctuation, locale))
                kept += c;
        return kept;
    };
    return string_equals(strip(a), strip(b), ignore_case);
}

bool string_contains(const std::string& text, const std::string& part, bool ignore_case)
{
    return (ignore_case ? FindIgnoringCase(text, part) : text.find(part)) != std::string::npos;
}

// One loop serves both questions by stopping at the first part that settles the answer: a hit when
// any part will do, a miss when `all` is set. An empty list therefore gives false for any and true
// for all.
bool string_contains_any(const std::string& text, const std::vector<std::string>& parts, bool all,
                         bool ignore_case)
{
    for (const std::string& part : parts)
        if (string_contains(text, part, ignore_case) != all)
            return !all;
    return all;
}

bool string_starts_with(const std::string& text, const std::string& prefix, bool ignore_case)
{
    // The size test must come first, as EqualRange relies on it. An empty prefix matches every
    // text.
    return prefix.size() <= text.size() && EqualRange(text, 0, prefix, ignore_case);
}

bool string_starts_with_any(const std::string& text, const std::vector<std::string>& prefixes,
                            bool ignore_case)
{
    for (const std::string& prefix : prefixes)
        if (string_starts_with(text, prefix, ignore_case))
            return true;
    return false;
}

bool string_ends_with(const std::string& text, const std::string& suffix, bool ignore_case)
{
    // The size test also keeps the subtraction from wrapping below zero.
    return suffix.size() <= text.size() && EqualRange(text, text.size() - suffix.size(), suffix, ignore_case);
}

bool string_ends_with_any(const std::string& text, const std::vector<std::string>& suffixes,
                          bool ignore_case)
{
    for (const std::string& suffix : suffixes)
        if (string_ends_with(text, suffix, ignore_case))
            return true;
    return false;
}

void string_replace_all(std::string& text, const std::string& what, const std::string& with)
{
    ReplaceAll(text, what, with);
}
void string_replace_all(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    ReplaceAll(text, what, with);
}
bool string_ireplace_first(std::string& text, const std::string& what, const std::string& with)
{
    return IReplaceFirst(text, what, with);
}
bool string_ireplace_first(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    return IReplaceFirst(text, what, with);
}

std::string to_forward_slashes(const std::string& folder, bool trailing_slash)
{
    return ForwardSlashes(folder, trailing_slash);
}
std::wstring to_forward_slashes(const std::wstring& folder, bool trailing_slash)
{
    return ForwardSlashes(folder, trailing_slash);
}
std::string join_path(const std::string& folder, const std::string& name) { return JoinPath(folder, name); }
std::wstring join_path(const std::wstring& folder, const std::wstring& name) { return JoinPath(folder, name); }

// Takes each wchar_t as a complete code point, as where wchar_t has 32 bits. Surrogate halves are
// therefore refused with std::range_error, not joined into pairs.
std::string wstring_to_utf8(const std::wstring& text)
{
    std::u32string points;
    points.reserve(text.size());
    for (wchar_t c : text)
    {
        const auto v = static_cast<char32_t>(c);
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            throw std::range_error("wstring_to_utf8: not a Unicode character");
        points += v;
    }
    return utf32_to_utf8(points);
}

std::wstring utf8_to_wstring(const std::string& text)
{
    std::u32string points;
    try
    {
        // Goes through UTF-16 to reach whole code points. A std::runtime_error from either step
        // becomes std::range_error, the type wstring_to_utf8 throws as well.
        points = utf16_to_utf32(utf8_to_utf16(text));
    }
    catch (const std::runtime_error&)
    {
        throw std::range_error("utf8_to_wstring: not UTF-8");
    }
    return std::wstring(points.begin(), points.end());
}

// Reads the highest byte first, so 0x41423132 gives "AB12". A byte that is not a letter or digit
// becomes a space, which keeps the result at four characters; code 0 gives four spaces.
std::string fourcc_to_string(std::uint32_t code)
{
    const std::locale locale;
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        out += std::isalnum(c, locale) ? c : ' ';
    }
    return out;
}

} // namespace Kve
