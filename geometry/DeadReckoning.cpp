#include "geometry/DeadReckoning.h"

#include <cmath>

#include "geometry/AngleFolding.h"
#include "geometry/MathConstants.h"
#include "geometry/PlaneVectors.h"

using namespace Kve::Geo;

namespace
{
bool ScalesUsable(double sEast, double sNorth)
{
    return std::fabs(sEast) >= 0.001 && std::fabs(sNorth) >= 0.001;
}

// Displacement (east, north) of one turn step; the chord of the arc, or of
// the complementary arc when the turn passes a half circle.
void TurnDisplacement(double v, double b, double w, double t, double* dE, double* dN)
{
    double s = v * t;
    double turn = w * t;
    double chord, direction;
    if (w == 0.0) {
        chord = s;
        direction = b;
    } else if (std::fabs(turn) <= 180.0) {
        double b2 = b + turn;
        direction = MeanAngle360(b2, b);
        chord = s * Sinc(std::fabs(AngleDifferenceDeg(b2, b)) / 2.0 * RadPerDeg);
    } else {
        double bRef = b - 180.0;
        double b2 = bRef + turn;
        direction = MeanAngle360(b2, bRef);
        chord = (v * 360.0 / std::fabs(w) - s) *
                Sinc(std::fabs(AngleDifferenceDeg(b2, bRef)) / 2.0 * RadPerDeg);
    }
    *dE = chord * std::sin(direction * RadPerDeg);
    *dN = chord * std::cos(direction * RadPerDeg);
}
} // namespace

bool AdvancePosition(double* east, double* north, double speed, double bearingDeg, double dt)
{
    return AdvancePositionScaled(east, north, speed, bearingDeg, 1.0, 1.0, dt);
}

bool AdvancePositionScaled(double* east, double* north, double speed, double bearingDeg,
                           double sEast, double sNorth, double dt)
{
    if (speed == 0.0 || dt == 0.0 || !ScalesUsable(sEast, sNorth))
        return false;
    double b = bearingDeg * RadPerDeg;
    *east += speed * dt * std::sin(b) / sEast;
    *north += speed * dt * std::cos(b) / sNorth;
    return true;
}

bool AdvanceOnTurn(double* east, double* north, double speed, double bearingDeg, double rate,
                   double dt)
{
    return AdvanceOnTurnScaled(east, north, speed, bearingDeg, rate, 1.0, 1.0, dt);
}

bool AdvanceOnTurnScaled(double* east, double* north, double speed, double bearingDeg,
                         double rate, double sEast, double sNorth, double dt)
{
    if (speed == 0.0 || dt == 0.0 || !ScalesUsable(sEast, sNorth))
        return false;
    double dE, dN;
    TurnDisplacement(speed, bearingDeg, rate, dt, &dE, &dN);
    *east += dE / sEast;
    *north += dN / sNorth;
    return true;
}

void PointAtBearing3D(double x0, double y0, double z0, double d, double bearingDeg,
                      double elevationDeg, double* x, double* y, double* z)
{
    double b = bearingDeg * RadPerDeg, el = elevationDeg * RadPerDeg;
    *x = x0 + d * std::cos(el) * std::sin(b);
    *y = y0 + d * std::cos(el) * std::cos(b);
    *z = z0 + d * std::sin(el);
}

void LocalToGrid(double x0, double y0, double across, double along, double headingDeg, double* x,
                 double* y)
{
    double h = headingDeg * RadPerDeg;
    *x = x0 + across * std::cos(h) + along * std::sin(h);
    *y = y0 + along * std::cos(h) - across * std::sin(h);
}

void RotateAndShift(double x0, double y0, double ox, double oy, double px, double py,
                    double angleDeg, double* x, double* y)
{
    double a = angleDeg * RadPerDeg;
    double dx = px - ox, dy = py - oy;
    *x = x0 + dx * std::cos(a) + dy * std::sin(a);
    *y = y0 + dy * std::cos(a) - dx * std::sin(a);
}

double OriginDistance(double, double, double, double x, double y) { return std::sqrt(x * x + y * y); }

double ArcChordAndDirection(double length, double b1, double b2, double* chord, double* direction)
{
    double D = AngleDifferenceDeg(b2, b1);
    double c = length * Sinc(std::fabs(D) / 2.0 * RadPerDeg);
    if (chord)
        *chord = c;
    if (direction)
        *direction = MeanAngle360(b1, b2);
    return c;
}

void ArcEndPoint(double x0, double y0, double length, double b1, double b2, double* x, double* y)
{
    double c, m;
    ArcChordAndDirection(length, b1, b2, &c, &m);
    *x = x0 + c * std::sin(m * RadPerDeg);
    *y = y0 + c * std::cos(m * RadPerDeg);
}

void ArcEndPointOffset(double x0, double y0, double offset, double length, double b1, double b2,
                       double* x, double* y)
{
    ArcEndPoint(x0, y0, length, b1, b2, x, y);
    *x += offset * std::cos(b2 * RadPerDeg);
    *y -= offset * std::sin(b2 * RadPerDeg);
}

void ArcOffsetTransfer(double x0, double y0, double offset1, double s1, double offset2, double s2,
                       double b1, double b2, double* x, double* y)
{
    double c, m;
    ArcChordAndDirection(s2 - s1, b1, b2, &c, &m);
    double r1 = b1 * RadPerDeg, r2 = b2 * RadPerDeg;
    *x = x0 + c * std::sin(m * RadPerDeg) - offset1 * std::cos(r1) + offset2 * std::cos(r2);
    *y = y0 + c * std::cos(m * RadPerDeg) + offset1 * std::sin(r1) - offset2 * std::sin(r2);
}
