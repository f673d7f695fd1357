/*
 * Converts the system clock to broken-down UTC words and formats their time of day as text.
 */
#include "surveydb/SystemTimeRecord.h"

#include <chrono>
#include <cstdio>
#include <ctime>

SystemTimeRecord CurrentSystemTimeUtc() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // Seconds and milliseconds both come from this one count, so they belong to the same instant:
  // 1500 gives second 1 and 500 ms.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  SystemTimeRecord t;
  t.wYear = static_cast<std::uint16_t>(tm.tm_year + 1900);
  t.wMonth = static_cast<std::uint16_t>(tm.tm_mon + 1);
  t.wDayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
  t.wDay = static_cast<std::uint16_t>(tm.tm_mday);
  t.wHour = static_cast<std::uint16_t>(tm.tm_hour);
  t.wMinute = static_cast<std::uint16_t>(tm.tm_min);
  t.wSecond = static_cast<std::uint16_t>(tm.tm_sec);
  t.wMilliseconds = static_cast<std::uint16_t>(ms % 1000);
  return t;
}

std::string FormatSystemTimeOfDay(const SystemTimeRecord& t) {
  if (t.wYear == 0 && t.wMonth == 0 && t.wDay == 0) return "Invalid";
  char text[32];
  // The remainders hold each field to its printed width; 9, 5, 7 and 42 give 09:05:07.042.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", t.wHour % 100u, t.wMinute % 100u,
                t.wSecond % 100u, t.wMilliseconds % 1000u);
  return text;
}
