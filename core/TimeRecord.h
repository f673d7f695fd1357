#pragma once
// Fixed 16-byte forms of a time, as they lie in shared memory and in stored
// records (little-endian, native layout).
//
//   TimeRecord               GpsTimeRecord
//   0  int32  day (MJD)      0  int32  GPS week (week 0 starts at MJD 44244)
//   4  int32  reserved, 0    4  int32  reserved, 0
//   8  double seconds of day 8  double seconds of the week

#include <cstdint>
#include <type_traits>

struct TimeRecord
{
    std::int32_t day = 0;
    std::int32_t reserved = 0;
    double seconds = 0.0;
};

struct GpsTimeRecord
{
    std::int32_t week = 0;
    std::int32_t reserved = 0;
    double seconds = 0.0;
};

static_assert(sizeof(TimeRecord) == 16 && std::is_trivially_copyable_v<TimeRecord>);
static_assert(sizeof(GpsTimeRecord) == 16 && std::is_trivially_copyable_v<GpsTimeRecord>);

/// The record the shared-memory buffers start with: day 0, seconds -1.0,
/// which reads back as the invalid time.
constexpr TimeRecord InvalidTimeRecord{0, 0, -1.0};

/// GPS form of the invalid time: what the week arithmetic yields for day 0,
/// seconds -1.0. It converts back to the invalid time.
constexpr std::int32_t InvalidGpsWeek = -6320;
constexpr double InvalidGpsSeconds = -345601.0;
