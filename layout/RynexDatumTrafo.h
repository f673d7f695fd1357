#pragma once
// The layout evaluators' datum operations over the survey's datum
// transformation definition: grid to latitude and longitude on the survey
// datum or WGS 84 and back, grid convergence, distances on the survey
// ellipsoid, node positions from node definitions (converted to geocentric
// coordinates first where the host has not; no position where that fails),
// and dead reckoning of a node result.
//
// Over a chart datum, node positions get their chart height from the chart
// datum offset at the node (its survey-datum ellipsoidal height minus the
// offset); over a plain datum transformation the chart height is the
// survey height. Where the chart datum cannot give its offset at the node
// (a geoid grid missing, cut short or without a value there) the node has
// no chart height.

#include "layout/IRynexDatum.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CChartDatum;
class CDatumTrafo;
struct sNodePosition;

class RynexDatumTrafo : public IRynexDatum
{
public:
    /// `trafo` stays the host's; it must be set up (state 2 for WGS 84).
    explicit RynexDatumTrafo(CDatumTrafo& trafo) : trafo_(trafo) {}
    /// `chart` stays the host's; its vertical models reduce node heights.
    explicit RynexDatumTrafo(CChartDatum& chart);
    /// Node heights reduced by `chart` (the host's; null: none) over the
    /// transformation given at construction.
    void SetChartDatum(CChartDatum* chart) { chart_ = chart; }
    /// Told the grid file's name whenever positions were met that the
    /// survey's datum shift has no value for (beyond its grid) since it was
    /// last told; those positions have no data across the shift.
    void SetShiftGapSink(std::function<void(const std::string& grid)> sink) { gapSink_ = std::move(sink); }

    bool GridToGeographic(double easting, double northing, std::int32_t target, double& latitude,
                          double& longitude) const override;
    bool GridHeightToGeographic(double easting, double northing, double height, std::int32_t target,
                                double& latitude, double& longitude) const override;
    bool GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const override;
    bool DatumToGrid(std::int32_t side, double latitude, double longitude, double height, double& easting,
                     double& northing) const override;
    bool DatumToGeographic(std::int32_t side, std::int32_t target, double& latitude, double& longitude,
                           double& height) const override;
    bool HoldsDatum(std::int32_t side) const override;
    double GetConvergenceAt(double easting, double northing) const override;
    bool GetEllipsoidalDistance(double latitude1, double longitude1, double latitude2, double longitude2,
                                double& distance) const override;
    bool GetNodePosition(const sNodeDef& node, RynexNodeResult& position) const override;
    void ShiftByTime(RynexNodeResult& position, double seconds) const override;
    const sDatumTrafoSetup* GetDatumSetup() const override;
    std::optional<double> ChartHeightAt(std::int32_t side, double latitude, double longitude,
                                        double height) const override;

private:
    /// `point` (geographic on datum `side`) to `outKind` on side `target`.
    bool Transform(double* point, std::int32_t side, int outKind, int target) const;
    std::optional<double> ChartHeight(const sNodePosition& record) const;
    void ReportShiftGaps() const;

    CDatumTrafo& trafo_;
    CChartDatum* chart_ = nullptr;
    std::function<void(const std::string&)> gapSink_;
    mutable std::uint64_t gapsReported_ = 0;
};
