#include "geodesy/legacy_datum/NodePositionRecords.h"

#include <cmath>

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/CovariancePropagation.h"
#include "geodesy/legacy_projections/GeoPoints.h"

namespace
{
constexpr double DegPerRad = 57.29577951308232;
constexpr double RadPerDeg = 0.017453292519943295;

bool HasProjection(const CDatumTrafo& t, int index)
{
    return (index == t.SurveyIndex() ? t.SurveyProjection() : t.OtherProjection()) != nullptr;
}

void GridQuantities(CDatumTrafo& t, sNodePosition& r, const sNodePosition* reference, int index)
{
    if (reference)
    {
        r.convergence = reference->convergence;
        r.scale1 = reference->scale1;
        r.scale2 = reference->scale2;
        return;
    }
    t.ComputeAtWorkPoint(index, 1);
    r.convergence = static_cast<float>(t.LastConvergence(index, false));
    r.scale1 = t.LastPointScale(index);
    r.scale2 = t.LastSecondScale(index);
}

/// Dead reckoning along a grid heading in degrees; false when it did not move.
bool DeadReckonStraight(double& easting, double& northing, double speed, double heading,
                        double seconds)
{
    const double distance = speed * seconds;
    if (distance == 0 || !std::isfinite(distance))
        return false;
    easting += distance * std::sin(heading * RadPerDeg);
    northing += distance * std::cos(heading * RadPerDeg);
    return true;
}
} // namespace

void ClearPositionPart(sNodePosition& r, int kind)
{
    if (kind == 1)
    {
        r.easting[0] = r.northing[0] = r.gridHeight[0] = 0;
        r.convergence = 0;
        r.scale1 = r.scale2 = 1.0;
    }
    else if (kind == 0)
        r.latitude[0] = r.longitude[0] = r.ellipsoidalHeight = 0;
}

void PositionToPoint(double* p, const sNodePosition& r, int kind, bool toRadians)
{
    if (kind == 1)
    {
        p[0] = r.easting[0], p[1] = r.northing[0], p[2] = r.gridHeight[0];
        return;
    }
    const double k = toRadians ? RadPerDeg : 1.0;
    p[0] = r.latitude[0] * k, p[1] = r.longitude[0] * k, p[2] = r.ellipsoidalHeight;
}

void PointToPosition(const double* p, sNodePosition& r, int kind, bool fromRadians)
{
    if (kind == 1)
    {
        r.easting[0] = r.easting[1] = p[0];
        r.northing[0] = r.northing[1] = p[1];
        r.gridHeight[0] = r.gridHeight[1] = r.gridHeight[2] = p[2];
        return;
    }
    const double k = fromRadians ? DegPerRad : 1.0;
    r.latitude[0] = r.latitude[1] = p[0] * k;
    r.longitude[0] = r.longitude[1] = p[1] * k;
    r.ellipsoidalHeight = p[2];
}

double GeographicToGridPosition(CDatumTrafo& t, sNodePosition& r, const sNodePosition* reference,
                                int side)
{
    if (t.GetState() == 0)
        return 0;
    const int index = t.ResolveSide(side);
    double p[3];
    PositionToPoint(p, r, 0, true);
    t.TransformPoint(p, 0, 1, side, side, true);
    PointToPosition(p, r, 1, false);
    GridQuantities(t, r, reference, index);
    return r.gridHeight[0] - r.ellipsoidalHeight;
}

double GridToGeographicPosition(CDatumTrafo& t, sNodePosition& r, const sNodePosition* reference,
                                int side)
{
    if (t.GetState() == 0)
        return 0;
    const int index = t.ResolveSide(side);
    double p[3];
    PositionToPoint(p, r, 1, false);
    t.TransformPoint(p, 1, 0, side, side, true);
    PointToPosition(p, r, 0, true);
    GridQuantities(t, r, reference, index);
    return r.ellipsoidalHeight - r.gridHeight[0];
}

double TransformPositionRecord(CDatumTrafo& t, sNodePosition& r, int inKind, int outKind,
                               int sourceSide, int targetSide)
{
    if (sourceSide == -1)
        sourceSide = t.OtherIndex();
    if (targetSide == -1)
        targetSide = t.SurveyIndex();
    double p[3];
    PositionToPoint(p, r, inKind, true);
    const double change = t.TransformPoint(p, inKind, outKind, sourceSide, targetSide, true);
    if (change == kNotAvailable)
        return 0;
    PointToPosition(p, r, outKind, true);
    return change;
}

double SetWgs84Position(CDatumTrafo& t, sNodePosition& r, int kind, int side)
{
    r.wgs84Latitude = r.wgs84Longitude = r.wgs84Height = 0;
    if (t.Setup().wgs84DatumIndex < 0)
        return 0;
    double p[3];
    PositionToPoint(p, r, kind, true);
    const double change = t.TransformPoint(p, kind, 0, side, kWgs84Side, true);
    if (change == kNotAvailable)
        return 0;
    r.wgs84Latitude = p[0] * DegPerRad;
    r.wgs84Longitude = p[1] * DegPerRad;
    r.wgs84Height = p[2];
    return change;
}

double PositionHeightChangeToWgs84(CDatumTrafo& t, const sNodePosition& r, int kind, int side)
{
    double p[3];
    PositionToPoint(p, r, kind, true);
    return t.TransformPoint(p, kind, kind, side, kWgs84Side, true);
}

void AdvancePositionRecord(CDatumTrafo& t, sNodePosition& r, double seconds)
{
    double e = r.easting[0], n = r.northing[0];
    if (!DeadReckonStraight(e, n, r.speed, r.heading, seconds))
        return;
    r.easting[0] = r.easting[1] = e;
    r.northing[0] = r.northing[1] = n;
    GridToGeographicPosition(t, r, nullptr, 0);
    SetWgs84Position(t, r, 1, 0);
}

bool FillNodePositionAt(CDatumTrafo& t, double x, double y, double z, int sourceSide,
                        sNodePosition& r, int side)
{
    const int index = t.ResolveSide(side);
    double p[3] = {x, y, z};
    // A shift that cannot run leaves the geocentric numbers in place: read
    // as latitude and longitude they would be a position far off.
    if (t.TransformPoint(p, 2, 0, sourceSide, side, true) == kNotAvailable || !HasProjection(t, index))
        return false;
    double g[3] = {p[0], p[1], p[2]};
    if (t.TransformPoint(g, 0, 1, side, side, true) == kNotAvailable)
        return false;
    t.ComputeAtWorkPoint(index, 1);
    r.convergence = static_cast<float>(t.LastConvergence(index, false));
    r.scale1 = t.LastPointScale(index);
    r.scale2 = t.LastSecondScale(index);
    PointToPosition(p, r, 0, true);
    PointToPosition(g, r, 1, false);
    if (t.Setup().wgs84DatumIndex >= 0)
    {
        // A WGS 84 shift that cannot run leaves no WGS 84 position, height
        // included.
        r.wgs84Latitude = r.wgs84Longitude = r.wgs84Height = kNotAvailable;
        double w[3] = {p[0], p[1], p[2]};
        if (t.TransformPoint(w, 0, 0, side, kWgs84Side, true) != kNotAvailable)
        {
            r.wgs84Latitude = w[0] * DegPerRad;
            r.wgs84Longitude = w[1] * DegPerRad;
            r.wgs84Height = w[2];
        }
    }
    return true;
}

bool FillNodePositionFromGeocentric(CDatumTrafo& t, const sGeocentricPosition& s,
                                    sNodePosition& r, int side)
{
    r = sNodePosition();
    r.nodeId = s.nodeId;
    for (int i = 0; i < 3; ++i)
    {
        r.source[i] = s.source[i];
        r.sourceValues[i] = s.sourceValues[i];
    }
    if (s.count < 3 || !FillNodePositionAt(t, s.x, s.y, s.z, s.datumSide, r, side))
        return false;
    SetNodeCovariances(r, s);
    return true;
}

void SwapLocalAndGridCovariance(double convergence, const double* in, double* out)
{
    // Rows (-sin, cos, 0), (cos, sin, 0), (0, 0, 1): symmetric and its own
    // inverse, so one matrix turns either frame into the other.
    const double gamma = convergence * RadPerDeg;
    const double rotation[9] = {-std::sin(gamma), std::cos(gamma), 0, std::cos(gamma),
                                std::sin(gamma),  0,               0, 0, 1};
    PropagateCovariance(3, rotation, in, out);
}

void SetNodeCovariances(sNodePosition& r, const sGeocentricPosition& s)
{
    sGeoPoint at;
    at.latitude = r.latitude[0] * RadPerDeg;
    at.longitude = r.longitude[0] * RadPerDeg;
    RotateCovarianceToLocal(at, s.covariance, r.localCovariance, 4);
    SwapLocalAndGridCovariance(r.convergence, r.localCovariance, r.gridCovariance);
    for (int i = 0; i < 4; ++i)
        r.quality[i] = s.quality[i];
}
