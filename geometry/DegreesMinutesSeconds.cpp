/*
 * Splits by magnitude and keeps the sign only in the hemisphere letter, so a caller must hand that
 * letter back to JoinDmsDegrees to recover a southern or western value.
 */
#include "geometry/DegreesMinutesSeconds.h"

#include <cmath>

namespace
{
std::string Hemisphere(double value, bool isLatitude)
{
    if (isLatitude)
        return value >= 0.0 ? "N" : "S";
    return value >= 0.0 ? "E" : "W";
}
} // namespace

std::string SplitDegreesDms(double value, bool isLatitude, int* degrees, int* minutes,
                            double* seconds, std::string* letter)
{
    double v = std::fabs(value);
    double d = std::floor(v);
    // Each fraction left by floor is scaled by 60 for the next unit: -12.5125 gives 12, then 30.75
    // minutes, so 30 minutes and 45 seconds with S or W.
    double m = (v - d) * 60.0;
    double mm = std::floor(m);
    if (degrees)
        *degrees = static_cast<int>(d);
    if (minutes)
        *minutes = static_cast<int>(mm);
    if (seconds)
        *seconds = (m - mm) * 60.0;
    std::string h = Hemisphere(value, isLatitude);
    if (letter)
        *letter = h;
    return h;
}

std::string SplitDegreesDm(double value, bool isLatitude, int* degrees, double* minutes,
                           std::string* letter)
{
    double v = std::fabs(value);
    double d = std::floor(v);
    if (degrees)
        *degrees = static_cast<int>(d);
    if (minutes)
        *minutes = (v - d) * 60.0;
    std::string h = Hemisphere(value, isLatitude);
    if (letter)
        *letter = h;
    return h;
}

double JoinDmsDegrees(int degrees, int minutes, double seconds, const std::string& letter)
{
    double sign = (letter == "s" || letter == "S" || letter == "w" || letter == "W") ? -1.0 : 1.0;
    // The sign covers the whole sum, so degrees are passed as a magnitude.
    return sign * (degrees + minutes / 60.0 + seconds / 3600.0);
}
