#include "geodesy/legacy_datum/CMolodensky.h"

#include <cmath>

#include "geodesy/legacy_projections/sEllipsoid.h"

CMolodensky::CMolodensky() { m_domain = 1; }

int CMolodensky::SetShiftId(int)
{
    m_variant = 3;
    return 1;
}

int CMolodensky::Prepare()
{
    m_deltaA = m_target->semiMajor - m_source->semiMajor;
    m_deltaF = m_target->flattening - m_source->flattening;
    // The published formulas give increments in arc-seconds through
    // 1/sin(1"); this turns them back into radians.
    m_angleFactor = 1 / std::sin(kArcSecond) / 3600 * (M_PI / 180);
    m_sourceTerm = m_source->flattening * m_deltaA + m_deltaF * m_source->semiMajor;
    m_targetTerm = m_target->flattening * m_deltaA + m_deltaF * m_target->semiMajor;
    return 1;
}

CMolodensky::Increment CMolodensky::Evaluate(double phi, double lambda, const sEllipsoid& e,
                                             double k) const
{
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double sinLam = std::sin(lambda), cosLam = std::cos(lambda);
    const double dX = m_translation[0], dY = m_translation[1], dZ = m_translation[2];
    const double m = e.MeridianRadius(sinPhi), n = e.PrimeVerticalRadius(sinPhi);
    Increment d;
    d.longitude = (-dX * sinLam + dY * cosLam) / (n * cosPhi);
    d.latitude = (2 * k * sinPhi * cosPhi - dX * sinPhi * cosLam - dY * sinPhi * sinLam +
                  dZ * cosPhi) /
                 m;
    d.height = dX * cosPhi * cosLam + dY * cosPhi * sinLam + dZ * sinPhi +
               k * sinPhi * sinPhi - m_deltaA;
    return d;
}

void CMolodensky::ShiftGeographic(const sGeoPoint& in, sGeoPoint& out)
{
    const sEllipsoid* first;
    const sEllipsoid* second;
    double k1, k2, sign;
    if (in.ellipsoid == m_source && m_source)
        first = m_source, second = m_target, k1 = m_sourceTerm, k2 = m_targetTerm, sign = 1;
    else if (in.ellipsoid == m_target && m_target)
        first = m_target, second = m_source, k1 = m_targetTerm, k2 = m_sourceTerm, sign = -1;
    else
    {
        out.latitude = in.latitude;
        out.longitude = NormalizeLongitude(in.longitude);
        out.height = in.height;
        return;
    }
    out.ellipsoid = const_cast<sEllipsoid*>(second);
    const double phi = in.latitude, lambda = in.longitude, h = in.height;
    const double j = m_angleFactor;
    const Increment d1 = Evaluate(phi, lambda, *first, k1);
    const double lambda1 = lambda + sign * j * d1.longitude;
    const double h1 = h + sign * d1.height;
    const double phi1 = phi + sign * j * d1.latitude;
    const Increment d2 = Evaluate(phi1, lambda1, *second, k2);
    out.longitude = NormalizeLongitude(lambda1 - sign * 0.5 * j * (d1.longitude - d2.longitude));
    out.height = h1 - sign * 0.5 * (d1.height - d2.height);
    out.latitude = phi1 - sign * 0.5 * j * (d1.latitude - d2.latitude);
}

void CMolodensky::ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out)
{
    sGeoPoint shifted(in.ellipsoid);
    ShiftGeographic(in, shifted);
    if (shifted.ellipsoid)
        shifted.ellipsoid->GeographicToGeocentric(shifted, out);
}

void CMolodensky::ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out)
{
    sGeoPoint geo(in.ellipsoid);
    if (in.ellipsoid)
        in.ellipsoid->GeocentricToGeographic(in, geo);
    ShiftGeographic(geo, out);
}

void CMolodensky::ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out)
{
    sGeoPoint geo(in.ellipsoid);
    if (in.ellipsoid)
        in.ellipsoid->GeocentricToGeographic(in, geo);
    ShiftGeographicToGeocentric(geo, out);
}
