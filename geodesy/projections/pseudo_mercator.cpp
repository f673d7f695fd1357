/*
 * Projects longitude and latitude with spherical Mercator formulas and gives the distortion that
 * follows from using them on an ellipsoid. The constructors pass through one set-up step that
 * stores the parameters and then derives the sphere radius, which both directions divide or
 * multiply by. The distortion methods compare that radius with the ellipsoid's two radii of
 * curvature at the latitude, so they differ by direction.
 */
#include "geodesy/projections/pseudo_mercator.h"

#include "geodesy/projections/angle_normalization.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{

pseudo_mercator::pseudo_mercator() { pseudo_mercator::recompute_derived_constants(); }

pseudo_mercator::pseudo_mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                 std::pair<double, double> false_origin, double k0)
    : map_projection(ellipsoid, origin, false_origin, k0)
{
    set_up(1, origin.second, k0);
}

pseudo_mercator::pseudo_mercator(const datum_sphere& sphere, std::pair<double, double> origin,
                                 std::pair<double, double> false_origin, double k0)
    : map_projection(sphere, origin, false_origin, k0)
{
    set_up(1, origin.second, k0);
}

pseudo_mercator::pseudo_mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin, double phi1,
                                 std::pair<double, double> false_origin, double k0)
    : map_projection(ellipsoid, origin, false_origin, k0)
{
    set_up(2, phi1, k0);
}

pseudo_mercator::pseudo_mercator(const datum_sphere& sphere, std::pair<double, double> origin, double phi1,
                                 std::pair<double, double> false_origin, double k0)
    : map_projection(sphere, origin, false_origin, k0)
{
    set_up(2, phi1, k0);
}

// Shared by the constructors with parameters; variant 1 passes the latitude of origin as phi1,
// variant 2 its own value. The scale factor is listed as a parameter only when it differs from 1.
// The class-qualified call at the end names the version that runs during construction, also when a
// reverse object is being built.
void pseudo_mercator::set_up(std::int32_t variant, double phi1, double k0)
{
    if (k0 != 1.0)
        set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
                            projection_false_northing, projection_scale_factor});
    else
        set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
                            projection_false_northing});
    set_variant(variant, false);
    set_standard_parallel_1(phi1, false);
    pseudo_mercator::recompute_derived_constants();
}

void pseudo_mercator::recompute_derived_constants()
{
    // The radius follows the ellipsoid, so it has to be set again when the ellipsoid changes; with
    // a zero radius the reverse would divide by zero.
    set_radius_of_auxiliary_sphere(get_ellipsoid().semi_major_axis(), false);
}

vertex3d pseudo_mercator::apply(const vertex3d& p) const
{
    const double dlambda = normalize_longitude_strict(p.x - get_origin().first);
    // With phi0 = 0 and latitude 45 degrees this is ln tan 67.5 degrees = 0.88137, which a radius
    // of 6378137 m turns into about 5621521 m.
    const double psi = std::log(std::tan(std::numbers::pi / 4.0 + (p.y - get_origin().second) / 2.0));
    return to_grid(radius() * dlambda, radius() * psi, p.z);
}

vertex3d pseudo_mercator::reverse_apply(const vertex3d& p) const
{
    const vertex3d natural = from_grid(p);
    // Undoes the forward steps in opposite order. For natural.y / radius = 0.88137 the exponential
    // is 2.41421, its arc tangent 67.5 degrees, and 135 - 90 gives back 45 degrees.
    return {normalize_longitude(get_origin().first + natural.x / radius()),
            2.0 * std::atan(std::exp(natural.y / radius())) - half_pi + get_origin().second, natural.z};
}

transform* pseudo_mercator::create_inverse() const { return new reverse_pseudo_mercator(*this); }

vertex pseudo_mercator::scale_factors(const vertex& p) const
{
    if (std::fabs(p.y) >= pole_limit)
        return {0.0, 0.0};
    // The first value is along the parallel, the second along the meridian. On the equator of an
    // ellipsoid with e^2 = 0.00669438 they are 1 and about 1.00674 before the axis factors.
    const double c = std::cos(p.y);
    return {get_axis_scales()[0] * radius() / (get_ellipsoid().prime_vertical_radius_at(p.y) * c),
            get_axis_scales()[1] * radius() / (get_ellipsoid().meridian_radius_at(p.y) * c)};
}

double pseudo_mercator::scale_factor_at_azimuth(const vertex& p, double alpha) const
{
    if (std::fabs(p.y) >= pole_limit)
        return 0.0;
    const double n = get_ellipsoid().prime_vertical_radius_at(p.y);
    const double m = get_ellipsoid().meridian_radius_at(p.y);
    const double s = std::sin(alpha);
    // At alpha = 0 this reduces to radius / (m cos phi), at 90 degrees to radius / (n cos phi),
    // the two values of scale_factors without axis factors.
    return (n - (n - m) * s * s) * radius() / (std::cos(p.y) * n * m);
}

double pseudo_mercator::max_angular_distortion(const vertex& p) const
{
    if (std::fabs(p.y) >= pole_limit)
        return 0.0;
    const double n = get_ellipsoid().prime_vertical_radius_at(p.y);
    const double m = get_ellipsoid().meridian_radius_at(p.y);
    // From 2 asin(|h - k| / (h + k)); the radius and the cosine cancel, leaving n and m. Where n
    // equals m, as on a sphere, the result is 0.
    return 2.0 * std::asin(std::fabs(n - m) / (n + m));
}

} // namespace Kve::geo2
