#pragma once
// The one time value of the library: a Modified Julian Day number plus the
// seconds of that day, with an explicit invalid state (seconds <= -1.0).
// By convention a time is UTC; only SetLocalNow yields local time, and the
// value carries no zone.
//
// Only the normalising operations (AddHours, operator+/-, NormalizedCopy,
// Normalize) fold seconds outside [0, 86400) into the day; every setter
// stores what it is given, so day 0 with a few hours serves as a time of day
// or a duration. The calendar and text conversions read the time in its
// calendar form: normalised, a leap second (seconds in [86400, 86401) on a
// day that ends in one) kept as 23:59:60.x of its day.

#include "core/ISerializable.h"
#include "core/TimeRecord.h"

#include <cstdint>
#include <ctime>
#include <string>

class CKVETime : public Kve::ISerializable
{
public:
    static constexpr std::int32_t MjdUnixEpoch = 40587; // 1970-01-01
    static constexpr std::int32_t MjdGpsEpoch = 44244;  // 1980-01-06
    static constexpr double SecondsPerDay = 86400.0;
    static constexpr double SecondsPerWeek = 604800.0;

    struct DateFields { int day = 0; int month = 0; int year = 0; };
    struct TimeFields { double seconds = 0.0; int minute = 0; int hour = 0; };
    struct DateTimeFields
    {
        double seconds = 0.0;
        int minute = 0, hour = 0, day = 0, month = 0, year = 0;
    };

    // --- construction (every factory starts from the invalid time) -------
    CKVETime() = default;
    CKVETime(const CKVETime&) = default;
    // Inline: every record's search and trigger steps copy times.
    CKVETime& operator=(const CKVETime& other)
    {
        Assign(other);
        return *this;
    }
    ~CKVETime() override = default;

    static CKVETime FromTimeRecord(const TimeRecord& record);
    static CKVETime FromGpsTime(const GpsTimeRecord& record);
    static CKVETime FromUnixSeconds(double seconds);
    static CKVETime FromTotalSeconds(double secondsSinceMjd0);
    static CKVETime FromTm(const std::tm& fields);
    static CKVETime FromDateTime(int year, int month, int day, int hour, int minute, double seconds);
    static CKVETime FromDecimalYear(int year, double fraction, bool meanYear);
    /// Day 0 and 3600 hours + 60 minutes + seconds, without range check.
    static CKVETime FromTimeOfDay(int hours, int minutes, double seconds);
    /// "2024-03-05 06:07:08.5", "2024-03-05T06:07:08", "20240305T060708",
    /// or a date alone. Throws the date-time library's exceptions on a bad
    /// text.
    static CKVETime FromString(const std::string& text);
    /// The current UTC time (millisecond resolution).
    static CKVETime FromSystemClockUtc();
    static CKVETime GetTodayNoonUtc();

    // --- setters -----------------------------------------------------------
    void Assign(const CKVETime& other)
    {
        m_day = other.m_day;
        m_seconds = other.m_seconds;
    }
    void SetFromTimeRecord(const TimeRecord& record);
    void SetFromGpsTime(const GpsTimeRecord& record);
    void SetFromGps(std::int32_t week, double secondsOfWeek);
    std::int32_t SetFromUnixSeconds(double seconds);
    void SetFromTotalSeconds(double secondsSinceMjd0);
    std::int32_t SetFromTm(const std::tm& fields);
    std::int32_t SetDateTime(int year, int month, int day, int hour, int minute, double seconds);
    std::int32_t SetDate(int year, int month, int day, double secondsOfDay);
    std::int32_t SetFromDayOfYear(int year, int dayOfYear, int hour, int minute, double seconds);
    /// meanYear: divide by 365.2425 instead of the calendar year's length.
    std::int32_t SetFromYearFraction(int year, double fraction, bool meanYear);
    std::int32_t SetFromDecimalYear(double decimalYear);
    /// Sets the time of day and moves the day to within 12 h of `reference`;
    /// returns the change of the day number.
    std::int32_t SetTimeOfDayNear(const CKVETime& reference, int hours, int minutes, double seconds);
    std::int32_t SetSecondsOfDayNear(const CKVETime& reference, double secondsOfDay);
    void SetUtcNow();
    void SetLocalNow();
    void SetInvalid() { m_day = 0; m_seconds = -1.0; }

    /// Cuts the seconds down to a multiple of `step` (whole seconds below 2).
    void TruncateSeconds(int step);
    /// Adds whole hours to a valid time and normalises; an invalid time stays.
    void AddHours(int hours);
    /// Folds seconds outside [0, 86400) into the day.
    void Normalize();
    /// Moves the day so that the time lies within 12 h of `reference` (a day
    /// of 0 first takes the reference's day); returns the change of the day.
    std::int32_t ResolveDayNear(const CKVETime& reference);
    /// Moves the GPS week so that the time lies within half a week of the
    /// reference; returns the change of the week.
    std::int32_t ResolveGpsWeekNear(const CKVETime& reference);
    std::int32_t ResolveGpsWeekNear(const GpsTimeRecord& reference);

    // --- state and conversions out (zeros for an invalid time) ------------
    bool IsValid() const { return m_seconds > -1.0; }
    std::int32_t Day() const { return m_day; }
    double Seconds() const { return m_seconds; }
    /// Seconds in [86400, 86401) on a day that ends in a leap second.
    bool IsLeapSecond() const;
    /// The seconds of this time's day: 86401 when it ends in a leap second.
    double DayLength() const;
    /// Normalised, except that a leap second stays 23:59:60.x of its day.
    CKVETime CalendarForm() const;
    /// Seconds since MJD 0 on a clock that counts every leap second: the
    /// true interval between two times is the difference of these.
    double ElapsedSeconds() const;

    /// An invalid time gives the all-zero record (which reads back valid).
    TimeRecord ToTimeRecord() const;
    void ToTimeRecord(TimeRecord& record) const { record = ToTimeRecord(); }
    /// Week and seconds of week, truncating division; zeros when invalid.
    GpsTimeRecord ToGpsTime() const;
    void ToGpsTime(GpsTimeRecord& record) const { record = ToGpsTime(); }
    double ToMjd() const;
    double TotalSeconds() const;
    double TotalMinutes() const;
    double TotalHours() const;
    /// Seconds since 1970-01-01 00:00:00; 0 when invalid.
    double ToUnixSeconds() const;
    void ToDate(int& year, int& month, int& day) const;
    /// weekday 0 = Sunday.
    void ToDateTime(int& year, int& month, int& day, int& weekday, int& hour, int& minute,
                    double& seconds) const;
    /// As ToDateTime with the seconds rounded to whole milliseconds; a
    /// rounding up to 86400 s carries into the next day.
    void ToDateTimeMs(int& year, int& month, int& day, int& weekday, int& hour, int& minute,
                      int& seconds, int& milliseconds) const;
    /// The millisecond of the day ToDateTimeMs's fields show; false for an
    /// invalid time and where the rounding leaves the day.
    bool MillisecondOfDay(std::int32_t& milliseconds) const;
    void ToTimeOfDay(int& hour, int& minute, double& seconds) const;
    void ToTimeOfDayUs(int& hour, int& minute, int& seconds, int& microseconds) const;
    int DayOfYear() const;
    int DaysInYear() const;
    int DaysInMonth() const;
    double ToDecimalYear() const;
    void ToYearFraction(int& year, double& fraction, bool meanYear) const;
    DateFields GetDateFields() const;
    TimeFields GetTimeFields() const;
    DateTimeFields GetDateTimeFields() const;

    // --- calendar helpers --------------------------------------------------
    /// Proleptic Gregorian date to MJD (1858-11-17 is 0).
    static std::int32_t DateToMjd(int year, int month, int day);
    /// Exact inverse of DateToMjd from 1 March of year 0 onward.
    static void MjdToDate(std::int32_t mjd, int& year, int& month, int& day);
    static std::int32_t MjdOfNewYear(int year);
    static bool IsLeapYear(int year);
    static double HmsToSeconds(int hours, int minutes, double seconds);
    static void SecondsToHms(double totalSeconds, int& hours, int& minutes, double& seconds);

    // --- comparison and arithmetic -----------------------------------------
    /// -999 when this time is invalid, 1 when only `other` is, else -1/0/1.
    int Compare(const CKVETime& other) const;
    bool operator==(const CKVETime& other) const;
    bool operator!=(const CKVETime& other) const { return !(*this == other); }
    /// a - b in seconds, on the raw fields, with the leap seconds inserted
    /// between their days counted (the true interval).
    static double Difference(const CKVETime& a, const CKVETime& b);
    bool operator<(const CKVETime& other) const { return Difference(*this, other) < 0; }
    bool operator<=(const CKVETime& other) const { return Difference(*this, other) <= 0; }
    bool operator>(const CKVETime& other) const { return Difference(*this, other) > 0; }
    bool operator>=(const CKVETime& other) const { return Difference(*this, other) >= 0; }
    /// Normalised copies; no validity test (the invalid time plus 3600 s is
    /// day 0 at 3599 s).
    CKVETime operator+(double seconds) const;
    CKVETime operator-(double seconds) const;
    CKVETime SubtractSeconds(double seconds) const { return *this - seconds; }
    CKVETime& operator+=(double seconds);
    CKVETime& operator-=(double seconds);
    CKVETime NormalizedCopy() const;

    // --- texts ("Invalid" for an invalid time unless said otherwise) ------
    /// "hh:mm:ss" with 0-6 decimals; separator 0 removes the colons, any
    /// other character but ':' replaces them.
    std::string FormatTimeOfDayStd(int decimals, char separator) const;
    /// Day zero-padded to five digits, a blank, the seconds padded to five.
    std::string FormatMjd(int decimals) const;
    // The date-time library's texts, at millisecond precision; an invalid
    // time prints as 1970-01-01 00:00:00.
    std::string ToSimpleString() const;
    std::string TimeOfDayToSimpleString() const;
    std::string ToIsoString() const;
    std::string ToIsoExtendedString() const;
    /// Through the date-time library's time facet ("%Y-%m-%d %H:%M:%S%F" …).
    std::string Format(const std::string& format) const;

    // --- serialisation: int32 version 1, int32 day, double seconds --------
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;

private:
    std::int32_t m_day = 0;
    double m_seconds = -1.0;
};

/// Today's UTC date at noon as a decimal year (epoch of time-dependent
/// datum transformations).
double GetCurrentEpoch();
/// The year of the current UTC date.
int GetCurrentYear();
