/*
 * Turns date and time fields into text by walking a picture string, using names, separators and
 * default pictures fixed in this code. The two Format functions first check the fields, then pick
 * a default picture if the caller gave none, and pass it to ApplyPicture with the letters it may
 * expand and the function that expands them. ExpandDate indexes the month names without a check of
 * its own, so it relies on IsDate having passed.
 */
#include "platform/LocaleInfo.h"

#include <ctime>

namespace Kve
{
namespace
{

const char* const monthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"};
const char* const dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool IsLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool IsDate(const SYSTEMTIME& t)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.wYear < 1 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1)
        return false;
    // February gains a day in leap years: 2024 allows 29, while 1900 divides by 100 but not by 400
    // and stops at 28.
    return t.wDay <= days[t.wMonth - 1] + (t.wMonth == 2 && IsLeap(t.wYear) ? 1 : 0);
}

// Works the weekday out from year, month and day alone. Both conversions use UTC, so the local
// time zone cannot shift the day.
int Weekday(const SYSTEMTIME& t)
{
    std::tm fields{};
    fields.tm_year = t.wYear - 1900;
    fields.tm_mon = t.wMonth - 1;
    fields.tm_mday = t.wDay;
    const std::time_t seconds = timegm(&fields);
    std::tm out{};
    gmtime_r(&seconds, &out);
    return out.tm_wday;
}

// Pads with leading zeros but never cuts: 7 at width 2 gives "07", and 12 at width 1 stays "12".
std::string Number(int value, std::size_t width)
{
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

// One run of a picture letter, e.g. "MMM", turned into text.
using Expand = std::string (*)(const SYSTEMTIME&, char letter, std::size_t count);

std::string ExpandDate(const SYSTEMTIME& t, char letter, std::size_t n)
{
    switch (letter) {
    case 'd':
        if (n <= 2)
            return Number(t.wDay, n);
        // Three letters take the first three characters of the name, as in "Wed"; four or more
        // give it whole.
        return n == 3 ? std::string(dayNames[Weekday(t)], 3) : dayNames[Weekday(t)];
    case 'M':
        if (n <= 2)
            return Number(t.wMonth, n);
        return n == 3 ? std::string(monthNames[t.wMonth - 1], 3) : monthNames[t.wMonth - 1];
    case 'y':
        // 2005 gives "5" for one letter and "05" for two; longer runs print the year with at least
        // four digits.
        if (n <= 2)
            return Number(t.wYear % 100, n);
        return Number(t.wYear, 4);
    case 'g':
        return "A.D.";
    default:
        return std::string(n, letter);
    }
}

std::string ExpandTime(const SYSTEMTIME& t, char letter, std::size_t n)
{
    const std::size_t width = n >= 2 ? 2 : 1;
    switch (letter) {
    // Hours 0 and 12 both show as 12, and 15 shows as 3.
    case 'h': return Number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, width);
    case 'H': return Number(t.wHour, width);
    case 'm': return Number(t.wMinute, width);
    case 's': return Number(t.wSecond, width);
    case 't': return n == 1 ? std::string(1, t.wHour < 12 ? 'A' : 'P') : (t.wHour < 12 ? "AM" : "PM");
    default: return std::string(n, letter);
    }
}

std::string ApplyPicture(const SYSTEMTIME& t, const std::string& picture, const std::string& letters,
                         Expand expand)
{
    std::string out;
    for (std::size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            // Quoted text; two quotes in a row stand for one.
            std::size_t j = i + 1;
            if (j < picture.size() && picture[j] == '\'') {
                out += '\'';
                i = j + 1;
                continue;
            }
            while (j < picture.size() && picture[j] != '\'')
                out += picture[j++];
            // If the closing quote is absent, j stops at the end of the picture and i lands one
            // past it, which still ends the loop.
            i = j + 1;
            continue;
        }
        std::size_t n = 1;
        // A run of equal letters is expanded as one unit, since its length selects the form.
        while (i + n < picture.size() && picture[i + n] == c)
            ++n;
        if (letters.find(c) != std::string::npos)
            out += expand(t, c, n);
        else
            out.append(n, c);
        i += n;
    }
    return out;
}

} // namespace

std::uint16_t SystemDefaultLanguageId() { return 0x0409; }
std::string LocaleDecimalSeparator() { return "."; }
std::string LocaleThousandsSeparator() { return ","; }
std::string LocaleTimeSeparator() { return ":"; }
std::string LocaleTimeFormat() { return "HH:mm:ss"; }
std::string LocaleShortDateFormat() { return "yyyy-MM-dd"; }
std::string LocaleLongDateFormat() { return "dddd, d MMMM yyyy"; }

std::string FormatDateByPicture(const SYSTEMTIME& time, const std::string& picture, std::uint32_t flags)
{
    if (!IsDate(time))
        return {};
    // The flags count only for an empty picture, and the long date wins if both date flags are
    // set.
    const std::string used = !picture.empty() ? picture
                             : (flags & DateLongDate) ? LocaleLongDateFormat()
                                                      : LocaleShortDateFormat();
    return ApplyPicture(time, used, "dMyg", ExpandDate);
}

std::string FormatTimeByPicture(const SYSTEMTIME& time, const std::string& picture, std::uint32_t flags)
{
    if (time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999)
        return {};
    std::string used = picture;
    if (used.empty()) {
        used = LocaleTimeFormat();
        // Dropping minutes takes precedence when both flags are given.
        if (flags & TimeNoMinutesOrSeconds)
            used = "HH";
        else if (flags & TimeNoSeconds)
            used = "HH:mm";
    }
    return ApplyPicture(time, used, "hHmst", ExpandTime);
}

std::string GroupThousands(const std::string& digits)
{
    std::string out;
    const std::string separator = LocaleThousandsSeparator();
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes wherever a multiple of three digits remains: "1234567" gets one before
        // the 2 and one before the 5. The test on i keeps "123" from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

} // namespace Kve
