/*
 * Shifts positions by national methods for Great Britain and Ireland. COSTNShift works in the
 * plane: it projects on GRS 1980, corrects easting and northing from a grid pair and unprojects on
 * Airy 1830, or runs the same steps backward. It needs SetShiftId first, then SetupProjection,
 * which uses the chosen variant and file names, and then Prepare. COSIOSNIShift works on latitude
 * and longitude with a polynomial, inverted by iteration, and can take heights from the seven
 * parameters. In both classes the geocentric forms are wrapped around ShiftGeographic.
 */
#include "geodesy/legacy_datum/COSTNShift.h"

#include <algorithm>
#include <cmath>

#include "geodesy/legacy_datum/CorrectionGridFiles.h"
#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/ProjectionFactory.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

namespace
{
constexpr double RadPerDeg = 0.017453292519943295;
constexpr double RadPerArcsec = RadPerDeg / 3600;

// A gives the latitude and B the longitude correction in arc-seconds. The row is the power of the
// scaled latitude, the column that of the scaled longitude. At 53.5°N 7.7°W both scaled values are
// 0, so only A[0][0] = 0.763" and B[0][0] = -2.81" remain.
constexpr double A[4][4] = {{0.763, 0.123, 0.183, -0.374},
                            {-4.487, -0.515, 0.414, 13.11},
                            {0.215, -0.57, 5.703, 113.743},
                            {-0.265, 2.852, -61.678, -265.898}};
constexpr double B[4][4] = {{-2.81, -4.68, 0.17, 2.163},
                            {-0.341, -0.119, 3.913, 18.867},
                            {1.196, 4.877, -27.795, -284.294},
                            {-0.887, -46.666, -95.377, -853.95}};
} // namespace

int BuiltInGridFileNames(int kind, std::string& east, std::string& north)
{
    switch (kind)
    {
    case 4: case 5: case 8:
        east = "RDNAPTRANSX2C.grd", north = "RDNAPTRANSY2C.grd";
        return 2;
    case 6:
        east = "OSTN02E.BIN", north = "OSTN02N.BIN";
        return 2;
    case 16:
        east = "OSTN15E.BIN", north = "OSTN15N.BIN";
        return 2;
    default:
        return 0;
    }
}

COSTNShift::COSTNShift() { m_domain = 2; }
COSTNShift::~COSTNShift() = default;

int COSTNShift::SetShiftId(int id)
{
    if (id == 53 || id == 1039)
    {
        m_variant = 1;
        BuiltInGridFileNames(6, m_eastFileName, m_northFileName);
    }
    else if (id == 55 || id == 7708)
    {
        m_variant = 2;
        BuiltInGridFileNames(16, m_eastFileName, m_northFileName);
    }
    // An id outside the four changes nothing, so the result then reports whether an earlier call
    // had set a variant.
    return m_variant == 1 || m_variant == 2 ? 1 : 0;
}

int COSTNShift::SetupProjection(const sDatumTrafoSetup* setup)
{
    // Clearing all three first keeps a failed setup from leaving projections or grids of an
    // earlier one in use.
    m_airyGrid.reset();
    m_grs80Grid.reset();
    m_correctionGrid.reset();
    if (!setup)
        return 0;
    ProjectionParameters p;
    LocalGridParameters l{};
    std::copy(setup->projectionParameters, setup->projectionParameters + 7, p.begin());
    for (sEllipsoid* e : {m_source, m_target})
    {
        if (!e)
            continue;
        // Both projections get the same seven parameters and differ only in their ellipsoid. The
        // ends are recognised by ellipsoid, so either may be the source.
        if (e->IsAiry1830() == 2)
            m_airyGrid = CreateProjectionWithoutGrid(3, 0, p, l, e);
        else if (e->IsGrs80() == 2)
            m_grs80Grid = CreateProjectionWithoutGrid(3, 0, p, l, e);
    }
    if (m_variant == 1 || m_variant == 2)
        m_correctionGrid = std::make_unique<CCorrectionGridPair>(
            m_eastFileName, m_northFileName, -999.0, m_variant == 2 ? 16 : 6);
    // This tests only that the objects exist. Whether the correction grid is usable shows in its
    // kind, which Ready checks as well.
    return m_airyGrid && m_grs80Grid && m_correctionGrid ? 1 : 0;
}

int COSTNShift::Prepare()
{
    for (sEllipsoid* e : {m_source, m_target})
    {
        if (!e)
            continue;
        if (e->IsAiry1830() == 2)
            m_airy = e;
        else if (e->IsGrs80() == 2)
            m_grs80 = e;
    }
    // Usable only with both ends, both projections and a loaded grid.
    return Ready() ? 1 : 0;
}

bool COSTNShift::Ready() const
{
    return m_airy && m_grs80 && m_airyGrid && m_grs80Grid && m_correctionGrid &&
           m_correctionGrid->Kind() >= 0;
}

void COSTNShift::GeographicToGrid(const sGeoPoint& in, sGridPoint& out)
{
    if (!m_correctionGrid || !m_grs80Grid)
        return;
    sGridPoint g(m_grs80Grid.get());
    g.ellipsoid = m_grs80;
    m_grs80Grid->Forward(in, g);
    double e = g.easting, n = g.northing;
    m_correctionGrid->ApplyForward(e, n);
    out.easting = e, out.northing = n, out.height = in.height;
    out.ellipsoid = m_airy;
}

void COSTNShift::GridToGeographic(const sGridPoint& in, sGeoPoint& out)
{
    if (!m_correctionGrid || !m_grs80Grid)
        return;
    double e = in.easting, n = in.northing;
    m_correctionGrid->ApplyInverse(e, n);
    // The inverse correction leads back to coordinates of the GRS 1980 projection, so g must carry
    // that projection and ellipsoid, not the Airy ones.
    sGridPoint g(m_grs80Grid.get());
    g.ellipsoid = m_grs80;
    g.easting = e, g.northing = n, g.height = in.height;
    out.AssignFromGrid(g);
    out.ellipsoid = m_grs80;
}

void COSTNShift::ShiftGeographic(const sGeoPoint& in, sGeoPoint& out)
{
    if (!Ready())
        return;
    sGridPoint g(m_airyGrid.get());
    g.ellipsoid = m_airy;
    // Input on any ellipsoid other than the GRS 1980 one is taken as Airy 1830.
    if (in.ellipsoid == m_grs80)
    {
        GeographicToGrid(in, g);
        g.projection = m_airyGrid.get();
        m_airyGrid->Inverse(g, out);
        out.ellipsoid = m_airy;
    }
    else
    {
        m_airyGrid->Forward(in, g);
        GridToGeographic(g, out);
    }
    // Written last, so the input height stands whatever the projection steps put there.
    out.height = in.height;
}

void COSTNShift::ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out)
{
    sGeoPoint t(in.ellipsoid);
    ShiftGeographic(in, t);
    // Without the Ready test, a shift that did nothing would leave t on the input's ellipsoid and
    // it would be converted as if shifted.
    if (t.ellipsoid && Ready())
        t.ellipsoid->GeographicToGeocentric(t, out);
}

void COSTNShift::ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out)
{
    if (!in.ellipsoid)
        return;
    sGeoPoint g(in.ellipsoid);
    in.ellipsoid->GeocentricToGeographic(in, g);
    ShiftGeographic(g, out);
}

void COSTNShift::ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out)
{
    if (!in.ellipsoid)
        return;
    sGeoPoint g(in.ellipsoid);
    in.ellipsoid->GeocentricToGeographic(in, g);
    ShiftGeographicToGeocentric(g, out);
}

void COSIOSNIShift::IrishPolynomial(double& latitude, double& longitude)
{
    // The clamp limits only where the correction is evaluated; the position itself is not moved to
    // the box. A point at 60°N gets the latitude terms of 55.4167°N, where u is 0.19167.
    const double phi = std::clamp(latitude / RadPerDeg, 51.38333333333333, 55.416666666666664);
    const double lam = std::clamp(longitude / RadPerDeg, -10.55, -5.333333333333333);
    const double u = (phi - 53.5) * 0.1, v = (lam + 7.7) * 0.1;
    double dPhi = 0, dLam = 0, ui = 1;
    for (int i = 0; i < 4; ++i, ui *= u)
    {
        double vj = 1;
        for (int j = 0; j < 4; ++j, vj *= v)
        {
            dPhi += A[i][j] * ui * vj;
            dLam += B[i][j] * ui * vj;
        }
    }
    latitude += dPhi * RadPerArcsec;
    longitude += dLam * RadPerArcsec;
}

bool COSIOSNIShift::IrishPolynomialInverse(double& latitude, double& longitude)
{
    const double targetLat = latitude, targetLon = longitude;
    double lat = latitude, lon = longitude;
    // Each pass runs the forward polynomial at the current guess and takes the miss off the guess,
    // beginning with the target itself. This closes in quickly because the correction changes very
    // little over its own length. The limit of 1e-10 rad is about 0.6 mm on the ground. The
    // arguments are written only on success, and NaN input never meets the limit and returns
    // false.
    for (int pass = 0; pass < 50; ++pass)
    {
        double fLat = lat, fLon = lon;
        IrishPolynomial(fLat, fLon);
        const double eLat = fLat - targetLat, eLon = fLon - targetLon;
        if (std::fabs(eLat) <= 1e-10 && std::fabs(eLon) <= 1e-10)
        {
            latitude = lat;
            longitude = NormalizeLongitude(lon);
            return true;
        }
        lat -= eLat;
        lon -= eLon;
    }
    return false;
}

int COSIOSNIShift::Prepare()
{
    for (sEllipsoid* e : {m_source, m_target})
    {
        if (!e)
            continue;
        if (e->IsAiry1849() == 2)
            m_irish = e;
        else if (e->IsGrs80() == 2)
            m_etrs89 = e;
    }
    // Variant 1 makes ShiftGeographic send heights through the seven parameters; otherwise they
    // pass unchanged.
    if (!IsIdentity())
        m_variant = 1;
    return m_irish && m_etrs89 ? 1 : 0;
}

double COSIOSNIShift::SevenParameterHeight(const sGeoPoint& p)
{
    sXyzPoint xyz(p.ellipsoid), shifted(p.ellipsoid);
    p.ellipsoid->GeographicToGeocentric(p, xyz);
    // The class name in the call is essential. An unqualified call would reach this class's own
    // ShiftGeocentric, which leads back to ShiftGeographic and from there to this method without
    // end.
    CDatumShift::ShiftGeocentric(xyz, shifted);
    sGeoPoint g(shifted.ellipsoid);
    if (shifted.ellipsoid)
        shifted.ellipsoid->GeocentricToGeographic(shifted, g);
    return g.height;
}

void COSIOSNIShift::ShiftGeographic(const sGeoPoint& in, sGeoPoint& out)
{
    // Input and output must be separate objects, since in.height and in.ellipsoid are read again
    // after out.height has been written.
    if (!m_irish || !m_etrs89 || (in.ellipsoid != m_irish && in.ellipsoid != m_etrs89))
        return;
    out.height = m_variant == 1 ? SevenParameterHeight(in) : in.height;
    double lat = in.latitude, lon = in.longitude;
    if (in.ellipsoid == m_etrs89)
    {
        // On failure out.ellipsoid is left unset, and ShiftGeographicToGeocentric relies on that
        // to notice that no shift took place.
        if (!IrishPolynomialInverse(lat, lon))
            return;
        out.ellipsoid = m_irish;
    }
    else
    {
        IrishPolynomial(lat, lon);
        lon = NormalizeLongitude(lon);
        out.ellipsoid = m_etrs89;
    }
    out.latitude = lat, out.longitude = lon;
    if (m_variant == 1)
    {
        // Half the height difference of the round trip through the seven
        // parameters evens out their own asymmetry.
        const double back = SevenParameterHeight(out);
        out.height += (in.height - back) / 2;
    }
}

void COSIOSNIShift::ShiftGeographicToGeocentric(const sGeoPoint& in, sXyzPoint& out)
{
    sGeoPoint t(in.ellipsoid);
    ShiftGeographic(in, t);
    if (t.ellipsoid && t.ellipsoid != in.ellipsoid)
        t.ellipsoid->GeographicToGeocentric(t, out);
}

void COSIOSNIShift::ShiftGeocentricToGeographic(const sXyzPoint& in, sGeoPoint& out)
{
    if (!in.ellipsoid)
        return;
    sGeoPoint g(in.ellipsoid);
    in.ellipsoid->GeocentricToGeographic(in, g);
    ShiftGeographic(g, out);
}

void COSIOSNIShift::ShiftGeocentric(const sXyzPoint& in, sXyzPoint& out)
{
    if (!in.ellipsoid)
        return;
    sGeoPoint g(in.ellipsoid);
    in.ellipsoid->GeocentricToGeographic(in, g);
    ShiftGeographicToGeocentric(g, out);
}
