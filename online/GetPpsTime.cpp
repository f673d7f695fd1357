/*
 * Reads the real-time clock, cuts the nanoseconds to whole milliseconds and stores UTC; a null
 * pointer does nothing.
 */
#include "online/GetPpsTime.h"

#include <time.h>

#include "core/CKVETime.h"
#include "core/TimeTexts.h"

void GetPpsTime(SYSTEMTIME* time) {
  if (!time) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const double seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec / 1000000) / 1000.0;
  *time = SystemTimeFromKveTime(CKVETime::FromUnixSeconds(seconds));
}
