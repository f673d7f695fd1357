#pragma once
// Great circles and loxodromes (rhumb lines) on a sphere. Points are
// (longitude, latitude) in radians; azimuths clockwise from north.

#include "geodesy/definitions/datum_sphere.h"
#include "geodesy/projections/vertex.h"

#include <utility>

namespace Kve::geo2
{

/// (central angle, azimuth at p1) on the unit sphere.
std::pair<double, double> spherical_inverse(const vertex& p1, const vertex& p2);
vertex spherical_direct(const vertex& p, double central_angle, double azimuth);
/// (distance, azimuth in [0, 2 pi)).
std::pair<double, double> sphere_inverse(const sphere& s, const vertex& p1, const vertex& p2);
vertex sphere_direct(const sphere& s, const vertex& p, double distance, double azimuth);
vertex rhumb_direct(const sphere& s, const vertex& p, double distance, double azimuth);
/// (distance, azimuth in [0, 2 pi)).
std::pair<double, double> rhumb_inverse(const sphere& s, const vertex& p1, const vertex& p2);
/// ln(tan(pi/4 + phi2/2) / tan(pi/4 + phi1/2)).
double isometric_latitude_difference(double phi1, double phi2);

} // namespace Kve::geo2
