#pragma once
// The layout evaluators' datum operations over the survey's datum
// transformation definition: grid to latitude and longitude on the survey
// datum or WGS 84 and back, grid convergence, distances on the survey
// ellipsoid, node positions from node definitions held in geocentric
// coordinates, and dead reckoning of a node result.
//
// Chart datum reductions are not applied yet: a node position's chart
// height is its survey height, and geographic grids are addressed in the
// survey datum's latitude and longitude.

#include "layout/IRynexDatum.h"

class CDatumTrafo;

class RynexDatumTrafo : public IRynexDatum
{
public:
    /// `trafo` stays the host's; it must be set up (state 2 for WGS 84).
    explicit RynexDatumTrafo(CDatumTrafo& trafo) : trafo_(trafo) {}

    bool GridToGeographic(double easting, double northing, std::int32_t target, double& latitude,
                          double& longitude) const override;
    bool GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const override;
    double GetConvergenceAt(double easting, double northing) const override;
    bool GetEllipsoidalDistance(double latitude1, double longitude1, double latitude2, double longitude2,
                                double& distance) const override;
    bool GetNodePosition(const sNodeDef& node, RynexNodeResult& position) const override;
    void ShiftByTime(RynexNodeResult& position, double seconds) const override;
    bool ToGeographicGridPosition(double easting, double northing, double& x, double& y) const override;

private:
    CDatumTrafo& trafo_;
};
