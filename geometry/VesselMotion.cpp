/*
 * Turns vessel speeds, courses and rates into distances and bearings, then lets the great-circle
 * routines place the results on the sphere. The encounter functions lay a track through the own
 * position, split the other position into cross-track and along-track parts, and divide by a speed
 * to get hours, which are multiplied by 3600 on return. The prediction functions move a single
 * vessel; two of them update the caller's state in place, so each call continues from the last.
 * Those two work in metres and divide by 1852 before moving the position.
 */
#include "geometry/VesselMotion.h"

#include <cmath>

#include "geometry/AngleFolding.h"
#include "geometry/FresnelIntegrals.h"
#include "geometry/GreatCircle.h"
#include "geometry/MathConstants.h"
#include "geometry/RhumbLine.h"

using namespace Kve::Geo;

namespace
{
constexpr double K = RadPerDeg;
constexpr double TrackHalfLength = 50.0; // nautical miles either side

// Cross-track distance of the target from the own track through P, drawn
// from the point ahead to the point behind, and the crossing time (hours).
double CrossingHours(double lat, double lon, double course, double tLat, double tLon, double w)
{
    // The sign matters: cross and w together decide whether the crossing lies ahead in time or has
    // already happened, and BowCrossingRange gives up on a negative result from the bow.
    double aLat, aLon, bLat, bLon, cross, along;
    GreatCircleDestination(lat, lon, course, TrackHalfLength, &aLat, &aLon);
    GreatCircleDestination(lat, lon, course + 180.0, TrackHalfLength, &bLat, &bLon);
    CrossTrackDistance(aLat, aLon, bLat, bLon, tLat, tLon, &cross, &along);
    return cross / w;
}

// Moves both vessels along their own courses for the given hours, then measures the range and the
// bearing from own vessel to target.
void RangeAt(double lat, double lon, double course, double speed, double tLat, double tLon,
             double tCourse, double tSpeed, double hours, double* range, double* courseAB)
{
    double aLat, aLon, bLat, bLon;
    GreatCircleDestination(lat, lon, course, hours * speed, &aLat, &aLon);
    GreatCircleDestination(tLat, tLon, tCourse, hours * tSpeed, &bLat, &bLon);
    GreatCircleInverse(aLat, aLon, bLat, bLon, range, courseAB);
}
} // namespace

void ClosestApproachToPoint(double lat1, double lon1, double speed, double course, double lat2,
                            double lon2, double* distance, double* time, double* lat, double* lon)
{
    double c;
    GreatCircleInverse(lat1, lon1, lat2, lon2, distance, &c);
    // The range is already in *distance, so a stopped vessel or one already at the point reports
    // its present range at time 0. This also keeps the speed out of the division below.
    if (std::fabs(speed) < 1e-8 || *distance < 1e-8) {
        *time = 0.0;
        *lat = lat1;
        *lon = lon1;
        return;
    }
    double aLat, aLon, cross, along;
    GreatCircleDestination(lat1, lon1, course, TrackHalfLength, &aLat, &aLon);
    CrossTrackDistance(lat1, lon1, aLat, aLon, lat2, lon2, &cross, &along);
    *time = along / speed * 3600.0;
    *distance = std::fabs(cross);
    GreatCircleDestination(lat1, lon1, course, along, lat, lon);
}

void ClosestApproachMoving(double lat1, double lon1, double s1, double c1, double lat2,
                           double lon2, double s2, double c2, double* distance, double* time,
                           double* lat, double* lon)
{
    // Velocity of the own vessel as seen from the target, which can then be treated as a fixed
    // point. Own 10 knots north and target 10 knots west give vE = 10 and vN = 10: a relative
    // course of 45 degrees at 14.14 knots.
    double vE = s1 * std::sin(c1 * K) - s2 * std::sin(c2 * K);
    double vN = s1 * std::cos(c1 * K) - s2 * std::cos(c2 * K);
    double v = std::hypot(vE, vN);
    double c;
    GreatCircleInverse(lat1, lon1, lat2, lon2, distance, &c);
    // With equal velocities the range does not change, so the present one is the answer.
    if (v < 1e-8 || *distance < 1e-8) {
        *time = 0.0;
        *lat = lat1;
        *lon = lon1;
        return;
    }
    double r = std::atan2(vE, vN) * DegPerRad;
    double aLat, aLon, cross, along;
    GreatCircleDestination(lat1, lon1, r, TrackHalfLength, &aLat, &aLon);
    CrossTrackDistance(lat1, lon1, aLat, aLon, lat2, lon2, &cross, &along);
    double t = along / v;
    double bLat, bLon;
    // The relative track only yields the time. Both vessels are now moved along their true courses
    // to get the real position and range at that moment.
    GreatCircleDestination(lat1, lon1, c1, t * s1, lat, lon);
    GreatCircleDestination(lat2, lon2, c2, t * s2, &bLat, &bLon);
    GreatCircleInverse(*lat, *lon, bLat, bLon, distance, &c);
    *time = t * 3600.0;
}

void BowCrossingRange(double bowLat, double bowLon, double sternLat, double sternLon, double speed,
                      double course, double tLat, double tLon, double tSpeed, double tCourse,
                      double* range, double* time)
{
    *time = -1.0;
    *range = 0.0;
    // Speed of the target at right angles to the own course. Near zero, the target is stopped or
    // runs parallel, and the preset -1 and 0 stand.
    double w = std::sin(AngleDifferenceDeg(tCourse, course) * K) * tSpeed;
    if (std::fabs(w) < 1e-8)
        return;
    double t = CrossingHours(bowLat, bowLon, course, tLat, tLon, w);
    if (t < 0.0)
        return;
    double r, c;
    RangeAt(bowLat, bowLon, course, speed, tLat, tLon, tCourse, tSpeed, t, &r, &c);
    // At the crossing the target is on the own track, so its bearing is close to the course or its
    // opposite. In the latter case it has passed behind the bow, and the stern decides: still
    // ahead of the stern means alongside (0), otherwise the range is negated.
    if (std::fabs(NormalizeAngle180(course - c)) >= 100.0) {
        t = CrossingHours(sternLat, sternLon, course, tLat, tLon, w);
        RangeAt(sternLat, sternLon, course, speed, tLat, tLon, tCourse, tSpeed, t, &r, &c);
        r = IsWithinAngle(course, c, 100.0) ? 0.0 : -r;
    }
    *range = r;
    *time = t * 3600.0;
}

void PredictTurn(double time, double lat, double lon, double heading, double course, double speed,
                 double rate, double* latOut, double* lonOut, double* headingOut,
                 double* centreLat, double* centreLon)
{
    if (std::fabs(rate) < 0.01) {
        *headingOut = heading;
        // Too slow a turn would give an enormous radius, so the path is taken as straight: 360 s
        // at 10 knots is 1 nautical mile. The centre is put 1000 miles abeam, to port for a
        // negative rate.
        GreatCircleDestination(lat, lon, course, time * speed / 3600.0, latOut, lonOut);
        GreatCircleDestination(lat, lon, rate < 0.0 ? course - 90.0 : course + 90.0, 1000.0,
                               centreLat, centreLon);
        return;
    }
    double w = rate / 60.0;
    *headingOut = NormalizeAngle360(heading + time * w);
    // Speed per second over the turn rate in radians per second, in nautical miles: 12 knots at 60
    // degrees per minute gives about 0.191. R is negative for a negative rate.
    double R = speed * 360.0 / (w * TwoPi * 3600.0);
    double f;
    GreatCircleDestination(lat, lon, course + 90.0, R, centreLat, centreLon, &f);
    // The same signed R goes into the call below, so a negative one needs f shifted by half a
    // turn.
    if (R < 0.0)
        f -= 180.0;
    // Taking off 90 twice reverses f, pointing from the centre back to the vessel; time * w then
    // swings that along the arc. With f = 90 and no time elapsed the bearing is -90.
    GreatCircleDestination(*centreLat, *centreLon, NormalizeAngle360(f - 90.0 + time * w) - 90.0,
                           R, latOut, lonOut);
}

bool AdvanceWithAcceleration(double t, double* lat, double* lon, double* value, double* course,
                             double* speed, double valueRate, double acceleration,
                             double courseRate)
{
    double s = acceleration * t * t / 2.0 + *speed * t;
    // Checked before anything is written, so the state is untouched on false. Speed 2 with
    // acceleration -1 gives 1.5 m after 3 s, which is accepted, but -2.5 m after 5 s.
    if (s < 0.0)
        return false;
    // Uses the starting course for the whole distance, so it must come before the course is
    // advanced.
    GreatCircleDestination(*lat, *lon, *course, s / 1852.0, lat, lon);
    *value += t * valueRate;
    *speed += t * acceleration;
    *course += t * courseRate;
    return true;
}

namespace
{
// North and east displacement (metres) of the clothoid motion.
void ClothoidDisplacement(double t, double psi0, double u, double v, double w, double a, double b,
                          double c, double* N, double* E)
{
    double S0 = std::sin(psi0), C0 = std::cos(psi0);
    double psiT = psi0 + w * t + c * t * t / 2.0;
    double St = std::sin(psiT), Ct = std::cos(psiT);
    // The exact solution divides by powers of c, and the constant-rate one by w squared, so each
    // is used only while its divisor is large enough. At |c| = 1e-6, H would already be about
    // 1.8e9.
    if (std::fabs(c) > 1e-6) {
        // Completing the square in the heading turns the integrals into Fresnel integrals, taken
        // between the scaled rates of turn at the start (w) and the end (c * t + w). The sign s
        // carries the direction of c.
        double q = std::sqrt(std::fabs(c) * Pi);
        double C1, S1, C2, S2;
        FresnelIntegrals(w / q, &C1, &S1);
        FresnelIntegrals((c * t + w) / q, &C2, &S2);
        double F = S1 - S2, G = C1 - C2;
        double H = std::sqrt(Pi) / std::pow(std::fabs(c), 1.5);
        double s = c > 0.0 ? 1.0 : -1.0;
        double th = w * w / (2.0 * c) - psi0;
        double P = w * a - u * c, R = w * b - v * c;
        double X = std::sin(th) * R + std::cos(th) * P;
        double Y = std::sin(th) * P - std::cos(th) * R;
        *N = (Y * F * s + X * G) * H + ((St - S0) * a + (Ct - C0) * b) / c;
        *E = (X * F * s - Y * G) * H + ((St - S0) * b - (Ct - C0) * a) / c;
    } else if (std::fabs(w) > 1e-4) {
        *N = (St * a + Ct * b) * t / w +
             ((Ct - C0) * (v * w + a) - (St - S0) * (b - u * w)) / (w * w);
        *E = (St * b - Ct * a) * t / w +
             ((St - S0) * (v * w + a) + (Ct - C0) * (b - u * w)) / (w * w);
    } else {
        // Almost no turning: sine and cosine of the heading are expanded to first order in w,
        // which leaves no division and stays valid at w = 0.
        double t2 = t * t, t3 = t2 * t;
        *N = (u * C0 - v * S0) * t + (a * C0 - b * S0) * t2 / 2.0 - w * (u * S0 + v * C0) * t2 / 2.0 -
             w * (a * S0 + b * C0) * t3 / 3.0;
        *E = (u * S0 + v * C0) * t + (a * S0 + b * C0) * t2 / 2.0 + w * (u * C0 - v * S0) * t2 / 2.0 +
             w * (a * C0 - b * S0) * t3 / 3.0;
    }
}
} // namespace

void PredictClothoidMotion(double t, double* lat, double* lon, double* heading, double* surge,
                           double* sway, double* rate, double a, double b, double c)
{
    double N, E;
    // Needs the starting heading, speeds and rate, so it runs before they are advanced.
    ClothoidDisplacement(t, *heading, *surge, *sway, *rate, a, b, c, &N, &E);
    *heading = *heading + *rate * t + c * t * t / 2.0;
    *surge += a * t;
    *sway += b * t;
    *rate += c * t;
    double length = std::hypot(N, E);
    // No direction can be formed from a zero displacement; the position stays, though the rest of
    // the state has already advanced.
    if (length == 0.0)
        return;
    // The clamp keeps rounding from pushing the ratio outside the domain of acos. Since acos
    // covers only 0 to 180, westward motion is mirrored: N = -1, E = -1 gives 135, then 225.
    double bearing = std::acos(std::fmax(-1.0, std::fmin(1.0, N / length))) * DegPerRad;
    if (E < 0.0)
        bearing = 360.0 - bearing;
    GreatCircleDestination(*lat, *lon, bearing, length / 1852.0, lat, lon);
}
