#include "layout/CRynexTimeFormat.h"

#include "core/PrintfConversion.h"
#include "layout/CompiledTimeMask.h"
#include "core/TimeTexts.h"
#include "layout/FormatTypeNames.h"
#include "layout/LayoutText.h"
#include "layout/LayoutTimeTexts.h"

#include <cmath>
#include <exception>
#include <iterator>

namespace
{
constexpr FormatTypeName kTypeNames[] = {
    {"", ""},
    {"HH:MM:SS", "0"},
    {"HH:MM:SS.s", "1"},
    {"HH:MM:SS.ss", "2"},
    {"HH:MM:SS.sss", "3"},
    {"Local Setting for Time", "LT"},
    {"Local Setting for Date", "LD"},
    {"Seconds Since 1970", "SS70"},
    {"Seconds Since 1970 (s.sss)", "MS70"},
    {"Julian Day", "JD"},
    {"Time Span", "TS"},
    {"NMEA", "NMEA"},
    {"VisualWorks", "VW"},
    {"OGP Px/11", "OGP"},
    {"OGP Px/11 (variant)", "OGPjd"},
    {"User Defined", "UD"},
};

const std::string kOgpVariantMask = "%Y:%j:%H:%M:%S.%ss";
const std::string kOgpMask = "%Y:%m:%d:%H:%M:%S.%ss";
const std::string kVisualWorksMask = "%Y%m%d%H%M%S%sss";

// 64-bit counts: seconds since 1970 pass 2^31 in 2038, GPS seconds in 2048.
std::string Count(double value)
{
    const double whole = std::floor(value);
    // A damaged time far outside any calendar prints as 0.
    return FormatText("%lld", std::fabs(whole) < 9e18 ? static_cast<long long>(whole) : 0LL);
}

// Every "%sss" by the three digits, then every "%ss" by the first two, then
// every "%s" by the first one. The digits hold no '%' or 's', so no
// replacement makes a code of its neighbours: one pass taking the longest
// code at each "%s" gives the same text. No code is shorter than the
// digits it stands for, so the text is rewritten in place.
void ReplaceMillisecondCodes(std::string& mask, const std::string& digits)
{
    std::size_t to = 0;
    for (std::size_t i = 0; i < mask.size();)
    {
        if (mask[i] != '%' || i + 1 == mask.size() || mask[i + 1] != 's')
        {
            mask[to++] = mask[i++];
            continue;
        }
        const std::size_t letters = MillisecondCodeLetters(mask, i);
        to += digits.copy(mask.data() + to, letters);
        i += 1 + letters;
    }
    mask.resize(to);
}

// The mask language's last step; a mask that makes it throw gives "#error".
std::string FormatMask(const CKVETime& t, const SYSTEMTIME& fields, const std::string& mask,
                       const Kve::TimeZoneLabel* zone)
{
    try
    {
        return LayoutTime::FormatMask(t, fields, mask, zone);
    }
    catch (const std::exception&)
    {
        return "#error";
    }
}

// Whole seconds, halves up, on the day's own clock: a leap second rounds
// to 23:59:60 or into the next day.
CKVETime RoundedToWholeSeconds(const CKVETime& time)
{
    const double whole = std::floor(time.Seconds() + 0.5);
    if (whole >= time.DayLength())
        return CKVETime::FromTimeRecord(TimeRecord{time.Day() + 1, 0, 0.0});
    return CKVETime::FromTimeRecord(TimeRecord{time.Day(), 0, whole});
}

double SecondsOfGpsWeek(const CKVETime& time)
{
    if (!time.IsValid())
        return 0.0;
    return time.ToGpsTime().seconds;
}

// The masks this thread printed last, each taken apart once: an export
// prints one or two masks a record, the rest of a program now and then.
CompiledTimeMask& CompiledMask(const std::string& mask)
{
    struct Entry
    {
        std::string mask;
        CompiledTimeMask compiled;
    };
    constexpr std::size_t kKept = 8;
    thread_local std::vector<Entry> entries;
    thread_local std::size_t replaced = 0;
    for (Entry& entry : entries)
        if (entry.mask == mask)
            return entry.compiled;
    if (entries.size() < kKept)
        return entries.emplace_back(Entry{mask, CompiledTimeMask(mask)}).compiled;
    Entry& entry = entries[replaced++ % kKept];
    entry = Entry{mask, CompiledTimeMask(mask)};
    return entry.compiled;
}
} // namespace

void CRynexTimeFormat::Format(std::string& target, const CKVETime& time, const Kve::TimeZoneLabel* zone) const
{
    // Every text reads the time in its calendar form: a time held outside
    // its day (after a latency correction, a rounding up to 86400 s) prints
    // as the instant it is; a leap second keeps 23:59:60.x.
    CKVETime t = time.CalendarForm();
    // An invalid time stays invalid rather than turning into 1970-01-01.
    if (accuracy == 0 && t.IsValid())
        t = RoundedToWholeSeconds(t);
    switch (type)
    {
    case TypeHms: target = t.FormatTimeOfDayStd(0, ':'); return;
    case TypeHms1: target = t.FormatTimeOfDayStd(1, ':'); return;
    case TypeHms2: target = t.FormatTimeOfDayStd(2, ':'); return;
    case TypeHms3: target = t.FormatTimeOfDayStd(3, ':'); return;
    case TypeNmea: target = t.FormatTimeOfDayStd(2, '\0'); return;
    case TypeLocaleTime: target = LayoutTime::FormatLocaleTime(t); return;
    case TypeLocaleDate: target = LayoutTime::FormatLocaleDate(t); return;
    case TypeSeconds1970: target = FormatFixed(std::floor(t.ToUnixSeconds()), 0); return;
    case TypeMilliseconds1970: target = FormatFixed(t.ToUnixSeconds(), 3); return;
    case TypeJulianDay: target = FormatZeroPadded(t.DayOfYear(), 0); return;
    case TypeTimeSpan: target = LayoutTime::FormatDuration(t.ToUnixSeconds(), true); return;
    case TypeVisualWorks: FormatMaskLanguage(target, t, kVisualWorksMask, zone); return;
    case TypeOgp: FormatMaskLanguage(target, t, kOgpMask, zone); return;
    case TypeUserDefined: FormatMaskLanguage(target, t, mask, zone); return;
    default: FormatMaskLanguage(target, t, kOgpVariantMask, zone); return;
    }
}

void CRynexTimeFormat::FormatMaskLanguage(std::string& target, const CKVETime& t, const std::string& mask,
                                          const Kve::TimeZoneLabel* zone) const
{
    // Invalid and early times are the general path's ("Invalid"), and so
    // is a time whose milliseconds round into the next day.
    if (IsAfterUnixEpoch(t))
    {
        CompiledTimeMask& compiled = CompiledMask(mask);
        if (std::int32_t millisecond; compiled.Compiled() && t.MillisecondOfDay(millisecond))
        {
            target.clear();
            if (compiled.Append(target, t, millisecond))
                return;
        }
    }
    // The milliseconds are those of the calendar fields the mask prints.
    target = MaskLanguageText(t, SystemTimeFromKveTime(t), mask, zone);
}

std::string CRynexTimeFormat::MaskLanguageText(const CKVETime& t, const SYSTEMTIME& fields,
                                               const std::string& mask, const Kve::TimeZoneLabel* zone) const
{
    // Once for every record's time: the mask is edited in a buffer the
    // thread keeps rather than in a new copy each time.
    thread_local std::string edited;
    edited = mask;
    ReplaceMillisecondCodes(edited, FormatZeroPadded(fields.wMilliseconds, 3));
    if (edited.find('#') == std::string::npos)
        return FormatMask(t, fields, edited, zone);
    std::string m = edited;
    // "#" codes share their letters with the "%#" flag codes ("%#S" is the
    // seconds without a leading zero): a mask that holds the flag code of a
    // letter keeps every "#" code of that letter.
    const auto replaceCode = [&m](const char* code, auto value) {
        if (m.find(code) != std::string::npos && m.find(std::string("%") + code) == std::string::npos)
            ReplaceAll(m, code, value());
    };
    replaceCode("#M", [&] { return Count(t.Seconds()); });
    replaceCode("#J", [&] { return Count(t.ToUnixSeconds()); });
    replaceCode("#D", [&] { return Count(t.ToUnixSeconds() / 86400.0); });
    replaceCode("#G", [&] { return Count(SecondsOfGpsWeek(t)); });
    replaceCode("#W", [&] { return FormatZeroPadded(t.ToGpsTime().week, 0); });
    replaceCode("#S", [&] {
        const GpsTimeRecord gps = t.ToGpsTime();
        return Count(gps.week * 604800.0 + gps.seconds);
    });
    replaceCode("#X", [&] { return LayoutTime::FormatXmlDateTime(t, zone); });
    replaceCode("#Y", [&] { return FormatFixed(t.ToDecimalYear(), 8); });
    return FormatMask(t, fields, m, zone);
}

std::string CRynexTimeFormat::GetTypeShortName() const
{
    return GetTimeFormatTypeName(type, true);
}

std::string CRynexTimeFormat::GetTypeName() const
{
    return GetTimeFormatTypeName(type, false);
}

void CRynexTimeFormat::SetTypeByShortName(const std::string& text)
{
    type = FormatTypeByShortName(kTypeNames, text, TypeDefault);
}

std::string GetTimeFormatTypeName(std::int32_t type, bool shortName)
{
    return FormatTypeNameOf(kTypeNames, type, shortName);
}

void GetTimeFormatTypeChoices(std::vector<std::string>& names, std::vector<int>& values)
{
    values = {1, 2, 3, 4, 11, 12, 13, 14, 5, 6, 7, 8, 9, 10, 15};
    names.clear();
    for (int t : values)
        names.push_back(GetTimeFormatTypeName(t, false));
}

void GetTimeReferenceChoices(std::vector<std::string>& names, std::vector<int>& values)
{
    names = {FormatText("[Local Time]  (UTC%+.1lfhr)", LayoutTime::GetUtcOffsetHours())};
    values = {CRynexTimeFormat::kZoneLocal};
    for (int h = -13; h <= 13; ++h)
    {
        const char* suffix = h == -13 ? "West" : (h == 0 ? "UTC" : (h == 13 ? "East" : ""));
        names.push_back(FormatText("%3d hr %s", h, suffix));
        values.push_back(h);
        if (h == 0)
        {
            names.push_back(FormatText("%3d hr %s", 0, "GPS"));
            values.push_back(CRynexTimeFormat::kZoneGps);
        }
    }
    names.push_back("[User Defined] (Offset in Seconds)");
    values.push_back(CRynexTimeFormat::kZoneUserOffset);
}
