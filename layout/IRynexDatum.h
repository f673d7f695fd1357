#pragma once
// The datum operations the layout evaluators need of the survey's datum
// transformation and chart datum. Hosts implement it over their datum
// set-up; the evaluators only call it, so that an item that needs a
// conversion gets no data when the host has none.

#include <cstdint>
#include <limits>
#include <optional>

struct sDatumTrafoSetup;
struct sNodeDef;
struct RynexNodeResult;

class IRynexDatum
{
public:
    /// Datum targets of the geographic conversions.
    static constexpr std::int32_t TargetSurvey = 0;
    static constexpr std::int32_t TargetWgs84 = -2;

    virtual ~IRynexDatum() = default;

    /// Grid easting and northing of the survey to latitude and longitude
    /// (degrees) on the target datum; false when unavailable.
    virtual bool GridToGeographic(double easting, double northing, std::int32_t target, double& latitude,
                                  double& longitude) const = 0;
    /// The same for a point at an ellipsoidal height on the survey datum:
    /// a shift to another datum moves latitude and longitude with the
    /// height. Hosts that know no other datum take the 2-D conversion.
    virtual bool GridHeightToGeographic(double easting, double northing, double height, std::int32_t target,
                                        double& latitude, double& longitude) const
    {
        (void)height;
        return GridToGeographic(easting, northing, target, latitude, longitude);
    }
    /// Latitude and longitude of the survey datum (degrees) to grid.
    virtual bool GeographicToGrid(double latitude, double longitude, double& easting,
                                  double& northing) const = 0;
    /// Latitude, longitude (degrees) and ellipsoidal height on a datum of
    /// the survey's set-up (`side`: a datum index, -1 GNSS, -2 WGS 84) to
    /// the survey grid; false when unavailable. Hosts that know no other
    /// datum take only the survey datum's index 0.
    virtual bool DatumToGrid(std::int32_t side, double latitude, double longitude, double height, double& easting,
                             double& northing) const
    {
        (void)height;
        return side == TargetSurvey && GeographicToGrid(latitude, longitude, easting, northing);
    }
    /// Latitude, longitude (degrees) and ellipsoidal height on a datum of
    /// the survey's set-up (`side` as for DatumToGrid) to the same on the
    /// target datum, in place; the height in the survey unit, as the shift
    /// takes it. A shift moves latitude and longitude with the height, so
    /// the position goes across whole, never through the grid at height 0.
    /// False when unavailable. Hosts that know no shift of their own go
    /// through their grid and have no height on another datum (NaN).
    virtual bool DatumToGeographic(std::int32_t side, std::int32_t target, double& latitude, double& longitude,
                                   double& height) const
    {
        double easting = 0.0, northing = 0.0;
        if (!DatumToGrid(side, latitude, longitude, height, easting, northing) ||
            !GridToGeographic(easting, northing, target, latitude, longitude))
            return false;
        if (side != target)
            height = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    /// Whether `side` names a datum of the set-up: a position recorded on
    /// any other is on no datum the survey can place. Hosts without datum
    /// slots answer through their conversions alone.
    virtual bool HoldsDatum(std::int32_t side) const
    {
        (void)side;
        return true;
    }
    /// Grid convergence (degrees) at a grid position.
    virtual double GetConvergenceAt(double easting, double northing) const = 0;
    /// Distance on the survey ellipsoid between two geographic positions
    /// (degrees), in survey units; false when unavailable.
    virtual bool GetEllipsoidalDistance(double latitude1, double longitude1, double latitude2,
                                        double longitude2, double& distance) const = 0;
    /// The node definition's stored position as a node result, reduced to
    /// chart datum; false when unavailable.
    virtual bool GetNodePosition(const sNodeDef& node, RynexNodeResult& position) const = 0;
    /// Dead-reckons the result's easting and northing along its course at
    /// its speed over the seconds and recomputes its geographic position.
    virtual void ShiftByTime(RynexNodeResult& position, double seconds) const = 0;
    /// The survey's datum transformation set-up, from which each geographic
    /// grid builds its own converter; null when there is none.
    virtual const sDatumTrafoSetup* GetDatumSetup() const { return nullptr; }
    /// The height above chart datum of a geographic position (degrees) on
    /// datum `side`, its ellipsoidal height in the survey unit; none where
    /// the chart datum cannot give its offset there. Hosts without a chart
    /// datum have none.
    virtual std::optional<double> ChartHeightAt(std::int32_t side, double latitude, double longitude,
                                                double height) const
    {
        (void)side, (void)latitude, (void)longitude, (void)height;
        return std::nullopt;
    }
};
