#include "geodesy/projections/hyperbolic_cassini_soldner.h"

#include <cmath>

namespace Kve::geo2
{

namespace
{
/// X^3 / (6 rho nu) at the latitude phi.
double hyperbolic_term(const ellipsoid& ell, double phi, double x)
{
    const double sin_phi = std::sin(phi);
    return x * x * x / (6.0 * ell.meridian_radius(sin_phi) * ell.prime_vertical_radius(sin_phi));
}

/// The term is some 1e-4 of the northing over a grid of 100 km: the
/// iteration gains four digits a step and meets to a micrometre in three.
constexpr int most_steps = 20;
constexpr double settled = 1e-7;
} // namespace

transform* hyperbolic_cassini_soldner::create_inverse() const
{
    return new reverse_hyperbolic_cassini_soldner(*this);
}

vertex3d hyperbolic_cassini_soldner::apply(const vertex3d& p) const
{
    const vertex plane = natural_plane(p);
    // A point folded from the far side keeps sin(phi), all the term needs.
    return plane_to_grid(plane.x, plane.y - hyperbolic_term(get_ellipsoid(), p.y, plane.y), p.z);
}

vertex3d hyperbolic_cassini_soldner::reverse_point(const vertex3d& p) const
{
    const vertex3d q = grid_to_plane(p);
    double y = q.y;
    vertex3d g = from_natural_plane(q.x, y, q.z);
    for (int step = 0; step < most_steps; ++step)
    {
        const double next = q.y + hyperbolic_term(get_ellipsoid(), g.y, y);
        const bool done = std::fabs(next - y) < settled;
        y = next;
        g = from_natural_plane(q.x, y, q.z);
        if (done)
            break;
    }
    return g;
}

} // namespace Kve::geo2
