#include "core/StrftimeText.h"

#include "core/PrintfConversion.h"

#include <ctime>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

constexpr std::size_t kMaxText = kStrftimeTextLimit;

// Windows strftime flags ("%#d" drops leading zeros) in the glibc spelling.
std::string PortableStrftimeFormat(std::string_view format)
{
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        out += format[i];
        if (format[i] == '%' && i + 1 < format.size())
        {
            const char next = format[++i];
            out += next == '#' ? '-' : next;
        }
    }
    return out;
}

// timegm and gmtime_r keep the fields exact where a local-time round trip
// would move an hour in the daylight-saving gap.
bool IsLeapSecond(const SYSTEMTIME& t) { return t.wHour == 23 && t.wMinute == 59 && t.wSecond == 60; }

std::optional<std::tm> BrokenDown(const SYSTEMTIME& t)
{
    std::tm fields = Kve::ToTm(t);
    // The C library would move 23:59:60 into the next day.
    const bool leap = IsLeapSecond(t);
    if (leap)
        fields.tm_sec = 59;
    const std::time_t seconds = timegm(&fields);
    std::tm broken{};
    if (!gmtime_r(&seconds, &broken))
        return std::nullopt;
    if (leap)
        broken.tm_sec = 60;
    return broken;
}

std::string Strftime(const char* format, const std::tm& broken)
{
    char buffer[kMaxText + 1];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &broken);
    return std::string(buffer, n);
}

std::string ByOneCall(const SYSTEMTIME& t, std::string_view mask, const Kve::TimeZoneLabel* zone)
{
    std::optional<std::tm> broken = BrokenDown(t);
    if (!broken)
        return std::string(kStrftimeInvalidText);
    // The fields stay as they are; only the zone the codes name changes.
    if (zone)
    {
        broken->tm_gmtoff = zone->offsetSeconds;
        broken->tm_zone = zone->abbreviation.c_str();
    }
    return Strftime(PortableStrftimeFormat(mask).c_str(), *broken);
}

// A date code as the mask spells it ("%d" or "%-d").
struct DateCode
{
    char text[3] = {};
    std::size_t length = 0;

    bool operator==(std::string_view code) const
    {
        return code.size() == length && code[0] == text[0] && code[1] == text[1] && (length < 3 || code[2] == text[2]);
    }
};

// The date texts of the last day this thread printed.
struct DayTexts
{
    int year = -1;
    int month = -1;
    int day = -1;
    std::tm broken{};
    std::vector<std::pair<DateCode, std::string>> texts; ///< code, its text
};

thread_local DayTexts lastDay;

// Null when the C library cannot break the day down.
const std::string* DateText(const SYSTEMTIME& t, std::string_view code)
{
    if (lastDay.year != t.wYear || lastDay.month != t.wMonth || lastDay.day != t.wDay)
    {
        const std::optional<std::tm> broken = BrokenDown(t);
        if (!broken)
            return nullptr;
        lastDay.year = t.wYear;
        lastDay.month = t.wMonth;
        lastDay.day = t.wDay;
        lastDay.broken = *broken;
        lastDay.texts.clear();
    }
    for (const auto& [known, text] : lastDay.texts)
        if (known == code)
            return &text;
    const std::string format(code);
    DateCode known;
    known.length = format.copy(known.text, sizeof known.text);
    lastDay.texts.emplace_back(known, Strftime(format.c_str(), lastDay.broken));
    return &lastDay.texts.back().second;
}

void AppendClock(std::string& out, int value, bool pad) { AppendZeroPadded(out, value, pad ? 2 : 0); }

// Nothing when the mask holds a code printed only by strftime itself.
std::optional<std::string> ByFields(const SYSTEMTIME& t, std::string_view mask)
{
    // Fields out of range would be moved by the C library's normalisation.
    if (t.wHour > 23 || t.wMinute > 59 || (t.wSecond > 59 && !IsLeapSecond(t)))
        return std::nullopt;
    std::string out;
    out.reserve(mask.size() + 16);
    for (std::size_t i = 0; i < mask.size(); ++i)
    {
        if (mask[i] != '%')
        {
            out += mask[i];
            continue;
        }
        if (++i == mask.size())
            return std::nullopt;
        bool pad = true;
        if (mask[i] == '#' || mask[i] == '-')
        {
            pad = false;
            if (++i == mask.size())
                return std::nullopt;
        }
        const char code = mask[i];
        switch (code)
        {
        case 'H': AppendClock(out, t.wHour, pad); continue;
        case 'M': AppendClock(out, t.wMinute, pad); continue;
        case 'S': AppendClock(out, t.wSecond, pad); continue;
        default: break;
        }
        if (IsStrftimeDateCode(code))
        {
            const char text[] = {'%', pad ? code : '-', code};
            const std::string* date = DateText(t, std::string_view(text, pad ? 2 : 3));
            if (!date)
                return std::string(kStrftimeInvalidText);
            out += *date;
            continue;
        }
        if (!pad)
            return std::nullopt;
        switch (code)
        {
        case '%': out += '%'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        default: return std::nullopt;
        }
    }
    if (out.size() > kMaxText)
        out.clear();
    return out;
}

} // namespace

std::string StrftimeText(const SYSTEMTIME& time, const std::string& mask, const Kve::TimeZoneLabel* zone)
{
    // The fields' own pass prints no zone code, so a zone changes nothing there.
    const std::string_view text(mask.c_str());
    if (std::optional<std::string> out = ByFields(time, text))
        return std::move(*out);
    return ByOneCall(time, text, zone);
}

bool IsStrftimeDateCode(char code)
{
    switch (code)
    {
    case 'C': case 'D': case 'F': case 'G': case 'U': case 'V': case 'W': case 'Y':
    case 'd': case 'e': case 'g': case 'j': case 'm': case 'u': case 'w': case 'y': return true;
    default: return false;
    }
}
