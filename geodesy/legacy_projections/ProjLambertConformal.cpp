/*
 * Maps geographic coordinates onto a conformal cone and back, with the radius from the apex given
 * by rho = K exp(-n psi), psi being the isometric latitude. The one-parallel and two-parallel
 * kinds differ in how SetUp finds the cone constant n; DeriveRadii, Forward and Inverse are
 * shared. Variant and parameters must be set before SetUp, which may also change the public
 * parameters themselves.
 */
#include "geodesy/legacy_projections/ProjLambertConformal.h"

#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/ProjectionPrint.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

#include <cmath>

using namespace LegacyGeodesy;

namespace
{
// 29.2985 arc-seconds: the turn of the Belgian grid about the cone's apex.
constexpr double kBelgianOffset = 0.0001420431363598774;
constexpr double kMichiganScale = 1.0000382;
} // namespace

ProjLambert1::ProjLambert1(sEllipsoid* ellipsoid)
    : CProjection(ellipsoid), m_e(std::sqrt(ellipsoid->eccentricity2))
{
}

double ProjLambert1::Psi(double phi) const
{
    // Below 1e-8 rad, about 6 cm on the ground, the latitude itself stands in for the isometric
    // latitude.
    return std::fabs(phi) < 1e-8 ? phi : IsometricLatitude(phi, m_e);
}

double ProjLambert1::Nu(double phi) const
{
    return Ellipsoid()->PrimeVerticalRadius(std::sin(phi));
}

void ProjLambert1::DeriveRadii()
{
    // m_n divides K here and the angles in Inverse, so a value near zero is not let through.
    if (std::fabs(m_n) < 1e-8)
        m_n = 1;
    const double phi1 = standardParallel1;
    // Chosen so that the radius at the first parallel is scaleFactor * nu * cos(phi1) / n, which
    // gives that parallel the wanted scale. A southern parallel makes m_n, K and every rho
    // negative.
    m_K = std::exp(m_n * Psi(phi1)) * std::cos(phi1) * scaleFactor * Nu(phi1) / m_n;
    m_rho0 = m_K / std::exp(m_n * Psi(latitudeOfOrigin));
}

void ProjLambert1::SetUp()
{
    // The sign is changed in place, so SetUp must run once for a given false easting. Forward
    // negates the whole sum: with a false easting of 500 and an offset of 100 to the east it
    // computes -(-500 + 100) = 400, so eastings grow westwards.
    if (variant == 2)
        falseEasting = -falseEasting;
    m_n = std::sin(standardParallel1);
    DeriveRadii();
}

std::string ProjLambert1::GetName() const
{
    return variant == 2 ? "Lambert Conic Conformal (1SP West Orientated)"
                        : "Lambert Conic Conformal (One Standard Parallel)";
}

void ProjLambert1::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    const double rho = m_K / std::exp(m_n * Psi(in.latitude));
    const double theta =
        m_n * LongitudeDifference(in.longitude, longitudeOfOrigin) - m_thetaOffset;
    double easting = falseEasting + rho * std::sin(theta);
    if (variant == 2)
        easting = -easting;
    FinishForward(in, out, falseNorthing + m_rho0 - rho * std::cos(theta), easting);
}

void ProjLambert1::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    const GridXY p = CorrectedInput(in);
    // Reverses the west-orientated sum: 400 becomes -400 - (-500) = 100.
    double e = (variant == 2 ? -p.easting : p.easting) - falseEasting;
    double n = m_rho0 - (p.northing - falseNorthing);
    double rho = std::sqrt(e * e + n * n);
    const bool southernCone = latitudeOfOrigin <= 0 && standardParallel1 < 0;
    out.height = in.height;
    // Within one unit of the apex the direction means nothing and the logarithm below would run
    // away; the apex is the pole on the cone's side.
    if (std::fabs(rho) < 1)
    {
        out.longitude = NormalizeLongitude(longitudeOfOrigin);
        out.latitude = southernCone ? -kPi / 2 : kPi / 2;
        return;
    }
    // K is negative for a southern cone, so rho must be negative too for the logarithm of K / rho;
    // e and n turn with it to give the angle Forward used.
    if (southernCone)
        e = -e, n = -n, rho = -rho;
    const double theta = std::atan2(e, n);
    out.longitude = NormalizeLongitude((theta + m_thetaOffset) / m_n + longitudeOfOrigin);
    out.latitude = InverseIsometricLatitude(std::log(m_K / rho) / m_n, m_e);
}

double ProjLambert1::Convergence(const sGeoPoint& point) const
{
    const double dLambda = LongitudeDifference(point.longitude, longitudeOfOrigin);
    // The size is folded to at most pi. The sign is positive east of the central meridian in the
    // north and west of it in the south.
    double gamma = std::fabs(m_n * dLambda);
    if (gamma > kPi)
        gamma = 2 * kPi - gamma;
    return ((dLambda < 0) != (point.latitude < 0)) ? -gamma : gamma;
}

std::ostream& ProjLambert1::Print(std::ostream& os) const
{
    CProjection::Print(os);
    return PrintLine(os, "Standard parallel 1:", LatitudeText(standardParallel1));
}

void ProjLambert2::SetUp()
{
    if (variant == 4)
        m_thetaOffset = kBelgianOffset;
    // Replaces whatever scale factor the caller had set.
    if (variant == 5)
        scaleFactor = kMichiganScale;
    const double phi1 = standardParallel1, phi2 = standardParallel2;
    // With equal parallels the general formula is 0/0, and sin(phi1) is its limit, the cone of the
    // one-parallel kind. Otherwise the constant is chosen so that the radii at both parallels give
    // the same scale.
    if (std::fabs(phi1 - phi2) < 1e-8)
        m_n = std::sin(phi1);
    else
        m_n = std::log(std::cos(phi1) * Nu(phi1) / (std::cos(phi2) * Nu(phi2))) /
              (Psi(phi2) - Psi(phi1));
    DeriveRadii();
}

std::string ProjLambert2::GetName() const
{
    switch (variant)
    {
    case 4: return "Lambert Conic Conformal (2SP Belgium)";
    case 5: return "Lambert Conic Conformal (2SP Michigan)";
    default: return "Lambert Conic Conformal (Two Standard Parallels)";
    }
}

std::ostream& ProjLambert2::Print(std::ostream& os) const
{
    CProjection::Print(os);
    PrintLine(os, "Standard parallel 1:", LatitudeText(standardParallel1));
    return PrintLine(os, "Standard parallel 2:", LatitudeText(standardParallel2));
}
