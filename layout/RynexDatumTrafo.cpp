#include "layout/RynexDatumTrafo.h"

#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/NodePositionRecords.h"
#include "geodesy/legacy_datum/Wgs84Side.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/ChartDatumHeight.h"
#include "geodesy/legacy_survey/NodePositions.h"
#include "layout/RynexNodeResult.h"
#include "surveydb/DefinitionRecords.h"

#include <cmath>
#include <iterator>

namespace
{
constexpr int kSurveySide = 0;
} // namespace

RynexDatumTrafo::RynexDatumTrafo(CChartDatum& chart) : trafo_(chart), chart_(&chart) {}

std::optional<double> RynexDatumTrafo::ChartHeight(const sNodePosition& record) const
{
    if (!chart_)
        return record.gridHeight[0];
    return ChartDatumHeight(*chart_, record.latitude[0], record.longitude[0], record.ellipsoidalHeight,
                            kGeographicKind);
}

void RynexDatumTrafo::ReportShiftGaps() const
{
    const CDatumShift* shift = trafo_.DatumShift();
    if (!gapSink_ || !shift || shift->UnshiftedPoints() <= gapsReported_)
        return;
    gapsReported_ = shift->UnshiftedPoints();
    gapSink_(shift->GridName());
}

bool RynexDatumTrafo::GridToGeographic(double easting, double northing, std::int32_t target, double& latitude,
                                       double& longitude) const
{
    return GridHeightToGeographic(easting, northing, 0.0, target, latitude, longitude);
}

bool RynexDatumTrafo::GridHeightToGeographic(double easting, double northing, double height, std::int32_t target,
                                             double& latitude, double& longitude) const
{
    if (trafo_.GetState() == 0)
        return false;
    double point[3] = {easting, northing, std::isfinite(height) ? height : 0.0};
    int side = kSurveySide;
    if (target == TargetWgs84 && !Wgs84SideOf(trafo_, side))
        return false;
    if (trafo_.TransformPoint(point, kGridKind, kGeographicKind, kSurveySide, side, false) == kNotAvailable)
    {
        ReportShiftGaps();
        return false;
    }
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

bool RynexDatumTrafo::HoldsDatum(std::int32_t side) const
{
    if (trafo_.GetState() == 0)
        return false;
    if ((side < 0 && side >= kItrfSide) || side == trafo_.SurveyIndex() || side == trafo_.OtherIndex())
        return true;
    // Any other datum needs its slot in the set-up: an empty one would be
    // taken for the survey datum.
    constexpr std::int32_t kSlots = static_cast<std::int32_t>(std::size(sDatumTrafoSetup{}.datums));
    return side >= 0 && side < kSlots && trafo_.Setup().datums[side].number != 0;
}

bool RynexDatumTrafo::Transform(double* point, std::int32_t side, int outKind, int target) const
{
    if (side == trafo_.SurveyIndex() || side == trafo_.OtherIndex() || side < 0)
    {
        if (outKind == kGeographicKind && trafo_.ResolveSide(side) == trafo_.ResolveSide(target))
            return true;
        if (trafo_.TransformPoint(point, kGeographicKind, outKind, side, target, false) != kNotAvailable)
            return true;
        ReportShiftGaps();
        return false;
    }
    // A datum that is neither side of the survey's transformation gets a
    // transformation of its own from the same set-up onto the survey datum.
    CDatumTrafo other(&trafo_.Setup(), trafo_.SurveyIndex(), side);
    if (other.GetState() < 2)
        return false;
    const int onSurvey = target == kSurveySide ? outKind : kGeographicKind;
    if (other.TransformPoint(point, kGeographicKind, onSurvey, side, kSurveySide, false) == kNotAvailable)
        return false;
    return target == kSurveySide ||
           trafo_.TransformPoint(point, kGeographicKind, outKind, kSurveySide, target, false) != kNotAvailable;
}

bool RynexDatumTrafo::DatumToGrid(std::int32_t side, double latitude, double longitude, double height,
                                  double& easting, double& northing) const
{
    if (!HoldsDatum(side))
        return false;
    double point[3] = {latitude, longitude, height};
    if (side == kWgs84Side && !Wgs84SideOf(trafo_, side))
        return false;
    if (!Transform(point, side, kGridKind, kSurveySide))
        return false;
    easting = point[0];
    northing = point[1];
    return true;
}

bool RynexDatumTrafo::DatumToGeographic(std::int32_t side, std::int32_t target, double& latitude,
                                        double& longitude, double& height) const
{
    if (!HoldsDatum(side) || !std::isfinite(latitude) || !std::isfinite(longitude))
        return false;
    int to = kSurveySide;
    if ((side == kWgs84Side && !Wgs84SideOf(trafo_, side)) || (target == TargetWgs84 && !Wgs84SideOf(trafo_, to)))
        return false;
    double point[3] = {latitude, longitude, std::isfinite(height) ? height : 0.0};
    if (!Transform(point, side, kGeographicKind, to) || !std::isfinite(point[0]) || !std::isfinite(point[1]))
        return false;
    latitude = point[0];
    longitude = point[1];
    height = point[2];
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

std::optional<double> RynexDatumTrafo::ChartHeightAt(std::int32_t side, double latitude, double longitude,
                                                    double height) const
{
    if (!DatumToGeographic(side, TargetSurvey, latitude, longitude, height) || !std::isfinite(height))
        return std::nullopt;
    // Over a plain datum transformation the chart height is the survey
    // height, as a node's is.
    if (!chart_)
        return height;
    return ChartDatumHeight(*chart_, latitude, longitude, height, kGeographicKind);
}

bool RynexDatumTrafo::GetNodePosition(const sNodeDef& node, RynexNodeResult& position) const
{
    if (trafo_.GetState() == 0)
        return false;
    // A node is placed from its geocentric definition; one the host kept in
    // latitude and longitude or grid coordinates is converted here, and one
    // that cannot be converted has no position.
    sNodeDef geocentric = node;
    sNodePosition record;
    const bool placed = ConvertNodeDefinition(trafo_, geocentric, kGeocentricKind) &&
                        FillNodePositionFromNode(trafo_, geocentric, record, kSurveySide);
    ReportShiftGaps();
    if (!placed)
        return false;
    position = RynexNodeResult();
    position.nodeId = node.nNodeId;
    position.qualityState = 0;
    position.easting = record.easting[0];
    position.northing = record.northing[0];
    position.latitude = record.latitude[0];
    position.longitude = record.longitude[0];
    // Without a path to WGS 84 the node has no WGS 84 position.
    int wgs84 = 0;
    const bool onWgs84 = Wgs84SideOf(trafo_, wgs84);
    position.latitudeWgs84 = onWgs84 ? record.wgs84Latitude : kNotAvailable;
    position.longitudeWgs84 = onWgs84 ? record.wgs84Longitude : kNotAvailable;
    position.heights[RynexNodeResult::HeightSurvey] = record.gridHeight[0];
    position.heights[RynexNodeResult::HeightWgs84] = onWgs84 ? record.wgs84Height : kNotAvailable;
    if (!onWgs84 || record.wgs84Height == kNotAvailable)
        position.MarkMissing(RynexNodeResult::HeightWgs84);
    const std::optional<double> chart = ChartHeight(record);
    position.heights[RynexNodeResult::HeightChart] = chart.value_or(kNotAvailable);
    if (!chart)
        position.MarkMissing(RynexNodeResult::HeightChart);
    position.convergence = record.convergence;
    return true;
}

void RynexDatumTrafo::ShiftByTime(RynexNodeResult& position, double seconds) const
{
    if (trafo_.GetState() == 0)
        return;
    sNodePosition record;
    record.easting[0] = record.easting[1] = position.easting;
    record.northing[0] = record.northing[1] = position.northing;
    record.latitude[0] = record.latitude[1] = position.latitude;
    record.longitude[0] = record.longitude[1] = position.longitude;
    record.speed = position.speed;
    // The record moves along its heading field: the direction of motion.
    record.heading = position.course;
    AdvancePositionRecord(trafo_, record, seconds);
    position.easting = record.easting[0];
    position.northing = record.northing[0];
    position.latitude = record.latitude[0];
    position.longitude = record.longitude[0];
    int wgs84 = 0;
    if ((record.wgs84Latitude != 0.0 || record.wgs84Longitude != 0.0) && Wgs84SideOf(trafo_, wgs84))
    {
        position.latitudeWgs84 = record.wgs84Latitude;
        position.longitudeWgs84 = record.wgs84Longitude;
    }
}

const sDatumTrafoSetup* RynexDatumTrafo::GetDatumSetup() const
{
    return trafo_.GetState() == 0 ? nullptr : &trafo_.Setup();
}
