/*
 * Converts between geographic and grid coordinates in two equal-area projections. Both work
 * through the authalic quantity q, which grows with the area between the equator and a latitude; q
 * divided by its polar value m_qp is the sine of the authalic latitude beta. The public parameters
 * are set first, then SetUp derives the constants, and only then can Forward and Inverse, which
 * just read them, be used. Angles are in radians.
 */
#include "geodesy/legacy_projections/ProjEqualArea.h"

#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/ProjectionPrint.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "geodesy/projections/latitude_functions.h"

#include <cmath>

using namespace LegacyGeodesy;

// The ellipsoid must not be null. Its eccentricity is taken here once, while the semi-major axis
// is read later, so the ellipsoid has to be complete before construction.
ProjAlbers::ProjAlbers(sEllipsoid* ellipsoid)
    : CProjection(ellipsoid), m_e(std::sqrt(ellipsoid->eccentricity2))
{
}

double ProjAlbers::Q(double phi) const { return AuthalicQ(phi, m_e); }

void ProjAlbers::SetUp()
{
    const double phi1 = standardParallel1, phi2 = standardParallel2;
    // Equal parallels would make the cone constant 0/0. On a fresh object m_n then stays 0, the
    // value Forward and Inverse test for.
    if (std::fabs(phi1 - phi2) < 1e-8)
        return;
    const double e2 = m_e * m_e;
    // The radius of the parallel at phi, as a fraction of the semi-major axis.
    auto m = [e2](double phi) {
        const double s = std::sin(phi);
        return std::cos(phi) / std::sqrt(1 - e2 * s * s);
    };
    m_qp = AuthalicQ(kPi / 2, m_e);
    const double m1 = m(phi1), m2 = m(phi2);
    // This cone constant makes both parallels true to scale. Parallels such as 30 and -30 degrees
    // have equal radii, so it becomes 0, and the test below stops before the division by m_n.
    m_n = (m1 * m1 - m2 * m2) / (Q(phi2) - Q(phi1));
    m_C = m1 * m1 + m_n * Q(phi1);
    if (std::fabs(m_n) < 1e-8)
        return;
    m_aOverN = Ellipsoid()->semiMajor / m_n;
    m_rho0 = m_aOverN * std::sqrt(m_C - m_n * Q(latitudeOfOrigin));
}

void ProjAlbers::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    if (std::fabs(m_n) < 1e-8)
        return;
    // For a southern cone m_n and m_aOverN are both negative, so rho and theta change sign
    // together and points east of the origin still get a larger easting.
    const double rho = m_aOverN * std::sqrt(m_C - m_n * Q(in.latitude));
    const double theta = m_n * LongitudeDifference(in.longitude, longitudeOfOrigin);
    FinishForward(in, out, falseNorthing + m_rho0 - rho * std::cos(theta),
                  falseEasting + rho * std::sin(theta));
}

void ProjAlbers::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    if (std::fabs(m_n) < 1e-8)
        return;
    const GridXY p = CorrectedInput(in);
    double e = p.easting - falseEasting;
    double n = m_rho0 - (p.northing - falseNorthing);
    // r carries the sign of m_aOverN, hence the fabs in the test below. At the cone's apex the
    // direction to the point is undefined, so the origin is returned instead.
    const double r = std::sqrt(e * e + n * n) / m_aOverN;
    out.height = in.height;
    if (std::fabs(r) <= 1e-4)
    {
        OriginInto(out);
        return;
    }
    // Forward used a negative rho here, so the vector points away from the apex in the opposite
    // sense; turning both parts gives atan2 the angle theta itself.
    if (m_n < 0)
        e = -e, n = -n;
    out.longitude = NormalizeLongitude(std::atan2(e, n) / m_n + longitudeOfOrigin);
    // Solves rho = (a/n) sqrt(C - n q) for q, then divides by the polar value to get sin(beta).
    const double beta = std::asin((m_C - r * r) / m_n / m_qp);
    out.latitude = InverseAuthalicLatitude(beta, m_e, 0);
}

std::ostream& ProjAlbers::Print(std::ostream& os) const
{
    CProjection::Print(os);
    PrintLine(os, "Standard parallel 1:", LatitudeText(standardParallel1));
    return PrintLine(os, "Standard parallel 2:", LatitudeText(standardParallel2));
}

ProjLambert::ProjLambert(sEllipsoid* ellipsoid)
    : CProjection(ellipsoid), m_e(std::sqrt(ellipsoid->eccentricity2))
{
}

void ProjLambert::SetUp()
{
    m_qp = AuthalicQ(kPi / 2, m_e);
    // The polar forms need only m_qp. A factor of 1 leaves the shared scaling in Inverse without
    // effect and avoids the division by m_cosBeta0, which vanishes at a pole; a pole as origin
    // therefore needs variant 1 or 2.
    if (variant != 0)
    {
        m_D = 1;
        return;
    }
    const double a = Ellipsoid()->semiMajor, e2 = m_e * m_e;
    const double phi0 = latitudeOfOrigin, s0 = std::sin(phi0);
    m_Rq = a * std::sqrt(m_qp / 2);
    const double beta0 = std::asin(AuthalicQ(phi0, m_e) / m_qp);
    m_sinBeta0 = std::sin(beta0);
    m_cosBeta0 = std::cos(beta0);
    // Balances the east and north scales at the origin, so that shapes are true there. On a sphere
    // m_qp is 2, m_Rq equals the semi-major axis and m_D comes out as 1.
    m_D = a * std::cos(phi0) / (std::sqrt(1 - e2 * s0 * s0) * m_Rq * m_cosBeta0);
}

void ProjLambert::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    const double a = Ellipsoid()->semiMajor;
    const double dLambda = LongitudeDifference(in.longitude, longitudeOfOrigin);
    double northing = 0, easting = 0;
    if (variant == 1 || variant == 2)
    {
        // The distance from the pole is a sqrt(qp - q). The helper gives that difference directly,
        // as subtracting two nearly equal numbers close to the pole would lose digits. The south
        // form mirrors the latitude and uses the same formula.
        const double rho =
            a * std::sqrt(Kve::geo2::authalic_q_below_pole(variant == 1 ? in.latitude : -in.latitude, m_e));
        easting = falseEasting + rho * std::sin(dLambda);
        northing = variant == 1 ? falseNorthing - rho * std::cos(dLambda)
                                : falseNorthing + rho * std::cos(dLambda);
    }
    else
    {
        const double beta = std::asin(AuthalicQ(in.latitude, m_e) / m_qp);
        const double sb = std::sin(beta), cb = std::cos(beta);
        // The denominator falls to 0 at the point opposite the origin, which has no single image
        // in the plane.
        const double b = m_Rq * std::sqrt(2 / (1 + m_sinBeta0 * sb + m_cosBeta0 * cb * std::cos(dLambda)));
        easting = falseEasting + b * m_D * cb * std::sin(dLambda);
        northing = falseNorthing + (b / m_D) * (m_cosBeta0 * sb - m_sinBeta0 * cb * std::cos(dLambda));
    }
    FinishForward(in, out, northing, easting);
}

void ProjLambert::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    const GridXY p = CorrectedInput(in);
    const double a = Ellipsoid()->semiMajor;
    // Undoes the factors m_D and 1/m_D of Forward, so that rho is a plain distance on the authalic
    // sphere's map.
    const double x = (p.easting - falseEasting) / m_D;
    const double y = (p.northing - falseNorthing) * m_D;
    const double rho = std::sqrt(x * x + y * y);
    out.height = in.height;
    // Within this distance of the origin the direction is lost, and the oblique branch would
    // divide by rho.
    if (rho <= 1e-4)
    {
        OriginInto(out);
        return;
    }
    double dLambda = 0;
    if (variant == 1 || variant == 2)
    {
        // The authalic colatitude by its half angle: asin((qp - r^2) / qp),
        // a sine next to 1, loses millimetres within metres of the pole.
        const double r = rho / a;
        const double beta = kPi / 2 - 2 * std::asin(r / std::sqrt(2 * m_qp));
        out.latitude = InverseAuthalicLatitude(variant == 1 ? beta : -beta, m_e, 0);
        dLambda = variant == 1 ? std::atan2(x, -y) : std::atan2(x, y);
    }
    else
    {
        // c is the angular distance from the origin, taken from the chord 2 Rq sin(c/2): rho = Rq
        // sqrt(2) gives 90 degrees.
        const double c = 2 * std::asin(rho / (2 * m_Rq));
        const double beta =
            std::asin(std::cos(c) * m_sinBeta0 + y * std::sin(c) * m_cosBeta0 / rho);
        out.latitude = InverseAuthalicLatitude(beta, m_e, 0);
        dLambda = std::atan2(x * std::sin(c),
                             rho * m_cosBeta0 * std::cos(c) - y * m_sinBeta0 * std::sin(c));
    }
    out.longitude = NormalizeLongitude(longitudeOfOrigin + dLambda);
}
