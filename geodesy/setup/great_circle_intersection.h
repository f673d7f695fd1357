#pragma once
// The point where two great-circle paths on a sphere meet, each path given
// by a start point and an initial azimuth (the standard spherical
// trigonometry solution, e.g. Williams' Aviation Formulary).

#include <utility>

namespace Kve::geo2
{

/// Points are (longitude, latitude) in radians, azimuths radians clockwise
/// from north. The result's longitude is point 1's plus an offset in
/// (−π, π]. Equal start points give point 1. Throws geo_error
/// "intersect_great_circles: infinite intersection point" when both paths
/// run along the great circle through both points, and "...: ambiguous
/// intersection point" when they diverge on opposite sides of it. Inputs
/// at a pole may give NaN coordinates.
std::pair<double, double> intersect_great_circles(std::pair<double, double> p1, double azimuth1,
                                                  std::pair<double, double> p2, double azimuth2);

} // namespace Kve::geo2
