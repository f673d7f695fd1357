#include "programs/drivers/DriverClock.h"

#include <cmath>

namespace Kve::Drivers
{

namespace
{
// Seconds between two clock readings, exact to the millisecond (a
// difference of two large day counts would not be).
double SecondsBetween(const SYSTEMTIME& later, const SYSTEMTIME& earlier)
{
    const auto a = SystemTimeToFileTime(later);
    const auto b = SystemTimeToFileTime(earlier);
    if (!a || !b) return 1e300; // an unreadable clock never holds the output back
    return static_cast<double>((*a - *b) / 10000) / 1000.0;
}
} // namespace

bool IsUpdateDue(const SYSTEMTIME& now, SYSTEMTIME& lastDue, double interval, bool wholeSecond)
{
    if (interval != 0.0 && SecondsBetween(now, lastDue) < interval)
        return false;
    lastDue = now;
    if (wholeSecond)
        lastDue.wMilliseconds = lastDue.wMilliseconds < 500 ? 0 : 999;
    return true;
}

bool IsWholeSecond(double interval) { return std::floor(interval) == interval; }

double ClampLoggerInterval(double interval)
{
    if (interval <= 0.0) return 1.0;
    if (interval <= 0.05) return 0.05;
    return interval;
}

double ClampUdpInterval(double interval) { return interval > 0.01 ? interval : 0.01; }

} // namespace Kve::Drivers
