#pragma once
// Bearings in the plane, clockwise from the y axis, in [0, 2 pi).

#include "geodesy/projections/vertex.h"

#include <utility>

namespace Kve::geo2
{

double bearing_between(const vertex& p1, const vertex& p2);
double bearing_of(const vertex& v);
/// acos(|v| / 2r) + bearing of v: the bearing from the chord's start to the
/// centre of a circle of radius r through both ends of v.
double chord_bearing(const vertex& v, double r);
/// (sin, cos).
std::pair<double, double> sin_cos(double angle);

} // namespace Kve::geo2
