#pragma once
// The 16-byte broken-down UTC time stored in history entries: year, month,
// day of week, day, hour, minute, second, milliseconds (16-bit words).
#include <cstdint>
#include <string>

struct SystemTimeRecord {
  std::uint16_t wYear = 0;
  std::uint16_t wMonth = 0;
  std::uint16_t wDayOfWeek = 0;
  std::uint16_t wDay = 0;
  std::uint16_t wHour = 0;
  std::uint16_t wMinute = 0;
  std::uint16_t wSecond = 0;
  std::uint16_t wMilliseconds = 0;
};
static_assert(sizeof(SystemTimeRecord) == 16);

// The current UTC clock, millisecond resolution.
SystemTimeRecord CurrentSystemTimeUtc();
// "HH:MM:SS.sss"; "Invalid" when year, month and day are all 0.
std::string FormatSystemTimeOfDay(const SystemTimeRecord& t);
