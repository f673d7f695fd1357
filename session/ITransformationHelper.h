#pragma once
// The geodetic work behind the survey-line transformation: ellipsoidal
// inverse, meridian convergence and WGS 84 to grid, over either a survey
// database's datum transformation or a coordinate-system text.

#include <optional>

namespace Kve
{

class ITransformationHelper
{
public:
    struct Inverse
    {
        double Distance = 0.0; ///< ellipsoidal distance, metres
        double Azimuth = 0.0;  ///< degrees clockwise from true north
    };
    struct Point
    {
        double X = 0.0;
        double Y = 0.0;
        double Height = 0.0;
    };

    virtual ~ITransformationHelper() = default;
    virtual bool IsValid() const = 0;
    /// From the first grid point to the second; (0, 0) when invalid or when
    /// the computation fails.
    virtual Inverse GetInverse(double x1, double y1, double x2, double y2) const = 0;
    /// Degrees added to a grid bearing at the grid point to give a true
    /// bearing; 0 when invalid.
    virtual double GetConvergence(double x, double y) const = 0;
    /// A WGS 84 position (x longitude, y latitude in degrees, height) in the
    /// survey grid; none when invalid or when the position cannot be
    /// converted.
    virtual std::optional<Point> ToGrid(const Point& wgs84) const = 0;
};

} // namespace Kve
