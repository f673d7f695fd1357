/*
 * Converts between geodetic and auxiliary latitudes, solves geodesic problems by carrying them
 * onto a sphere, and supplies zone, angle text, matrix and interpolation helpers. The geodesic
 * routines build on each other: GeodesicIntersection repeats GeodesicInverse, which alternates
 * SphereInverse with GeodesicSeries, while GeodesicDirect runs the series first and SphereDirect
 * after it. Latitudes enter the sphere as reduced latitudes, and longitudes are corrected by the
 * mode 1 series. Nothing is kept between calls. Iterations end at a tolerance or a pass limit, and
 * reaching the limit is not reported to the caller.
 */
#include "geodesy/legacy_projections/LatitudeFunctions.h"

#include "geodesy/legacy_projections/GeoPoints.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace LegacyGeodesy;

namespace
{
constexpr double kQuarterPi = kPi / 4;
constexpr double kHalfPi = kPi / 2;
constexpr int kMaxIterations = 50;

// Links the ellipsoid to the sphere: tan(pi/4 + phi/2) is exp(psi) times this factor, psi being
// the isometric latitude. It is 1 for e = 0.
double EccentricFactor(double phi, double e)
{
    const double es = e * std::sin(phi);
    return std::pow((1 + es) / (1 - es), e / 2);
}

double AuthalicQAtPole(double e)
{
    // The closed form divides by e; 2 is its limit, and agrees with AuthalicQ at sin(phi) = 1.
    if (e == 0)
        return 2;
    return 1 - ((1 - e * e) / (2 * e)) * std::log((1 - e) / (1 + e));
}

// Rounding can push a computed sine just past 1, where asin would return NaN.
double Clamp1(double x) { return std::clamp(x, -1.0, 1.0); }

// tan(beta) = (b/a) tan(phi). Within 2e-5 rad of a pole, where the tangent grows without bound,
// the latitude passes through unchanged.
double ReducedLatitude(double phi, double bOverA)
{
    return std::fabs(phi) < kPoleLatitude ? std::atan(std::tan(phi) * bOverA) : phi;
}

// Removes as many whole turns as needed, where NormalizeAnglePi removes one. Both -pi and pi are
// left as they are.
double BringIntoPi(double lam)
{
    while (lam > kPi)
        lam -= 2 * kPi;
    while (lam < -kPi)
        lam += 2 * kPi;
    return lam;
}
} // namespace

double IsometricLatitudeSphere(double phi)
{
    // The first term dropped here is phi^3/6, below 2e-25.
    if (std::fabs(phi) < 1e-8)
        return phi;
    return std::log(std::tan(kQuarterPi + phi / 2));
}

double IsometricLatitude(double phi, double e)
{
    if (std::fabs(phi) < 1e-8)
        return phi;
    const double es = e * std::sin(phi);
    return std::log(std::tan(kQuarterPi + phi / 2)) + (e / 2) * std::log((1 - es) / (1 + es));
}

double ConformalLatitude(double phi, double e)
{
    if (std::fabs(phi) < 1e-8)
        return phi;
    const double es = e * std::sin(phi);
    // The product inside atan is exp of the isometric latitude, so this equals
    // InverseIsometricLatitudeSphere(IsometricLatitude(phi, e)) without the log and exp pair.
    return 2 * std::atan(std::tan(kQuarterPi + phi / 2) * std::pow((1 - es) / (1 + es), e / 2)) -
           kHalfPi;
}

double AuthalicQ(double phi, double e)
{
    const double s = std::sin(phi);
    const double e2 = e * e;
    // Limit of the expression below, which cannot be evaluated for e = 0 because of 1/e.
    if (e == 0)
        return 2 * s;
    return (s - e2 * s) / (1 - e2 * s * s) -
           std::log((1 - e * s) / (1 + e * s)) * (1 / e - e) / 2;
}

double AuthalicLatitude(double phi, double e, int order)
{
    if (std::fabs(phi) < 1e-8)
        return phi;
    // Orders below 6 use the exact ratio sin(beta) = q/qp. Higher orders use a series cut after
    // e^6, which has no division by e.
    if (order < 6)
        return std::asin(Clamp1(AuthalicQ(phi, e) / AuthalicQAtPole(e)));
    const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2;
    return phi - (e2 / 3 + 31 * e4 / 180 + 59 * e6 / 560) * std::sin(2 * phi) +
           (17 * e4 / 360 + 61 * e6 / 1260) * std::sin(4 * phi) -
           (383 * e6 / 45360) * std::sin(6 * phi);
}

double InverseIsometricLatitudeSphere(double psi)
{
    if (std::fabs(psi) < 1e-8)
        return psi;
    return 2 * std::atan(std::exp(psi)) - kHalfPi;
}

double InverseIsometricLatitude(double psi, double e)
{
    if (std::fabs(psi) < 1e-8)
        return psi;
    const double x = std::exp(psi);
    double phi = 2 * std::atan(x) - kHalfPi;
    // Starts from the sphere's latitude and re-evaluates the eccentric factor at the latest one.
    // For small e the error shrinks by about e^2 per pass, so the pass limit is a bound, not the
    // expected count.
    for (int i = 0; i < kMaxIterations; ++i)
    {
        const double next = 2 * std::atan(EccentricFactor(phi, e) * x) - kHalfPi;
        const bool done = std::fabs(phi - next) < kTolerance;
        phi = next;
        if (done)
            break;
    }
    return phi;
}

double InverseConformalLatitude(double chi, double e)
{
    if (std::fabs(chi) < 1e-8)
        return chi;
    // The iteration phi <- 2 atan(F(phi) c) - pi/2 carried on t = tan(pi/4 +
    // phi/2), from which sin(phi) follows without a trigonometric call; phi
    // itself is formed once at the end.
    const double c = std::tan(chi / 2 + kQuarterPi);
    double t = c;
    for (int i = 0; i < kMaxIterations; ++i)
    {
        const double t2 = t * t;
        // Half-angle identity: t = 1 is the equator and gives 0, and large t tends to 1 at the
        // north pole.
        const double sinPhi = (t2 - 1) / (t2 + 1);
        // The exponential is EccentricFactor in another form, since atanh(x) = ln((1 + x)/(1 -
        // x))/2.
        const double next = std::exp(e * std::atanh(e * sinPhi)) * c;
        // A change dt is worth 2 dt/(1 + t^2) radians of phi. Without this conversion the
        // tolerance would mean something different at each latitude.
        const double step = 2 * std::fabs(next - t) / (1 + t2);
        t = next;
        if (step < kTolerance)
            break;
    }
    return 2 * std::atan(t) - kHalfPi;
}

// The isometric latitude is asinh(tan phi) - e atanh(e sin phi), and tan chi is its sinh. The
// return line is sinh(x - y) expanded with sinh(x) = tanPhi and sinh(y) = sigma, so no exponential
// of a large argument is needed near a pole.
double ConformalTangent(double tanPhi, double e)
{
    const double secPhi = std::sqrt(1 + tanPhi * tanPhi);
    const double sigma = std::sinh(e * std::atanh(e * tanPhi / secPhi));
    return std::sqrt(1 + sigma * sigma) * tanPhi - sigma * secPhi;
}

double InverseAuthalicLatitude(double beta, double e, int order)
{
    if (std::fabs(beta) < 1e-8)
        return beta;
    const double e2 = e * e;
    // Next to a pole the series is exact to rounding, where the iteration
    // through q = qp sin beta keeps only millimetres of the colatitude.
    if (order > 5 || std::fabs(beta) >= kPoleLatitude)
    {
        const double e4 = e2 * e2, e6 = e4 * e2;
        return beta + (e2 / 3 + 31 * e4 / 180 + 517 * e6 / 5040) * std::sin(2 * beta) +
               (23 * e4 / 360 + 251 * e6 / 3780) * std::sin(4 * beta) +
               (761 * e6 / 45360) * std::sin(6 * beta);
    }
    // The iteration divides by 2e; on a sphere the two latitudes are the same.
    if (e == 0)
        return beta;
    const double q = AuthalicQAtPole(e) * std::sin(beta);
    // On a sphere q/2 is sin(phi), which makes a close start for a small e.
    double phi = std::asin(Clamp1(q / 2));
    for (int i = 0; i < kMaxIterations; ++i)
    {
        const double s = std::sin(phi);
        const double w = 1 - e2 * s * s;
        // Newton step: the residual in q over dq/dphi = 2 (1 - e2) cos(phi) / w^2, with the common
        // factor 1 - e2 cancelled. The cosine in the divisor vanishes at a pole.
        const double delta = (w * w / (2 * std::cos(phi))) *
                             (q / (1 - e2) - s / w + std::log((1 - e * s) / (1 + e * s)) / (2 * e));
        phi += delta;
        if (std::fabs(delta) < kTolerance)
            break;
    }
    return phi;
}

// Falls from 1 at the equator to 0 at either pole. For a negative phi the sign of es turns along
// with the half angle, so phi and -phi give the same value.
double PolarStereoT(double phi, double e)
{
    const double es = e * std::sin(phi);
    if (phi >= 0)
        return std::pow((1 + es) / (1 - es), e / 2) * std::tan(kQuarterPi - phi / 2);
    return std::pow((1 - es) / (1 + es), e / 2) * std::tan(kQuarterPi + phi / 2);
}

void SphereInverse(double phi1, double lam1, double phi2, double lam2, double& sigma,
                   double& az12, double& az21)
{
    const double dLam = lam2 - lam1;
    const double dPhi = phi2 - phi1;
    // On a common meridian the sign of dPhi settles the azimuths: from latitude 0 to 0.5, az12 is
    // 0 and az21 is pi. Coincident points get sigma 0 and both azimuths 0.
    if (std::fabs(dLam) < kTolerance)
    {
        sigma = std::fabs(dPhi);
        az12 = dPhi >= 0 ? 0 : kPi;
        az21 = dPhi <= 0 ? 0 : kPi;
        return;
    }
    const double c1 = std::cos(phi1), s1 = std::sin(phi1);
    const double c2 = std::cos(phi2), s2 = std::sin(phi2);
    // From (0, 0) to a point on the equator at longitude pi/2 this gives az12 = pi/2 and az21 =
    // -pi/2, which the normalization at the end turns into 3pi/2.
    az12 = std::atan2(std::sin(dLam) * c2, c1 * s2 - s1 * c2 * std::cos(dLam));
    az21 = std::atan2(-std::sin(dLam) * c1, s1 * c2 - c1 * s2 * std::cos(dLam));
    // The half-angle form keeps short arcs accurate, where an acos of a value near 1 would lose
    // digits. The min protects asin from rounding at nearly opposite points.
    const double sp = std::sin(dPhi / 2), sl = std::sin(dLam / 2);
    sigma = 2 * std::asin(std::min(1.0, std::sqrt(sp * sp + c1 * c2 * sl * sl)));
    NormalizeAngle2Pi(az12);
    NormalizeAngle2Pi(az21);
}

void SphereDirect(double phi1, double lam1, double az, double sigma, double& phi2, double& lam2,
                  double& backAz)
{
    // Longitude has no meaning at a pole, so a due north or due south arc that ends there keeps
    // the start's longitude, and the back azimuth points back along that meridian.
    if (std::fabs(az) < kTolerance && phi1 + sigma >= kPoleLatitude)
    {
        phi2 = kHalfPi, lam2 = lam1, backAz = kPi;
        return;
    }
    if (std::fabs(az - kPi) < kTolerance && phi1 - sigma <= -kPoleLatitude)
    {
        phi2 = -kHalfPi, lam2 = lam1, backAz = 0;
        return;
    }
    const double c1 = std::cos(phi1), s1 = std::sin(phi1);
    const double cs = std::cos(sigma), ss = std::sin(sigma);
    phi2 = std::asin(Clamp1(ss * c1 * std::cos(az) + cs * s1));
    const double d = std::atan2(std::sin(az) * ss, c1 * cs - s1 * ss * std::cos(az));
    // The sum is not folded and may pass pi; GeodesicDirect folds its own result.
    lam2 = lam1 + d;
    backAz = std::atan2(-std::sin(d) * c1, std::cos(phi2) * s1 - std::cos(d) * std::sin(phi2) * c1);
    NormalizeAngle2Pi(backAz);
}

// Expands a square root binomially and integrates term by term over the arc. Mode 0 is the
// integral of sqrt(1 + ep2 cosAlpha0^2 sin^2), the geodesic's length in units of the semi-minor
// axis. Swapping sigma1 and sigma2 changes the sign of the result, so callers wanting a size take
// fabs.
double GeodesicSeries(int mode, double ep2, double aOverB, double cosAlpha0, double sigma1,
                      double sigma2, double tolerance)
{
    if (mode != 0 && mode != 1)
        return 0;
    const double c1 = std::cos(sigma1), s1 = std::sin(sigma1);
    const double c2 = std::cos(sigma2), s2 = std::sin(sigma2);
    const double cos2 = cosAlpha0 * cosAlpha0;
    double integral = sigma2 - sigma1; // I(n-1)
    double pow1 = s1, pow2 = s2;       // sin^(2n-1)
    double binomial = 0.5;             // b(n)
    double ep2n = 1, cos2n = 1;
    // As aOverB is sqrt(1 + ep2) for an ellipsoid, these partial sums tend to 0 as n grows, which
    // makes the mode 1 terms die out.
    double fSum = 1 - aOverB;          // F(n) accumulates the b(k) e'^(2k)
    double sum = mode == 0 ? integral : (1 - aOverB) * integral;
    for (int n = 1; n <= 20; ++n)
    {
        // Integration by parts gives I(n) from I(n-1). pow1 and pow2 must still hold the power
        // 2n-1 here, so they are raised only at the end of the pass.
        integral = ((2 * n - 1) * integral - (c2 * pow2 - c1 * pow1)) / (2 * n);
        ep2n *= ep2;
        cos2n *= cos2;
        double term;
        if (mode == 0)
        {
            term = binomial * ep2n * cos2n * integral;
        }
        else
        {
            fSum += binomial * ep2n;
            term = fSum * cos2n * integral;
        }
        sum += term;
        if (std::fabs(term) <= tolerance)
            break;
        // Next coefficient of sqrt(1 + x): 1/2, -1/8, 1/16 and so on.
        binomial *= (0.5 - n) / (n + 1);
        pow1 *= s1 * s1;
        pow2 *= s2 * s2;
    }
    return sum;
}

void GeodesicInverse(const sEllipsoid& ell, double phi1, double lam1, double phi2, double lam2,
                     double tolerance, double& distance, double& az12, double& az21)
{
    const double a = ell.semiMajor, b = ell.semiMinor;
    const double ep2 = ell.secondEccentricity2;
    const double beta1 = ReducedLatitude(phi1, b / a);
    const double beta2 = ReducedLatitude(phi2, b / a);
    // omega is the second point's longitude on the sphere. It starts at the ellipsoidal value and
    // is moved until the difference between the two matches the series.
    double omega = lam2;
    double sigma = 0, sinAlpha0 = 0, cosAlpha0 = 1, sigma1 = lam1, sigma2 = lam1;
    for (int pass = 1; pass <= 25; ++pass)
    {
        SphereInverse(beta1, lam1, beta2, omega, sigma, az12, az21);
        // sinAlpha0 is the sine of the azimuth at which the great circle crosses the equator;
        // sigma1 is the arc from that crossing to the first point.
        sinAlpha0 = std::sin(az12) * std::cos(beta1);
        cosAlpha0 = std::sqrt(std::max(0.0, 1 - sinAlpha0 * sinAlpha0));
        // Along the equator sigma1 is undefined and keeps its earlier value. That does no harm:
        // with cosAlpha0 near 0 the series depends only on sigma2 - sigma1.
        if (std::fabs(cosAlpha0) > 1e-8)
            sigma1 = std::asin(Clamp1(std::sin(beta1) / cosAlpha0));
        // asin yields a sigma1 on the northbound half of the circle, so a southbound line is
        // followed backwards. The quadrant test relies on az12 being in [0, 2pi).
        sigma2 = (az12 > kHalfPi && az12 < 3 * kHalfPi) ? sigma1 - sigma : sigma1 + sigma;
        const double l = GeodesicSeries(1, ep2, a / b, cosAlpha0, sigma1, sigma2, tolerance);
        // fabs removes the sign that a southbound line gives the series; sinAlpha0 then supplies
        // east or west. On a sphere the series is 0 and the first pass already ends the loop.
        const double r = omega - lam2 - std::fabs(l) * sinAlpha0 * (b / a);
        if (pass == 25)
            break;
        omega -= r;
        if (std::fabs(r) <= tolerance)
            break;
    }
    distance = b * std::fabs(GeodesicSeries(0, ep2, a / b, cosAlpha0, sigma1, sigma2, tolerance));
    NormalizeAngle2Pi(az12);
    NormalizeAngle2Pi(az21);
}

void GeodesicDirect(const sEllipsoid& ell, double phi1, double lam1, double az1, double s,
                    double tolerance, double& phi2, double& lam2, double& az2)
{
    const double a = ell.semiMajor, b = ell.semiMinor;
    const double ep2 = ell.secondEccentricity2;
    const double beta1 = ReducedLatitude(phi1, b / a);
    const double sinAlpha0 = std::sin(az1) * std::cos(beta1);
    const double cosAlpha0 = std::sqrt(std::max(0.0, 1 - sinAlpha0 * sinAlpha0));
    const double sigma1 =
        std::fabs(cosAlpha0) > 1e-8 ? std::asin(Clamp1(std::sin(beta1) / cosAlpha0)) : lam1;
    // The quadrant test below needs az1 in [0, 2pi); the sine taken above does not.
    NormalizeAngle2Pi(az1);
    double d = s / b;
    if (az1 > kHalfPi && az1 < 3 * kHalfPi)
        d = -d;
    double t = sigma1 + d;
    for (int pass = 1; pass <= 25; ++pass)
    {
        const double u = GeodesicSeries(0, ep2, a / b, cosAlpha0, sigma1, t, tolerance);
        // The series grows almost one for one with t, so subtracting the miss in arc length
        // converges without a derivative. d is negative for a southbound line, and u follows its
        // sign.
        t -= u - d;
        if (std::fabs(u - d) <= tolerance)
            break;
    }
    const double sigma = std::fabs(t - sigma1);
    double beta2 = 0, lamSphere = 0;
    SphereDirect(beta1, lam1, az1, sigma, beta2, lamSphere, az2);
    // Inverse of ReducedLatitude, with the same cut-off next to the poles.
    phi2 = std::fabs(beta2) < kPoleLatitude
               ? std::copysign(std::fabs(std::atan(std::tan(beta2) * a / b)), beta2)
               : beta2;
    const double l = GeodesicSeries(1, ep2, a / b, cosAlpha0, sigma1, t, tolerance);
    lam2 = BringIntoPi(lamSphere - std::fabs(l) * sinAlpha0 * (b / a));
}

// phi and lam must hold an estimate on entry. Each Newton pass compares the azimuths from the
// lines' first points to the estimate with the lines' own azimuths and solves two linear equations
// for the shift.
void GeodesicIntersection(const sEllipsoid& ell, double phiA, double lamA, double phiB,
                          double lamB, double phiC, double lamC, double phiD, double lamD,
                          int s1, int s2, double& phi, double& lam)
{
    double dist = 0, az1 = 0, az2 = 0, back = 0;
    double p1 = phiA, l1 = lamA, p2 = phiC, l2 = lamC;
    // The comma keeps the change of starting point inside the else branch; as a separate statement
    // it would run in both cases.
    if (s1 > 0)
        GeodesicInverse(ell, phiA, lamA, phiB, lamB, kGeodesicTolerance, dist, az1, back);
    else
        GeodesicInverse(ell, phiB, lamB, phiA, lamA, kGeodesicTolerance, dist, az1, back),
            p1 = phiB, l1 = lamB;
    if (s2 > 0)
        GeodesicInverse(ell, phiC, lamC, phiD, lamD, kGeodesicTolerance, dist, az2, back);
    else
        GeodesicInverse(ell, phiD, lamD, phiC, lamC, kGeodesicTolerance, dist, az2, back),
            p2 = phiD, l2 = lamD;

    for (int pass = 0; pass < 25; ++pass)
    {
        double d1 = 0, a1 = 0, b1 = 0, d2 = 0, a2 = 0, b2 = 0;
        GeodesicInverse(ell, p1, l1, phi, lam, kGeodesicTolerance, d1, a1, b1);
        GeodesicInverse(ell, p2, l2, phi, lam, kGeodesicTolerance, d2, a2, b2);
        // The estimate sits on a line's first point, where no azimuth exists and the divisions by
        // distance below would fail. It is returned as it stands.
        if (d1 == 0 || d2 == 0)
            return;
        double r1 = az1 - a1, r2 = az2 - a2;
        // Azimuths either side of north differ by almost a full turn: 0.01 - 6.27 = -6.26 must
        // count as about 0.023.
        NormalizeAnglePi(r1);
        NormalizeAnglePi(r2);
        // Moving the estimate by dN north and dE east turns the azimuth seen
        // from the line's first point by the move across the line over the
        // distance; the line's direction at the estimate is the back azimuth
        // turned by pi.
        const double f1 = b1 + kPi, f2 = b2 + kPi;
        const double s = std::sin(phi);
        const double rho = ell.MeridianRadius(s);
        const double nu = ell.PrimeVerticalRadius(s) * std::cos(phi);
        const double j11 = -std::sin(f1) * rho / d1, j12 = std::cos(f1) * nu / d1;
        const double j21 = -std::sin(f2) * rho / d2, j22 = std::cos(f2) * nu / d2;
        const double det = j11 * j22 - j12 * j21;
        // Nearly parallel lines leave the equations without a usable solution, so the last
        // estimate stays.
        if (std::fabs(det) <= 1e-10)
            return;
        const double dPhi = (r1 * j22 - r2 * j12) / det;
        const double dLam = (j11 * r2 - j21 * r1) / det;
        phi += dPhi;
        lam += dLam;
        if (std::fabs(dPhi) <= kTolerance && std::fabs(dLam) <= kTolerance)
            return;
    }
}

int UtmZoneOfMeridian(double degrees)
{
    if (degrees < -180 || degrees > 360)
        return -999;
    // Zone meridians are whole degrees of the form 3 + 6k; this test and the next allow 0.001
    // degree.
    if (std::fabs(degrees - std::trunc(degrees)) > 0.001)
        return -999;
    if (std::fabs(std::fmod(degrees - 3, 6.0)) > 0.001)
        return -999;
    int zone = static_cast<int>(std::trunc((degrees + 177) / 6 + 1));
    // Wraps longitudes counted up to 360: 183 gives 61 and becomes zone 1, as -177 does, while 9
    // gives 32 directly.
    zone = ((zone - 1) % 60 + 60) % 60 + 1;
    return zone;
}

double UtmCentralMeridian(int zone)
{
    if (zone < 1 || zone > 60)
        return -999;
    return (zone - 1) * 6.0 - 177;
}

// Handles one turn, so the input must lie in [-2pi, 4pi). The order matters: a tiny negative angle
// plus 2pi can round to exactly 2pi, which the second test brings to 0.
void NormalizeAngle2Pi(double& angle)
{
    if (angle < 0)
        angle += 2 * kPi;
    if (angle >= 2 * kPi)
        angle -= 2 * kPi;
}

// Result in (-pi, pi] for inputs in (-3pi, 3pi], which covers the difference of two azimuths from
// [0, 2pi).
void NormalizeAnglePi(double& angle)
{
    if (angle <= -kPi)
        angle += 2 * kPi;
    if (angle > kPi)
        angle -= 2 * kPi;
}

// 12.3045 splits into 12, 30 and 45 and gives 12.5125. trunc leaves the sign on each part, so
// -12.3045 gives -12.5125.
double DmsPackedToDegrees(double x)
{
    const double d = std::trunc(x);
    const double m = std::trunc(100 * x) - 100 * d;
    const double s = 10000 * x - (100 * m + 10000 * d);
    return d + m / 60 + s / 3600;
}

std::string FormatDms(int kind, double angle)
{
    const char* prefix = "";
    const char* letter = "";
    switch (kind)
    {
    case 0: break;
    case 1: letter = angle >= 0 ? "N" : "S"; break;
    case 2: letter = angle >= 0 ? "E" : "W"; break;
    case 3: prefix = angle >= 0 ? "+" : "-"; break;
    case 4: prefix = angle >= 0 ? " " : "-"; break;
    default: prefix = "?"; break;
    }
    const char* degreeMask = kind == 2 ? "%3.0f" : (kind == 1 ? "%2.0f" : "%.0f");
    // Rounds the whole angle to 1e-4 second, 36000000 to the degree, before splitting it, so a
    // carry reaches the degrees: 9.99999999 degrees becomes 10. Sign and letter come from the
    // unrounded angle.
    const double v = std::floor(std::fabs(angle * kRadToDeg) * 36000000 + 0.5) / 36000000;
    const double m = std::fmod(v, 1.0) * 60;
    char degrees[64], rest[64];
    std::snprintf(degrees, sizeof degrees, degreeMask, std::floor(v));
    std::snprintf(rest, sizeof rest, ":%02.0f:%07.4f", std::floor(m), std::fmod(m, 1.0) * 60);
    return std::string(prefix) + degrees + rest + letter;
}

void FormatDms(int kind, double angle, char* text, std::size_t size)
{
    if (size == 0)
        return;
    std::snprintf(text, size, "%s", FormatDms(kind, angle).c_str());
}

double SemiMinorFromInverseFlattening(double a, double invF)
{
    // An inverse flattening of 0 stands for a sphere, the same convention
    // InverseFlatteningFromAxes follows. With a = 300 and invF = 300 the result is 299.
    return invF == 0 ? a : (1 - 1 / invF) * a;
}

double InverseFlatteningFromAxes(double a, double b) { return a == b ? 0 : a / (a - b); }

double FlatteningFromAxes(double a, double b) { return a == b ? 0 : (a - b) / a; }

double FirstEccentricity(double invF, bool squared)
{
    if (invF == 0)
        return 0;
    const double f = 1 / invF;
    const double e2 = (2 - f) * f;
    return squared ? e2 : std::sqrt(e2);
}

double SecondEccentricity(double invF, bool squared)
{
    if (invF == 0)
        return 0;
    const double e2 = FirstEccentricity(invF, true);
    const double ep2 = e2 / (1 - e2);
    return squared ? ep2 : std::sqrt(ep2);
}

double SumOfProducts(int n, const double* u, const double* v)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += u[i] * v[i];
    return sum;
}

// out must not overlap c, because elements of c are still read after the first results are
// written.
void TransformPackedMatrix(int n, const double* m, const double* c, double* out)
{
    // Either index order finds the stored element: (1, 2) and (2, 1) both give 4.
    auto packed = [](int i, int j) { return i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
        {
            double sum = 0;
            for (int k = 0; k < n; ++k)
                for (int l = 0; l < n; ++l)
                    sum += m[i * n + k] * c[packed(k, l)] * m[j * n + l];
            out[packed(i, j)] = sum;
        }
}

void PackedMatrixToLocal(const sGeoPoint& point, const double* c, double* out)
{
    const double sp = std::sin(point.latitude), cp = std::cos(point.latitude);
    const double sl = std::sin(point.longitude), cl = std::cos(point.longitude);
    // Rows are north, east and up. The fourth component is carried through unrotated, though its
    // covariances with the other three do change.
    const double m[16] = {-sp * cl, -sp * sl, cp, 0, -sl, cl, 0, 0, cp * cl, cp * sl, sp, 0,
                          0,        0,        0,  1};
    TransformPackedMatrix(4, m, c, out);
}

void RotateVariances(const sGeoPoint& point, const sVariances& v, sVariances& out)
{
    const double s1 = std::sin(point.latitude), c1 = std::cos(point.latitude);
    const double s2 = std::sin(point.longitude), c2 = std::cos(point.longitude);
    // The copy lets out be the same object as v. The squared weights of each input add up to 1, so
    // the sum of the variances is preserved.
    const sVariances in = v;
    out.x = s2 * s2 * (s1 * s1 * in.y + c1 * c1 * in.x) + c2 * c2 * in.z;
    out.y = c1 * c1 * in.y + s1 * s1 * in.x;
    out.z = c2 * c2 * (s1 * s1 * in.y + c1 * c1 * in.x) + s2 * s2 * in.z;
}

double FourNodeSpline(const double y[4], double t)
{
    // m1 and m2 are second derivatives at the inner nodes, solved from 4 m1 + m2 = 6 (y0 - 2 y1 +
    // y2) and its mirror image; the end nodes have 0. Values on a straight line, such as 0, 1, 2,
    // 3, give 0 for both.
    const double m1 = (8 * y[0] - 18 * y[1] + 12 * y[2] - 2 * y[3]) / 5;
    const double m2 = (8 * y[3] - 18 * y[2] + 12 * y[1] - 2 * y[0]) / 5;
    const double m[4] = {0, m1, m2, 0};
    if (t <= 0) // beyond the end nodes the spline goes on along its tangent
        return y[0] + t * ((y[1] - y[0]) - m1 / 6);
    if (t >= 3)
        return y[3] + (t - 3) * ((y[3] - y[2]) + m2 / 6);
    const int i = std::min(2, static_cast<int>(t));
    const double u = t - i, w = 1 - u;
    return w * y[i] + u * y[i + 1] + ((w * w * w - w) * m[i] + (u * u * u - u) * m[i + 1]) / 6;
}

double PlaneInterpolate(double x, double y, const double xs[3], const double ys[3],
                        const double zs[3])
{
    const double ux = xs[1] - xs[0], uy = ys[1] - ys[0], uz = zs[1] - zs[0];
    const double vx = xs[2] - xs[0], vy = ys[2] - ys[0], vz = zs[2] - zs[0];
    // Vertical part of the plane's normal, which is 0 when the points are in line or coincide in
    // plan. For heights 1, 2, 3 at (0,0), (1,0), (0,1) the result at (1,1) is 4.
    const double nz = ux * vy - uy * vx;
    if (nz == 0)
        return 0;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz;
    return zs[0] - (nx * (x - xs[0]) + ny * (y - ys[0])) / nz;
}
