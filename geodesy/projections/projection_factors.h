#pragma once
// The finite-difference point factors of a map projection: grid
// convergence, azimuth correction, line and point scale factors. P is the
// forward projection (geographic radians to grid) applied point by point;
// points are (longitude, latitude) with height 0.

#include "geodesy/definitions/ellipsoid.h"
#include "geodesy/projections/transform.h"

namespace Kve::geo2
{

/// From the point 6 m north (on the 6371007 m sphere); positive where the
/// meridian leans west of grid north.
double grid_convergence(const transform& projection, const vertex& p);
/// Geodetic azimuth minus grid bearing of the line p1 to p2, in [-pi, pi).
double line_convergence(const transform& projection, const vertex& p1, const vertex& p2,
                        const ellipsoid& ellipsoid);
/// Grid distance over geodesic distance.
double line_scale_factor(const transform& projection, const vertex& p1, const vertex& p2,
                         const ellipsoid& ellipsoid);
/// (along the parallel, along the meridian) from lines of 200 m about p.
vertex point_scale_factors(const transform& projection, const vertex& p, const ellipsoid& ellipsoid,
                           bool meridian_only);
/// The same from grid steps of 100 m taken back through `inverse_projection`.
vertex grid_scale_factors(const transform& projection, const transform& inverse_projection, const vertex& p,
                          const ellipsoid& ellipsoid, bool north_only);

} // namespace Kve::geo2
