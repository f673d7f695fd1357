/*
 * Converts longitude and latitude to an equidistant grid and back, on the ellipsoid, on an
 * auxiliary sphere or as a plain pass-through. Constructors store the parameters, mark which were
 * given, and then derive the constants that apply and reverse_point share. The ellipsoidal class
 * keeps the radius of its true-scale parallel; the spherical class puts the parallel factor into
 * the axis scales, so to_grid and from_grid must be used with it. create_inverse copies the
 * parameters into the class of the opposite direction.
 */
#include "geodesy/projections/equidistant_cylindrical.h"

#include "geodesy/operations/operation_errors.h"
#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/meridian_arc.h"

#include <cmath>
#include <vector>

namespace Kve::geo2
{

namespace
{
/// The meridian arc and its footpoint: the e^2 series to sin 10 phi (the
/// series to sin 6 phi leaves 2 mm in the footpoint).
constexpr int arc_order = 10;
// Constructors here set A or B. Both use phi1 itself as the parallel of true scale, so the
// formulas test only for C.
constexpr std::int32_t variant_a = 1;
constexpr std::int32_t variant_b = 2;
constexpr std::int32_t variant_c = 3;
} // namespace

// --- ellipsoidal ---------------------------------------------------------------

equidistant_cylindrical::equidistant_cylindrical() { recompute_derived_constants(); }

equidistant_cylindrical::equidistant_cylindrical(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                                 std::pair<double, double> false_origin, double scale_factor)
    : map_projection(ellipsoid, origin, false_origin, scale_factor)
{
    // phi0 is copied into the standard parallel, which was not given: the
    // parameter bits are set afterwards.
    set_standard_parallel_1(origin.second, false);
    set_origin_parameter_bits(scale_factor);
    // While the base constructor runs, this class's override cannot be reached, so the constants
    // are derived here, after the last parameter is set.
    recompute_derived_constants();
}

equidistant_cylindrical::equidistant_cylindrical(standard_parallel_tag, const datum_ellipsoid& ellipsoid,
                                                 double central_meridian, double standard_parallel,
                                                 std::pair<double, double> false_origin)
    : map_projection(ellipsoid, {central_meridian, 0.0}, false_origin, 1.0)
{
    // The latitude of origin and the scale factor are fixed at 0 and 1 by this form and are
    // therefore not marked as given.
    set_parameter_bits({projection_longitude_of_origin, projection_false_easting, projection_false_northing,
                        projection_standard_parallel_1});
    set_standard_parallel_1(standard_parallel, false);
    recompute_derived_constants();
}

transform* equidistant_cylindrical::create_inverse() const
{
    return new reverse_equidistant_cylindrical(*this);
}

// The scale factor is absent because the parallel radius does not depend on it.
bool equidistant_cylindrical::affects_derived_constants(std::int32_t id) const
{
    return id == projection_ellipsoid || id == projection_latitude_of_origin ||
           id == projection_standard_parallel_1;
}

void equidistant_cylindrical::recompute_derived_constants()
{
    const double phi0 = get_origin().second;
    // A nonzero phi0 wins over phi1. The standard parallel constructor leaves phi0 at 0, so its
    // phi1 is used; with phi0 = 0.5 a later change of phi1 leaves the radius as it was.
    const double true_scale = phi0 != 0.0 ? phi0 : get_standard_parallel_1();
    m_parallel_radius = get_ellipsoid().parallel_radius_at(true_scale);
}

vertex3d equidistant_cylindrical::apply(const vertex3d& p) const
{
    // The difference is normalized so that a point across the 180 degree meridian stays near: -179
    // degrees against a central meridian of 179 is 2 degrees, not -358.
    const double dlambda = normalize_longitude_strict(p.x - get_origin().first);
    // The northing is the arc from the equator; phi0 sets the true scale but does not shift the
    // northing.
    const vertex3d natural{m_parallel_radius * dlambda, meridian_arc(get_ellipsoid(), p.y, arc_order), p.z};
    return to_grid(natural.x, natural.y, natural.z);
}

vertex3d equidistant_cylindrical::reverse_point(const vertex3d& p) const
{
    // A latitude of true scale at a pole leaves no parallel to measure on
    // (cos(pi/2) rounds to some 1e-10 m).
    if (std::fabs(m_parallel_radius) < 1e-6)
        throw undefined_result({p.x, p.y, p.z}, result_not_defined_text);
    // The grid parameters are removed first, because the radius and the arc apply to natural
    // coordinates. The height is taken from p directly.
    const vertex3d q = from_grid(p);
    return {normalize_longitude(get_origin().first + q.x / m_parallel_radius),
            footpoint_latitude(get_ellipsoid(), q.y, arc_order), p.z};
}

// --- spherical -----------------------------------------------------------------

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical() { recompute_derived_constants(); }

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_ellipsoid& ellipsoid,
                                                                     std::pair<double, double> origin,
                                                                     std::pair<double, double> false_origin,
                                                                     double scale_factor)
    : map_projection(ellipsoid, origin, false_origin, scale_factor)
{
    set_variant(variant_a, false);
    set_standard_parallel_1(origin.second, false);
    // The marks must be in place before the constants are derived: store_derived_radius preserves
    // the marks it finds and takes back only that of the radius.
    mark_given_parameters(scale_factor, false);
    recompute_derived_constants();
}

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_sphere& sphere,
                                                                     std::pair<double, double> origin,
                                                                     std::pair<double, double> false_origin,
                                                                     double scale_factor)
    : map_projection(sphere, origin, false_origin, scale_factor)
{
    set_variant(variant_a, false);
    set_standard_parallel_1(origin.second, false);
    mark_given_parameters(scale_factor, false);
    recompute_derived_constants();
}

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_ellipsoid& ellipsoid,
                                                                     std::pair<double, double> origin,
                                                                     double standard_parallel,
                                                                     std::pair<double, double> false_origin,
                                                                     double scale_factor)
    : map_projection(ellipsoid, origin, false_origin, scale_factor)
{
    // Here phi1 is separate from phi0: phi1 sets the parallel factor, while phi0 remains the zero
    // of the natural northing.
    set_variant(variant_b, false);
    set_standard_parallel_1(standard_parallel, false);
    mark_given_parameters(scale_factor, true);
    recompute_derived_constants();
}

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_sphere& sphere,
                                                                     std::pair<double, double> origin,
                                                                     double standard_parallel,
                                                                     std::pair<double, double> false_origin,
                                                                     double scale_factor)
    : map_projection(sphere, origin, false_origin, scale_factor)
{
    set_variant(variant_b, false);
    set_standard_parallel_1(standard_parallel, false);
    mark_given_parameters(scale_factor, true);
    recompute_derived_constants();
}

void equidistant_cylindrical_spherical::mark_given_parameters(double scale_factor, bool with_standard_parallel)
{
    constexpr std::int32_t fe = projection_false_easting;
    constexpr std::int32_t fn = projection_false_northing;
    constexpr std::int32_t lat0 = projection_latitude_of_origin;
    constexpr std::int32_t lon0 = projection_longitude_of_origin;
    // A scale factor of exactly 1 counts as not given, even when the caller passed it.
    const bool with_scale = scale_factor != 1.0;
    // A braced list has a fixed length, so each combination of the two optional parameters is
    // written out.
    if (with_scale && with_standard_parallel)
        set_parameter_bits({lat0, lon0, fe, fn, projection_scale_factor, projection_standard_parallel_1});
    else if (with_scale)
        set_parameter_bits({lat0, lon0, fe, fn, projection_scale_factor});
    else if (with_standard_parallel)
        set_parameter_bits({lat0, lon0, fe, fn, projection_standard_parallel_1});
    else
        set_parameter_bits({lat0, lon0, fe, fn});
}

transform* equidistant_cylindrical_spherical::create_inverse() const
{
    return new reverse_equidistant_cylindrical_spherical(*this);
}

bool equidistant_cylindrical_spherical::affects_derived_constants(std::int32_t id) const
{
    return id == projection_ellipsoid || id == projection_scale_factor || id == projection_standard_parallel_1 ||
           id == projection_radius_of_auxiliary_sphere || id == projection_variant;
}

double equidistant_cylindrical_spherical::parallel_of_true_scale() const
{
    const double phi1 = get_standard_parallel_1();
    // With phi0 = 10 and phi1 = 40 degrees, variant C takes the cosine of 30 degrees and the
    // others that of 40.
    return get_variant() == variant_c ? phi1 - get_origin().second : phi1;
}

// Derives the sphere's radius if no positive one is stored, then the axis scales.
void equidistant_cylindrical_spherical::recompute_derived_constants()
{
    // Once derived, R stays: later changes of the ellipsoid or the standard
    // parallel renew only the axis factors.
    if (!(get_radius_of_auxiliary_sphere() > 0.0))
        store_derived_radius(get_ellipsoid().gaussian_radius_at(get_standard_parallel_1()));
    const double k0 = get_scale_factor();
    // The cosine goes into the x scale alone, which leaves the natural coordinates as plain r
    // times angle; the y scale is k0.
    set_axis_scales(k0 * std::cos(parallel_of_true_scale()), k0, 1.0);
}

void equidistant_cylindrical_spherical::store_derived_radius(double radius)
{
    // Read before the setter runs, since the setter marks the radius. A radius that was given but
    // is not positive is replaced and keeps its mark.
    const bool given = bit(projection_radius_of_auxiliary_sphere);
    set_radius_of_auxiliary_sphere(radius, false);
    if (given)
        return;
    // A derived radius is not a given parameter: its bit is taken back.
    std::vector<std::int32_t> marked;
    // Marks are cleared all at once, so the others are collected first and set again afterwards.
    // If the origin and false origin were marked, those four return and the radius stays unmarked.
    for (std::int32_t id = 0; id < projection_parameter_count; ++id)
        if (id != projection_radius_of_auxiliary_sphere && bit(id))
            marked.push_back(id);
    clear_bits();
    for (const std::int32_t id : marked)
        mark({id}, false);
}

vertex3d equidistant_cylindrical_spherical::apply(const vertex3d& p) const
{
    const double r = get_radius_of_auxiliary_sphere();
    const double dlambda = normalize_longitude_strict(p.x - get_origin().first);
    // The northing is 0 at phi0. The easting still lacks the parallel factor, which to_grid brings
    // in through the x axis scale.
    const vertex3d natural{r * dlambda, r * (p.y - get_origin().second), p.z};
    return to_grid(natural.x, natural.y, natural.z);
}

vertex3d equidistant_cylindrical_spherical::reverse_point(const vertex3d& p) const
{
    const double r = get_radius_of_auxiliary_sphere();
    // from_grid takes the axis scales out again, so dividing by r alone gives back both angles.
    const vertex3d q = from_grid(p);
    return {normalize_longitude(get_origin().first + q.x / r), get_origin().second + q.y / r, p.z};
}

vertex equidistant_cylindrical_spherical::scale_factors(const vertex& p) const
{
    // The cosine below approaches 0 at a pole and the parallel scale grows without bound; a zero
    // pair is returned instead.
    if (std::fabs(p.y) >= pole_limit)
        return {0.0, 0.0};
    const auto& k = get_axis_scales();
    const double reference = get_variant() == variant_c ? p.y - get_origin().second : p.y;
    // k[0] already holds k0 times the cosine at true scale. With k0 = 1 and phi1 = 60 degrees in
    // variant B, the scale along the parallel is 0.5 at the equator and 1 at 60 degrees.
    return {k[0] / std::cos(reference), k[1]};
}

// --- plate carree --------------------------------------------------------------

plate_carree::plate_carree() = default;

plate_carree::plate_carree(const datum_ellipsoid& ellipsoid) : map_projection(ellipsoid, {0.0, 0.0}, {0.0, 0.0}, 1.0)
{
    // No parameter counts as given, since none influences the result.
    set_parameter_bits({});
}

plate_carree::plate_carree(const datum_sphere& sphere) : map_projection(sphere, {0.0, 0.0}, {0.0, 0.0}, 1.0)
{
    set_parameter_bits({});
}

// The reverse class inherits the same pass-through apply; the exchanged point kinds, the method
// code and the tag tell the directions apart.
transform* plate_carree::create_inverse() const { return new reverse_plate_carree(*this); }

} // namespace Kve::geo2
