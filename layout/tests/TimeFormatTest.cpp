/*
 * Checks the texts CRynexTimeFormat makes from fixed, random and invalid times. Two helpers build
 * a time and print it through a fresh formatter, so no printed case inherits the type, mask or
 * accuracy of another. The fixed tables hold written-out texts, while two tests compare random
 * input with an independent answer: a plain replace-in-order version of the millisecond codes, and
 * the output of GNU date. The random seeds are constant, so a failure comes back on the next run.
 */
#include "layout/CRynexTimeFormat.h"

#include "core/TimeTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{
CKVETime At(int year, int month, int day, int hour, int minute, double seconds)
{
    return CKVETime::FromDateTime(year, month, day, hour, minute, seconds);
}

// The accuracy is the number of decimals the time is rounded to before printing: 56.9996 at 3
// becomes 57.000, and 56.789 at 0 becomes 57. Digits the type or mask has no room for are cut
// afterwards, not rounded.
std::string Format(int type, const CKVETime& time, const char* mask = nullptr, int accuracy = 3)
{
    CRynexTimeFormat format;
    format.type = type;
    format.accuracy = accuracy;
    if (mask)
        format.SetMask(mask);
    std::string text;
    format.Format(text, time);
    return text;
}
} // namespace

TEST(TimeFormat, Types)
{
    const CKVETime t = At(2021, 3, 4, 12, 34, 56.789);
    struct Case
    {
        int type;
        const char* expected;
    };
    // The fraction is cut to the width of the type, so .789 prints as .7 or .78, not .8 or .79.
    // The day of the year counts from 1: 31 + 28 + 4 = 63.
    const Case cases[] = {
        {1, "12:34:56"},          {2, "12:34:56.7"},      {3, "12:34:56.78"},
        {4, "12:34:56.789"},      {11, "123456.78"},      {7, "1614861296"},
        {8, "1614861296.789"},    {9, "63"},              {12, "20210304123456789"},
        {13, "2021:03:04:12:34:56.78"}, {14, "2021:063:12:34:56.78"}, {0, "2021:063:12:34:56.78"},
        {5, "12:34:56"},          {6, "2021-03-04"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.type, t), c.expected) << "type " << c.type;
    // Accuracy 0 changes the value, not the layout: type 4 still prints three decimals, now zeros.
    EXPECT_EQ(Format(4, t, nullptr, 0), "12:34:57.000");
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit, so a swapped or dropped unit shows.
    EXPECT_EQ(Format(10, CKVETime::FromUnixSeconds(90061)), "1 d 01:01:01");
    EXPECT_EQ(Format(9, At(2021, 2, 1, 0, 0, 0)), "32");
}

TEST(TimeFormat, MaskCodes)
{
    struct Case
    {
        CKVETime time;
        const char* mask;
        const char* expected;
    };
    // Rounding has to carry into the seconds before the mask is split up: 56.9996 gives "57" and
    // "000", not "56" and "000". "#M" is the second of the day, 60 + 40 with the .9 cut. "#S" for
    // 2050 is 2524608000 - 315964800, the Unix time less that of the GPS start, with no leap
    // seconds added. In "%#M #M" the bare "#M" stays as text because its letter also has a flag
    // code, while "%#D|#J" still replaces "#J".
    const Case cases[] = {
        {At(2021, 3, 4, 12, 34, 56.789), "%H:%M:%S.%ss", "12:34:56.78"},
        {At(2021, 3, 4, 12, 34, 56.9996), "%S.%sss|%s", "57.000|0"},
        {At(2021, 3, 4, 0, 1, 40.9), "#M", "100"},
        {At(2021, 3, 4, 0, 1, 40.9), "%#M #M", "1 #M"},
        {At(1980, 1, 6, 0, 0, 10), "#G/#W", "10/0"},
        {At(2021, 3, 4, 5, 6, 7.089), "#X", "2021-03-04T05:06:07.089+00:00"},
        {At(2021, 1, 1, 0, 0, 0), "#Y", "2021.00000000"},
        {At(2021, 3, 4, 0, 0, 0), "#D", "18690"},
        // Past 2^31: seconds since 1970 in 2040, GPS seconds in 2050.
        {At(2040, 1, 1, 0, 0, 0), "#J", "2208988800"},
        {At(2050, 1, 1, 0, 0, 0), "#S", "2208643200"},
        {At(2026, 12, 16, 0, 0, 0), "%d%b%y %A", "16Dec26 Wednesday"},
        // The "%#" flag codes keep their letters: no "#" code replaces them.
        {At(2021, 3, 4, 12, 34, 5), "%H:%M:%#S", "12:34:5"},
        {At(2021, 3, 4, 12, 34, 5), "%#S #S", "5 #S"},
        {At(2021, 3, 4, 2, 4, 5), "%#H:%#M:%#S", "2:4:5"},
        {At(2021, 3, 4, 12, 34, 5), "%#d.%#m.%#Y", "4.3.2021"},
        {At(2021, 3, 4, 12, 34, 5), "%#W", "9"},
        {At(2021, 3, 4, 12, 34, 5), "%#D|#J", "03/04/21|1614861245"},
        {At(2021, 3, 4, 12, 34, 5), "%#G", "2021"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(15, c.time, c.mask), c.expected) << c.mask;
}

TEST(TimeFormat, MillisecondCodesInEveryArrangement)
{
    // The codes as defined: every "%sss", then every "%ss", then every "%s"
    // replaced, and the rest through strftime.
    const auto byDefinition = [](const CKVETime& t, std::string mask) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03d", SystemTimeFromKveTime(t).wMilliseconds);
        // The longest code must go first, since "%s" would otherwise eat the start of "%sss".
        // Digits hold no percent sign, so each search loop ends. An escaped percent gets no
        // special treatment: "%%s" turns into "%7" before strftime sees it.
        for (const auto& [code, length] : {std::pair{"%sss", 3}, {"%ss", 2}, {"%s", 1}})
            for (std::size_t at; (at = mask.find(code)) != std::string::npos;)
                mask.replace(at, std::strlen(code), digits, static_cast<std::size_t>(length));
        return FormatKveTime(t, mask);
    };
    // The pieces join into codes across their borders, as "%", "s" and "ss" make "%sss", and "%%"
    // next to "s" tests the escape.
    const char* const pieces[] = {"%", "s", "%%", "x", "%S", "ss", "%s"};
    std::mt19937 rng(1101);
    const CKVETime t = At(2021, 3, 4, 12, 34, 56.789);
    for (int i = 0; i < 3000; ++i)
    {
        std::string mask;
        for (int n = 1 + static_cast<int>(rng() % 8); n > 0; --n)
            mask += pieces[rng() % std::size(pieces)];
        EXPECT_EQ(Format(15, t, mask.c_str()), byDefinition(t, mask)) << mask;
    }
}

TEST(TimeFormat, InvalidTimeStaysInvalid)
{
    const CKVETime invalid;
    // A default-constructed time is invalid, and rounding at accuracy 0 must not turn it into a
    // printable one.
    for (int type : {1, 4, 11, 12, 15})
    {
        EXPECT_EQ(Format(type, invalid), "Invalid") << type;
        EXPECT_EQ(Format(type, invalid, nullptr, 0), "Invalid") << "accuracy 0, type " << type;
    }
    // Types that print a plain number or a duration give zero instead of the word.
    EXPECT_EQ(Format(7, invalid), "0");
    EXPECT_EQ(Format(8, invalid), "0.000");
    EXPECT_EQ(Format(9, invalid), "0");
    EXPECT_EQ(Format(10, invalid), "00:00:00");
    EXPECT_EQ(Format(15, CKVETime::FromUnixSeconds(-10), "%Y"), "Invalid");
}

TEST(TimeFormat, NamesAndChoices)
{
    CRynexTimeFormat format;
    format.SetTypeByShortName("ogpJD");
    EXPECT_EQ(format.type, 14);
    // An unknown name sets the type to 0 and does not keep the 14 set just before.
    format.SetTypeByShortName("unknown");
    EXPECT_EQ(format.type, 0);
    std::vector<std::string> names;
    std::vector<int> values;
    GetTimeReferenceChoices(names, values);
    // Thirty entries are the zones -14 to 0, then GPS with the value 14, then the eastern zones.
    // From index 15 on, the index no longer equals the zone plus 14.
    ASSERT_EQ(values.size(), 30u);
    EXPECT_EQ(values[0], -14);
    EXPECT_EQ(names[1], "-13 hr West");
    EXPECT_EQ(names[14], "  0 hr UTC");
    EXPECT_EQ(names[15], "  0 hr GPS");
    EXPECT_EQ(values[15], 14);
    EXPECT_EQ(names[28], " 13 hr East");
    EXPECT_EQ(values.back(), 15);
    // The vectors still hold the zone list here, so the fifth name is right only if the call
    // replaces the contents.
    GetTimeFormatTypeChoices(names, values);
    EXPECT_EQ(names[4], "NMEA");
}

// The strftime codes of the user mask against GNU date in the C locale.
TEST(TimeFormatOracle, MasksAgreeWithGnuDate)
{
    // The process id keeps test runs at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("kve_layout_date_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::mt19937_64 rng(161226);
    std::vector<long long> milliseconds;
    {
        // The inner block closes the stream, so the whole list is on disk before date reads it.
        std::ofstream times(dir / "times.txt");
        for (int i = 0; i < 200; ++i)
        {
            // From one second after 1970 up to 5e9 s, in the year 2128, so times past 2^31 seconds
            // are covered too.
            const long long ms = 1000 + static_cast<long long>(rng() % 5000000000000ULL);
            milliseconds.push_back(ms);
            times << '@' << ms / 1000 << '.' << std::setfill('0') << std::setw(3) << ms % 1000 << '\n';
        }
    }
    const std::pair<const char*, const char*> masks[] = {
        // ours, GNU date's
        {"%Y-%m-%d %H:%M:%S.%sss", "%Y-%m-%d %H:%M:%S.%3N"},
        {"%j %y %b %B %a %A %e %p %I", "%j %y %b %B %a %A %e %p %I"},
        {"%U %W %V %G %g %u %w %C", "%U %W %V %G %g %u %w %C"},
        {"%D %T %F %R %h %%", "%D %T %F %R %h %%"},
        {"%#d/%#m %#H", "%-d/%-m %-H"},
        {"#J #D", "%s %-j"},
    };
    for (auto [ours, theirs] : masks)
    {
        // With -f, date prints one line for each input line, so the lines can be matched to the
        // times by position.
        const std::string command = "LC_ALL=C TZ=UTC date -u -f " + (dir / "times.txt").string() + " '+" +
                                    theirs + "' > " + (dir / "expected.txt").string();
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream expected(dir / "expected.txt");
        for (long long ms : milliseconds)
        {
            std::string line;
            ASSERT_TRUE(std::getline(expected, line));
            // Near 5e9 a double still resolves about a microsecond, so rounding to three decimals
            // brings back the exact millisecond.
            const CKVETime time = CKVETime::FromUnixSeconds(static_cast<double>(ms) / 1000.0);
            std::string got = Format(15, time, ours);
            if (std::string(ours) == "#J #D")
            {
                // date has no days-since-1970 code: compare #D through the seconds.
                const long long seconds = ms / 1000;
                EXPECT_EQ(got, std::to_string(seconds) + " " + std::to_string(seconds / 86400)) << ms;
                EXPECT_EQ(got.substr(0, got.find(' ')), line.substr(0, line.find(' '))) << ms;
                continue;
            }
            EXPECT_EQ(got, line) << ours << " at " << ms << " ms";
        }
    }
    std::filesystem::remove_all(dir);
}
