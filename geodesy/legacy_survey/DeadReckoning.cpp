#include "geodesy/legacy_survey/DeadReckoning.h"

#include <cmath>

namespace
{
constexpr double DegreesPerRadian = 57.29577951308232;
}

bool DeadReckon(double& easting, double& northing, double v, double h, double r, double dt)
{
    if (dt == 0 || v == 0)
        return false;
    double d = v * dt;
    double direction = h;
    if (r != 0)
    {
        double turns = 0;
        const double t = std::modf(r * dt / 360.0, &turns) * 360.0;
        // Each whole turn ends where it started and takes one circle's
        // length; signed by the time, so that reckoning backwards (dt < 0)
        // shortens the run as well.
        d -= v * turns * 360.0 / r;
        // The chord of the remaining arc runs along the mean heading; the
        // same holds for a remaining turn of more than half a circle.
        direction = NormaliseLongitude(h + t / 2.0);
        const double a = t / 2.0 / DegreesPerRadian;
        if (a != 0)
            d *= std::fabs(std::sin(a) / a);
    }
    easting += d * std::sin(direction / DegreesPerRadian);
    northing += d * std::cos(direction / DegreesPerRadian);
    return true;
}

double NormaliseLongitude(double value)
{
    if (value >= -180.0 && value < 180.0)
        return value;
    return value + 180.0 - std::floor((value + 180.0) / 360.0) * 360.0 - 180.0;
}

double AddToLongitude(double value, double delta)
{
    return NormaliseLongitude(value + delta);
}
