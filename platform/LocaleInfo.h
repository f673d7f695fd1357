#pragma once
// The locale settings this build reports where the programs ask Windows for
// the user's or the system's default locale. They are fixed, so output
// lines and texts do not change with the environment a program starts in:
//
//   decimal separator "."      thousands separator ","  grouping 3
//   time separator    ":"      time format "HH:mm:ss"
//   short date "yyyy-MM-dd"    long date "dddd, d MMMM yyyy"
//   language: English (0x0409), month and day names in English
//
// Pictures use the Windows date and time picture letters (d dd ddd dddd,
// M MM MMM MMMM, y yy yyyy, h hh H HH, m mm, s ss, t tt, 'quoted text').

#include "platform/SystemTime.h"

#include <cstdint>
#include <string>

namespace Kve
{

// Flags of the locale date and time texts.
constexpr std::uint32_t DateShortDate = 0x1;
constexpr std::uint32_t DateLongDate = 0x2;
constexpr std::uint32_t TimeNoMinutesOrSeconds = 0x1;
constexpr std::uint32_t TimeNoSeconds = 0x2;
constexpr std::uint32_t TimeNoTimeMarker = 0x4;
constexpr std::uint32_t TimeForce24HourFormat = 0x8;

std::uint16_t SystemDefaultLanguageId();
std::string LocaleDecimalSeparator();
std::string LocaleThousandsSeparator();
std::string LocaleTimeSeparator();
std::string LocaleTimeFormat();
std::string LocaleShortDateFormat();
std::string LocaleLongDateFormat();

/// The date fields of `time` through a date picture; an empty picture uses
/// the short or long date format by `flags`. Empty when the date is not a
/// real calendar date.
std::string FormatDateByPicture(const SYSTEMTIME& time, const std::string& picture,
                                std::uint32_t flags = DateShortDate);
/// The time fields of `time` through a time picture; an empty picture uses
/// the locale time format with `flags` applied. Empty for fields out of
/// range.
std::string FormatTimeByPicture(const SYSTEMTIME& time, const std::string& picture, std::uint32_t flags = 0);

/// Digits of a non-negative whole number grouped by three with the locale's
/// thousands separator ("1234567" -> "1,234,567").
std::string GroupThousands(const std::string& digits);

} // namespace Kve
