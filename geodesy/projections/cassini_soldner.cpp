/*
 * Converts between geographic points and a Cassini-Soldner grid. Forward goes through
 * natural_plane and then plane_to_grid; reverse undoes this with grid_to_plane and
 * from_natural_plane. Both directions share the constants set by recompute_derived_constants,
 * which must run again after the ellipsoid or the latitude of origin changes.
 */
#include "geodesy/projections/cassini_soldner.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/far_side_fold.h"
#include "geodesy/projections/meridian_arc.h"

#include <cmath>

namespace Kve::geo2
{

namespace
{
/// The meridian arc to e^10 and sin 10 phi. The guidance note's series
/// stops at e^6, some 5e-11 rad short of the footpoint series in n^5 that
/// inverts it: forward and reverse then miss each other by 0.35 mm. The
/// longer arc makes them meet to 1e-12 rad.
constexpr int arc_order = 10;
} // namespace

// The derived constants start at zero, and the reverse divides by one of them, so even a default
// object computes them.
cassini_soldner::cassini_soldner() { recompute_derived_constants(); }

cassini_soldner::cassini_soldner(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                 std::pair<double, double> false_origin, double scale_factor)
    : map_projection(ellipsoid, origin, false_origin, scale_factor)
{
    set_origin_parameter_bits(scale_factor);
    recompute_derived_constants();
}

// The copy carries the parameters and the derived constants over, so nothing is recomputed. The
// caller owns the result.
transform* cassini_soldner::create_inverse() const { return new reverse_cassini_soldner(*this); }

// Must name the parameters that recompute_derived_constants reads. The longitude of origin and the
// orientation are absent because conversions read them directly.
bool cassini_soldner::affects_derived_constants(std::int32_t id) const
{
    return id == projection_ellipsoid || id == projection_latitude_of_origin;
}

void cassini_soldner::recompute_derived_constants()
{
    const ellipsoid& ell = get_ellipsoid();
    m_meridian_arc_origin = meridian_arc(ell, get_origin().second, arc_order);
    // Every sine term of the arc vanishes at the pole: M(pi/2) = a A0 pi/2.
    m_rectifying_factor = meridian_arc(ell, half_pi, arc_order) / half_pi;
    const double f = ell.flattening();
    // The third flattening. For f = 1/298.257, n is about 0.001679 and the first coefficient about
    // 0.002519 rad; on a sphere all four are 0 and the footpoint latitude equals mu.
    const double n = f / (2.0 - f);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    m_footpoint_coefficients = {3.0 * n / 2.0 - 27.0 * n3 / 32.0 + 269.0 * n5 / 512.0,
                                21.0 * n2 / 16.0 - 55.0 * n4 / 32.0,
                                151.0 * n3 / 96.0 - 417.0 * n5 / 128.0, 1097.0 * n4 / 512.0};
}

vertex3d cassini_soldner::apply(const vertex3d& p) const
{
    const vertex plane = natural_plane(p);
    return plane_to_grid(plane.x, plane.y, p.z);
}

vertex cassini_soldner::natural_plane(const vertex3d& p) const
{
    // near.x is the longitude difference from the central meridian, near.y the latitude after any
    // folding.
    const vertex near = near_side(p, get_origin().first);
    const double phi = near.y;
    const ellipsoid& ell = get_ellipsoid();
    const double sin_phi = std::sin(phi);
    const double cos_phi = std::cos(phi);
    const double tan_phi = std::tan(phi);
    const double t = tan_phi * tan_phi;
    const double c = ell.second_eccentricity_squared() * cos_phi * cos_phi;
    // Carries the cos phi that outweighs the powers of tan phi near a pole. At latitude 60, one
    // degree off the meridian, A = 0.0087266: on WGS84 nu A is about 55800 m and the cubic term
    // takes off about 2.1 m.
    const double big_a = near.x * cos_phi;
    const double a2 = big_a * big_a;
    const double nu = ell.prime_vertical_radius(sin_phi);
    const double x = nu * (big_a - t * a2 * big_a / 6.0 - (8.0 - t + 8.0 * c) * t * a2 * a2 * big_a / 120.0);
    const double y = meridian_arc(ell, phi, arc_order) - m_meridian_arc_origin +
                     nu * tan_phi * (a2 / 2.0 + (5.0 - t + 6.0 * c) * a2 * a2 / 24.0);
    return {x, y};
}

vertex3d cassini_soldner::plane_to_grid(double x, double y, double z) const
{
    // The sign change comes after the false origin is added, so it covers that too; grid_to_plane
    // therefore negates before from_grid.
    vertex3d grid = to_grid(x, y, z);
    // Westing and southing axes count the method's easting and northing
    // the other way.
    if (get_orientation() == orientation_west_south)
        grid.x = -grid.x, grid.y = -grid.y;
    return grid;
}

vertex3d cassini_soldner::grid_to_plane(const vertex3d& p) const
{
    return from_grid(get_orientation() == orientation_west_south ? vertex3d{-p.x, -p.y, p.z} : p);
}

vertex3d cassini_soldner::reverse_point(const vertex3d& p) const
{
    const vertex3d q = grid_to_plane(p);
    return from_natural_plane(q.x, q.y, q.z);
}

vertex3d cassini_soldner::from_natural_plane(double x, double y, double z) const
{
    const ellipsoid& ell = get_ellipsoid();
    // M0 + y is the arc from the equator to the footpoint; dividing by a A0 gives the rectifying
    // latitude, which the sine series turns into phi1.
    const double mu = (m_meridian_arc_origin + y) / m_rectifying_factor;
    const auto& j = m_footpoint_coefficients;
    const double phi1 = mu + j[0] * std::sin(2.0 * mu) + j[1] * std::sin(4.0 * mu) +
                        j[2] * std::sin(6.0 * mu) + j[3] * std::sin(8.0 * mu);
    const double sin_phi1 = std::sin(phi1);
    const double tan_phi1 = std::tan(phi1);
    const double t1 = tan_phi1 * tan_phi1;
    const double nu1 = ell.prime_vertical_radius(sin_phi1);
    const double rho1 = ell.meridian_radius(sin_phi1);
    const double d = x / nu1;
    const double d2 = d * d;
    double phi = phi1 - (nu1 * tan_phi1 / rho1) * (d2 / 2.0 - (1.0 + 3.0 * t1) * d2 * d2 / 24.0);
    double dlambda = (d - t1 * d2 * d / 3.0 + (1.0 + 3.0 * t1) * t1 * d2 * d2 * d / 15.0) / std::cos(phi1);
    // A footpoint beyond a pole lies on the opposite meridian, where cos phi1 is negative;
    // longitude difference and latitude must be mirrored together.
    if (std::fabs(phi1) > half_pi)
    {
        dlambda = mirror_through_pole(dlambda);
        phi = mirror_through_pole(phi);
    }
    return {normalize_longitude(get_origin().first + dlambda), phi, z};
}

} // namespace Kve::geo2
