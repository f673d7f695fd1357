#pragma once
// The time of the survey system's pulse-per-second clock. Here the pulse
// clock is the system's real-time clock (UTC, millisecond resolution),
// which the survey computer keeps disciplined to the pulse.
#include "platform/SystemTime.h"

void GetPpsTime(SYSTEMTIME* time);
