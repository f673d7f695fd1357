#include "core/CKVETime.h"

#include "core/IArchive.h"
#include "core/LeapSecondTable.h"
#include "core/PrintfConversion.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace
{

// Day counts derived from doubles are clamped: a damaged value must not
// make the conversion to int undefined.
std::int32_t ClampToInt32(double value)
{
    if (!(value == value))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

int TruncToInt(double value)
{
    // The conversion truncates as std::trunc does; only values outside the
    // range (and NaN) need the clamp.
    if (value > -2147483649.0 && value < 2147483648.0)
        return static_cast<int>(value);
    return ClampToInt32(std::trunc(value));
}

// 0 = Sunday; day 0 (1858-11-17) is a Wednesday. Days before it get a
// weekday in 0-6 too, not a negative remainder.
int Weekday(std::int64_t mjd) { return static_cast<int>(((mjd + 3) % 7 + 7) % 7); }

// The seconds of the day in whole milliseconds, halves up.
double RoundedMilliseconds(double seconds) { return std::floor(seconds * 1000.0 + 0.5); }

pt::ptime ToPosixTime(const CKVETime& time)
{
    const double u = time.IsValid() ? time.ToUnixSeconds() : 0.0;
    const auto ms = static_cast<std::int64_t>(std::trunc(std::clamp(u * 1000.0, -9.0e15, 9.0e15)));
    return pt::ptime(gr::date(1970, 1, 1)) + pt::milliseconds(ms);
}

CKVETime FromPosixTime(const pt::ptime& time)
{
    // Special values ("not-a-date-time") cannot be broken into a date; the
    // date-time library throws for them here.
    const gr::date date = time.date();
    CKVETime result;
    result.SetDate(date.year(), date.month(), date.day(),
                   static_cast<double>(time.time_of_day().total_microseconds()) * 0.000001);
    return result;
}

} // namespace

// --- construction ------------------------------------------------------------

CKVETime CKVETime::FromTimeRecord(const TimeRecord& record)
{
    CKVETime t;
    t.SetFromTimeRecord(record);
    return t;
}

CKVETime CKVETime::FromGpsTime(const GpsTimeRecord& record)
{
    CKVETime t;
    t.SetFromGpsTime(record);
    return t;
}

CKVETime CKVETime::FromUnixSeconds(double seconds)
{
    CKVETime t;
    t.SetFromUnixSeconds(seconds);
    return t;
}

CKVETime CKVETime::FromTotalSeconds(double secondsSinceMjd0)
{
    CKVETime t;
    t.SetFromTotalSeconds(secondsSinceMjd0);
    return t;
}

CKVETime CKVETime::FromTm(const std::tm& fields)
{
    CKVETime t;
    t.SetFromTm(fields);
    return t;
}

CKVETime CKVETime::FromDateTime(int year, int month, int day, int hour, int minute, double seconds)
{
    CKVETime t;
    t.SetDateTime(year, month, day, hour, minute, seconds);
    return t;
}

CKVETime CKVETime::FromDecimalYear(int year, double fraction, bool meanYear)
{
    CKVETime t;
    t.SetFromYearFraction(year, fraction, meanYear);
    return t;
}

CKVETime CKVETime::FromTimeOfDay(int hours, int minutes, double seconds)
{
    CKVETime t;
    t.m_day = 0;
    t.m_seconds = HmsToSeconds(hours, minutes, seconds);
    return t;
}

namespace
{

// The library converts each field of a delimited date, and the minutes and
// seconds of a time of day, to a 16-bit number with arithmetic that
// overflows (undefined behaviour) from five digits on; no such field has
// that many, so a text with one is refused first.
void CheckDelimitedDate(const std::string& date)
{
    std::size_t digits = 0;
    for (const char c : date)
    {
        digits = c >= '0' && c <= '9' ? digits + 1 : 0;
        if (digits > 4)
            throw gr::bad_year();
    }
}

void CheckDelimitedTime(const std::string& time)
{
    // Fields as the library splits them: empty ones do not count.
    std::size_t field = 0, length = 0, digits = 0;
    for (const char c : time + '-')
    {
        if (c == '-' || c == ':' || c == ',' || c == '.')
        {
            field += length > 0 ? 1 : 0;
            length = digits = 0;
            continue;
        }
        ++length;
        digits = c >= '0' && c <= '9' ? digits + 1 : 0;
        if ((field == 1 || field == 2) && digits > 4)
            throw std::out_of_range("minutes or seconds of five digits or more: " + time);
    }
}

} // namespace

CKVETime CKVETime::FromString(const std::string& text)
{
    if (const std::size_t space = text.find(' '); space != std::string::npos) {
        CheckDelimitedDate(text.substr(0, space));
        CheckDelimitedTime(text.substr(space + 1));
        return FromPosixTime(pt::time_from_string(text));
    }
    if (text.size() > 14 && text.find('T') != std::string::npos) {
        if (text.find('-') == std::string::npos)
            return FromPosixTime(pt::from_iso_string(text));
        const std::size_t t = text.find('T');
        CheckDelimitedDate(text.substr(0, t));
        CheckDelimitedTime(text.substr(t + 1));
        return FromPosixTime(pt::ptime(gr::from_string(text.substr(0, t)),
                                       pt::duration_from_string(text.substr(t + 1))));
    }
    CheckDelimitedDate(text);
    return FromPosixTime(pt::ptime(gr::from_string(text)));
}

CKVETime CKVETime::FromSystemClockUtc()
{
    const pt::ptime now = pt::microsec_clock::universal_time();
    const auto ms = now.time_of_day().total_milliseconds();
    CKVETime t;
    t.SetDate(now.date().year(), now.date().month(), now.date().day(),
              static_cast<double>(ms) * 0.001);
    return t;
}

CKVETime CKVETime::GetTodayNoonUtc()
{
    const gr::date today = gr::day_clock::universal_day();
    CKVETime t;
    t.SetDate(today.year(), today.month(), today.day(), 43200.0);
    return t;
}

// --- setters ---------------------------------------------------------------

void CKVETime::SetFromTimeRecord(const TimeRecord& record)
{
    m_day = record.day;
    m_seconds = record.seconds;
}

void CKVETime::SetFromGpsTime(const GpsTimeRecord& record)
{
    if (record.week == InvalidGpsWeek && record.seconds == InvalidGpsSeconds) {
        SetInvalid();
        return;
    }
    const std::int64_t day = std::int64_t{7} * record.week + MjdGpsEpoch
                             + TruncToInt(record.seconds / SecondsPerDay);
    m_day = ClampToInt32(static_cast<double>(day));
    m_seconds = std::fmod(record.seconds, SecondsPerDay);
}

void CKVETime::SetFromGps(std::int32_t week, double secondsOfWeek)
{
    SetFromGpsTime(GpsTimeRecord{week, 0, secondsOfWeek});
}

std::int32_t CKVETime::SetFromUnixSeconds(double seconds)
{
    SetFromTotalSeconds(seconds);
    m_day = ClampToInt32(static_cast<double>(m_day) + MjdUnixEpoch);
    return m_day;
}

void CKVETime::SetFromTotalSeconds(double secondsSinceMjd0)
{
    const double k = std::floor(secondsSinceMjd0 / SecondsPerDay);
    m_day = ClampToInt32(k);
    m_seconds = secondsSinceMjd0 - k * SecondsPerDay;
}

std::int32_t CKVETime::SetFromTm(const std::tm& fields)
{
    return SetDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                   3600.0 * fields.tm_hour + 60.0 * fields.tm_min + fields.tm_sec);
}

std::int32_t CKVETime::SetDateTime(int year, int month, int day, int hour, int minute, double seconds)
{
    return SetDate(year, month, day, HmsToSeconds(hour, minute, seconds));
}

std::int32_t CKVETime::SetDate(int year, int month, int day, double secondsOfDay)
{
    m_day = DateToMjd(year, month, day);
    m_seconds = secondsOfDay;
    return m_day;
}

std::int32_t CKVETime::SetFromDayOfYear(int year, int dayOfYear, int hour, int minute, double seconds)
{
    m_day = ClampToInt32(static_cast<double>(MjdOfNewYear(year)) + dayOfYear - 1);
    m_seconds = HmsToSeconds(hour, minute, seconds);
    return m_day;
}

std::int32_t CKVETime::SetFromYearFraction(int year, double fraction, bool meanYear)
{
    const double length = meanYear ? 365.2425 : (IsLeapYear(year) ? 366.0 : 365.0);
    const double x = length * fraction + 1.0;
    const double whole = std::trunc(x);
    m_day = ClampToInt32(static_cast<double>(MjdOfNewYear(year)) + whole - 1.0);
    m_seconds = (x - whole) * SecondsPerDay;
    return m_day;
}

std::int32_t CKVETime::SetFromDecimalYear(double decimalYear)
{
    const double y = std::floor(decimalYear);
    return SetFromYearFraction(ClampToInt32(y), decimalYear - y, false);
}

std::int32_t CKVETime::SetTimeOfDayNear(const CKVETime& reference, int hours, int minutes, double seconds)
{
    return SetSecondsOfDayNear(reference, HmsToSeconds(hours, minutes, seconds));
}

std::int32_t CKVETime::SetSecondsOfDayNear(const CKVETime& reference, double secondsOfDay)
{
    m_day = reference.m_day;
    m_seconds = secondsOfDay;
    return ResolveDayNear(reference);
}

void CKVETime::SetUtcNow()
{
    const pt::ptime now = pt::microsec_clock::universal_time();
    *this = FromPosixTime(now);
}

void CKVETime::SetLocalNow()
{
    const pt::ptime now = pt::microsec_clock::local_time();
    *this = FromPosixTime(now);
}

void CKVETime::TruncateSeconds(int step)
{
    m_seconds -= std::fmod(m_seconds, static_cast<double>(std::max(step, 1)));
}

void CKVETime::AddHours(int hours)
{
    if (!IsValid() || hours == 0)
        return;
    m_seconds += 3600.0 * hours;
    Normalize();
}

void CKVETime::Normalize()
{
    if (!std::isfinite(m_seconds) || (m_seconds >= 0.0 && m_seconds < SecondsPerDay))
        return;
    const std::int32_t k = ClampToInt32(std::floor(m_seconds / SecondsPerDay));
    m_day = ClampToInt32(static_cast<double>(m_day) + k);
    m_seconds -= k * SecondsPerDay;
}

std::int32_t CKVETime::ResolveDayNear(const CKVETime& reference)
{
    const std::int32_t before = m_day;
    if (m_day == 0)
        m_day = reference.m_day;
    const double rest = m_seconds - reference.m_seconds;
    if (!std::isfinite(rest))
        return static_cast<std::int32_t>(std::int64_t{m_day} - before);
    auto excess = [&] {
        return (static_cast<double>(m_day) - reference.m_day) * SecondsPerDay + rest;
    };
    // Jump close to the answer first so that a far-off day does not cost a
    // loop turn per day; the steps below settle the exact boundary.
    const double jump = std::trunc(excess() / SecondsPerDay);
    if (std::fabs(jump) > 1.0)
        m_day = ClampToInt32(static_cast<double>(m_day) - jump);
    for (;;) {
        const double e = excess();
        if (e > 43200.0)
            --m_day;
        else if (e < -43200.0)
            ++m_day;
        else
            break;
    }
    return static_cast<std::int32_t>(std::int64_t{m_day} - before);
}

std::int32_t CKVETime::ResolveGpsWeekNear(const CKVETime& reference)
{
    return ResolveGpsWeekNear(reference.ToGpsTime());
}

std::int32_t CKVETime::ResolveGpsWeekNear(const GpsTimeRecord& reference)
{
    const GpsTimeRecord own = ToGpsTime();
    const double rest = own.seconds - reference.seconds;
    if (!std::isfinite(rest))
        return 0;
    std::int64_t n = std::int64_t{own.week} - reference.week;
    auto excess = [&] { return rest + static_cast<double>(n) * SecondsPerWeek; };
    const double jump = std::trunc(excess() / SecondsPerWeek);
    if (std::fabs(jump) > 1.0)
        n -= static_cast<std::int64_t>(jump);
    for (;;) {
        const double f = excess();
        if (f > 302400.0)
            --n;
        else if (f < -302400.0)
            ++n;
        else
            break;
    }
    const std::int32_t week = ClampToInt32(static_cast<double>(n + reference.week));
    if (week != own.week)
        SetFromGps(week, own.seconds);
    return week - own.week;
}

// --- conversions out ---------------------------------------------------------

TimeRecord CKVETime::ToTimeRecord() const
{
    TimeRecord record{};
    if (IsValid()) {
        record.day = m_day;
        record.seconds = m_seconds;
    }
    return record;
}

GpsTimeRecord CKVETime::ToGpsTime() const
{
    GpsTimeRecord record{};
    if (IsValid()) {
        // GPS time counts no leap second: every time is normalised first,
        // so that the week turns at 00:00 however the time is held.
        const CKVETime t = NormalizedCopy();
        const std::int64_t a = std::int64_t{t.m_day} - MjdGpsEpoch;
        record.week = static_cast<std::int32_t>(a / 7);
        record.seconds = static_cast<double>(a % 7) * SecondsPerDay + t.m_seconds;
    }
    return record;
}

bool CKVETime::IsLeapSecond() const
{
    return m_seconds >= SecondsPerDay && m_seconds < SecondsPerDay + 1.0 && Kve::EndsInLeapSecond(m_day);
}

double CKVETime::DayLength() const { return Kve::EndsInLeapSecond(m_day) ? SecondsPerDay + 1.0 : SecondsPerDay; }

CKVETime CKVETime::CalendarForm() const
{
    if (!IsValid() || (m_seconds >= 0.0 && m_seconds < SecondsPerDay) || IsLeapSecond())
        return *this;
    return NormalizedCopy();
}

double CKVETime::ElapsedSeconds() const
{
    return static_cast<double>(m_day) * SecondsPerDay + m_seconds + Kve::LeapSecondsBefore(m_day);
}

double CKVETime::ToMjd() const { return IsValid() ? m_day + m_seconds / SecondsPerDay : 0.0; }
double CKVETime::TotalSeconds() const { return IsValid() ? m_day * SecondsPerDay + m_seconds : 0.0; }
double CKVETime::TotalMinutes() const { return IsValid() ? m_day * 1440.0 + m_seconds / 60.0 : 0.0; }
double CKVETime::TotalHours() const { return IsValid() ? m_day * 24.0 + m_seconds / 3600.0 : 0.0; }

double CKVETime::ToUnixSeconds() const
{
    return IsValid() ? (static_cast<double>(m_day) - MjdUnixEpoch) * SecondsPerDay + m_seconds : 0.0;
}

void CKVETime::ToDate(int& year, int& month, int& day) const
{
    year = month = day = 0;
    if (IsValid())
        MjdToDate(CalendarForm().m_day, year, month, day);
}

namespace
{
// Hours, minutes and seconds of the seconds of a day in calendar form: the
// leap second is 23:59:60.x.
void ClockFields(double secondsOfDay, int& hour, int& minute, double& seconds)
{
    if (secondsOfDay >= CKVETime::SecondsPerDay) {
        hour = 23;
        minute = 59;
        seconds = secondsOfDay - 86340.0;
        return;
    }
    CKVETime::SecondsToHms(secondsOfDay, hour, minute, seconds);
}
} // namespace

void CKVETime::ToDateTime(int& year, int& month, int& day, int& weekday, int& hour, int& minute,
                          double& seconds) const
{
    year = month = day = weekday = hour = minute = 0;
    seconds = 0.0;
    if (!IsValid())
        return;
    const CKVETime c = CalendarForm();
    MjdToDate(c.m_day, year, month, day);
    weekday = Weekday(c.m_day);
    ClockFields(c.m_seconds, hour, minute, seconds);
}

void CKVETime::ToDateTimeMs(int& year, int& month, int& day, int& weekday, int& hour, int& minute,
                            int& seconds, int& milliseconds) const
{
    year = month = day = weekday = hour = minute = seconds = milliseconds = 0;
    if (!IsValid())
        return;
    const CKVETime c = CalendarForm();
    // Within the day, integer arithmetic on the milliseconds gives the
    // fields the division chain below gives, for every millisecond (a test
    // goes through all of them), at a fraction of its cost.
    if (std::int32_t ms; c.MillisecondOfDay(ms)) {
        MjdToDate(c.m_day, year, month, day);
        weekday = Weekday(c.m_day);
        hour = ms / 3600000;
        minute = ms / 60000 % 60;
        seconds = ms / 1000 % 60;
        milliseconds = ms % 1000;
        return;
    }
    const double r = std::trunc(RoundedMilliseconds(c.m_seconds)) * 0.001;
    if (r >= c.DayLength()) {
        // Rounded up past the day's last millisecond: the next day at
        // 00:00:00.000 (the day after the last one wraps as the date
        // arithmetic does).
        MjdToDate(static_cast<std::int32_t>(static_cast<std::uint32_t>(c.m_day) + 1u), year, month, day);
        weekday = Weekday(std::int64_t{c.m_day} + 1);
        return;
    }
    MjdToDate(c.m_day, year, month, day);
    weekday = Weekday(c.m_day);
    if (r >= SecondsPerDay) {
        // The leap second, or a time rounded up into it.
        hour = 23;
        minute = 59;
        seconds = 60;
        milliseconds = static_cast<int>(std::lround((r - SecondsPerDay) * 1000.0));
        return;
    }
    hour = TruncToInt(r / 3600.0);
    minute = TruncToInt((r - 3600.0 * hour) / 60.0);
    const double g = r - 3600.0 * hour - 60.0 * minute;
    seconds = ClampToInt32(std::floor(g));
    milliseconds = TruncToInt((g - std::floor(g)) * 1000.0 + 0.5);
}

bool CKVETime::MillisecondOfDay(std::int32_t& milliseconds) const
{
    if (!IsValid())
        return false;
    const double rounded = RoundedMilliseconds(m_seconds);
    if (!(rounded >= 0.0 && rounded < SecondsPerDay * 1000.0))
        return false;
    milliseconds = static_cast<std::int32_t>(rounded);
    return true;
}

void CKVETime::ToTimeOfDay(int& hour, int& minute, double& seconds) const
{
    hour = minute = 0;
    seconds = 0.0;
    if (IsValid())
        ClockFields(CalendarForm().m_seconds, hour, minute, seconds);
}

void CKVETime::ToTimeOfDayUs(int& hour, int& minute, int& seconds, int& microseconds) const
{
    hour = minute = seconds = microseconds = 0;
    if (!IsValid())
        return;
    double rest = 0.0;
    ClockFields(CalendarForm().m_seconds, hour, minute, rest);
    const double whole = std::floor(rest);
    seconds = ClampToInt32(whole);
    microseconds = TruncToInt(std::min(rest - whole, 0.999999) * 1000000.0 + 0.5);
}

int CKVETime::DayOfYear() const
{
    if (!IsValid())
        return 0;
    const std::int32_t d = CalendarForm().m_day;
    int year = 0, month = 0, day = 0;
    MjdToDate(d, year, month, day);
    return d - MjdOfNewYear(year) + 1;
}

int CKVETime::DaysInYear() const
{
    if (!IsValid())
        return 0;
    int year = 0, month = 0, day = 0;
    MjdToDate(CalendarForm().m_day, year, month, day);
    return IsLeapYear(year) ? 366 : 365;
}

int CKVETime::DaysInMonth() const
{
    if (!IsValid())
        return 0;
    int year = 0, month = 0, day = 0;
    MjdToDate(CalendarForm().m_day, year, month, day);
    switch (month) {
    case 2: return IsLeapYear(year) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
    }
}

double CKVETime::ToDecimalYear() const
{
    int year = 0;
    double fraction = 0.0;
    ToYearFraction(year, fraction, false);
    return year + fraction;
}

void CKVETime::ToYearFraction(int& year, double& fraction, bool meanYear) const
{
    year = 0;
    fraction = 0.0;
    if (!IsValid())
        return;
    const CKVETime c = NormalizedCopy();
    int month = 0, day = 0;
    MjdToDate(c.m_day, year, month, day);
    const double length = meanYear ? 365.2425 : (IsLeapYear(year) ? 366.0 : 365.0);
    fraction = (c.m_day - MjdOfNewYear(year) + c.m_seconds / SecondsPerDay) / length;
}

CKVETime::DateFields CKVETime::GetDateFields() const
{
    const DateTimeFields f = GetDateTimeFields();
    return {f.day, f.month, f.year};
}

CKVETime::TimeFields CKVETime::GetTimeFields() const
{
    const DateTimeFields f = GetDateTimeFields();
    return {f.seconds, f.minute, f.hour};
}

CKVETime::DateTimeFields CKVETime::GetDateTimeFields() const
{
    DateTimeFields f;
    int weekday = 0;
    ToDateTime(f.year, f.month, f.day, weekday, f.hour, f.minute, f.seconds);
    return f;
}

// --- calendar helpers --------------------------------------------------------

std::int32_t CKVETime::DateToMjd(int year, int month, int day)
{
    // Integer arithmetic truncating toward zero, widened so that nonsense
    // dates cannot overflow.
    const std::int64_t y = month < 3 ? std::int64_t{year} - 1 : year;
    const std::int64_t c = month < 3 ? 1379 : -457;
    const std::int64_t mjd = day + ((y % 100) * 1461) / 4 + (c + 153 * std::int64_t{month}) / 5
                             + ((y / 100) * 146097) / 4 - 678882;
    return static_cast<std::int32_t>(mjd);
}

void CKVETime::MjdToDate(std::int32_t mjd, int& year, int& month, int& day)
{
    std::uint32_t b = 4u * static_cast<std::uint32_t>(mjd) + 2715527u;
    const std::uint32_t centuries = b / 146097u;
    b = (b % 146097u) | 3u;
    const std::uint32_t c = 5u * ((b % 1461u) / 4u) + 2u;
    std::uint32_t m = c / 153u;
    day = static_cast<int>((c % 153u) / 5u + 1u);
    std::uint32_t y = b / 1461u + 100u * centuries;
    if (m > 9u) {
        m -= 9u;
        y += 1u;
    } else {
        m += 3u;
    }
    month = static_cast<int>(m);
    year = static_cast<int>(y);
}

std::int32_t CKVETime::MjdOfNewYear(int year)
{
    const std::int64_t y = std::int64_t{year} - 1;
    return static_cast<std::int32_t>((y / 100 * 146097) / 4 + (y % 100 * 1461) / 4 - 678575);
}

bool CKVETime::IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

double CKVETime::HmsToSeconds(int hours, int minutes, double seconds)
{
    return 3600.0 * hours + 60.0 * minutes + seconds;
}

void CKVETime::SecondsToHms(double totalSeconds, int& hours, int& minutes, double& seconds)
{
    hours = TruncToInt(totalSeconds / 3600.0);
    minutes = TruncToInt((totalSeconds - 3600.0 * hours) / 60.0);
    seconds = totalSeconds - 3600.0 * hours - 60.0 * minutes;
}

// --- comparison and arithmetic -----------------------------------------------

int CKVETime::Compare(const CKVETime& other) const
{
    if (!IsValid())
        return -999;
    if (!other.IsValid())
        return 1;
    if (m_day != other.m_day)
        return m_day < other.m_day ? -1 : 1;
    if (m_seconds == other.m_seconds)
        return 0;
    return m_seconds < other.m_seconds ? -1 : 1;
}

bool CKVETime::operator==(const CKVETime& other) const
{
    return m_day == other.m_day && m_seconds == other.m_seconds;
}

double CKVETime::Difference(const CKVETime& a, const CKVETime& b)
{
    const double plain = (static_cast<double>(a.m_day) - b.m_day) * SecondsPerDay + (a.m_seconds - b.m_seconds);
    if (a.m_day == b.m_day)
        return plain;
    return plain + (Kve::LeapSecondsBefore(a.m_day) - Kve::LeapSecondsBefore(b.m_day));
}

CKVETime CKVETime::operator+(double seconds) const
{
    CKVETime t(*this);
    return t += seconds;
}

CKVETime CKVETime::operator-(double seconds) const
{
    CKVETime t(*this);
    return t -= seconds;
}

CKVETime& CKVETime::operator+=(double seconds)
{
    m_seconds += seconds;
    Normalize();
    return *this;
}

CKVETime& CKVETime::operator-=(double seconds)
{
    m_seconds -= seconds;
    Normalize();
    return *this;
}

CKVETime CKVETime::NormalizedCopy() const
{
    CKVETime t(*this);
    t.Normalize();
    return t;
}

// --- texts ---------------------------------------------------------------------

std::string CKVETime::FormatTimeOfDayStd(int decimals, char separator) const
{
    if (!IsValid())
        return "Invalid";
    // "%02d:%02d:%02d" and the decimals, printed without printf's parser.
    std::string result;
    const auto field = [&result](int value, int digits) { AppendZeroPadded(result, value, digits); };
    const auto clock = [&](int h, int mi, int s) {
        field(h, 2);
        result += ':';
        field(mi, 2);
        result += ':';
        field(s, 2);
    };
    if (decimals <= 3) {
        int y, mo, d, wd, h, mi, s, ms;
        ToDateTimeMs(y, mo, d, wd, h, mi, s, ms);
        clock(h, mi, s);
        if (decimals == 1)
            result += '.', field(ms / 100, 1);
        else if (decimals == 2)
            result += '.', field(ms / 10, 2);
        else if (decimals >= 3)
            result += '.', field(ms, 3);
    } else {
        int h, mi, s, us;
        ToTimeOfDayUs(h, mi, s, us);
        clock(h, mi, s);
        result += '.';
        field(us, 6);
    }
    if (decimals > 3 && decimals < 6)
        result.resize(std::min<std::size_t>(result.size(), static_cast<std::size_t>(decimals) + 9));
    if (separator == 0)
        std::erase(result, ':');
    else if (separator != ':')
        std::replace(result.begin(), result.end(), ':', separator);
    return result;
}

std::string CKVETime::FormatMjd(int decimals) const
{
    if (!IsValid())
        return "Invalid";
    char text[400];
    std::snprintf(text, sizeof text, "%05d %05.*f", m_day, std::clamp(decimals, 0, 20), m_seconds);
    return text;
}

std::string CKVETime::ToSimpleString() const { return pt::to_simple_string(ToPosixTime(*this)); }

std::string CKVETime::TimeOfDayToSimpleString() const
{
    return pt::to_simple_string(ToPosixTime(*this).time_of_day());
}

std::string CKVETime::ToIsoString() const { return pt::to_iso_string(ToPosixTime(*this)); }

std::string CKVETime::ToIsoExtendedString() const
{
    return pt::to_iso_extended_string(ToPosixTime(*this));
}

std::string CKVETime::Format(const std::string& format) const
{
    std::ostringstream out;
    // The locale takes ownership of the facet.
    out.imbue(std::locale(std::locale::classic(), new pt::time_facet(format.c_str())));
    out << ToPosixTime(*this);
    return out.str();
}

// --- serialisation -----------------------------------------------------------

void CKVETime::serialize_to(Kve::IArchive& archive, unsigned /*version*/) const
{
    archive.WriteInt32(1).WriteInt32(m_day).WriteDouble(m_seconds);
}

void CKVETime::serialize_from(Kve::IArchive& archive)
{
    std::int32_t version = 0;
    archive.ReadInt32(version);
    if (version != 1)
        archive.ReportError(Kve::ArchiveErrorUnreadable, "KveTime");
    std::int32_t day = 0;
    double seconds = 0.0;
    archive.ReadInt32(day);
    archive.ReadDouble(seconds);
    m_day = day;
    m_seconds = seconds;
}

// --- free functions --------------------------------------------------------------

double GetCurrentEpoch()
{
    const gr::date today = gr::day_clock::universal_day();
    const int year = today.year();
    const double length = CKVETime::IsLeapYear(year) ? 366.0 : 365.0;
    return year + (today.day_of_year() - 1 + 0.5) / length;
}

int GetCurrentYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    gmtime_r(&now, &fields);
    return fields.tm_year + 1900;
}
