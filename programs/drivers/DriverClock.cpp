#include "programs/drivers/DriverClock.h"

#include "core/Klog.h"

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
    if (interval != 0.0)
    {
        const double since = SecondsBetween(now, lastDue);
        // A whole-second start snapped up to 999 ms lies up to 0.499 s
        // ahead of the clock that found it due.
        const double snapped = wholeSecond ? 0.5 : 0.0;
        if (since < -snapped)
        {
            // The clock was stepped back (an NTP or GNSS correction): waiting
            // for it to pass the last due time again would hold the output
            // back for as long as the step. The count restarts now; the log
            // hears of it once, as the next interval starts from here.
            Klog::Write(Klog::Warning,
                        "The clock went back %.3f s: time-triggered output restarts at %02u:%02u:%02u.%03u",
                        -since, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
        }
        else if (since < interval)
            return false;
    }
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
