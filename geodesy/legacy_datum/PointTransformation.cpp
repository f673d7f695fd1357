// Point transformation of a datum transformation definition: one point of
// three doubles converted in place between coordinate kinds and between the
// two sides, through the object's work points.
#include <cmath>

#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_projections/CLocalGrid.h"
#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

namespace
{
constexpr double DegPerRad = 57.29577951308232;
constexpr double RadPerDeg = 0.017453292519943295;
constexpr double EarthRotation = 7.2921151467e-5; // rad/s

bool IsKnownKind(int kind) { return kind == 0 || kind == 1 || kind == 2 || kind == 9; }
} // namespace

CDatumTrafo::Side CDatumTrafo::SideOf(int index)
{
    SettleLongitude();
    return WorkPointsOf(index);
}

CDatumTrafo::Side CDatumTrafo::WorkPointsOf(int index)
{
    if (index == m_surveyIndex || !m_otherEllipsoid)
        return {&m_surveyGeo, &m_surveyXyz, &m_surveyGrid, m_surveyEllipsoid.get(),
                &m_surveyProjection, m_surveyLocalGrid};
    return {&m_otherGeo, &m_otherXyz, &m_otherGrid, m_otherEllipsoid.get(), &m_otherProjection,
            m_otherLocalGrid};
}

void CDatumTrafo::SwitchSide(Side& side, bool toMap)
{
    if (!side.localGrid)
        return;
    *side.projection = toMap ? static_cast<CLocalGrid*>(side.localGrid)->Inner() : side.localGrid;
    side.grid->projection = *side.projection;
}

void CDatumTrafo::SettleLongitude()
{
    if (!m_longitudeOwed)
        return;
    m_longitudeOwed->longitude = m_owedLongitude.Value();
    m_longitudeOwed = nullptr;
}

bool CDatumTrafo::InverseDeferringLongitude(Side& s, GeoSines& sines)
{
    const sGridPoint& grid = *s.grid;
    // Beside a prime meridian the geocentric step reads the longitude itself.
    if (!grid.projection || !grid.ellipsoid || grid.ellipsoid->primeMeridian)
        return false;
    // The terms go straight into place: the projection writes them only
    // when it succeeds, and a copy would wait on their stores.
    if (!grid.projection->InverseDeferringLongitude(grid, *s.geo, sines, m_owedLongitude))
        return false;
    s.geo->name = grid.name;
    s.geo->ellipsoid = grid.ellipsoid;
    m_longitudeOwed = s.geo;
    return true;
}

double CDatumTrafo::Chain(double* p, int inKind, int outKind, Side& s, Side& t, bool change,
                          bool radians)
{
    const double before = p[2];
    bool geographic = true; // which form the last step left
    const bool geographicShift = change && (m_shift->Domain() == 1 || m_shift->Domain() == 2);
    // The inverse of some projections gives the sines the geocentric step needs.
    GeoSines sines;
    bool haveSines = false;
    switch (inKind)
    {
    case 0:
        s.geo->latitude = radians ? p[0] : p[0] * RadPerDeg;
        s.geo->longitude = NormalizeLongitude(radians ? p[1] : p[1] * RadPerDeg);
        s.geo->height = p[2];
        break;
    case 1:
        s.grid->northing = p[1];
        s.grid->easting = p[0];
        s.grid->height = p[2];
        // Through the geocentric shift the source's longitude is not read:
        // its sine and cosine come from the inverse.
        if (change && !geographicShift && s.geo != t.geo)
        {
            if (m_longitudeOwed != s.geo)
                SettleLongitude();
            if (InverseDeferringLongitude(s, sines))
            {
                haveSines = true;
                break;
            }
        }
        SettleLongitude();
        haveSines = s.geo->AssignFromGrid(*s.grid, sines);
        break;
    default:
        if (std::fabs(p[0]) < 0.1 && std::fabs(p[1]) < 0.1 && std::fabs(p[2]) < 0.1)
            p[0] = s.ellipsoid->semiMajor;
        s.xyz->x = p[0];
        s.xyz->y = p[1];
        s.xyz->z = p[2];
        s.xyz->ellipsoid = s.ellipsoid;
        geographic = false;
        break;
    }
    if (change)
    {
        if (geographicShift)
        {
            if (!geographic)
                s.geo->AssignFromXyz(*s.xyz);
            m_shift->ShiftGeographic(*s.geo, *t.geo);
            geographic = true;
        }
        else
        {
            if (geographic && haveSines)
                s.xyz->AssignFromGeo(*s.geo, sines);
            else if (geographic)
                s.xyz->AssignFromGeo(*s.geo);
            m_shift->ShiftGeocentric(*s.xyz, *t.xyz);
            geographic = false;
        }
        // A point the shift has no value for (beyond its grid) has no
        // position on the other side.
        if (!m_shift->LastPointShifted())
            return kNotAvailable;
    }
    switch (outKind)
    {
    case 0:
        if (!geographic)
            t.geo->AssignFromXyz(*t.xyz);
        p[0] = radians ? t.geo->latitude : t.geo->latitude * DegPerRad;
        p[1] = radians ? t.geo->longitude : t.geo->longitude * DegPerRad;
        p[2] = t.geo->height;
        break;
    case 1:
        if (!geographic)
            t.geo->AssignFromXyz(*t.xyz);
        t.grid->AssignFromGeo(*t.geo);
        p[0] = t.grid->easting;
        p[1] = t.grid->northing;
        p[2] = t.grid->height;
        break;
    default:
        if (geographic)
            t.xyz->AssignFromGeo(*t.geo);
        p[0] = t.xyz->x;
        p[1] = t.xyz->y;
        p[2] = t.xyz->z;
        break;
    }
    return p[2] - before;
}

double CDatumTrafo::TransformPoint(double* p, int inKind, int outKind, int sourceSide,
                                   int targetSide, bool radians)
{
    if (!p || GetState() == 0 || !IsKnownKind(inKind) || !IsKnownKind(outKind))
        return 0;
    if (IsGeographicGrid())
    {
        // Grid values of a geographical grid are latitude and longitude.
        if (inKind == 1 || inKind == 9)
            inKind = 0;
        if (outKind == 1 || outKind == 9)
            outKind = 0;
    }
    const int targetIndex = ResolveSide(targetSide);
    const int sourceIndex = ResolveSide(sourceSide);
    const bool change = sourceIndex != targetIndex;
    // Without a usable shift the datum change cannot be made: the point
    // stays as it is and the change is reported as not available.
    if (change && !ShiftUsable())
        return kNotAvailable;
    Side s = WorkPointsOf(sourceIndex);
    Side t = WorkPointsOf(targetIndex);
    // A change from the grid settles an owed longitude in its inverse (or
    // leaves one owed again); anything else may read it or leave it unwritten.
    if (m_longitudeOwed && !(change && (inKind == 1 || inKind == 9)))
        SettleLongitude();
    const double before = p[2];

    if (!change)
    {
        if (inKind == 0 && outKind == 0)
        {
            // The work point takes the position (the grid quantities read
            // it there); the caller's values change only when folded.
            const double lon = radians ? p[1] : p[1] * RadPerDeg;
            t.geo->latitude = radians ? p[0] : p[0] * RadPerDeg;
            t.geo->longitude = NormalizeLongitude(lon);
            t.geo->height = p[2];
            t.geo->ellipsoid = t.ellipsoid;
            if (t.geo->longitude != lon)
                p[1] = radians ? t.geo->longitude : t.geo->longitude * DegPerRad;
            return 0;
        }
        if (inKind == 1 && outKind == 1)
        {
            t.grid->easting = p[0];
            t.grid->northing = p[1];
            t.grid->height = p[2];
            return 0;
        }
        if (inKind == 2 && outKind == 2)
        {
            if (std::fabs(p[0]) < 0.1 && std::fabs(p[1]) < 0.1 && std::fabs(p[2]) < 0.1)
                p[0] = s.ellipsoid->semiMajor;
            t.xyz->x = p[0], t.xyz->y = p[1], t.xyz->z = p[2];
            t.xyz->ellipsoid = t.ellipsoid;
            return 0;
        }
    }

    if (inKind != 9 && outKind != 9)
        return Chain(p, inKind, outKind, s, t, change, radians);

    if (inKind != 9) // 0, 1 or 2 to the map grid
    {
        if (inKind != 1)
        {
            SwitchSide(t, true);
            const double moved = Chain(p, inKind, 1, s, t, change, radians);
            SwitchSide(t, false);
            return moved == kNotAvailable ? kNotAvailable : p[2] - before;
        }
        if (!t.localGrid)
            return 0;
        if (Chain(p, 1, 0, s, t, change, radians) == kNotAvailable)
            return kNotAvailable;
        SwitchSide(t, true);
        t.grid->AssignFromGeo(*t.geo);
        p[0] = t.grid->easting, p[1] = t.grid->northing, p[2] = t.grid->height;
        SwitchSide(t, false);
        return p[2] - before;
    }

    // From the map grid.
    if (outKind == 0 || outKind == 2)
    {
        SwitchSide(s, true);
        SwitchSide(t, true);
        const double moved = Chain(p, 1, outKind, s, t, change, radians);
        SwitchSide(s, false);
        SwitchSide(t, false);
        return moved == kNotAvailable ? kNotAvailable : p[2] - before;
    }
    if (outKind == 1 && !s.localGrid && !t.localGrid)
        return 0;
    if (outKind == 9 && !change)
        return 0;
    SwitchSide(s, true);
    SwitchSide(t, true);
    if (Chain(p, 1, 0, s, t, change, radians) == kNotAvailable)
    {
        SwitchSide(s, false);
        SwitchSide(t, false);
        return kNotAvailable;
    }
    if (outKind == 1)
    {
        SwitchSide(s, false);
        SwitchSide(t, false);
    }
    t.grid->AssignFromGeo(*t.geo);
    p[0] = t.grid->easting, p[1] = t.grid->northing, p[2] = t.grid->height;
    if (outKind == 9)
    {
        SwitchSide(s, false);
        SwitchSide(t, false);
    }
    return p[2] - before;
}

double CDatumTrafo::TransformPointXYZ(double* x, double* y, double* z, int inKind, int outKind,
                                      int sourceSide, int targetSide, bool radians)
{
    if (!x || !y || GetState() == 0)
        return 0;
    scratch[0] = *x;
    scratch[1] = *y;
    scratch[2] = z ? *z : 0;
    const double change = TransformPoint(scratch, inKind, outKind, sourceSide, targetSide, radians);
    *x = scratch[0];
    *y = scratch[1];
    if (z)
        *z = scratch[2];
    return change;
}

void CDatumTrafo::ToDegrees(double* p)
{
    p[0] *= DegPerRad;
    p[1] *= DegPerRad;
}

void CDatumTrafo::ToRadians(double* p)
{
    p[0] *= RadPerDeg;
    p[1] *= RadPerDeg;
}

double CDatumTrafo::HeightChangeToWgs84(const double* p, int kind, int side, bool radians)
{
    scratch[0] = p[0];
    scratch[1] = p[1];
    scratch[2] = p[2];
    return TransformPoint(scratch, kind, kind, side, kWgs84Side, radians);
}

double CDatumTrafo::EarthRotationRate(const double* p, int kind, int side, bool radians)
{
    double copy[3] = {p[0], p[1], p[2]};
    TransformPoint(copy, kind, 0, side, side, radians);
    const double latitude = radians ? copy[0] : copy[0] * RadPerDeg;
    const double rate = EarthRotation * std::sin(latitude);
    return radians ? rate : rate * DegPerRad;
}
