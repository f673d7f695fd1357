#include "cad/model/GeomShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Kve::cad::geom
{
namespace
{
Kve::vertex<double> on_circle(Kve::vertex<double> centre, double r, double bearing)
{
    return {centre.x + r * std::sin(bearing), centre.y + r * std::cos(bearing)};
}

double bearing_from(double fromX, double fromY, double toX, double toY)
{
    return std::numbers::pi / 2 - std::atan2(toY - fromY, toX - fromX);
}
} // namespace

arc::arc(double startAngle, double endAngle, Kve::vertex<double> centre_, double radius_,
         bool counterClockwise)
    : start_angle(startAngle), end_angle(endAngle), radius(radius_), centre(centre_),
      counter_clockwise(counterClockwise), start_point(on_circle(centre_, radius_, startAngle)),
      end_point(on_circle(centre_, radius_, endAngle))
{
}

arc_3d::arc_3d(double startAngle, double endAngle, Kve::vertex<double> centre_, double radius_,
               bool counterClockwise, double startZ, double endZ)
    : start_angle(startAngle), end_angle(endAngle), centre(centre_.x, centre_.y, (startZ + endZ) / 2),
      radius(radius_), counter_clockwise(counterClockwise)
{
    const auto s = on_circle(centre_, radius_, startAngle);
    const auto e = on_circle(centre_, radius_, endAngle);
    start_point = {s.x, s.y, startZ};
    end_point = {e.x, e.y, endZ};
}

arc_3d::arc_3d(const Kve::vertex3d<double>& start, const Kve::vertex3d<double>& end, double signedRadius)
    : radius(std::fabs(signedRadius)), counter_clockwise(!(signedRadius > 0)), start_point(start),
      end_point(end)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double halfChord = 0.5 * std::sqrt(dx * dx + dy * dy);
    const double chordBearing = std::numbers::pi / 2 - std::atan2(dy, dx);
    const double q = std::clamp(halfChord / radius, -1.0, 1.0);
    const double c = std::acos(q);
    const double toCentre = signedRadius > 0 ? chordBearing + c : chordBearing - c;
    centre = {start.x + radius * std::sin(toCentre), start.y + radius * std::cos(toCentre),
              (start.z + end.z) / 2};
    start_angle = bearing_from(centre.x, centre.y, start.x, start.y);
    end_angle = bearing_from(centre.x, centre.y, end.x, end.y);
}

spline::spline(std::vector<Kve::vertex3d<double>> controlPoints, std::vector<double> knots_)
    : control_points(std::move(controlPoints)), knots(std::move(knots_))
{
    const auto n = static_cast<std::int64_t>(control_points.size());
    const auto k = static_cast<std::int64_t>(knots.size());
    const std::int64_t d = k - n - 1;
    if (d < 1)
        throw std::logic_error("spline degree must be positive");
    if (n <= d)
        throw std::logic_error("spline does not have enough control points for the given polynomial degree");
    degree = static_cast<std::int32_t>(d);
}

} // namespace Kve::cad::geom
