#include "platform/LocaleInfo.h"
#include "platform/SystemTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace Kve;

namespace
{

SYSTEMTIME Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    SYSTEMTIME t;
    t.wYear = static_cast<std::uint16_t>(y);
    t.wMonth = static_cast<std::uint16_t>(mo);
    t.wDay = static_cast<std::uint16_t>(d);
    t.wHour = static_cast<std::uint16_t>(h);
    t.wMinute = static_cast<std::uint16_t>(mi);
    t.wSecond = static_cast<std::uint16_t>(s);
    t.wMilliseconds = static_cast<std::uint16_t>(ms);
    return t;
}

// Runs the body in a time zone with daylight saving, then restores the zone.
class ZoneGuard
{
public:
    explicit ZoneGuard(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneGuard()
    {
        m_old ? ::setenv("TZ", m_old->c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> m_old;
};

} // namespace

TEST(SystemTime, FileTimesCountFrom1601)
{
    EXPECT_EQ(SystemTimeToFileTime(Make(1970, 1, 1)), 116444736000000000);
    EXPECT_EQ(SystemTimeToFileTime(Make(1601, 1, 1)), 0);
    const SYSTEMTIME t = Make(2024, 2, 29, 23, 59, 58, 999);
    const auto back = FileTimeToSystemTime(*SystemTimeToFileTime(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->wDay, 29);
    EXPECT_EQ(back->wMilliseconds, 999);
    EXPECT_EQ(back->wDayOfWeek, 4);
    EXPECT_FALSE(SystemTimeToFileTime(Make(2023, 2, 29)));
    EXPECT_FALSE(SystemTimeToFileTime(Make(0, 0, 0)));
    EXPECT_FALSE(FileTimeToSystemTime(-1));
}

TEST(SystemTime, ZoneConversionsFollowDaylightSaving)
{
    ZoneGuard zone("Europe/Amsterdam");
    EXPECT_EQ(UtcToLocalSystemTimeZone(Make(2024, 7, 1, 12))->wHour, 14);
    EXPECT_EQ(UtcToLocalSystemTimeZone(Make(2024, 1, 1, 12))->wHour, 13);
    const auto utc = LocalToUtcSystemTimeZone(Make(2024, 7, 1, 0, 30, 0, 250));
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->wDay, 30);
    EXPECT_EQ(utc->wHour, 22);
    EXPECT_EQ(utc->wMilliseconds, 250);
    const double offset = *CurrentUtcOffsetHours();
    EXPECT_TRUE(offset == 1.0 || offset == 2.0);
}

TEST(LocaleInfo, DateAndTimePictures)
{
    const SYSTEMTIME t = Make(2024, 3, 5, 13, 5, 9);
    EXPECT_EQ(FormatDateByPicture(t, ""), "2024-03-05");
    EXPECT_EQ(FormatDateByPicture(t, "", DateLongDate), "Tuesday, 5 March 2024");
    EXPECT_EQ(FormatDateByPicture(t, "ddd d MMM yy"), "Tue 5 Mar 24");
    EXPECT_EQ(FormatDateByPicture(t, "'day' dd 'of' MM''"), "day 05 of 03'");
    EXPECT_EQ(FormatDateByPicture(Make(2023, 2, 29), "yyyy"), "");
    EXPECT_EQ(FormatTimeByPicture(t, ""), "13:05:09");
    EXPECT_EQ(FormatTimeByPicture(t, "", TimeNoSeconds), "13:05");
    EXPECT_EQ(FormatTimeByPicture(t, "h:mm tt"), "1:05 PM");
    EXPECT_EQ(FormatTimeByPicture(Make(2024, 1, 1, 0, 7), "hh:m t"), "12:7 A");
    EXPECT_EQ(GroupThousands("1234567"), "1,234,567");
    EXPECT_EQ(GroupThousands("123"), "123");
}
