#include "core/TextFields.h"

#include "core/TextTrim.h"
#include "platform/LocaleInfo.h"
#include "platform/ResourceText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace
{

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trimmed(std::string_view text)
{
    return Kve::TrimText(text, Kve::kCSpaceBlanks);
}

unsigned char Upper(char c) { return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c))); }
unsigned char Lower(char c) { return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))); }

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(Lower(c));
    return text;
}

char CDecimalPoint()
{
    const char* point = std::localeconv()->decimal_point;
    return point && *point ? *point : '.';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <typename IsDelimiter>
std::vector<std::string> SplitAll(const std::string& text, IsDelimiter isDelimiter)
{
    std::vector<std::string> fields;
    if (text.empty())
        return fields;
    std::string field;
    for (char c : text) {
        if (isDelimiter(c)) {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

std::uint32_t HexValue(const std::string& text)
{
    std::uint32_t result = 0;
    for (char c : text) {
        const int value = IsDigit(c) ? c - '0' : static_cast<unsigned char>(c) - 55;
        result = result * 16 + static_cast<unsigned char>(value);
    }
    return result;
}

} // namespace

std::string AppendInParentheses(const std::string& text, std::optional<std::string_view> extra)
{
    if (!extra)
        return text;
    return text + " (" + std::string(*extra) + ")";
}

std::string TextBetween(const std::string& text, char open, char close)
{
    const std::size_t first = text.find(open);
    const std::size_t last = text.find(close);
    if (first == std::string::npos || last == std::string::npos || last <= first + 1)
        return {};
    return text.substr(first + 1, last - first - 1);
}

std::string GetField(const std::string& text, int index, char delimiter)
{
    if (index < 0)
        return {};
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t next = text.find(delimiter, start);
        if (next == std::string::npos)
            return {};
        start = next + 1;
    }
    const std::size_t end = text.find(delimiter, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int CountChar(std::string_view text, char c)
{
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

int SplitString(const std::string& text, std::vector<std::string>& fields, char delimiter, bool skipEmpty)
{
    fields = SplitAll(text, [delimiter](char c) { return c == delimiter; });
    if (skipEmpty)
        std::erase_if(fields, [](const std::string& f) { return f.empty(); });
    return static_cast<int>(fields.size());
}

int SplitByAny(const std::string& text, std::vector<std::string>& fields, const std::string& delimiters,
               bool keepEmpty, bool trim)
{
    fields.clear();
    std::string rest = trim ? Trimmed(text) : text;
    if (rest.empty())
        return 0;
    if (delimiters.empty()) {
        fields.push_back(rest);
        return 1;
    }
    rest += delimiters.front();
    std::size_t pos = 0;
    while (pos < rest.size()) {
        const std::size_t stop = rest.find_first_of(delimiters, pos);
        if (stop == std::string::npos)
            break;
        std::string field = rest.substr(pos, stop - pos);
        if (keepEmpty || !field.empty())
            fields.push_back(std::move(field));
        pos = stop + 1;
        if (trim)
            while (pos < rest.size() && IsBlank(rest[pos]))
                ++pos;
    }
    return static_cast<int>(fields.size());
}

std::vector<std::string> SplitStdString(const std::string& text, char delimiter)
{
    return SplitAll(text, [delimiter](char c) { return c == delimiter; });
}

std::vector<std::string> SplitStdStringAny(const std::string& text, const std::string& delimiters)
{
    return SplitAll(text, [&delimiters](char c) { return delimiters.find(c) != std::string::npos; });
}

bool GuessDelimiter(const std::string& text, char& delimiter)
{
    delimiter = 0;
    if (text.empty())
        return false;
    const std::string decimal = Kve::LocaleDecimalSeparator();
    const char separator = decimal.empty() ? '.' : decimal.front();
    std::array<int, 128> counts{};
    for (char c : text) {
        const unsigned char code = static_cast<unsigned char>(c);
        if (code == 0 || code > 127 || IsDigit(c) || c == '-' || c == '+' || c == separator)
            continue;
        ++counts[code];
    }
    int best = 0;
    for (int code = 1; code < 128; ++code)
        if (counts[code] > counts[best])
            best = code;
    if (counts[best] == 0)
        return false;
    delimiter = static_cast<char>(best);
    return true;
}

std::uint32_t HexTextToInt(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(Upper(c));
    return HexValue(upper);
}

std::uint32_t HexTextToIntRaw(const std::string& text) { return HexValue(text); }

int CompareNoCaseStd(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = Upper(a[i]), y = Upper(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int FindNoCase(const std::string& text, const std::string& part)
{
    const std::size_t at = Lowered(text).find(Lowered(part));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string PadText(const std::string& text, int width, bool fit, bool rightAlign)
{
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    if (!fit && text.size() >= w)
        return text;
    if (rightAlign) {
        const std::string padded = std::string(w > text.size() ? w - text.size() : 0, ' ') + text;
        return padded.substr(padded.size() - w);
    }
    std::string padded = text + std::string(w > text.size() ? w - text.size() : 0, ' ');
    padded.resize(w);
    return padded;
}

std::string CutAtWord(const std::string& text, int maxLength)
{
    const std::size_t m = maxLength > 0 ? static_cast<std::size_t>(maxLength) : 0;
    std::string cut = text.substr(0, m + 1);
    while (cut.size() > m) {
        const std::size_t blank = cut.rfind(' ');
        if (blank == std::string::npos || blank == 0)
            break;
        cut.resize(blank);
    }
    if (cut.size() > m)
        cut.resize(m);
    return cut;
}

bool IsNumberText(const char* text)
{
    if (!text)
        return false;
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    const char point = CDecimalPoint();
    if (!std::all_of(t.begin(), t.end(), [point](char c) { return IsDigit(c) || c == '-' || c == '+' || c == point; }))
        return false;
    if (CountChar(t, point) > 1)
        return false;
    for (char sign : {'+', '-'}) {
        const int n = CountChar(t, sign);
        if (n > 1 || (n == 1 && t.front() != sign))
            return false;
    }
    return true;
}

bool IsIntegerText(const char* text)
{
    if (!text)
        return false;
    const std::string t = Trimmed(text);
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return IsDigit(c) || c == '-' || c == '+'; });
}

bool ExtractNumber(const std::string& text, double& value)
{
    if (text.size() == 1) {
        if (!IsDigit(text[0]))
            return false;
        value = text[0] - '0';
        return true;
    }
    // The first digit, or a "-" right in front of one. A digit in the last
    // place counts too ("depth 5" holds 5).
    std::size_t start = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDigit(text[i]) || (text[i] == '-' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
            start = i;
            break;
        }
    }
    if (start == std::string::npos)
        return false;
    const char point = CDecimalPoint();
    std::size_t end = start + 1;
    while (end < text.size() && (IsDigit(text[end]) || text[end] == point))
        ++end;
    const double number = std::atof(text.substr(start, end - start).c_str());
    if (number == -3.4028234663852886e38) // the lowest float marks a missing value
        return false;
    value = number;
    return true;
}

std::string MakeUniqueName(const std::vector<std::string>& names, bool caseSensitive, const std::string& base)
{
    auto taken = [&](const std::string& candidate) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return caseSensitive ? name == candidate : CompareNoCaseStd(name, candidate) == 0;
        });
    };
    if (!taken(base))
        return base;
    for (int i = 1;; ++i) {
        std::string candidate = base + std::to_string(i);
        if (!taken(candidate))
            return candidate;
    }
}

std::string LoadResourceString(int id) { return WKJS_GetString(id); }
