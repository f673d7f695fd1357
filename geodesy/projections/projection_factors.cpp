/*
 * Measures projection factors numerically, by projecting nearby points and comparing the grid
 * differences with geodesic lengths and azimuths. It keeps no state. The point factors are built
 * on the line factor, and a line of zero length falls back to the point factors; the grid version
 * runs the other way, from fixed grid steps back to the ellipsoid.
 */
#include "geodesy/projections/projection_factors.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/geodesic.h"

#include <cmath>

namespace Kve::geo2
{
namespace
{

constexpr double six_metres = 9.417663487106513e-7;
constexpr double hundred_metres = 1.5696105811844187e-05;
constexpr double grid_tolerance = 0.0001;

vertex3d Project(const transform& projection, const vertex& p) { return projection.apply({p.x, p.y, 0.0}); }

vertex Position(const vertex3d& p) { return {p.x, p.y}; }

bool SamePosition(const vertex& a, const vertex& b) { return a.x == b.x && a.y == b.y; }

} // namespace

// Takes the angle of a short projected step to the north. An east part below the tolerance counts
// as zero, so the result is 0, or pi if the step runs down the grid. A step of (-0.6, 5.97) gives
// about +0.1 rad.
double grid_convergence(const transform& projection, const vertex& p)
{
    const vertex3d a = Project(projection, p);
    const vertex3d b = Project(projection, {p.x, p.y + six_metres});
    const double de = b.x - a.x;
    double dn = b.y - a.y;
    if (std::fabs(de) < grid_tolerance)
        return std::atan2(0.0, dn);
    if (std::fabs(dn) < grid_tolerance)
        dn = 0.0;
    return -std::atan2(de, dn);
}

double line_convergence(const transform& projection, const vertex& p1, const vertex& p2, const ellipsoid& ell)
{
    if (SamePosition(p1, p2))
        return grid_convergence(projection, p1);
    const double alpha = geodesic_inverse(ell, p1, p2).second;
    const vertex3d a = Project(projection, p1);
    const vertex3d b = Project(projection, p2);
    const double beta = angle_zero_to_two_pi(std::atan2(b.x - a.x, b.y - a.y));
    // The difference can leave the range: alpha 0.1 and beta 6.2 give -6.1, which wraps to about
    // 0.18.
    return angle_minus_pi_to_pi(alpha - beta);
}

double line_scale_factor(const transform& projection, const vertex& p1, const vertex& p2, const ellipsoid& ell)
{
    // Equal points would give 0 / 0. The detour ends because point_scale_factors calls back with
    // two distinct points.
    if (SamePosition(p1, p2))
        return point_scale_factors(projection, p1, ell, false).x;
    const vertex3d a = Project(projection, p1);
    const vertex3d b = Project(projection, p2);
    const double grid = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    return grid / geodesic_inverse(ell, p1, p2).first;
}

vertex point_scale_factors(const transform& projection, const vertex& p, const ellipsoid& ell, bool meridian_only)
{
    const double s = hundred_metres;
    const double k2 = line_scale_factor(projection, {p.x, p.y - s}, {p.x, p.y + s}, ell);
    if (meridian_only || std::fabs(p.y) >= pole_limit)
        return {k2, k2};
    // Dividing by the cosine keeps the half line near 100 m: at latitude 60 degrees ds is twice s.
    // Close to a pole it would grow without bound, hence the return above.
    const double ds = s / std::cos(p.y);
    return {line_scale_factor(projection, {p.x - ds, p.y}, {p.x + ds, p.y}, ell), k2};
}

vertex grid_scale_factors(const transform& projection, const transform& inverse_projection, const vertex& p,
                          const ellipsoid& ell, bool north_only)
{
    const vertex3d grid = Project(projection, p);
    auto back = [&](double de, double dn) { return Position(inverse_projection.apply({grid.x + de, grid.y + dn, 0.0})); };
    // The grid length is fixed at 200 m, so only the ground length is measured: ends 200.08 m
    // apart give 0.9996.
    const double k2 = 200.0 / geodesic_inverse(ell, back(0.0, -100.0), back(0.0, 100.0)).first;
    if (north_only || std::fabs(p.y) >= pole_limit)
        return {k2, k2};
    return {200.0 / geodesic_inverse(ell, back(-100.0, 0.0), back(100.0, 0.0)).first, k2};
}

} // namespace Kve::geo2
