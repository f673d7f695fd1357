// The per-day strftime texts against one strftime call on the whole mask,
// over masks of every code, flags, limits and many days visited in turn.

#include "core/StrftimeText.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace
{

// Gives the expected text: the whole mask goes to strftime in one piece, once the '#' flag is
// turned into '-' and the fields are brought into range by way of a time_t.
std::string OneCall(const SYSTEMTIME& t, const std::string& mask)
{
    std::string format;
    // c_str() ends the mask at its first NUL, so "%Y\0%m" is expected to give the same text as
    // "%Y".
    const std::string text(mask.c_str());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        format += text[i];
        // A '%' takes the next character with it, so the second one of "100%%" cannot start a
        // code. A '%' at the very end is copied alone.
        if (text[i] == '%' && i + 1 < text.size())
        {
            ++i;
            format += text[i] == '#' ? '-' : text[i];
        }
    }
    std::tm fields = Kve::ToTm(t);
    // Fields of 23:59:60 are a leap second: strftime is given it as such
    // rather than the next day's 00:00:00.
    const bool leap = t.wHour == 23 && t.wMinute == 59 && t.wSecond == 60;
    if (leap)
        fields.tm_sec = 59;
    // timegm reads the fields as UTC and carries what is out of range: 30 February 2024 becomes 1
    // March, and hour 24 becomes 00 of the next day.
    const std::time_t seconds = timegm(&fields);
    std::tm broken{};
    if (!gmtime_r(&seconds, &broken))
        return "Invalid";
    if (leap)
        broken.tm_sec = 60;
    char buffer[128];
    // strftime returns 0 when the text and its terminator need more than 128 bytes, so the result
    // is empty: 127 letters pass, 128 do not.
    return std::string(buffer, std::strftime(buffer, sizeof buffer, format.c_str(), &broken));
}

SYSTEMTIME Fields(int year, int month, int day, int hour, int minute, int second)
{
    return Kve::MakeSystemTime(year, month, day, hour, minute, second);
}

std::vector<std::string> Masks()
{
    // The long masks lie on both sides of the buffer's limit: 125 letters and "%H" make 127
    // characters and fit, 126 and "%H" make 128 and do not. The run of "%Y" is a mask that grows
    // in its output, from two characters to usually four for each code.
    std::vector<std::string> masks = {
        "%Y-%m-%d %H:%M:%S.78", "%Y:%j:%H:%M:%S.7", "%Y%m%d%H%M%S123", "%Y:%m:%d:%H:%M:%S.05", "%T", "%R",
        "%D %F", "%#d.%#m. %a", "%c", "%x %X", "%p %I %l %k", "%s", "%Z %z", "100%%", "%n%t|", "end%", "flag%-",
        "%#%", "%-#d", "%5Y", "%_H", "%0M", "%^a", "%Ey", "%Od", "%q", std::string("%Y\0%m", 5),
        std::string(127, 'x'), std::string(128, 'x'), std::string(125, 'x') + "%H", std::string(126, 'x') + "%H",
        "%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%m"};
    // 32 codes with three flags each give 96 masks. The angle brackets show where the output
    // starts and ends, so blank padding cannot go unnoticed.
    for (char code : std::string("CDFGHMSTRUVWYdegjmuwyaAbBhpIklrs"))
        for (const char* flag : {"", "#", "-"})
            masks.push_back(std::string("<%") + flag + code + ">");
    return masks;
}

std::vector<SYSTEMTIME> Times()
{
    // 3 and 4 January 2021 fall in different ISO years (week 53 of 2020, week 1 of 2021). The last
    // entries have fields out of range, which must be carried as timegm does.
    std::vector<SYSTEMTIME> times = {
        Fields(1970, 1, 1, 0, 0, 1),     Fields(1999, 12, 31, 23, 59, 59), Fields(2000, 1, 1, 0, 0, 0),
        Fields(2000, 2, 29, 12, 0, 0),   Fields(2020, 12, 31, 1, 2, 3),    Fields(2021, 1, 3, 9, 8, 7),
        Fields(2021, 1, 4, 9, 8, 7),     Fields(2026, 12, 28, 23, 0, 0),   Fields(2038, 1, 19, 3, 14, 8),
        Fields(2100, 3, 1, 0, 0, 0),     Fields(9999, 12, 31, 23, 59, 59), Fields(65535, 12, 31, 1, 1, 1),
        Fields(2024, 2, 30, 10, 0, 0),   Fields(2024, 13, 1, 10, 0, 0),    Fields(2024, 5, 5, 24, 0, 0),
        Fields(2024, 5, 5, 23, 60, 0),   Fields(2024, 5, 5, 23, 59, 60),   Fields(0, 0, 0, 0, 0, 0)};
    // Runs of records within a day, then the next day, and back again.
    std::mt19937 rng(20261219);
    // The fixed seed makes the run repeatable, and days stop at 28 so that each drawn date exists
    // in its month.
    for (int i = 0; i < 400; ++i)
        times.push_back(Fields(1970 + static_cast<int>(rng() % 140), 1 + static_cast<int>(rng() % 12),
                               1 + static_cast<int>(rng() % 28), static_cast<int>(rng() % 24),
                               static_cast<int>(rng() % 60), static_cast<int>(rng() % 60)));
    // Even seconds fall on 31 December and odd ones on the 30th, so a text kept for one day is
    // wrong for the very next record.
    for (int second = 0; second < 120; ++second)
        times.push_back(Fields(2026, 12, 31 - second % 2, 23, 59, second % 60));
    return times;
}

} // namespace

TEST(StrftimeText, MatchesOneStrftimeCallOnEveryMask)
{
    int mismatches = 0;
    const std::vector<std::string> masks = Masks();
    const std::vector<SYSTEMTIME> times = Times();
    // Each time through every mask, so that the day changes between masks
    // and stays between records.
    for (const SYSTEMTIME& t : times)
        for (const std::string& mask : masks)
        {
            const std::string expected = OneCall(t, mask);
            const std::string got = StrftimeText(t, mask);
            // The count goes up for every mismatch, but only the first 12 are printed.
            if (got != expected && ++mismatches <= 12)
                ADD_FAILURE() << "'" << mask << "' at " << t.wYear << "-" << t.wMonth << "-" << t.wDay << " "
                              << t.wHour << ":" << t.wMinute << ":" << t.wSecond << ": '" << got << "', strftime '"
                              << expected << "'";
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(StrftimeText, EveryRecordOfAYearThroughTheExportMasks)
{
    int mismatches = 0;
    // Steps of 3541 seconds (59 minutes and 1 second) give 25 times a day, with the minute and
    // second changing at each step.
    for (const char* mask : {"%Y-%m-%d %H:%M:%S.12", "%Y:%j:%H:%M:%S.9", "%#d.%#m.%Y %#H:%#M:%#S"})
        for (int day = 0; day < 366; ++day)
            for (int second = 0; second < 86400; second += 3541)
            {
                std::tm noon{};
                noon.tm_year = 2024 - 1900;
                // Days past January are carried by timegm: day 59 asks for 60 January, which is 29
                // February in 2024.
                noon.tm_mday = 1 + day;
                noon.tm_hour = 12;
                const std::time_t at = timegm(&noon);
                std::tm date{};
                gmtime_r(&at, &date);
                const SYSTEMTIME t =
                    Fields(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday, second / 3600, second / 60 % 60,
                           second % 60);
                mismatches += StrftimeText(t, mask) != OneCall(t, mask);
            }
    EXPECT_EQ(mismatches, 0);
}
