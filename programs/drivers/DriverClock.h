#pragma once
// The update-interval test of the drivers' loops: is the interval due at
// `now`, and where does the next interval start. With whole-second
// intervals the start snaps to the second that is nearest, so that the
// outputs of a 1 s interval stay on (or just before) the second.
#include "platform/SystemTime.h"

namespace Kve::Drivers
{

/// True when `interval` seconds (0: every pass) have passed since
/// `lastDue`, or when `now` lies before `lastDue` (the clock stepped back;
/// said in the log); then `lastDue` := `now`, its milliseconds made 0
/// (below 500) or 999 when `wholeSecond` is set.
bool IsUpdateDue(const SYSTEMTIME& now, SYSTEMTIME& lastDue, double interval, bool wholeSecond);

/// Whether an interval has no fractional part.
bool IsWholeSecond(double interval);

/// The logger's interval: 1 s for 0 or less, 0.05 s when not above 0.05.
double ClampLoggerInterval(double interval);
/// The UDP driver's interval: 0.01 s unless above it.
double ClampUdpInterval(double interval);

} // namespace Kve::Drivers
