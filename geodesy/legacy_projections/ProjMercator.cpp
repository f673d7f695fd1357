/*
 * Holds the normal Mercator projection and the Hotine oblique Mercator, both ellipsoidal. The
 * first scales the isometric latitude and the longitude difference directly; the second goes over
 * skew coordinates u along and v across a central line, then turns them into the grid. In each,
 * SetUp turns the public parameters into constants that Forward and Inverse only read, so it has
 * to run first. It also overwrites some of those parameters.
 */
#include "geodesy/legacy_projections/ProjMercator.h"

#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/ProjectionPrint.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

#include <algorithm>
#include <cmath>

using namespace LegacyGeodesy;

ProjMercator::ProjMercator(sEllipsoid* ellipsoid)
    : CProjection(ellipsoid), m_e(std::sqrt(ellipsoid->eccentricity2))
{
}

// Run this once for a given set of parameters: the latitude of origin may be reset to 0 and the
// false origin is moved, so a second run would start from changed input.
void ProjMercator::SetUp()
{
    const double a = Ellipsoid()->semiMajor;
    if (latitudeOfOrigin != 0 && scaleFactor == 1.0)
    {
        // Two-parallel form: the latitude of origin is the standard parallel
        // and the false origin lies on the equator.
        const double s = std::sin(latitudeOfOrigin);
        // The radius of the standard parallel as a fraction of the semi-major axis. On a sphere a
        // parallel at 60 degrees gives 0.5, so the map is half as wide as one that is true at the
        // equator.
        const double m1 = std::cos(latitudeOfOrigin) / std::sqrt(1 - m_e * m_e * s * s);
        m_scale = a * scaleFactor * m1;
        latitudeOfOrigin = 0;
    }
    else
    {
        m_scale = a * scaleFactor;
    }
    // Moves the false origin so that the projection's origin lands on the given false coordinates.
    // If falseNorthing is 1000 and Forward returns 1300, it becomes 2000 - 1300 = 700, and the
    // next Forward returns 1000. m_scale must be set before this, as Forward uses it.
    sGeoPoint origin(Ellipsoid());
    OriginInto(origin);
    sGridPoint grid(this);
    Forward(origin, grid);
    falseEasting = 2 * falseEasting - grid.easting;
    falseNorthing = 2 * falseNorthing - grid.northing;
}

void ProjMercator::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    const double psi = std::fabs(in.latitude) < 1e-8 ? in.latitude
                                                     : IsometricLatitude(in.latitude, m_e);
    const double dLambda = LongitudeDifference(in.longitude, longitudeOfOrigin);
    FinishForward(in, out, m_scale * psi + falseNorthing, m_scale * dLambda + falseEasting);
}

void ProjMercator::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    const GridXY p = CorrectedInput(in);
    out.longitude = NormalizeLongitude((p.easting - falseEasting) / m_scale + longitudeOfOrigin);
    out.latitude = InverseIsometricLatitude((p.northing - falseNorthing) / m_scale, m_e);
    out.height = in.height;
}

// The reciprocal of the parallel's relative radius, times the scale at the equator; on a sphere it
// doubles at 60 degrees. It has no finite value at the poles, where the cosine vanishes.
double ProjMercator::PointScale(const sGeoPoint& point) const
{
    const double s = std::sin(point.latitude);
    return (m_scale / Ellipsoid()->semiMajor) * std::sqrt(1 - m_e * m_e * s * s) /
           std::cos(point.latitude);
}

std::ostream& ProjMercator::Print(std::ostream& os) const
{
    CProjection::Print(os);
    return PrintNumber(os, "Scale:", m_scale);
}

// --- Hotine oblique Mercator ------------------------------------------------

namespace
{
// Falls from 1 at the equator towards 0 at the north pole and grows without bound towards the
// south pole.
double ConformalT(double phi, double e)
{
    const double es = e * std::sin(phi);
    return std::tan(kPi / 4 - phi / 2) / std::pow((1 - es) / (1 + es), e / 2);
}

// At an exact pole t would be 0 or unbounded and the cosine used as a divisor in SetUp would
// vanish, so kPoleLatitude takes the place of 90 degrees.
double ClampToPole(double phi)
{
    if (phi >= kPi / 2)
        return kPoleLatitude;
    if (phi <= -kPi / 2)
        return -kPoleLatitude;
    return phi;
}
} // namespace

ProjOblMercator::ProjOblMercator(sEllipsoid* ellipsoid)
    : CProjection(ellipsoid), m_e(std::sqrt(ellipsoid->eccentricity2))
{
}

std::string ProjOblMercator::GetName() const
{
    return variant == 1 ? "Hotine Oblique Mercator (Variant B)"
                        : "Hotine Oblique Mercator (Variant A)";
}

void ProjOblMercator::SetUp()
{
    latitudeOfOrigin = ClampToPole(latitudeOfOrigin);
    const double phiC = latitudeOfOrigin;
    const double a = Ellipsoid()->semiMajor, e2 = Ellipsoid()->eccentricity2;
    const double s = std::sin(phiC), c = std::cos(phiC);
    m_B = std::sqrt(1 + e2 * c * c * c * c / (1 - e2));
    m_AoverB = a * scaleFactor * std::sqrt(1 - e2) / (1 - e2 * s * s);
    m_A = m_B * m_AoverB;
    m_D = m_B * std::sqrt(1 - e2) / (c * std::sqrt(1 - e2 * s * s));
    // For an origin on the equator m_D is 1 in theory, and rounding may put it just below; the max
    // keeps the square root from becoming NaN.
    const double root = std::sqrt(std::max(m_D * m_D, 1.0) - 1);
    // The root takes the sign of the origin's hemisphere, here and in the longitude and centre
    // offset below.
    m_F = m_D + (phiC < 0 ? -root : root);
    m_H = m_F * std::pow(ConformalT(phiC, m_e), m_B);
    const double gamma0 = std::asin(std::sin(azimuthCentralLine) / m_D);
    m_sinGamma0 = std::sin(gamma0), m_cosGamma0 = std::cos(gamma0);
    m_sinGammaC = std::sin(rectifiedGridAngle), m_cosGammaC = std::cos(rectifiedGridAngle);
    // asin(G tan gamma0) written as an atan2 of its sine and cosine: near an
    // azimuth of 90 degrees (the Swiss grids) asin's argument rounds below 1
    // and loses half its digits, some centimetres in easting.
    const double sign = phiC < 0 ? -1.0 : 1.0;
    m_lambda0 = LongitudeDifference(
        longitudeOfOrigin - std::atan2(sign * root * std::sin(azimuthCentralLine),
                                       m_D * std::fabs(std::cos(azimuthCentralLine))) /
                                m_B,
        0);
    // The distance along the central line from the natural origin to the projection centre.
    // Variant 1 counts u from the centre, so Forward subtracts it and Inverse adds it back;
    // otherwise it stays 0.
    m_uc = 0;
    if (variant == 1)
    {
        // At an azimuth of 90 degrees the distance is a quarter turn. The general form would have
        // both atan2 arguments close to 0 for an origin on the equator and could not be relied on
        // to give that.
        if (std::fabs(azimuthCentralLine - kPi / 2) < 1e-10)
            m_uc = m_AoverB * std::fabs(azimuthCentralLine);
        else
            m_uc = m_AoverB * std::fabs(std::atan2(root, std::cos(azimuthCentralLine)));
        if (phiC < 0)
            m_uc = -m_uc;
    }
}

void ProjOblMercator::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    const double dLambda = LongitudeDifference(in.longitude, m_lambda0);
    const double phi = ClampToPole(in.latitude);
    const double t = ConformalT(phi, m_e);
    const double q = m_H / std::pow(t, m_B);
    // The hyperbolic sine and cosine of ln(q): q = 2 gives 0.75 and 1.25. They are built from q
    // directly, which is positive.
    const double s = (q - 1 / q) / 2, tt = (q + 1 / q) / 2;
    const double v0 = std::sin(m_B * dLambda);
    const double u0 = (s * m_sinGamma0 - v0 * m_cosGamma0) / tt;
    // u0 approaches 1 or -1 at the two points a quarter turn away from the central line, where v
    // has no finite value.
    const double v = m_AoverB * std::log((1 - u0) / (1 + u0)) / 2;
    double u = m_AoverB * std::atan2(s * m_cosGamma0 + v0 * m_sinGamma0, std::cos(m_B * dLambda));
    if (variant == 1)
        u -= m_uc;
    // Turns the skew axes into grid north and east by the rectified grid angle, which may differ
    // from the azimuth of the central line.
    FinishForward(in, out, u * m_cosGammaC - v * m_sinGammaC + falseNorthing,
                  v * m_cosGammaC + u * m_sinGammaC + falseEasting);
}

void ProjOblMercator::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    const GridXY p = CorrectedInput(in);
    const double de = p.easting - falseEasting, dn = p.northing - falseNorthing;
    // The opposite rotation to the one at the end of Forward, so both must use the same signs and
    // the same angle.
    const double v = de * m_cosGammaC - dn * m_sinGammaC;
    double u = de * m_sinGammaC + dn * m_cosGammaC;
    if (variant == 1)
        u += m_uc;
    const double q = std::exp(-v / m_AoverB);
    const double s = (q - 1 / q) / 2, t = (q + 1 / q) / 2;
    const double vv = std::sin(u / m_AoverB);
    const double uu = (s * m_sinGamma0 + vv * m_cosGamma0) / t;
    // The inner root recovers Forward's q, and t follows from q = H / t^B as (H / q)^(1/B).
    const double tPrime = std::pow(m_H / std::sqrt((1 + uu) / (1 - uu)), 1 / m_B);
    // The arctangent gives the conformal latitude belonging to t; the call then turns it into the
    // geodetic latitude.
    out.latitude = InverseConformalLatitude(kPi / 2 - 2 * std::atan(tPrime), m_e);
    out.longitude = NormalizeLongitude(
        m_lambda0 - std::atan2(s * m_cosGamma0 - vv * m_sinGamma0, std::cos(u / m_AoverB)) / m_B);
    out.height = in.height;
}

std::ostream& ProjOblMercator::Print(std::ostream& os) const
{
    CProjection::Print(os);
    PrintLine(os, "Azimuth central line:", SignedAngleText(azimuthCentralLine));
    return PrintLine(os, "Rectified skew angle:", SignedAngleText(rectifiedGridAngle));
}
