/*
 * Converts between geographic radians and Mercator grid metres for three variants that differ
 * mainly in where the scale comes from. The constructors store the parameters and finish with
 * recompute_derived_constants(), which leaves the effective scale in the axis factors and prepares
 * the northing offset and the latitude series. Both mapping directions depend on those results
 * being current. The mean-sphere helpers at the end stand apart from the class.
 */
#include "geodesy/projections/mercator.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/latitude_functions.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{
namespace
{

constexpr double mean_radius = 6371007.0;
// The spacing of doubles just above 1, so a k0 within one such step of 1 counts as unscaled.
constexpr double unit_scale_tolerance = 2.220446049250313e-16;

} // namespace

mercator::mercator() { mercator::recompute_derived_constants(); }

mercator::mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                   std::pair<double, double> false_origin, double k0)
    : map_projection(ellipsoid, origin, false_origin, k0)
{
    set_up(mercator_variant_a, 0.0,
           {projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
            projection_false_northing, projection_scale_factor});
}

mercator::mercator(const datum_ellipsoid& ellipsoid, double lambda0, double phi1,
                   std::pair<double, double> false_origin)
    : map_projection(ellipsoid, {lambda0, 0.0}, false_origin, 1.0)
{
    set_up(mercator_variant_b, phi1,
           {projection_longitude_of_origin, projection_false_easting, projection_false_northing,
            projection_standard_parallel_1});
}

mercator::mercator(const datum_ellipsoid& ellipsoid, double lambda0, double phi_f, double phi1,
                   std::pair<double, double> false_origin)
    : map_projection(ellipsoid, {lambda0, phi_f}, false_origin, 1.0)
{
    set_up(mercator_variant_c, phi1,
           {projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
            projection_false_northing, projection_standard_parallel_1});
}

mercator::mercator(const datum_ellipsoid& ellipsoid, double lambda0, double phi_f,
                   std::pair<double, double> false_origin, double k0)
    : map_projection(ellipsoid, {lambda0, phi_f}, false_origin, k0)
{
    // The parallel is passed as 0, which tells the recomputation to derive it from k0.
    set_up(mercator_variant_c, 0.0,
           {projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
            projection_false_northing, projection_standard_parallel_1});
}

void mercator::set_up(std::int32_t variant, double phi1, std::initializer_list<std::int32_t> bits)
{
    set_parameter_bits(bits);
    set_variant(variant, false);
    if (variant != mercator_variant_a)
        set_standard_parallel_1(phi1, false);
    // Comes last because it reads the variant and the standard parallel stored above.
    mercator::recompute_derived_constants();
}

bool mercator::affects_derived_constants(std::int32_t id) const
{
    // Longitude of origin and false origin are absent because both mapping directions read them
    // afresh on each call.
    return id == projection_ellipsoid || id == projection_latitude_of_origin || id == projection_scale_factor ||
           id == projection_standard_parallel_1 || id == projection_variant;
}

void mercator::recompute_derived_constants()
{
    const double e = get_ellipsoid().eccentricity();
    const double k0 = get_scale_factor();
    const bool scaled = std::fabs(k0 - 1.0) > unit_scale_tolerance;
    double scale = k0;
    if (get_variant() == mercator_variant_a)
    {
        const double phi0 = get_origin().second;
        // A k0 other than 1 takes precedence over the latitude of origin. With k0 = 1 and an
        // origin at 60 degrees on a sphere, the scale becomes cos 60 = 0.5.
        if (!(phi0 == 0.0 || scaled))
            scale = conformal_parallel_factor(phi0, e);
    }
    else
    {
        const double phi1 = get_standard_parallel_1();
        if (phi1 == 0.0 || scaled)
        {
            // On a sphere k0 = 0.5 yields a parallel of 60 degrees, or -60 when the latitude of
            // origin is negative. A parallel that is already nonzero is kept, and the scale
            // remains k0.
            if (phi1 == 0.0 && scaled)
                set_standard_parallel_1(parallel_of_scale(k0, e, get_origin().second), false);
        }
        else
            scale = conformal_parallel_factor(phi1, e);
    }
    // The scale factor parameter itself stays as given.
    set_axis_scales({scale, scale, 1.0});
    const double f = get_ellipsoid().flattening();
    // The series takes the third flattening: f = 1/298 gives 1/595, and a sphere gives 0.
    m_conformal = conformal_series(f / (2.0 - f));
    // Includes the scale chosen above because apply subtracts it after the axis factors. At the
    // latitude of origin the two northings cancel, leaving exactly the false northing up to
    // rounding; the other variants count northings from the equator.
    m_offset = get_variant() == mercator_variant_c
                   ? scale * get_ellipsoid().semi_major_axis() * isometric_latitude(get_origin().second, e)
                   : 0.0;
}

vertex3d mercator::apply(const vertex3d& p) const
{
    const double a = get_ellipsoid().semi_major_axis();
    // Wrapping keeps points across the antimeridian near the origin: longitude -170 with origin
    // 170 degrees gives 20, not -340.
    const double dlambda = normalize_longitude_strict(p.x - get_origin().first);
    vertex3d grid = to_grid(a * dlambda, a * isometric_latitude(p.y, get_ellipsoid().eccentricity()), p.z);
    grid.y -= m_offset;
    return grid;
}

vertex3d mercator::reverse_apply(const vertex3d& p) const
{
    const double a = get_ellipsoid().semi_major_axis();
    // The offset is restored before from_grid, since it was removed after to_grid; adding it later
    // would leave it unscaled.
    const vertex3d natural = from_grid({p.x, p.y + m_offset, p.z});
    // latitude_from_isometric without its iteration: the conformal latitude
    // of the isometric latitude psi is atan(sinh psi), and the latitude
    // follows from its series (the same value to rounding).
    const double chi = std::atan(std::sinh(natural.y / a));
    return {normalize_longitude(get_origin().first + natural.x / a), m_conformal.from_conformal(chi), natural.z};
}

// The copy takes the derived constants along, so nothing is recomputed.
transform* mercator::create_inverse() const { return new reverse_mercator(*this); }

std::int32_t mercator::method_code() const
{
    switch (get_variant())
    {
    case mercator_variant_b: return 9805;
    case mercator_variant_c: return 1044;
    // Also catches variant 0 of a default-constructed object, which thus reports the code of
    // variant A.
    default: return 9804;
    }
}

std::string mercator::method_name(bool long_form) const
{
    switch (get_variant())
    {
    case mercator_variant_b: return long_form ? "Mercator (Variant B)" : "Mercator 2SP";
    case mercator_variant_c: return "Mercator (Variant C)";
    default: return long_form ? "Mercator (Variant A)" : "Mercator 1SP";
    }
}

// The point is geographic in radians, for the reverse class too, which inherits this function.
vertex mercator::scale_factors(const vertex& p) const
{
    // The factor grows without bound towards a pole, so 0 is returned there instead.
    if (std::fabs(p.y) >= pole_limit)
        return {0.0, 0.0};
    const double s = std::sin(p.y);
    // This is the reciprocal of conformal_parallel_factor, so the scale is 1 on the standard
    // parallel: at 60 degrees on a sphere 0.5 * 2 = 1, while the equator has 0.5.
    const double factor = std::sqrt(1.0 - get_ellipsoid().eccentricity_squared() * s * s) / std::cos(p.y);
    return {get_axis_scales()[0] * factor, get_axis_scales()[1] * factor};
}

// A latitude of -pi/2 gives minus infinity, but +pi/2 gives about 37.3, as the double nearest pi/2
// lies just below it.
double spherical_isometric_latitude(double phi) { return std::log(std::tan(std::numbers::pi / 4.0 + phi / 2.0)); }
// If exp overflows to infinity, atan still returns pi/2 and the result is the north pole.
double spherical_latitude_from_isometric(double psi) { return 2.0 * std::atan(std::exp(psi)) - half_pi; }
double arc_length_on_mean_sphere(double angle) { return angle * mean_radius; }
// Parallels shrink with cos phi: 0.01 rad at 60 degrees is about 31855 m, half the equatorial
// length.
double parallel_arc_length_on_mean_sphere(double angle, double phi) { return std::cos(phi) * angle * mean_radius; }
double arc_angle_on_mean_sphere(double length) { return length / mean_radius; }

double parallel_arc_angle_on_mean_sphere(double length, double phi)
{
    // Guards the division by cos phi, which vanishes at the poles.
    if (std::fabs(phi) >= pole_limit)
        return 0.0;
    return length / mean_radius / std::cos(phi);
}

} // namespace Kve::geo2
