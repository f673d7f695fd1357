/*
 * Moves positions between two ellipsoids by adding one set of latitude, longitude and height
 * increments. Prepare derives the ellipsoid differences and must run after the ellipsoids and
 * translations are set, because Evaluate reads its results. ShiftGeographic does the work, and the
 * three geocentric forms convert to or from geographic coordinates around it.
 */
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
    // The two terms differ only in whose flattening and semi-major axis they use, so that each
    // direction evaluates the formulas with the ellipsoid its input lies on.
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
    // The angles come out in radians before the caller's factor. At latitude 0 and longitude 0 the
    // increments reduce to dY / n, dZ / m and dX - m_deltaA. The point's own height does not
    // enter.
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
    double k, sign;
    // Ellipsoids are compared by address, so a copy with equal axes matches neither end. Such a
    // point passes through with only its longitude normalised, and out.ellipsoid stays as the
    // caller set it.
    if (in.ellipsoid == m_source && m_source)
        first = m_source, second = m_target, k = m_sourceTerm, sign = 1;
    else if (in.ellipsoid == m_target && m_target)
        first = m_target, second = m_source, k = m_targetTerm, sign = -1;
    else
    {
        out.latitude = in.latitude;
        out.longitude = NormalizeLongitude(in.longitude);
        out.height = in.height;
        return;
    }
    out.ellipsoid = const_cast<sEllipsoid*>(second);
    // EPSG's abridged Molodensky: one evaluation at the input on its own
    // ellipsoid, the reverse with the signs changed, as the geodesy library
    // and PROJ read a record of this kind.
    const double j = m_angleFactor;
    const Increment d = Evaluate(in.latitude, in.longitude, *first, k);
    out.longitude = NormalizeLongitude(in.longitude + sign * j * d.longitude);
    out.height = in.height + sign * d.height;
    out.latitude = in.latitude + sign * j * d.latitude;
}

void CMolodensky::ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out)
{
    // Starting on the input's ellipsoid means that a point ShiftGeographic passes through is still
    // converted, unshifted, on its own ellipsoid.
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
