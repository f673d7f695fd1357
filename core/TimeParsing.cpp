/*
 * Turns loosely written dates and times into CKVETime values, SYSTEMTIME records or plain fields.
 * The tolerant parsers run a NumberScanner over the text through ReadDateNumbers or
 * ReadTimeNumbers, which collect three numbers in text order; the calling parser then decides
 * which is the year, month or day. ParseIsoDateTime, ParseTimeFields and ParseDottedDate cut the
 * text by position or separator instead and read the pieces with AtoI, which gives 0 for a piece
 * without a leading number.
 */
#include "core/TimeParsing.h"

#include "core/TextFields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

const char* const dateDigits = "0123456789";
const char* const timeDigits = "0123456789.";

// Walks the numbers of a text as strpbrk and strtol/strtod find them.
class NumberScanner
{
public:
    NumberScanner(const char* text, const char* digitSet) : m_next(text), m_digits(digitSet) {}

    /// Start of the next number, or null when no digit is left.
    const char* Find() const { return m_next ? std::strpbrk(m_next, m_digits) : nullptr; }

    // A number starts at a digit, so a minus sign in front is passed over like any separator:
    // "2024-03-05" yields 2024, 3 and 5. Once no digit is left, this call and later ones return 0.
    long NextLong()
    {
        const char* start = Find();
        if (!start) {
            m_next = nullptr;
            return 0;
        }
        char* end = nullptr;
        const long value = std::strtol(start, &end, 10);
        // With the time digits a number may start at ".", which strtol cannot read; stepping one
        // character on keeps the scan from finding the same point again.
        m_next = end == start ? start + 1 : end;
        return value;
    }

    double NextDouble()
    {
        const char* start = Find();
        if (!start) {
            m_next = nullptr;
            return 0.0;
        }
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        m_next = end == start ? start + 1 : end;
        return value;
    }

    /// The text after the last number read; null when the text ran out.
    const char* Rest() const { return m_next; }

private:
    const char* m_next;
    const char* m_digits;
};

// Clamps before narrowing, since long can be wider than int and strtol returns LONG_MAX for an
// overlong run of digits.
int ToInt(long value) { return static_cast<int>(std::clamp(value, -2147483647L, 2147483647L)); }

std::uint16_t Word(long value) { return static_cast<std::uint16_t>(value); }

// 24 becomes 2024, and a missing year, read as 0, becomes 2000.
int FourDigitYear(int year) { return year < 100 ? year + 2000 : year; }

// `read` tells a text without digits from one whose numbers are all 0.
struct DateFields { int first = 0, second = 0, third = 0; bool read = false; };

// The three numbers of a date in text order; six or eight digits alone are
// split by `compactFormat8` (eight) or "%2d%2d%2d" (six).
DateFields ReadDateNumbers(const char* text, const char* compactFormat8)
{
    DateFields f;
    NumberScanner numbers(text, dateDigits);
    const char* start = numbers.Find();
    if (!start)
        return f;
    f.read = true;
    f.first = ToInt(numbers.NextLong());
    // Text behind the first run of digits means a separated date, and a number missing there reads
    // as 0. A text that ends with the run is a compact one such as "050324".
    if (numbers.Rest() && *numbers.Rest()) {
        f.second = ToInt(numbers.NextLong());
        f.third = ToInt(numbers.NextLong());
        return f;
    }
    // Drops the whole run read as one number, so a length other than 6 or 8 leaves three zeros
    // with `read` still true.
    f.first = 0;
    const std::size_t length = std::strlen(start);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (length == 6)
        std::sscanf(start, "%2d%2d%2d", &f.first, &f.second, &f.third);
    else if (length == 8)
        std::sscanf(start, compactFormat8, &f.first, &f.second, &f.third);
#pragma GCC diagnostic pop
    return f;
}

struct TimeFields { int hour = 0, minute = 0; double seconds = 0.0; };

TimeFields ReadTimeNumbers(const char* text)
{
    TimeFields f;
    NumberScanner numbers(text, timeDigits);
    const char* start = numbers.Find();
    if (!start)
        return f;
    f.hour = ToInt(numbers.NextLong());
    const char* rest = numbers.Rest();
    // A point right after the first number still means the compact form: strtol stops at the "."
    // of "093015.25", but at a colon in "12:34:56.5", which is then read number by number.
    if (rest && *rest && *rest != '.') {
        f.minute = ToInt(numbers.NextLong());
        f.seconds = numbers.NextDouble();
        return f;
    }
    f.hour = 0;
    int second = 0;
    // Lengths 3 and 5 have a one-digit hour: "930" is 9:30 and "93015" is 9:30:15. In the default
    // case %lf takes the fraction too, so "093015.25" gives 9, 30 and 15.25.
    switch (std::strlen(start)) {
    case 3: std::sscanf(start, "%1d%2d", &f.hour, &f.minute); break;
    case 4: std::sscanf(start, "%2d%2d", &f.hour, &f.minute); break;
    case 5: std::sscanf(start, "%1d%2d%2d", &f.hour, &f.minute, &second); break;
    case 6: std::sscanf(start, "%2d%2d%2d", &f.hour, &f.minute, &second); break;
    default: std::sscanf(start, "%2d%2d%lf", &f.hour, &f.minute, &f.seconds); break;
    }
    // The default case leaves `second` at 0, and this test keeps the seconds it read from being
    // overwritten.
    if (second != 0)
        f.seconds = second;
    return f;
}

SYSTEMTIME DateRecord(int year, int month, int day)
{
    SYSTEMTIME t;
    t.wYear = Word(FourDigitYear(year));
    t.wMonth = Word(month);
    t.wDay = Word(day);
    return t;
}

// substr throws when the start lies past the end, so such a start gives an empty text, which AtoI
// reads as 0.
std::string Mid(const std::string& text, std::size_t pos, std::size_t count)
{
    return pos < text.size() ? text.substr(pos, count) : std::string();
}

int AtoI(const std::string& text) { return std::atoi(text.c_str()); }

} // namespace

CKVETime ParseDateText(const std::string& text)
{
    if (text.empty())
        return CKVETime();
    const DateFields f = ReadDateNumbers(text.c_str(), "%2d%2d%4d");
    int day = f.first, month = f.second, year = f.third;
    // "2024-03-05" arrives as 2024, 3, 5, so year and day change places and the month stays.
    // Compact texts are split day first and cannot reach this, as their first number has two
    // digits.
    if (f.first > 1000) {
        year = f.first;
        day = f.third;
    }
    CKVETime result;
    result.SetDate(FourDigitYear(year), month, day, 0.0);
    return result;
}

CKVETime ParseTimeOfDayText(const std::string& text)
{
    if (text.empty())
        return CKVETime();
    const TimeFields f = ReadTimeNumbers(text.c_str());
    CKVETime result;
    result.SetDate(0, 0, 0, CKVETime::HmsToSeconds(f.hour, f.minute, f.seconds));
    return result;
}

double ParseTimeOfDaySeconds(const std::string& text) { return ParseTimeOfDayText(text).Seconds(); }

// The rejections all come before the first write, so on false `time` and the offset are untouched.
// Fields are then cut from fixed columns.
bool ParseIsoDateTime(const std::string& text, SYSTEMTIME& time, double* utcOffsetHours)
{
    // At least ten characters keep the index tests below inside the text; a time alone must
    // therefore carry more than "hh:mm:ss".
    if (text.size() <= 9)
        return false;
    std::size_t datePos = std::string::npos, timePos = std::string::npos;
    const std::size_t t = text.find('T');
    if (t != std::string::npos) {
        if (t != 10)
            return false;
        datePos = 0;
        timePos = 11;
    } else if (text[4] == '-') {
        datePos = 0;
    } else if (text[2] == ':') {
        timePos = 0;
    } else {
        return false;
    }
    time.wDayOfWeek = 0;
    if (datePos != std::string::npos) {
        time.wYear = Word(AtoI(Mid(text, 0, 4)));
        time.wMonth = Word(AtoI(Mid(text, 5, 2)));
        time.wDay = Word(AtoI(Mid(text, 8, 2)));
    }
    if (timePos != std::string::npos) {
        // Starting behind the "T" keeps the dashes of the date from being taken for the sign of an
        // offset.
        const std::string clock = Mid(text, timePos, std::string::npos);
        time.wHour = Word(AtoI(Mid(clock, 0, 2)));
        time.wMinute = Word(AtoI(Mid(clock, 3, 2)));
        time.wSecond = Word(AtoI(Mid(clock, 6, 2)));
        std::size_t sign = clock.find('+');
        if (sign == std::string::npos)
            sign = clock.find('-');
        const std::size_t point = clock.find('.');
        // Without an offset `sign` is npos, which is greater than the position of any point and
        // also serves as the count that takes the rest.
        if (point != std::string::npos && point < sign)
            time.wMilliseconds = Word(AtoI(Mid(clock, point + 1, sign == std::string::npos ? sign : sign - point - 1)));
        if (sign != std::string::npos && utcOffsetHours) {
            // "-05:30" gives 5 + 30 / 60.0 = 5.5, stored as -5.5. The clock fields are not shifted
            // by it.
            const double offset = AtoI(Mid(clock, sign + 1, 2)) + AtoI(Mid(clock, sign + 4, 2)) / 60.0;
            *utcOffsetHours = clock[sign] == '-' ? -offset : offset;
        }
    }
    return true;
}

bool ParseTimeFields(const std::string& text, int& hours, int& minutes, int& seconds, int& fraction)
{
    hours = minutes = seconds = fraction = 0;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    hours = AtoI(text.substr(0, colon));
    // Needs two characters after the colon: "7:05" sets 5, "7:" keeps 0.
    if (text.size() - colon > 2)
        minutes = AtoI(text.substr(colon + 1, 2));
    const std::size_t second = text.find(':', colon + 1);
    if (second != std::string::npos && text.size() - second > 2)
        seconds = AtoI(text.substr(second + 1, 2));
    const std::size_t point = text.find('.', colon + 1);
    if (point != std::string::npos)
        fraction = AtoI(text.substr(point + 1));
    return true;
}

// Unlike ParseDateText, the three record parsers keep their order whatever the size of the first
// number. Here "20240305" and "240305" both give 5 March 2024.
SYSTEMTIME ParseDateYmd(const char* text)
{
    if (!text)
        return SYSTEMTIME{};
    const DateFields f = ReadDateNumbers(text, "%4d%2d%2d");
    return f.read ? DateRecord(f.first, f.second, f.third) : SYSTEMTIME{};
}

SYSTEMTIME ParseDateDmy(const char* text)
{
    if (!text)
        return SYSTEMTIME{};
    const DateFields f = ReadDateNumbers(text, "%2d%2d%4d");
    return f.read ? DateRecord(f.third, f.second, f.first) : SYSTEMTIME{};
}

SYSTEMTIME ParseDateMdy(const char* text)
{
    if (!text)
        return SYSTEMTIME{};
    const DateFields f = ReadDateNumbers(text, "%2d%2d%4d");
    return f.read ? DateRecord(f.third, f.first, f.second) : SYSTEMTIME{};
}

SYSTEMTIME ParseTimeToSystemTime(const char* text)
{
    SYSTEMTIME t;
    if (!text || !*text)
        return t;
    const TimeFields f = ReadTimeNumbers(text);
    t.wHour = Word(f.hour);
    t.wMinute = Word(f.minute);
    // strtod returns infinity for a text such as "1e999", and casting that or a huge value to long
    // is undefined, hence the test and the cap. 56.5 becomes second 56 and 500 ms.
    if (f.seconds > 0 && std::isfinite(f.seconds)) {
        const double whole = std::floor(f.seconds);
        t.wSecond = Word(static_cast<long>(std::min(whole, 65535.0)));
        t.wMilliseconds = Word(static_cast<long>(std::floor((f.seconds - whole) * 1000.0 + 0.5)));
    }
    return t;
}

// Adds up the rounded record, so the result moves in milliseconds: "12:34:56.5" gives 45296.5.
double ParseTimeToSeconds(const char* text)
{
    const SYSTEMTIME t = ParseTimeToSystemTime(text);
    return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds * 0.001;
}

SYSTEMTIME ParseDottedDate(const std::string& text)
{
    std::vector<std::string> fields;
    SYSTEMTIME t;
    if (SplitString(text, fields, '.', false) < 3)
        return t;
    // The year is taken as written; 2000 is not added to a short one here.
    t.wYear = Word(AtoI(fields[0]));
    t.wMonth = Word(AtoI(fields[1]));
    t.wDay = Word(AtoI(fields[2]));
    if (fields.size() > 3)
        t.wSecond = Word(AtoI(fields[3]));
    return t;
}
