// Grid quantities of a datum transformation definition: convergence,
// scale factors, line quantities, geodesics and local differences on one
// side, kept per side as the last results.
#include <cmath>
#include <utility>

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/CovariancePropagation.h"
#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "platform/UnitLibrary.h"

namespace
{
constexpr double DegPerRad = 57.29577951308232;
constexpr double RadPerDeg = 0.017453292519943295;
// Both geodesic methods below pass this one tolerance on, so a direct and an inverse computation
// iterate to the same limit.
constexpr double GeodesicTolerance = 1.5696105811844187e-14;

double Degrees(double radians, bool keepRadians) { return keepRadians ? radians : radians * DegPerRad; }

/// The two points, given as `kind`, as grid points of `side` shaped on that
/// side's work grid point `grid`. Map grid points (kind 9) are converted
/// too: the side's projection answers for its own grid, the local grid
/// where there is one.
std::pair<sGridPoint, sGridPoint> GridPointsOf(CDatumTrafo& trafo, const sGridPoint& grid,
                                               const double* point1, const double* point2,
                                               int kind, int side, bool radians)
{
    // TransformPoint writes its result back into the array it gets, so the caller's points are
    // copied first and stay unchanged.
    double p1[3] = {point1[0], point1[1], point1[2]}, p2[3] = {point2[0], point2[1], point2[2]};
    // The same side is source and target, so only the kind of coordinates changes, to kind 1
    // (easting, northing, height), and no datum shift between sides is asked for.
    trafo.TransformPoint(p1, kind, 1, side, side, radians);
    trafo.TransformPoint(p2, kind, 1, side, side, radians);
    // Copied as the transformations left the work point.
    sGridPoint a(grid), b(grid);
    // Only the three coordinates are overwritten. Whatever else a grid point carries comes from
    // the side's work point, which is why `grid` is a reference and is copied after both calls.
    a.easting = p1[0], a.northing = p1[1], a.height = p1[2];
    b.easting = p2[0], b.northing = p2[1], b.height = p2[2];
    return {a, b};
}
} // namespace

// Gives the slot that holds the side's last convergence, so that one piece of code can serve both
// sides. It is null for an index that is neither side. Callers dereference the result directly and
// must have passed an IsSide check first. If both indexes were equal, the survey slot would win.
double* CDatumTrafo::ConvergenceOf(int index)
{
    if (index == m_surveyIndex)
        return &surveyConvergence;
    return index == m_otherIndex ? &otherConvergence : nullptr;
}

double* CDatumTrafo::Scale1Of(int index)
{
    if (index == m_surveyIndex)
        return &surveyScale1;
    return index == m_otherIndex ? &otherScale1 : nullptr;
}

double* CDatumTrafo::Scale2Of(int index)
{
    if (index == m_surveyIndex)
        return &surveyScale2;
    return index == m_otherIndex ? &otherScale2 : nullptr;
}

// Brings the point to the target side as geographic coordinates, which sets that side's work
// point, and then takes the convergence there. A result of 0 can be a true convergence, but it
// also stands for a null point, a definition without state or a side without projection.
double CDatumTrafo::GetConvergence(const double* point, int inKind, int gridKind, int sourceSide,
                                   int targetSide, bool radians)
{
    if (!point || GetState() == 0)
        return 0;
    const int target = ResolveSide(targetSide);
    // Both sides are cleared, so LastConvergence afterwards gives 0 for the side that was not
    // computed. The stored scale factors are left alone and may belong to an earlier point.
    surveyConvergence = otherConvergence = 0;
    scratch[0] = point[0], scratch[1] = point[1], scratch[2] = point[2];
    TransformPoint(scratch, inKind, 0, sourceSide, targetSide, radians);
    // Success here also proves that the index is one of the two sides, so the pointer dereferenced
    // below cannot be null.
    if (!ConvergenceAtWorkPoint(target, gridKind))
        return 0;
    return Degrees(*ConvergenceOf(target), radians);
}

double CDatumTrafo::GetConvergenceAt(const double* point, int inKind, int side, bool radians)
{
    return GetConvergence(point, inKind, 1, side, side, radians);
}

// Reads the stored result without computing. The slots hold radians whatever unit the computing
// call asked for, and the conversion is made on each read.
double CDatumTrafo::LastConvergence(int side, bool radians) const
{
    const int index = ResolveSide(side);
    if (!IsSide(index))
        return 0;
    const double c = index == m_surveyIndex ? surveyConvergence : otherConvergence;
    return Degrees(c, radians);
}

// Computes convergence and both scales for one point and leaves them in the side's slots for the
// Last... methods. True means that the point was accepted; on a side without a projection the
// neutral values set here (scale 1, convergence 0) remain as the result.
bool CDatumTrafo::ComputeGridQuantities(const double* point, int inKind, int gridKind,
                                        int sourceSide, int targetSide, bool radians)
{
    if (!point || GetState() == 0)
        return false;
    const int target = ResolveSide(targetSide);
    scratch[0] = point[0], scratch[1] = point[1], scratch[2] = point[2];
    surveyScale1 = surveyScale2 = otherScale1 = otherScale2 = 1.0;
    surveyConvergence = otherConvergence = 0;
    // Two steps are needed: the first reaches the target side as geographic coordinates, the
    // second goes on to its grid. ComputeAtWorkPoint reads the geographic work point for the
    // convergence and the grid work point for the line scales of a non-conformal projection.
    TransformPoint(scratch, inKind, 0, sourceSide, targetSide, radians);
    TransformPoint(scratch, 0, gridKind == 9 ? 9 : 1, targetSide, targetSide, radians);
    ComputeAtWorkPoint(target, gridKind);
    return true;
}

bool CDatumTrafo::ComputeGridQuantitiesAt(const double* point, int inKind, int side, bool radians)
{
    return ComputeGridQuantities(point, inKind, 1, side, side, radians);
}

double CDatumTrafo::ScaleFactor(const double* point, int inKind, int gridKind, int sourceSide,
                                int targetSide, bool radians)
{
    if (!ComputeGridQuantities(point, inKind, gridKind, sourceSide, targetSide, radians))
        return 1.0;
    return LastScaleFactor(targetSide);
}

double CDatumTrafo::ScaleFactorAt(const double* point, int inKind, int side, bool radians)
{
    return ScaleFactor(point, inKind, 1, side, side, radians);
}

// Reduces the two stored scales to one number, and gives the neutral 1 when there is no such side
// or no state.
double CDatumTrafo::LastScaleFactor(int side) const
{
    const int index = ResolveSide(side);
    if (!IsSide(index) || GetState() == 0)
        return 1.0;
    const bool survey = index == m_surveyIndex;
    const double k1 = survey ? surveyScale1 : otherScale1;
    const double k2 = survey ? surveyScale2 : otherScale2;
    const CProjection* projection = survey ? m_surveyProjection : m_otherProjection;
    // On a conformal projection the scale at a point is the same in every direction, so the first
    // value says it all. Otherwise the east-west and north-south values are combined.
    if (projection && projection->IsConformal())
        return k1;
    return MeanScaleFactor(k1, k2);
}

// Gives the first stored scale as it is, without the averaging that LastScaleFactor does for a
// non-conformal projection.
double CDatumTrafo::LastPointScale(int side) const
{
    const int index = ResolveSide(side);
    if (!IsSide(index))
        return 1.0;
    return index == m_surveyIndex ? surveyScale1 : otherScale1;
}

double CDatumTrafo::LastSecondScale(int side) const
{
    const int index = ResolveSide(side);
    if (!IsSide(index))
        return 1.0;
    return index == m_surveyIndex ? surveyScale2 : otherScale2;
}

// Works on the side's current work points and takes no coordinates, so a TransformPoint to that
// side must come directly before it. Scales below 0.001 in size are stored as 1: 0.0004 becomes 1,
// while 0.9996 is kept. Returns 0 and stores nothing when the side or its projection is missing.
int CDatumTrafo::ComputeAtWorkPoint(int index, int gridKind)
{
    if (!IsSide(index) || GetState() == 0)
        return 0;
    Side s = SideOf(index);
    if (!*s.projection)
        return 0;
    // The side is switched only for map grid quantities (kind 9) on a side with a local grid;
    // without one there is nothing to switch.
    const bool switched = gridKind == 9 && s.localGrid;
    if (switched)
        SwitchSide(s, true);
    // Bound after the switch, because the side holds a pointer to the projection pointer and the
    // switch may change what it leads to.
    const CProjection& p = **s.projection;
    double k1, k2;
    if (p.IsConformal())
        k1 = k2 = p.PointScale(*s.geo);
    else
    {
        const double d = UnitLib::MetersToUnits(100.0);
        const double e = s.grid->easting, n = s.grid->northing;
        sGridPoint a(*s.grid), b(*s.grid);
        a.easting = e - d, b.easting = e + d;
        k1 = p.LineScale(a, b);
        // Both eastings go back to the centre before the northings are spread, otherwise the
        // second line would run diagonally instead of north-south.
        a.easting = b.easting = e;
        a.northing = n - d, b.northing = n + d;
        k2 = p.LineScale(a, b);
    }
    *ConvergenceOf(index) = p.Convergence(*s.geo);
    // Switched back only after the convergence has been taken, since p and the work point belong
    // to the switched state. A new early return above must switch back as well.
    if (switched)
        SwitchSide(s, false);
    *Scale1Of(index) = std::fabs(k1) < 0.001 ? 1.0 : k1;
    *Scale2Of(index) = std::fabs(k2) < 0.001 ? 1.0 : k2;
    return 1;
}

// The short form of ComputeAtWorkPoint: it needs the same work point and the same switching, but
// leaves the stored scales untouched.
int CDatumTrafo::ConvergenceAtWorkPoint(int index, int gridKind)
{
    if (!IsSide(index) || GetState() == 0)
        return 0;
    Side s = SideOf(index);
    if (!*s.projection)
        return 0;
    const bool switched = gridKind == 9 && s.localGrid;
    if (switched)
        SwitchSide(s, true);
    *ConvergenceOf(index) = (*s.projection)->Convergence(*s.geo);
    if (switched)
        SwitchSide(s, false);
    return 1;
}

// Geographic input is read in degrees here. The result is 0 for a null point or missing state, but
// 1 for a side without projection, so callers can tell the two apart.
double CDatumTrafo::LineScaleBetween(const double* point1, const double* point2, int kind,
                                     int side)
{
    if (!point1 || !point2 || GetState() == 0)
        return 0;
    const int index = ResolveSide(side);
    Side s = SideOf(index);
    if (!*s.projection)
        return 1.0;
    const auto [a, b] = GridPointsOf(*this, *s.grid, point1, point2, kind, side, false);
    return (*s.projection)->LineScale(a, b);
}

// `out` must have room for six values. Missing input or state leaves it untouched; a side without
// projection fills in neutral values (scales 1, the rest 0) and still returns false. The mode is a
// bit mask that selects which quantities the projection computes.
bool CDatumTrafo::GetLineQuantities(const double* point1, const double* point2, double* out,
                                    int mode, int kind, int side, bool radians)
{
    if (!point1 || !point2 || !out || GetState() == 0)
        return false;
    const int index = ResolveSide(side);
    Side s = SideOf(index);
    if (!*s.projection)
    {
        out[0] = out[1] = 1.0;
        out[2] = out[3] = out[4] = out[5] = 0;
        return false;
    }
    const auto [a, b] = GridPointsOf(*this, *s.grid, point1, point2, kind, side, radians);
    const int result =
        (*s.projection)->LineQuantities(mode, a, b, out[0], out[1], out[2], out[3], out[4], out[5]);
    if (!radians)
    {
        // The result bits tell which groups were computed, and only those are converted: 0x10
        // covers the convergence and arc-to-chord pair, 0x40 the last pair. An angle of 0.01
        // radians comes out as about 0.573 degrees.
        if (result & 0x10)
            out[2] *= DegPerRad, out[3] *= DegPerRad;
        if (result & 0x40)
            out[4] *= DegPerRad, out[5] *= DegPerRad;
    }
    return result != 0;
}

// Geographic input is read in radians here, unlike in LineScaleBetween. The start values make a
// failed call give a scale of 1.
double CDatumTrafo::LineScaleOnly(const double* point1, const double* point2, int kind, int side)
{
    double out[6] = {1, 1, 0, 0, 0, 0};
    GetLineQuantities(point1, point2, out, 1, kind, side, true);
    return out[0];
}

bool CDatumTrafo::LineConvergence(const double* point1, const double* point2,
                                  double& convergence, double& arcToChord, int kind, int side,
                                  bool radians)
{
    // Preset so that both angles are 0 when the call fails before it writes anything.
    double out[6] = {1, 1, 0, 0, 0, 0};
    const bool ok = GetLineQuantities(point1, point2, out, 0x30, kind, side, radians);
    convergence = out[2], arcToChord = out[3];
    return ok;
}

bool CDatumTrafo::LineScaleAndConvergence(const double* point1, const double* point2,
                                          double& scale, double& convergence, double& arcToChord,
                                          int kind, int side, bool radians)
{
    double out[6] = {1, 1, 0, 0, 0, 0};
    // The mode joins the 0x30 of LineConvergence with 0x01 for the line scale, so one call serves
    // both.
    const bool ok = GetLineQuantities(point1, point2, out, 0x31, kind, side, radians);
    scale = out[0], convergence = out[2], arcToChord = out[3];
    return ok;
}

bool CDatumTrafo::AllLineQuantities(const double* point1, const double* point2, double* outputs,
                                    int kind, int side, bool radians)
{
    return GetLineQuantities(point1, point2, outputs, 0xF3, kind, side, radians);
}

// Solves on the side's ellipsoid, not on its grid. The angles are passed by value, so converting
// them in place does not reach the caller, and the outputs are not written when there is no
// ellipsoid or state.
bool CDatumTrafo::GeodesicDirectOnSide(double lat, double lon, double az, double distance,
                                       int side, bool radians, double& lat2, double& lon2,
                                       double& az2)
{
    const sEllipsoid* e = SideOf(ResolveSide(side)).ellipsoid;
    if (!e || GetState() == 0)
        return false;
    if (!radians)
        lat *= RadPerDeg, lon *= RadPerDeg, az *= RadPerDeg;
    GeodesicDirect(*e, lat, lon, az, distance, GeodesicTolerance, lat2, lon2, az2);
    lat2 = Degrees(lat2, radians), lon2 = Degrees(lon2, radians), az2 = Degrees(az2, radians);
    return true;
}

bool CDatumTrafo::GeodesicInverseOnSide(double lat1, double lon1, double lat2, double lon2,
                                        int side, bool radians, double& distance, double& az1,
                                        double& az2)
{
    const sEllipsoid* e = SideOf(ResolveSide(side)).ellipsoid;
    if (!e || GetState() == 0)
        return false;
    if (!radians)
        lat1 *= RadPerDeg, lon1 *= RadPerDeg, lat2 *= RadPerDeg, lon2 *= RadPerDeg;
    GeodesicInverse(*e, lat1, lon1, lat2, lon2, GeodesicTolerance, distance, az1, az2);
    az1 = Degrees(az1, radians), az2 = Degrees(az2, radians);
    return true;
}

// Goes from grid to geographic, along the geodesic, and back to the grid. The azimuth is the
// geodesic one at the start point; no convergence is applied to it. The outputs are written only
// on success.
bool CDatumTrafo::GridDirect(double e, double n, double h, double az, double distance, int side,
                             bool radians, double& e2, double& n2, double& h2)
{
    if (GetState() == 0)
        return false;
    double p[3] = {e, n, h};
    TransformPoint(p, 1, 0, side, side, true);
    double lat2, lon2, back;
    // Everything between the two transformations is in radians, so only the caller's azimuth needs
    // converting and the inner call is told to leave its angles alone.
    if (!GeodesicDirectOnSide(p[0], p[1], radians ? az : az * RadPerDeg, distance, side, true,
                              lat2, lon2, back))
        return false;
    // The geodesic has no height, so the end point takes over the height of the start point.
    double q[3] = {lat2, lon2, p[2]};
    TransformPoint(q, 0, 1, side, side, true);
    e2 = q[0], n2 = q[1], h2 = q[2];
    return true;
}

// The distance is measured along the ellipsoid; the heights take part in the transformations but
// not in the length. The azimuth is the one at the first point towards the second, and the other
// end's azimuth is dropped.
bool CDatumTrafo::GridInverse(double e1, double n1, double h1, double e2, double n2, double h2,
                              int side, bool radians, double& distance, double& azimuth)
{
    if (GetState() == 0)
        return false;
    double p[3] = {e1, n1, h1}, q[3] = {e2, n2, h2};
    TransformPoint(p, 1, 0, side, side, true);
    TransformPoint(q, 1, 0, side, side, true);
    double back;
    if (!GeodesicInverseOnSide(p[0], p[1], q[0], q[1], side, true, distance, azimuth, back))
        return false;
    azimuth = Degrees(azimuth, radians);
    return true;
}

// Replaces point2 by the vector from point1 to point2 in east, north and up components at point1.
// The differences are treated as geocentric X, Y, Z. At latitude 0 and longitude 0 a difference of
// (1, 2, 3) becomes east 2, north 3, up 1.
void CDatumTrafo::LocalVector(const double* point1, double* point2, int kind, int side,
                              bool radians)
{
    if (!point1 || !point2 || GetState() == 0)
        return;
    double p[3] = {point1[0], point1[1], point1[2]};
    TransformPoint(p, kind, 0, kGnssSide, side, radians);
    const double phi = radians ? p[0] : p[0] * RadPerDeg;
    const double lambda = radians ? p[1] : p[1] * RadPerDeg;
    // Taken from the untransformed points and before point2 is overwritten with the result.
    const double dx = point2[0] - point1[0], dy = point2[1] - point1[1], dz = point2[2] - point1[2];
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lambda),
                 cl = std::cos(lambda);
    point2[0] = -sl * dx + cl * dy;
    point2[1] = -sp * cl * dx - sp * sl * dy + cp * dz;
    point2[2] = cp * cl * dx + cp * sl * dy + sp * dz;
}

// Replaces point2 by its grid difference from point1: grid points (1000, 2000, 10) and (1003,
// 2004, 11) give (3, 4, 1). point1 is copied and stays as it was.
void CDatumTrafo::GridDifference(const double* point1, double* point2, int kind, int side,
                                 bool radians)
{
    if (!point1 || !point2 || GetState() == 0)
        return;
    double p[3] = {point1[0], point1[1], point1[2]};
    TransformPoint(p, kind, 1, kGnssSide, side, radians);
    TransformPoint(point2, kind, 1, kGnssSide, side, radians);
    point2[0] -= p[0];
    point2[1] -= p[1];
    point2[2] -= p[2];
}
