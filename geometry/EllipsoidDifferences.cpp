/*
 * Converts small latitude and longitude steps to metres by scaling the angles with the local radii
 * of curvature. DegreeDifferencesToMetres computes the radii for each call. A caller with many
 * steps near one latitude can call EllipsoidRadii once and pass M and N to the Radii form itself.
 */
#include "geometry/EllipsoidDifferences.h"

#include <cmath>

#include "geometry/MathConstants.h"

using namespace Kve::Geo;

namespace
{
// With f = 1 / invf this is e^2 = 2f - f^2. It divides by invf, so both callers handle the
// sphere's 0 first.
double E2(double invf) { return (2.0 - 1.0 / invf) / invf; }
} // namespace

void EllipsoidRadii(double latitude, double* M, double* N, double a, double invf)
{
    if (invf == 0.0) {
        *M = a;
        *N = a;
        return;
    }
    double e2 = E2(invf);
    double s = std::sin(latitude * RadPerDeg);
    double W2 = 1.0 - e2 * s * s;
    double W = std::sqrt(W2);
    *M = (1.0 - e2) * a / (W2 * W);
    *N = a / W;
}

void DegreeDifferencesToMetres(double latitude, double dLat, double dLon, double* east,
                               double* north, double a, double invf)
{
    double M, N;
    EllipsoidRadii(latitude, &M, &N, a, invf);
    DegreeDifferencesToMetresRadii(latitude, dLat, dLon, east, north, M, N, 0.0);
}

void DegreeDifferencesToMetresRadii(double latitude, double dLat, double dLon, double* east,
                                    double* north, double M, double N, double height)
{
    *east = std::cos(latitude * RadPerDeg) * dLon * RadPerDeg * (N + height);
    *north = dLat * RadPerDeg * (M + height);
}

void GeocentricToLatLon(double x, double y, double z, double* latitude, double* longitude,
                        double invf, bool inDegrees)
{
    double p = std::sqrt(x * x + y * y);
    // On the polar axis p is 0, and atan2 still yields plus or minus 90 degrees.
    double lat = invf == 0.0 ? std::atan2(z, p) : std::atan2(z, (1.0 - E2(invf)) * p);
    double lon = std::atan2(y, x);
    double k = inDegrees ? DegPerRad : 1.0;
    *latitude = lat * k;
    *longitude = lon * k;
}
