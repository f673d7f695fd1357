/*
 * Implements two flat grids: ProjRectangular scales latitude and longitude differences linearly on
 * a sphere, while ProjTangent projects geocentric differences onto east, north and up axes at an
 * origin. Both derive constants from public fields in SetUp, so SetUp must run after those fields
 * are filled and before Forward or Inverse, and again when one of them changes. Each Inverse
 * undoes its Forward in reverse order.
 */
#include "geodesy/legacy_projections/ProjPlane.h"

#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/ProjectionPrint.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

#include <cmath>

std::string ProjRectangular::GetName() const
{
    // The literal is split because a hex escape takes in all following hex digits, and the letter
    // e would count as one.
    return variant == 1 ? "Equirectangular (Spherical Earth)"
                        : "Plate Carr\xE9" "e (Spherical Earth)";
}

void ProjRectangular::SetUp()
{
    // Grid units per radian. With radius 6371000 and scale 1, one degree north is about 111195; a
    // cosReferenceLatitude of 0.5 halves that for one degree east. Both stay 0 until SetUp runs,
    // and Inverse divides by them.
    m_northScale = radius * scaleFactor;
    m_eastScale = cosReferenceLatitude * radius * scaleFactor;
}

void ProjRectangular::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    const double dLambda = LongitudeDifference(in.longitude, longitudeOfOrigin);
    FinishForward(in, out, falseNorthing + m_northScale * (in.latitude - latitudeOfOrigin),
                  falseEasting + m_eastScale * dLambda);
}

void ProjRectangular::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    const GridXY p = CorrectedInput(in);
    out.longitude =
        NormalizeLongitude((p.easting - falseEasting) / m_eastScale + longitudeOfOrigin);
    out.latitude = (p.northing - falseNorthing) / m_northScale + latitudeOfOrigin;
    out.height = in.height;
}

std::ostream& ProjRectangular::Print(std::ostream& os) const
{
    CProjection::Print(os);
    PrintLine(os, "Reference latitude:", LatitudeText(referenceLatitude));
    return PrintNumber(os, "Radius earth sphere:", radius);
}

void ProjTangent::SetUp()
{
    m_sin = std::sin(orientation);
    m_cos = std::cos(orientation);
    const double sp = std::sin(latitudeOfOrigin), cp = std::cos(latitudeOfOrigin);
    const double sl = std::sin(longitudeOfOrigin), cl = std::cos(longitudeOfOrigin);
    const double east[3] = {-sl, cl, 0};
    const double north[3] = {-sp * cl, -sp * sl, cp};
    const double up[3] = {cp * cl, cp * sl, sp};
    for (int i = 0; i < 3; ++i)
        m_east[i] = east[i], m_north[i] = north[i], m_up[i] = up[i];
    const sEllipsoid& ell = *Ellipsoid();
    const double nu = ell.semiMajor / std::sqrt(1 - ell.eccentricity2 * sp * sp);
    // Geocentric position of the origin, originHeight along the ellipsoid normal, which is also
    // the up axis.
    m_x0 = (nu + originHeight) * cp * cl;
    m_y0 = (nu + originHeight) * cp * sl;
    m_z0 = ((1 - ell.eccentricity2) * nu + originHeight) * sp;
}

void ProjTangent::Forward(const sGeoPoint& in, sGridPoint& out) const
{
    sGeoPoint scaled(in);
    // Heights are scaled before the conversion and divided by the same factor at the end; Inverse
    // relies on this when it divides the ellipsoidal height by k.
    scaled.height = in.height * scaleFactor;
    sXyzPoint xyz;
    const sEllipsoid* ell = in.ellipsoid ? in.ellipsoid : Ellipsoid();
    ell->GeographicToGeocentric(scaled, xyz);
    const double d[3] = {xyz.x - m_x0, xyz.y - m_y0, xyz.z - m_z0};
    const double e = SumOfProducts(3, m_east, d) - falseEasting;
    const double n = SumOfProducts(3, m_north, d) - falseNorthing;
    const double u = SumOfProducts(3, m_up, d);
    // Turns the axes by orientation: at 90 degrees, with scale 1 and no false values, a point 100
    // due north gets easting -100 and northing 0. The false values come off before this turn, so
    // Inverse adds them after turning back.
    out.easting = (m_cos * e - m_sin * n) / scaleFactor;
    out.northing = (m_cos * n + m_sin * e) / scaleFactor;
    out.height = u / scaleFactor;
    out.projection = const_cast<ProjTangent*>(this);
}

void ProjTangent::Inverse(const sGridPoint& in, sGeoPoint& out) const
{
    const double k = scaleFactor;
    const double e = m_cos * k * in.easting + m_sin * k * in.northing + falseEasting;
    const double n = m_cos * k * in.northing - m_sin * k * in.easting + falseNorthing;
    const double u = k * in.height;
    sXyzPoint xyz(Ellipsoid());
    // The axes are orthonormal, so the transposed matrix is the inverse rotation.
    xyz.x = m_x0 + m_east[0] * e + m_north[0] * n + m_up[0] * u;
    xyz.y = m_y0 + m_east[1] * e + m_north[1] * n + m_up[1] * u;
    xyz.z = m_z0 + m_east[2] * e + m_north[2] * n + m_up[2] * u;
    Ellipsoid()->GeocentricToGeographic(xyz, out);
    out.height /= k;
    out.name.reset();
}

int ProjTangent::LineQuantities(int, const sGridPoint&, const sGridPoint&, double& lineScale,
                                double& scaleAcross, double& convergence1, double& arcToChord1,
                                double& convergence2, double& arcToChord2) const
{
    lineScale = scaleAcross = scaleFactor;
    convergence1 = convergence2 = orientation;
    arcToChord1 = arcToChord2 = 0;
    return 243;
}

std::ostream& ProjTangent::Print(std::ostream& os) const
{
    CProjection::Print(os);
    PrintNumber(os, "MeanSeaLevel height:", originHeight);
    return PrintLine(os, "Grid orientation:", SignedAngleText(orientation));
}
