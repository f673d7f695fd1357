// The compiled time mask against the mask language's general path (the
// milliseconds replaced, then the whole mask through StrftimeText) and
// against one C strftime call, over masks of every code it compiles, days
// visited back and forth, and the fields and masks it must leave alone.

#include "layout/CompiledTimeMask.h"

#include "core/StrftimeText.h"
#include "core/TimeTexts.h"
#include "layout/CRynexTimeFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace
{

// The millisecond codes as the general path replaces them, longest first.
std::string WithMilliseconds(const std::string& mask, int milliseconds)
{
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", milliseconds);
    std::string out;
    for (std::size_t i = 0; i < mask.size(); ++i)
    {
        if (mask[i] == '%' && i + 1 < mask.size() && mask[i + 1] == 's')
        {
            std::size_t letters = 1;
            while (letters < 3 && i + 1 + letters < mask.size() && mask[i + 1 + letters] == 's')
                ++letters;
            out.append(digits, letters);
            i += letters;
            continue;
        }
        out += mask[i];
    }
    return out;
}

std::string ByC(const SYSTEMTIME& t, const std::string& format)
{
    std::tm fields = Kve::ToTm(t);
    const std::time_t seconds = timegm(&fields);
    std::tm broken{};
    if (!gmtime_r(&seconds, &broken))
        return "Invalid";
    char buffer[256];
    return std::string(buffer, std::strftime(buffer, sizeof buffer, format.c_str(), &broken));
}

const std::vector<std::string> kCompiledMasks = {
    "",
    "%Y-%m-%d %H:%M:%S.%ss",
    "%Y:%j:%H:%M:%S.%ss",
    "%Y:%m:%d:%H:%M:%S.%ss",
    "%Y%m%d%H%M%S%sss",
    "%s|%ss|%sss|%ssss|%sssss",
    "%C %D %F %G %U %V %W %Y %d %e %g %j %m %u %w %y",
    "%H%M%S",
    "day %j of %Y, %H h",
    "ss%s%Hs%ss",
    std::string(127, 'x'),
    std::string(130, 'x'),
    std::string(119, 'x') + "%Y%m%d",
    std::string(120, 'x') + "%Y%m%d",
    std::string(125, 'x') + "%H",
    std::string(126, 'x') + "%H",
};

struct Fields
{
    int year, month, day, hour, minute, second, milliseconds;
};

const Fields kTimes[] = {
    {1970, 1, 1, 0, 0, 1, 0},      {2000, 2, 29, 12, 0, 0, 5},   {2020, 12, 31, 23, 59, 59, 999},
    {2021, 1, 3, 7, 8, 9, 50},     {2024, 12, 30, 0, 0, 0, 100}, {2026, 12, 17, 10, 0, 0, 0},
    {2038, 1, 19, 3, 14, 8, 990},  {2100, 3, 1, 1, 2, 3, 4},     {9999, 12, 31, 23, 59, 59, 999},
    {2021, 1, 3, 23, 0, 0, 1},     {2000, 2, 29, 0, 0, 0, 999},  {1970, 1, 1, 0, 0, 1, 0},
};

SYSTEMTIME Make(const Fields& f)
{
    return Kve::MakeSystemTime(f.year, f.month, f.day, f.hour, f.minute, f.second, f.milliseconds);
}

} // namespace

TEST(CompiledTimeMask, PrintsWhatTheGeneralPathAndStrftimePrint)
{
    for (const std::string& mask : kCompiledMasks)
    {
        CompiledTimeMask compiled(mask);
        ASSERT_TRUE(compiled.Compiled()) << mask;
        // One object over all days in turn: the day's texts are renewed.
        for (const Fields& f : kTimes)
        {
            const SYSTEMTIME t = Make(f);
            const std::string edited = WithMilliseconds(mask, f.milliseconds);
            const std::string expected = StrftimeText(t, edited);
            std::string text = "kept ";
            const bool printed = compiled.Append(text, t);
            if (expected.empty() && !edited.empty())
            {
                // Over the length limit: the general path prints it.
                EXPECT_FALSE(printed) << mask;
                EXPECT_EQ(text, "kept ");
                continue;
            }
            ASSERT_TRUE(printed) << mask << " " << f.year;
            EXPECT_EQ(text, "kept " + expected) << mask << " " << f.year << "-" << f.month << "-" << f.day;
            EXPECT_EQ(expected, ByC(t, edited)) << mask;
        }
    }
}

TEST(CompiledTimeMask, LeavesOtherMasksAndFieldsToTheGeneralPath)
{
    for (const char* mask : {"%%s", "%H%", "%-d", "%#d", "#M", "%a %b", "%c", "%n%t", "%Q", "%p", "%Z", "%z"})
        EXPECT_FALSE(CompiledTimeMask(mask).Compiled()) << mask;
    EXPECT_FALSE(CompiledTimeMask(std::string("%Y\0%m", 5)).Compiled());
    CompiledTimeMask compiled("%Y %H:%M:%S.%sss");
    for (const Fields& f : {Fields{2020, 1, 1, 24, 0, 0, 0}, Fields{2020, 1, 1, 0, 60, 0, 0},
                            Fields{2020, 1, 1, 0, 0, 60, 0}, Fields{2020, 1, 1, 0, 0, 0, 1000}})
    {
        std::string text;
        EXPECT_FALSE(compiled.Append(text, Make(f)));
        EXPECT_TRUE(text.empty());
    }
}

// The time item as the export prints it, the compiled masks and the others,
// against the C routine on the item's own calendar fields.
TEST(CompiledTimeMask, TheTimeItemPrintsEveryMaskAsBefore)
{
    std::mt19937_64 random(65);
    std::uniform_real_distribution<double> seconds(1.0, 4.2e9);
    std::vector<std::string> masks = kCompiledMasks;
    masks.insert(masks.end(), {"%a %H:%M", "%-d.%-m. %H:%M:%S.%s", "%%Y %H"});
    for (int i = 0; i < 400; ++i)
    {
        // Whole, millisecond and sub-millisecond times.
        double unix = seconds(random);
        if (i % 3 == 0)
            unix = std::floor(unix);
        else if (i % 3 == 1)
            unix = std::floor(unix * 1000.0) / 1000.0 + 0.0005;
        const CKVETime time = CKVETime::FromUnixSeconds(unix);
        const SYSTEMTIME fields = SystemTimeFromKveTime(time);
        for (const std::string& mask : masks)
        {
            CRynexTimeFormat format;
            format.type = CRynexTimeFormat::TypeUserDefined;
            format.SetMask(mask);
            std::string text;
            format.Format(text, time);
            const std::string edited = WithMilliseconds(mask, fields.wMilliseconds);
            const std::string expected = ByC(fields, edited);
            EXPECT_EQ(text, expected.size() > 127 ? std::string() : expected) << mask << " at " << unix;
        }
    }
    std::string text;
    CRynexTimeFormat format;
    format.type = CRynexTimeFormat::TypeUserDefined;
    format.SetMask("%Y-%m-%d");
    format.Format(text, CKVETime());
    EXPECT_EQ(text, "Invalid");
    format.Format(text, CKVETime::FromUnixSeconds(-10.0));
    EXPECT_EQ(text, "Invalid");
}

// Records one after another as an export prints them: within a day, across
// midnight and back, and the half milliseconds that round up into the next
// second, minute or day (the last is the general path's), each against the
// C routine on the full conversion's calendar fields.
TEST(CompiledTimeMask, ConsecutiveTimesOverDayEdgesPrintTheirOwnFields)
{
    const double day = CKVETime::FromDateTime(2026, 12, 17, 0, 0, 0.0).ToUnixSeconds();
    const double steps[] = {
        36000.0,     36000.001,   36000.0004999, 36000.0005, 36059.9995,    43199.9995, 86399.998,
        86399.99949, 86399.9995,  86399.9999,    86400.0,    86400.0004999, 86400.0005, 86460.25,
        50000.5,     86399.9995,  172799.9995,   172800.0,   -0.0005,       -1.5,       3 * 86400.0 + 1.0,
    };
    for (const std::string& mask : {std::string("%Y-%m-%d %H:%M:%S.%ss"), std::string("%j %H%M%S%sss"),
                                    std::string("%s|%ss|%sss %d"), std::string("%Y%m%d")})
    {
        CRynexTimeFormat format;
        format.type = CRynexTimeFormat::TypeUserDefined;
        format.SetMask(mask);
        for (double step : steps)
        {
            const CKVETime time = CKVETime::FromUnixSeconds(day + step);
            const SYSTEMTIME fields = SystemTimeFromKveTime(time);
            std::string text = "old text";
            format.Format(text, time);
            EXPECT_EQ(text, ByC(fields, WithMilliseconds(mask, fields.wMilliseconds)))
                << mask << " at " << step << " s after the day's start";
        }
    }
}
