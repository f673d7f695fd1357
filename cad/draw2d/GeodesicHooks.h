#pragma once
// The two geodesic problems on the WGS 84 ellipsoid that geodetic drawing
// needs (geodesic segments, arcs and range rings), and the default Mercator
// projection of previews. The geodesy library provides them; until it is linked in, geodetic projection reports
// std::logic_error "cad::draw2d: geodesic computations are not available".
// Positions are longitude, latitude in radians; distances metres; azimuths
// radians clockwise from north.

#include <functional>
#include <utility>

#include "geometry/Vertex3d.h"

namespace Kve::cad::draw2d
{
struct geodesic_functions {
    /// End point of the geodesic from `start` of `distance` at `azimuth`.
    std::function<Kve::vertex<double>(const Kve::vertex<double>& start, double distance, double azimuth)> direct;
    /// Distance and initial azimuth from a to b.
    std::function<std::pair<double, double>(const Kve::vertex<double>& a, const Kve::vertex<double>& b)> inverse;
    /// The library's default Mercator projection, forward: longitude and
    /// latitude in radians to easting and northing, z passed through.
    std::function<Kve::vertex3d<double>(const Kve::vertex3d<double>&)> mercator;
};

void set_geodesic_functions(geodesic_functions functions);
/// Throws std::logic_error when none were set.
const geodesic_functions& wgs84_geodesics();
/// Throws std::logic_error "cad::draw2d: the Mercator projection is not
/// available" when none was set.
const std::function<Kve::vertex3d<double>(const Kve::vertex3d<double>&)>& default_mercator();
} // namespace Kve::cad::draw2d
