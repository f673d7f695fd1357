#pragma once
// The direct and inverse geodesic problems on the WGS 84 ellipsoid
// (6378137 m, 1/298.257223563) for geodetic drawing. Positions are
// longitude, latitude in radians; distances metres; azimuths radians
// clockwise from north.

#include <utility>

#include "geometry/Vertex.h"

namespace Kve::cad::draw2d
{
Kve::vertex<double> wgs84_direct(const Kve::vertex<double>& start, double distance, double azimuth);
/// Distance and initial azimuth from a to b.
std::pair<double, double> wgs84_inverse(const Kve::vertex<double>& a, const Kve::vertex<double>& b);
} // namespace Kve::cad::draw2d
