/*
 * Computes the transverse Mercator, Cassini-Soldner and American polyconic projections, the last
 * two built on ProjTM's series fields. Each constructor fills the shared fields for its own
 * formulas, so m_A, the m_c values and the m_h values mean different things in different classes.
 * SetUp then derives m_M0, the northing of the origin, and has to run before points are converted.
 * ProjTM::Forward goes through TMSeries; its inverses start from InverseSeries and differ in how
 * they deliver the longitude and whether they also return sines and cosines.
 */
#include "geodesy/legacy_projections/ProjTM.h"

#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

#include <cmath>

using namespace LegacyGeodesy;

namespace
{
constexpr double kHalfPi = kPi / 2;

// Points more than a right angle from the central meridian are reflected
// onto the other side of the sphere instead of being refused.
bool ReflectLongitude(double& dLambda)
{
    // The difference is expected within half a turn either side: 100 degrees becomes 80 and -100
    // becomes -80, while exactly 90 is left alone.
    if (std::fabs(dLambda) <= kHalfPi)
        return false;
    dLambda = dLambda >= 0 ? kPi - dLambda : -kPi - dLambda;
    return true;
}

// ProjCassini and ProjPolyconic set variant to 1 or 2 from the sign of the origin's latitude, so
// that this test works for them too.
bool NorthernVariant(int variant) { return variant == 1 || variant == 3; }

// Shared inputs of the Convergence and PointScale series: t2 is the squared tangent of the
// latitude, psi the ratio of prime vertical to meridian radius, and theta the square of dLambda *
// cos(phi), the variable both series expand in.
struct RedfearnTerms
{
    double dLambda, t2, psi, theta;
    bool beyond;
};

RedfearnTerms Redfearn(const sEllipsoid& ell, double phi, double lambda, double lambda0)
{
    RedfearnTerms r{};
    r.dLambda = LongitudeDifference(lambda, lambda0);
    r.beyond = ReflectLongitude(r.dLambda);
    const double t = std::tan(phi), c = std::cos(phi);
    r.t2 = t * t;
    r.psi = 1 + ell.secondEccentricity2 * c * c;
    r.theta = c * c * r.dLambda * r.dLambda;
    return r;
}
} // namespace

ProjTM::ProjTM(sEllipsoid* ellipsoid) : CProjection(ellipsoid)
{
    const double a = ellipsoid->semiMajor;
    const double f = 1 - std::sqrt(1 - ellipsoid->eccentricity2);
    const double f2 = f * f, f3 = f2 * f;
    m_e = std::sqrt(ellipsoid->eccentricity2);
    // Coefficients to third order in the flattening f. m_A and the m_c values are lengths, used by
    // TMSeries on angles; the m_h values are pure numbers, applied by InverseSeries after dividing
    // by m_A. On a sphere f is 0, so m_A is a and the other terms vanish.
    m_A = a * (1 - f / 2 + f2 / 16 + f3 / 32);
    m_c1 = a * (f / 4 - f2 / 6 - 11 * f3 / 384);
    m_c2 = a * (13 * f2 / 192 - 79 * f3 / 1920);
    m_c3 = a * 61 * f3 / 1920;
    m_h1 = f / 4 - f2 / 24 - 43 * f3 / 768;
    m_h2 = f2 / 192 + 13 * f3 / 960;
    m_h3 = 17 * f3 / 3840;
    // Sixth order in the third flattening n: the series agrees with the
    // iterative inverse of the conformal latitude to the last bit on the
    // usual ellipsoids and needs no iteration.
    const double n = f / (2 - f), n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    // m_b[k] multiplies sin(2 (k + 1) chi) in LatitudeFromConformalTangent.
    m_b[0] = 2 * n - 2 * n2 / 3 - 2 * n3 + 116 * n4 / 45 + 26 * n5 / 45 - 2854 * n6 / 675;
    m_b[1] = 7 * n2 / 3 - 8 * n3 / 5 - 227 * n4 / 45 + 2704 * n5 / 315 + 2323 * n6 / 945;
    m_b[2] = 56 * n3 / 15 - 136 * n4 / 35 - 1262 * n5 / 105 + 73814 * n6 / 2835;
    m_b[3] = 4279 * n4 / 630 - 332 * n5 / 35 - 399572 * n6 / 14175;
    m_b[4] = 4174 * n5 / 315 - 144838 * n6 / 6237;
    m_b[5] = 601676 * n6 / 22275;
}

double ProjTM::LatitudeFromConformalTangent(double tanChi, double& chi) const
{
    chi = std::atan(tanChi);
    if (std::fabs(chi) < 1e-8)
        return chi;
    // sin 2chi and cos 2chi from the tangent, then Clenshaw's sum.
    const double t2 = tanChi * tanChi;
    const double sin2 = 2 * tanChi / (1 + t2), cos2 = (1 - t2) / (1 + t2);
    double u0 = 0, u1 = 0;
    for (int k = 5; k >= 0; --k)
    {
        // Runs from the highest harmonic down. After the last pass u0 times sin 2chi equals the
        // sum of m_b[k] sin(2 (k + 1) chi), with no further sine calls.
        const double u = 2 * cos2 * u0 - u1 + m_b[k];
        u1 = u0;
        u0 = u;
    }
    return chi + sin2 * u0;
}

std::string ProjTM::GetName() const
{
    switch (variant)
    {
    case 1: return "Universal Transverse Mercator (North Hemisphere)";
    case 2: return "Universal Transverse Mercator (South Hemisphere)";
    case 3: return "Transverse Mercator (North Orientated)";
    case 4: return "Transverse Mercator (South Orientated)";
    default: return "Transverse Mercator";
    }
}

int ProjTM::GetZone() const { return UtmZoneOfMeridian(longitudeOfOrigin * kRadToDeg); }

namespace
{
// The three harmonics c1 sin 2x cosh 2y + c2 sin 4x cosh 4y + c3 sin 6x cosh 6y
// and their cos/sinh partners, from one sine, cosine, sinh and cosh through
// the multiple-angle identities.
struct Harmonics
{
    double sinCosh[3];
    double cosSinh[3];
};

// Index 0, 1 and 2 hold the 2x, 4x and 6x terms. At x = 45 degrees, s2 = 1 and c2 = 0 give s4 = 0,
// c4 = -1 and s6 = -1, which is sin 270 degrees.
Harmonics MultipleAngles(double x, double y)
{
    const double s2 = std::sin(2 * x), c2 = std::cos(2 * x);
    const double exp2 = std::exp(2 * y);
    const double sh2 = (exp2 - 1 / exp2) / 2, ch2 = (exp2 + 1 / exp2) / 2;
    const double s4 = 2 * s2 * c2, c4 = 2 * c2 * c2 - 1;
    const double sh4 = 2 * sh2 * ch2, ch4 = 2 * ch2 * ch2 - 1;
    const double s6 = s4 * c2 + c4 * s2, c6 = c4 * c2 - s4 * s2;
    const double sh6 = sh4 * ch2 + ch4 * sh2, ch6 = ch4 * ch2 + sh4 * sh2;
    return {{s2 * ch2, s4 * ch4, s6 * ch6}, {c2 * sh2, c4 * sh4, c6 * sh6}};
}
} // namespace

// Works out an unscaled northing n, counted from the equator, and easting e, counted from the
// central meridian. The point goes to the conformal sphere, then to the spherical transverse
// Mercator (xi, eta), then through three harmonics that add the ellipsoid's effect. Scale, false
// origin and m_M0 are left to the callers, which lets SetUp use it to find m_M0.
void ProjTM::TMSeries(double phi, double dLambda, double& n, double& e) const
{
    const bool beyond = ReflectLongitude(dLambda);
    // The conformal latitude enters only through its tangent and cosine.
    const double tanPhi = std::tan(phi);
    const double tanChi = std::fabs(phi) >= 1e-8 ? ConformalTangent(tanPhi, m_e) : tanPhi;
    const double cosChi = 1 / std::sqrt(1 + tanChi * tanChi);
    // |dLambda| <= pi/2 here, so the quadrant of atan2 is that of atan.
    double xi = std::atan2(tanChi, std::cos(dLambda));
    const double eta = std::atanh(cosChi * std::sin(dLambda));
    // Carries a far-side point over the pole: a xi of 80 degrees becomes 100. A xi of -10 goes
    // north to 190 for the northern variants and south to -170 for the others.
    if (beyond && std::fabs(xi) <= kPoleLatitude)
        xi = (xi >= 0 || NorthernVariant(variant)) ? kPi - xi : -kPi - xi;
    const Harmonics h = MultipleAngles(xi, eta);
    n = m_A * xi + m_c1 * h.sinCosh[0] + m_c2 * h.sinCosh[1] + m_c3 * h.sinCosh[2];
    e = m_A * eta + m_c1 * h.cosSinh[0] + m_c2 * h.cosSinh[1] + m_c3 * h.cosSinh[2];
}

void ProjTM::SetUp()
{
    // The south-orientated grid is computed as an ordinary one with negated false values, and both
    // axes are flipped at the end. The negation is done in place, so SetUp must run once for a
    // given set of parameters.
    if (variant == 4)
    {
        falseEasting = -falseEasting;
        falseNorthing = -falseNorthing;
    }
    double e = 0;
    m_M0 = 0;
    if (latitudeOfOrigin != 0)
        TMSeries(latitudeOfOrigin, 0, m_M0, e);
    // InverseAndSines compares this with the current longitudeOfOrigin to tell whether the cached
    // sine and cosine still belong to it.
    m_setUpLongitude = longitudeOfOrigin;
    m_sinOrigin = std::sin(longitudeOfOrigin);
    m_cosOrigin = std::cos(longitudeOfOrigin);
}

void ProjTM::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    double n = 0, e = 0;
    TMSeries(in.latitude, LongitudeDifference(in.longitude, longitudeOfOrigin), n, e);
    double northing = (n - m_M0) * scaleFactor + falseNorthing;
    double easting = e * scaleFactor + falseEasting;
    // With a false northing given as 5000, stored as -5000, and scale 1, a point 1000 north of the
    // origin gives 1000 - 5000 = -4000, flipped to 4000: the value falls northwards.
    if (variant == 4)
        northing = -northing, easting = -easting;
    FinishForward(in, out, northing, easting);
}

namespace
{
/// sinh through expm1 of |x|, which keeps full precision near zero and
/// takes half of sinh's time.
double SinhFromExpm1(double x)
{
    const double em1 = std::expm1(std::fabs(x));
    // em1 is exp(|x|) - 1 and em1 / (em1 + 1) is 1 - exp(-|x|), so their sum is twice the sinh.
    // The infinite case is split off because inf / inf would give NaN.
    const double s = std::isinf(em1) ? em1 : (em1 + em1 / (em1 + 1)) / 2;
    return std::copysign(s, x);
}
} // namespace

// First half of the inverses: removes the false origin and scale, adds m_M0 back, and subtracts
// the harmonics to reach the spherical xi and eta. It returns sines and ratios instead of angles,
// so that callers can put off or skip the inverse functions.
ProjTM::InverseTerms ProjTM::InverseSeries(const sGridPoint& in) const
{
    const GridXY p = CorrectedInput(in);
    const double n = variant == 4 ? -p.northing : p.northing;
    const double e = variant == 4 ? -p.easting : p.easting;
    const double x = (n - falseNorthing) / scaleFactor + m_M0;
    const double y = (e - falseEasting) / scaleFactor;
    const double xi0 = x / m_A, eta0 = y / m_A;
    const Harmonics h = MultipleAngles(xi0, eta0);
    const double xi = xi0 - m_h1 * h.sinCosh[0] - m_h2 * h.sinCosh[1] - m_h3 * h.sinCosh[2];
    const double eta = eta0 - m_h1 * h.cosSinh[0] - m_h2 * h.cosSinh[1] - m_h3 * h.cosSinh[2];
    InverseTerms t{};
    t.beyond = std::fabs(xi) > kHalfPi;
    t.sinhEta = SinhFromExpm1(eta);
    t.cosXi = std::cos(xi);
    t.sinXi = std::sin(xi);
    // tan chi = sin xi / (s sin lambda' + cos xi cos lambda'), where the
    // denominator is hypot(s, cos xi) carrying the sign of cos xi.
    t.r = std::copysign(std::sqrt(t.sinhEta * t.sinhEta + t.cosXi * t.cosXi), t.cosXi);
    t.tanChi = t.sinXi / t.r;
    return t;
}

double ProjTM::FinishInverse(const InverseTerms& t, const sGridPoint& in, sGeoPoint& out) const
{
    double chi = 0;
    out.latitude = LatitudeFromConformalTangent(t.tanChi, chi);
    out.longitude = DeferredLongitude{t.sinhEta, t.cosXi, longitudeOfOrigin, t.beyond}.Value();
    out.height = in.height;
    return chi;
}

void ProjTM::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    FinishInverse(InverseSeries(in), in, out);
}

namespace
{
/// Sine and cosine of an angle below 0.01 rad by their series, to the last
/// bit; the library's calls beyond.
void SmallAngleSines(double a, double& s, double& c)
{
    if (std::fabs(a) > 0.01)
    {
        s = std::sin(a), c = std::cos(a);
        return;
    }
    const double a2 = a * a;
    s = a * (1 - a2 / 6 * (1 - a2 / 20 * (1 - a2 / 42)));
    c = 1 - a2 / 2 * (1 - a2 / 12 * (1 - a2 / 30 * (1 - a2 / 56)));
}
} // namespace

// Flattened: the series and the conformal latitude's steps hand their
// values on in registers rather than through memory.
template <bool Deferring>
[[gnu::flatten]] bool ProjTM::InverseAndSines(const sGridPoint& in, sGeoPoint& out,
                                              GeoSines& sines, DeferredLongitude* later) const
{
    const InverseTerms t = InverseSeries(in);
    // r is 0 at the poles, and overflows only far outside the projection.
    const bool serve = longitudeOfOrigin == m_setUpLongitude && t.r != 0 && std::isfinite(t.r);
    // When deferring, a refusal leaves out, sines and later untouched. The other form still fills
    // the position and leaves sines unset, so callers must test the result before reading them.
    if (Deferring && !serve)
        return false;
    double chi = 0;
    out.latitude = LatitudeFromConformalTangent(t.tanChi, chi);
    const DeferredLongitude longitude{t.sinhEta, t.cosXi, longitudeOfOrigin, t.beyond};
    if constexpr (Deferring)
        *later = longitude;
    else
        out.longitude = longitude.Value();
    out.height = in.height;
    if (!serve)
        return false;
    // cosh eta = hypot(sin xi, r): the conformal latitude's sine and cosine
    // without its angle, and the latitude's from the small difference.
    const double coshEta = std::sqrt(1 + t.sinhEta * t.sinhEta);
    // Follows from sin^2 xi + r^2 = cosh^2 eta. With eta = 0 and xi = 30 degrees, r is 0.866 and
    // coshEta 1, giving cosChi 0.866 and sinChi 0.5.
    const double cosChi = std::fabs(t.r) / coshEta;
    const double sinChi = (t.r > 0 ? t.sinXi : -t.sinXi) / coshEta;
    double sinDelta = 0, cosDelta = 1;
    // On the usual Earth ellipsoids the two latitudes differ by at most about 0.0034 radians, so
    // the short series is the normal path.
    SmallAngleSines(out.latitude - chi, sinDelta, cosDelta);
    sines.sinLatitude = sinChi * cosDelta + cosChi * sinDelta;
    sines.cosLatitude = cosChi * cosDelta - sinChi * sinDelta;
    // lambda' = atan(sinh eta / cos xi), and r has the sign of cos xi.
    const double cosPrime = t.cosXi / t.r, sinPrime = t.sinhEta / t.r;
    const double cosDLambda = t.beyond ? -cosPrime : cosPrime;
    // Angle sums with the longitude of origin, from the values SetUp cached. Whole turns do not
    // change a sine, so the longitude need not be normalized first.
    sines.cosLongitude = m_cosOrigin * cosDLambda - m_sinOrigin * sinPrime;
    sines.sinLongitude = m_sinOrigin * cosDLambda + m_cosOrigin * sinPrime;
    return true;
}

bool ProjTM::InverseWithSines(const sGridPoint& in, sGeoPoint& out, GeoSines& sines) const
{
    return InverseAndSines<false>(in, out, sines, nullptr);
}

bool ProjTM::InverseDeferringLongitude(const sGridPoint& in, sGeoPoint& out, GeoSines& sines,
                                       DeferredLongitude& longitude) const
{
    return InverseAndSines<true>(in, out, sines, &longitude);
}

double ProjTM::Convergence(const sGeoPoint& point) const
{
    const RedfearnTerms r = Redfearn(*Ellipsoid(), point.latitude, point.longitude,
                                     longitudeOfOrigin);
    const double psi = r.psi, t2 = r.t2, th = r.theta;
    const double psi2 = psi * psi, psi3 = psi2 * psi, psi4 = psi3 * psi;
    // The size is summed without a sign, folded back below half a turn, and given its sign last:
    // positive where longitude difference and latitude have the same sign. At 30 degrees north and
    // 3 degrees east of the meridian the leading term is sin 30 * 3 = 1.5 degrees.
    double gamma = std::fabs(
        std::sin(point.latitude) * r.dLambda *
        (1 + th * ((2 * psi - 1) * psi / 3 +
                   th * ((psi4 * (11 - 24 * t2) - psi3 * (11 - 36 * t2) + psi2 * (2 - 14 * t2) +
                          psi * t2) / 15 +
                         th * (17 - 26 * t2 + 2 * t2 * t2) / 315))));
    if (gamma > kPi)
        gamma = 2 * kPi - gamma;
    if (r.beyond)
        gamma = kPi - gamma;
    return ((r.dLambda < 0) != (point.latitude < 0)) ? -gamma : gamma;
}

double ProjTM::PointScale(const sGeoPoint& point) const
{
    const RedfearnTerms r = Redfearn(*Ellipsoid(), point.latitude, point.longitude,
                                     longitudeOfOrigin);
    const double psi = r.psi, t2 = r.t2, th = r.theta;
    const double psi2 = psi * psi, psi3 = psi2 * psi;
    // On the central meridian theta is 0 and the result is scaleFactor. On the equator 3 degrees
    // away, with scale 0.9996 and an Earth ellipsoid, theta is 0.00274, the bracket about 1.00138
    // and the result about 1.00098.
    return scaleFactor *
           (1 + th * (psi / 2 +
                      th * ((4 * psi3 * (1 - 6 * t2) + psi2 * (1 + 24 * t2) - 4 * psi * t2) / 24 +
                            th * (61 - 148 * t2 + 16 * t2 * t2) / 720)));
}

// --- Cassini-Soldner -------------------------------------------------------

ProjCassini::ProjCassini(sEllipsoid* ellipsoid) : ProjTM(ellipsoid)
{
    const double a = ellipsoid->semiMajor;
    const double e2 = ellipsoid->eccentricity2, e4 = e2 * e2, e6 = e4 * e2;
    // Replaces ProjTM's values: here m_A and the m_c fields are the meridian arc series, signs
    // included, and the m_h fields take the rectifying latitude mu back to geodetic latitude. e1
    // is the third flattening.
    m_A = a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256);
    m_c1 = a * (-3 * e2 / 8 - 3 * e4 / 32 - 45 * e6 / 1024);
    m_c2 = a * (15 * e4 / 256 + 45 * e6 / 1024);
    m_c3 = a * (-35 * e6 / 3072);
    const double r = std::sqrt(1 - e2);
    const double e1 = (1 - r) / (1 + r);
    const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1, e1_5 = e1_4 * e1;
    m_h1 = 3 * e1 / 2 - 27 * e1_3 / 32 + 269 * e1_5 / 512;
    m_h2 = 21 * e1_2 / 16 - 55 * e1_4 / 32;
    m_h3 = 151 * e1_3 / 96 - 417 * e1_5 / 128;
    m_h4 = 1097 * e1_4 / 512;
    m_M0 = 0;
}

double ProjCassini::MeridianArc(double phi) const
{
    return m_A * phi + m_c1 * std::sin(2 * phi) + m_c2 * std::sin(4 * phi) +
           m_c3 * std::sin(6 * phi);
}

void ProjCassini::SetUp()
{
    m_M0 = latitudeOfOrigin == 0 ? 0 : MeridianArc(latitudeOfOrigin);
    variant = latitudeOfOrigin >= 0 ? 1 : 2;
}

void ProjCassini::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    double phi = in.latitude;
    double dLambda = LongitudeDifference(in.longitude, longitudeOfOrigin);
    if (ReflectLongitude(dLambda) && std::fabs(phi) <= kPoleLatitude)
        phi = (phi >= 0 || NorthernVariant(variant)) ? kPi - phi : -kPi - phi;
    const double tanPhi = std::tan(phi), cosPhi = std::cos(phi);
    const double t = tanPhi * tanPhi;
    const double c = Ellipsoid()->secondEccentricity2 * cosPhi * cosPhi;
    // The expansion variable. On the central meridian it is 0, leaving easting at the false value
    // and northing at the scaled arc difference plus its false value.
    const double a = dLambda * cosPhi;
    const double nu = Ellipsoid()->PrimeVerticalRadius(std::sin(phi));
    const double a2 = a * a, a3 = a2 * a, a4 = a2 * a2, a5 = a4 * a;
    const double northing =
        falseNorthing + scaleFactor * (MeridianArc(phi) - m_M0 +
                                       nu * tanPhi * (a2 / 2 + (5 - t + 6 * c) * a4 / 24));
    const double easting =
        falseEasting + scaleFactor * nu * (a - t * a3 / 6 - (8 - t + 8 * c) * t * a5 / 120);
    FinishForward(in, out, northing, easting);
}

void ProjCassini::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    const GridXY p = CorrectedInput(in);
    // Meridian arc from the equator to the footpoint, the point on the central meridian with the
    // same northing. phi1 is its latitude, and the terms in d then step sideways from it to the
    // point.
    const double m1 = (p.northing - falseNorthing) / scaleFactor + m_M0;
    const double dPrime = (p.easting - falseEasting) / scaleFactor;
    const double mu = m1 / m_A;
    const double phi1 = mu + m_h1 * std::sin(2 * mu) + m_h2 * std::sin(4 * mu) +
                        m_h3 * std::sin(6 * mu) + m_h4 * std::sin(8 * mu);
    const bool beyond = std::fabs(phi1) > kHalfPi;
    const double tan1 = std::tan(phi1), t1 = tan1 * tan1;
    const double nu1 = Ellipsoid()->PrimeVerticalRadius(std::sin(phi1));
    const double rho1 = Ellipsoid()->MeridianRadius(std::sin(phi1));
    const double d = dPrime / nu1;
    const double d2 = d * d, d3 = d2 * d, d4 = d2 * d2, d5 = d4 * d;
    out.latitude = phi1 - (nu1 * tan1 / rho1) * (d2 / 2 - (1 + 3 * t1) * d4 / 24);
    double dLambda = (d - t1 * d3 / 3 + (1 + 3 * t1) * t1 * d5 / 15) / std::cos(phi1);
    if (beyond)
        dLambda = ReflectBack(dLambda);
    out.longitude = NormalizeLongitude(longitudeOfOrigin + dLambda);
    out.height = in.height;
}

double ProjCassini::Convergence(const sGeoPoint& point) const
{
    // Bypasses ProjTM's override, whose series describes the transverse Mercator.
    return CProjection::Convergence(point);
}

double ProjCassini::PointScale(const sGeoPoint& point) const
{
    return CProjection::PointScale(point);
}

// --- American polyconic ----------------------------------------------------

ProjPolyconic::ProjPolyconic(sEllipsoid* ellipsoid) : ProjTM(ellipsoid)
{
    const double e2 = ellipsoid->eccentricity2, e4 = e2 * e2, e6 = e4 * e2;
    m_A = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256;
    m_c1 = -3 * e2 / 8 - 3 * e4 / 32 - 45 * e6 / 1024;
    m_c2 = 15 * e4 / 256 + 45 * e6 / 1024;
    m_c3 = -35 * e6 / 3072;
    // The arc series above is ProjCassini's divided by the semi-major axis. The m_h fields hold
    // its derivative's factors, 2, 4 and 6 times m_c1, m_c2 and m_c3, for ArcDerivativeOverA.
    m_h1 = 2 * m_c1;
    m_h2 = 4 * m_c2;
    m_h3 = 6 * m_c3;
    m_h4 = 0;
    m_M0 = 0;
}

double ProjPolyconic::ArcOverA(double phi) const
{
    return m_A * phi + m_c1 * std::sin(2 * phi) + m_c2 * std::sin(4 * phi) +
           m_c3 * std::sin(6 * phi);
}

double ProjPolyconic::ArcDerivativeOverA(double phi) const
{
    return m_A + m_h1 * std::cos(2 * phi) + m_h2 * std::cos(4 * phi) + m_h3 * std::cos(6 * phi);
}

void ProjPolyconic::SetUp()
{
    m_M0 = latitudeOfOrigin == 0 ? 0 : Ellipsoid()->semiMajor * ArcOverA(latitudeOfOrigin);
    variant = latitudeOfOrigin >= 0 ? 1 : 2;
}

void ProjPolyconic::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    const double a = Ellipsoid()->semiMajor;
    double phi = in.latitude;
    double dLambda = LongitudeDifference(in.longitude, longitudeOfOrigin);
    double n = 0, e = 0;
    // cot(phi) is infinite on the equator, which is drawn as the straight line e = a * dLambda
    // with n at 0. The general branch tends to the same limit as phi goes to 0.
    if (std::fabs(phi) <= kTolerance)
    {
        e = a * dLambda;
    }
    else
    {
        if (ReflectLongitude(dLambda) && std::fabs(phi) <= kPoleLatitude)
            phi = (phi >= 0 || NorthernVariant(variant)) ? kPi - phi : -kPi - phi;
        // A parallel is drawn as a circular arc of radius nu * cot(phi), and l is the angle swept
        // along it.
        const double l = dLambda * std::sin(phi);
        const double nuCot = Ellipsoid()->PrimeVerticalRadius(std::sin(phi)) / std::tan(phi);
        e = nuCot * std::sin(l);
        n = a * ArcOverA(phi) + nuCot * (1 - std::cos(l));
    }
    FinishForward(in, out, (n - m_M0) * scaleFactor + falseNorthing,
                  e * scaleFactor + falseEasting);
}

void ProjPolyconic::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    const GridXY p = CorrectedInput(in);
    const double a = Ellipsoid()->semiMajor, e2 = Ellipsoid()->eccentricity2;
    const double x = (p.northing - falseNorthing) / scaleFactor + m_M0;
    const double y = (p.easting - falseEasting) / scaleFactor;
    double phi = 0, dLambda = y / a;
    // Within 1e-4 of the equator the preset values stand, phi 0 and dLambda y / a, matching
    // Forward's equator branch.
    if (std::fabs(x) > 1e-4)
    {
        const double aa = x / a, b = (y / a) * (y / a) + aa * aa;
        // Newton's method starts from the central-meridian guess. On that meridian b equals aa *
        // aa, and the root is the phi with ArcOverA(phi) = aa.
        phi = aa;
        double c = 0;
        bool iterated = false;
        // den divides by c and s2, which vanish at the equator, so the loop ends when phi comes
        // within kTolerance of 0. Otherwise it stops on convergence, on a tiny den, or after 50
        // passes with the latest phi.
        for (int i = 0; i < 50 && std::fabs(phi) >= kTolerance; ++i)
        {
            const double s = std::sin(phi), s2 = std::sin(2 * phi);
            c = std::tan(phi) * std::sqrt(1 - e2 * s * s);
            iterated = true;
            const double ma = ArcOverA(phi), mp = ArcDerivativeOverA(phi);
            const double den = e2 * s2 * (ma * ma + b - 2 * aa * ma) / (4 * c) +
                               (aa - ma) * (c * mp - 2 / s2) - mp;
            if (std::fabs(den) < kTolerance)
                break;
            const double next = phi - (aa * (c * ma + 1) - ma - 0.5 * (ma * ma + b) * c) / den;
            const bool done = std::fabs(phi - next) < kTolerance;
            phi = next;
            if (done)
                break;
        }
        if (iterated)
        {
            // C at the latitude found, as EPSG's formula takes it.
            const double s = std::sin(phi);
            c = std::tan(phi) * std::sqrt(1 - e2 * s * s);
            // Inverts e = nu * cot(phi) * sin(l) from Forward: (y / a) * c is sin(l), and l /
            // sin(phi) is dLambda.
            dLambda = std::asin((y / a) * c) / s;
        }
        else
        {
            phi = 0;
        }
    }
    if (std::fabs(phi) > kHalfPi)
        dLambda = ReflectBack(dLambda);
    out.latitude = phi;
    out.longitude = NormalizeLongitude(longitudeOfOrigin + dLambda);
    out.height = in.height;
}

double ProjPolyconic::Convergence(const sGeoPoint& point) const
{
    return CProjection::Convergence(point);
}

double ProjPolyconic::PointScale(const sGeoPoint& point) const
{
    return CProjection::PointScale(point);
}
