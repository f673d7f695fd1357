/*
 * Computes plane bearings from coordinate differences, with results folded into one full turn.
 */
#include "geodesy/projections/plane_bearing.h"

#include "geodesy/projections/angle_normalization.h"

#include <cmath>

namespace Kve::geo2
{

double bearing_between(const vertex& p1, const vertex& p2) { return bearing_of({p2.x - p1.x, p2.y - p1.y}); }

// Passing x before y measures clockwise from the y axis: (1, 0) gives pi/2.
double bearing_of(const vertex& v) { return angle_zero_to_two_pi(std::atan2(v.x, v.y)); }

double chord_bearing(const vertex& v, double r)
{
    // The chord must not exceed 2r, the domain of acos.
    const double half_angle = angle_zero_to_two_pi(std::acos(std::hypot(v.x, v.y) * 0.5 / r));
    return angle_zero_to_two_pi(half_angle + bearing_of(v));
}

std::pair<double, double> sin_cos(double angle) { return {std::sin(angle), std::cos(angle)}; }

} // namespace Kve::geo2
