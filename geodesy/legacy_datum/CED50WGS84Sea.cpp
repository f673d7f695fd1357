/*
 * Shifts points between WGS 84 and ED50 in two stages, by way of an intermediate system on the
 * International 1924 ellipsoid. The base class's seven-parameter shift links WGS 84 with the
 * intermediate system; a polynomial, a second parameter set or a blend of both links that with
 * ED50, depending on latitude and variant. Prepare has to run once the ellipsoids are known, as it
 * sorts them and loads the sets. The general shifts take their direction from the ellipsoid of the
 * input point and go through the two mixed geocentric and geographic ones.
 */
#include "geodesy/legacy_datum/CED50WGS84Sea.h"

#include <cmath>

#include "geodesy/legacy_projections/sEllipsoid.h"

namespace
{
// 62 and 65 degrees in radians, the edges of the blending zone.
constexpr double Lat62 = 1.0821041362364843;
constexpr double Lat65 = 1.1344640137963142;
constexpr double RadPerDeg = 0.017453292519943295;
constexpr double DegPerRad = 57.29577951308232;

// Coefficients of 1, a, b, a², ab, b², a³, a²b, ab², b³, a⁴, a³b, a²b², ab³, b⁴.
constexpr double LatitudeTerms[15] = {
    5.56098e-6,  1.55391e-6,  4.0262e-7,   5.09693e-7,  8.19775e-7,
    2.47592e-7,  -1.36682e-7, -1.86198e-7, -1.2335e-7,  -5.68797e-8,
    2.32217e-9,  7.69931e-9,  7.86953e-9,  6.12216e-9,  4.01382e-9};
// Same term order as LatitudeTerms, and both sums are in degrees. At latitude 55, longitude 0 only
// the first coefficients count: 5.56098e-6 and -1.48944e-5.
constexpr double LongitudeTerms[15] = {
    -1.48944e-5, -2.68191e-6, -2.4529e-6,  -2.944e-7,   -1.5226e-6,
    -9.10592e-7, 3.68241e-7,  8.51732e-7,  5.66713e-7,  1.85188e-7,
    -2.84312e-8, -6.84853e-8, -5.00828e-8, -4.15937e-8, -7.62236e-9};

void LoadSet(CDatumShift& set, const double (&v)[7])
{
    set.SetTranslation(v[0], v[1], v[2]);
    set.SetRotation(0, v[3], v[4], v[5]);
    set.SetScale(v[6]);
}

constexpr double CommonToWgs84[7] = {-82.981, -99.719, -110.709, -5.076e-7, 1.503e-7, 3.898e-7,
                                     0.9999996857};
// The inverse of CommonToWgs84: rotations negated, scale the reciprocal. The translation differs
// slightly from a plain negation because rotation and scale act on it too, so a change to one set
// calls for recomputing the other.
constexpr double CommonFromWgs84[7] = {82.981048, 99.718943, 110.709098, 5.076e-7, -1.503e-7,
                                       -3.898e-7, 1.0000003143};
constexpr double NorthSet[7] = {-1.51, -0.84, -3.5, -1.893e-6, -6.87e-7, -2.764e-6, 1.000000609};
constexpr double AlternativeSet[7] = {-33.66, 42.788, 0.15, 4.837e-6, 4.3148e-6, -4.8355e-6,
                                      0.9999967943};
} // namespace

CED50WGS84Sea::CED50WGS84Sea()
    : m_intermediate(sEllipsoid::FromAxes("International 1924", 6378388.0, 6356911.946, 1.0))
{
    m_domain = 1;
}

// Ids up to 1 give variant 1 (polynomial, blend, north set), 101 gives variant 2 (polynomial at
// any latitude), and others such as 50 give variant 3 (alternative set directly above 62 degrees,
// without a blend).
int CED50WGS84Sea::SetShiftId(int id)
{
    m_variant = id <= 1 ? 1 : id == 101 ? 2 : 3;
    return 1;
}

// Finds the two systems by testing the ellipsoids, so either may be the source. The end that is
// not WGS 84 is then replaced by the intermediate ellipsoid for the base class, and m_ed50 keeps
// the real one.
int CED50WGS84Sea::Prepare()
{
    for (sEllipsoid* e : {m_source, m_target})
    {
        if (!e)
            continue;
        if (e->IsInternational1924() == 2)
            m_ed50 = e;
        else if (e->IsWgs84() >= 1)
            m_wgs84 = e;
    }
    if (m_wgs84 && m_wgs84 == m_target)
    {
        m_source = m_intermediate.get();
        LoadSet(*this, CommonToWgs84);
    }
    else
    {
        m_source = m_wgs84;
        m_target = m_intermediate.get();
        LoadSet(*this, CommonFromWgs84);
    }
    for (CDatumShift* set : {&m_northSet, &m_alternativeSet})
        set->SetEllipsoids(m_ed50, m_intermediate.get());
    LoadSet(m_northSet, NorthSet);
    LoadSet(m_alternativeSet, AlternativeSet);
    return Ready() ? 1 : 0;
}

// Both directions use the same correction, evaluated at the incoming point, with only the sign
// changed; the inverse is therefore approximate, not iterated. At latitude 56, longitude 0, a is 1
// and b is 0, so the latitude changes by about 7.49e-6 degrees.
void CED50WGS84Sea::ApplyPolynomial(double& latitude, double& longitude, bool towardsEd50)
{
    const double a = latitude * DegPerRad - 55, b = longitude * DegPerRad;
    const double terms[15] = {1,         a,         b,         a * a,         a * b,
                              b * b,     a * a * a, a * a * b, a * b * b,     b * b * b,
                              a * a * a * a, a * a * a * b, a * a * b * b, a * b * b * b,
                              b * b * b * b};
    double dLat = 0, dLon = 0;
    for (int i = 0; i < 15; ++i)
    {
        dLat += LatitudeTerms[i] * terms[i];
        dLon += LongitudeTerms[i] * terms[i];
    }
    const double sign = towardsEd50 ? 1.0 : -1.0;
    latitude += sign * dLat * RadPerDeg;
    longitude += sign * dLon * RadPerDeg;
}

void CED50WGS84Sea::IntermediateToEd50(const sXyzPoint& x1, sGeoPoint& out)
{
    sGeoPoint g(m_intermediate.get());
    m_intermediate->GeocentricToGeographic(x1, g);
    const double phi = g.latitude, lambda = g.longitude, h = g.height;
    out.ellipsoid = m_ed50;
    // Takes the latitude as an argument so that the blend can evaluate the set at 65 degrees while
    // longitude and height stay those of the point.
    auto viaSet = [&](CDatumShift& set, double latitude, sGeoPoint& result) {
        sGeoPoint p(m_intermediate.get());
        p.latitude = latitude, p.longitude = lambda, p.height = h;
        sXyzPoint xyz(m_intermediate.get()), shifted(m_ed50);
        m_intermediate->GeographicToGeocentric(p, xyz);
        set.ShiftGeocentric(xyz, shifted);
        m_ed50->GeocentricToGeographic(shifted, result);
    };
    if (phi <= Lat62 || m_variant == 2)
    {
        double lat = phi, lon = lambda;
        ApplyPolynomial(lat, lon, true);
        out.latitude = lat, out.longitude = NormalizeLongitude(lon), out.height = h;
    }
    else if (m_variant == 1 && phi >= Lat65)
        viaSet(m_northSet, phi, out);
    else if (m_variant == 3)
        viaSet(m_alternativeSet, phi, out);
    else
    {
        // Each method is evaluated at its own edge and weighted linearly, which avoids a jump at
        // 62 and 65 degrees. At 63 degrees w1 is 2/3 and w2 is 1/3, and 65/3 + 2·62/3 gives 63
        // again, plus the weighted corrections.
        const double w1 = (Lat65 - phi) / (Lat65 - Lat62), w2 = (phi - Lat62) / (Lat65 - Lat62);
        double latA = Lat62, lonA = lambda;
        ApplyPolynomial(latA, lonA, true);
        sGeoPoint b(m_ed50);
        viaSet(m_northSet, Lat65, b);
        out.latitude = w2 * b.latitude + w1 * latA;
        out.longitude = w2 * b.longitude + w1 * lonA;
        out.height = w2 * b.height + w1 * h;
    }
    out.ellipsoid = m_ed50;
}

// Here the zone is chosen by the ED50 latitude. The sets yield geocentric coordinates and return
// at once; the polynomial and the blend work on latitude and longitude and share the conversion at
// the end.
void CED50WGS84Sea::Ed50ToIntermediate(const sGeoPoint& in, sXyzPoint& x1)
{
    const double phi = in.latitude, lambda = in.longitude, h = in.height;
    sGeoPoint g(m_intermediate.get());
    auto viaSet = [&](CDatumShift& set, double latitude) {
        sGeoPoint p(m_ed50);
        p.latitude = latitude, p.longitude = lambda, p.height = h;
        sXyzPoint xyz(m_ed50), shifted(m_intermediate.get());
        m_ed50->GeographicToGeocentric(p, xyz);
        set.ShiftGeocentric(xyz, shifted);
        return shifted;
    };
    if (phi <= Lat62 || m_variant == 2)
    {
        double lat = phi, lon = lambda;
        ApplyPolynomial(lat, lon, false);
        g.latitude = lat, g.longitude = NormalizeLongitude(lon), g.height = h;
    }
    else if (m_variant == 1 && phi >= Lat65)
    {
        x1 = viaSet(m_northSet, phi);
        return;
    }
    else if (m_variant == 3)
    {
        x1 = viaSet(m_alternativeSet, phi);
        return;
    }
    else
    {
        const double w1 = (Lat65 - phi) / (Lat65 - Lat62), w2 = (phi - Lat62) / (Lat65 - Lat62);
        double latA = Lat62, lonA = lambda;
        ApplyPolynomial(latA, lonA, false);
        // The set's geocentric result is turned into latitude, longitude and height first, so that
        // it can be averaged with the polynomial's.
        const sXyzPoint bx = viaSet(m_northSet, Lat65);
        sGeoPoint b(m_intermediate.get());
        m_intermediate->GeocentricToGeographic(bx, b);
        g.latitude = w2 * b.latitude + w1 * latA;
        g.longitude = w2 * b.longitude + w1 * lonA;
        g.height = w2 * b.height + w1 * h;
    }
    m_intermediate->GeographicToGeocentric(g, x1);
}

void CED50WGS84Sea::ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out)
{
    if (!Ready())
        return;
    sXyzPoint x1(m_intermediate.get());
    // The call must name the base class: this class's own ShiftGeocentric leads back here and
    // would recurse without end.
    CDatumShift::ShiftGeocentric(in, x1);
    IntermediateToEd50(x1, out);
}

void CED50WGS84Sea::ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out)
{
    if (!Ready())
        return;
    sXyzPoint x1(m_intermediate.get());
    Ed50ToIntermediate(in, x1);
    // A set's result may have replaced x1 as a whole, so its ellipsoid is set again before the
    // base shift.
    x1.ellipsoid = m_intermediate.get();
    CDatumShift::ShiftGeocentric(x1, out);
}

void CED50WGS84Sea::ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out)
{
    if (!Ready() || !in.ellipsoid)
        return;
    // Input on an ellipsoid that does not test as WGS 84 is taken as ED50. An object that is not
    // ready, or a point without an ellipsoid, leaves the output untouched.
    if (in.ellipsoid->IsWgs84() <= 0)
    {
        sGeoPoint g(in.ellipsoid);
        in.ellipsoid->GeocentricToGeographic(in, g);
        ShiftGeographicToGeocentric(g, out);
    }
    else
    {
        sGeoPoint g(m_ed50);
        ShiftGeocentricToGeographic(in, g);
        m_ed50->GeographicToGeocentric(g, out);
    }
}

void CED50WGS84Sea::ShiftGeographic(const sGeoPoint& in, sGeoPoint& out)
{
    if (!Ready() || !in.ellipsoid)
        return;
    if (in.ellipsoid->IsWgs84() <= 0)
    {
        // The detour through geocentric WGS 84 is needed because the mixed shifts change the kind
        // of coordinates along with the datum.
        sXyzPoint x(m_wgs84);
        ShiftGeographicToGeocentric(in, x);
        m_wgs84->GeocentricToGeographic(x, out);
    }
    else
    {
        sXyzPoint x(in.ellipsoid);
        in.ellipsoid->GeographicToGeocentric(in, x);
        ShiftGeocentricToGeographic(x, out);
    }
}
