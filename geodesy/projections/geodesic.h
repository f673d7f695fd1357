#pragma once
// The direct and inverse geodesic problems on an ellipsoid by Bessel's
// method on the auxiliary sphere, the distance and longitude integrals
// evaluated as series. Points are (longitude, latitude) in radians,
// distances in the ellipsoid's unit, azimuths clockwise from north. On a
// sphere (f exactly 0) the great-circle solutions answer.

#include "geodesy/definitions/ellipsoid.h"
#include "geodesy/projections/vertex.h"

#include <utility>

namespace Kve::geo2
{

vertex geodesic_direct(const ellipsoid& ellipsoid, const vertex& start, double distance, double azimuth);
/// (distance, forward azimuth at p1 in [0, 2 pi)).
std::pair<double, double> geodesic_inverse(const ellipsoid& ellipsoid, const vertex& p1, const vertex& p2);

} // namespace Kve::geo2
