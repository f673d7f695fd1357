#include "layout/RynexDatumTrafo.h"

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geometry/DeadReckoning.h"
#include "layout/RynexNodeResult.h"
#include "surveydb/DefinitionRecords.h"

namespace
{
constexpr int kSurveySide = 0;
} // namespace

bool RynexDatumTrafo::GridToGeographic(double easting, double northing, std::int32_t target, double& latitude,
                                       double& longitude) const
{
    if (trafo_.GetState() == 0)
        return false;
    double point[3] = {easting, northing, 0.0};
    const int side = target == TargetWgs84 ? kWgs84Side : kSurveySide;
    if (trafo_.TransformPoint(point, kGridKind, kGeographicKind, kSurveySide, side, false) == kNotAvailable)
        return false;
    latitude = point[0];
    longitude = point[1];
    return true;
}

bool RynexDatumTrafo::GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const
{
    if (trafo_.GetState() == 0)
        return false;
    double point[3] = {latitude, longitude, 0.0};
    if (trafo_.TransformPoint(point, kGeographicKind, kGridKind, kSurveySide, kSurveySide, false) == kNotAvailable)
        return false;
    easting = point[0];
    northing = point[1];
    return true;
}

double RynexDatumTrafo::GetConvergenceAt(double easting, double northing) const
{
    if (trafo_.GetState() == 0)
        return 0.0;
    const double point[3] = {easting, northing, 0.0};
    return trafo_.GetConvergenceAt(point, kGridKind, kSurveySide, false);
}

bool RynexDatumTrafo::GetEllipsoidalDistance(double latitude1, double longitude1, double latitude2,
                                             double longitude2, double& distance) const
{
    double azimuth1 = 0, azimuth2 = 0;
    return trafo_.GetState() != 0 && trafo_.GeodesicInverseOnSide(latitude1, longitude1, latitude2, longitude2,
                                                                   kSurveySide, false, distance, azimuth1, azimuth2);
}

bool RynexDatumTrafo::GetNodePosition(const sNodeDef& node, RynexNodeResult& position) const
{
    if (trafo_.GetState() == 0)
        return false;
    // Hosts convert node definitions to geocentric coordinates first.
    const double geocentric[3] = {node.dOffsetX, node.dOffsetY, node.dOffsetZ};
    double grid[3] = {geocentric[0], geocentric[1], geocentric[2]};
    double survey[3] = {geocentric[0], geocentric[1], geocentric[2]};
    double wgs84[3] = {geocentric[0], geocentric[1], geocentric[2]};
    if (trafo_.TransformPoint(grid, kGeocentricKind, kGridKind, kSurveySide, kSurveySide, false) == kNotAvailable ||
        trafo_.TransformPoint(survey, kGeocentricKind, kGeographicKind, kSurveySide, kSurveySide, false) ==
            kNotAvailable)
        return false;
    position = RynexNodeResult();
    position.nodeId = node.nNodeId;
    position.qualityState = 0;
    position.easting = grid[0];
    position.northing = grid[1];
    position.latitude = survey[0];
    position.longitude = survey[1];
    position.heights[RynexNodeResult::HeightSurvey] = grid[2];
    position.heights[RynexNodeResult::HeightChart] = grid[2];
    if (trafo_.TransformPoint(wgs84, kGeocentricKind, kGeographicKind, kSurveySide, kWgs84Side, false) !=
        kNotAvailable)
    {
        position.latitudeWgs84 = wgs84[0];
        position.longitudeWgs84 = wgs84[1];
        position.heights[RynexNodeResult::HeightWgs84] = wgs84[2];
    }
    position.convergence = GetConvergenceAt(grid[0], grid[1]);
    return true;
}

void RynexDatumTrafo::ShiftByTime(RynexNodeResult& position, double seconds) const
{
    if (!AdvancePosition(&position.easting, &position.northing, position.speed, position.course, seconds))
        return;
    GridToGeographic(position.easting, position.northing, TargetSurvey, position.latitude, position.longitude);
    GridToGeographic(position.easting, position.northing, TargetWgs84, position.latitudeWgs84,
                     position.longitudeWgs84);
}

bool RynexDatumTrafo::ToGeographicGridPosition(double easting, double northing, double& x, double& y) const
{
    return GridToGeographic(easting, northing, TargetSurvey, y, x);
}
