/*
 * Supplies what the projection methods share: the scaling and false origin steps next to the grid,
 * and the distortion queries. Those queries need a forward transform even when the object itself
 * is a reverse one, so they classify it by its point kinds and let directed() provide the right
 * object. Concrete methods contribute the formulas, the inverse and the derived constants.
 */
#include "geodesy/projections/map_projection.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/projection_factors.h"

#include <cmath>

namespace Kve::geo2
{

// The derived constants are not computed here: the function is pure virtual and cannot be
// dispatched to the concrete class during base construction, so that class's constructor has to do
// it.
map_projection::map_projection(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                               std::pair<double, double> false_origin, double k0)
    : projection_item(ellipsoid, origin, false_origin.first, false_origin.second, k0)
{
}

map_projection::map_projection(const datum_sphere& sphere, std::pair<double, double> origin,
                               std::pair<double, double> false_origin, double k0)
    : projection_item(sphere, origin, false_origin.first, false_origin.second, k0)
{
}

void map_projection::notify_parameter_changed(std::int32_t id)
{
    if (id >= 0 && id < projection_parameter_count)
        recompute_derived_constants();
}

void map_projection::set_parameter_bits(std::initializer_list<std::int32_t> ids)
{
    clear_bits();
    mark(ids, false);
}

void map_projection::set_origin_parameter_bits(double scale_factor, bool standard_parallels)
{
    // The basic set goes first because set_parameter_bits clears earlier marks; the optional ids
    // are then added to it. A scale factor of 0.9996 without standard parallels ends with five ids
    // marked.
    set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
                        projection_false_northing});
    if (scale_factor != 1.0)
        mark({projection_scale_factor}, false);
    if (standard_parallels)
        mark({projection_standard_parallel_1, projection_standard_parallel_2}, false);
}

vertex3d map_projection::apply_axis_factors(double x, double y, double z, bool reverse) const
{
    const axis_scales& k = reverse ? get_reciprocal_axis_scales() : get_axis_scales();
    return {x * k[0], y * k[1], z * k[2]};
}

vertex3d map_projection::apply_false_origin(double x, double y, double z, bool reverse) const
{
    const auto [fe, fn] = get_false_origin();
    return reverse ? vertex3d{x - fe, y - fn, z} : vertex3d{x + fe, y + fn, z};
}

vertex map_projection::apply_axis_factors_2d(double x, double y, bool reverse) const
{
    const vertex3d p = apply_axis_factors(x, y, 0.0, reverse);
    return {p.x, p.y};
}

vertex map_projection::apply_false_origin_2d(double x, double y, bool reverse) const
{
    const vertex3d p = apply_false_origin(x, y, 0.0, reverse);
    return {p.x, p.y};
}

vertex3d map_projection::to_grid(double x, double y, double z) const
{
    // Scaling first keeps the false origin unscaled: x = 1000 with k0 = 0.9996 and a false easting
    // of 500000 gives 500999.6, whereas the other order would give 500799.6.
    const vertex3d scaled = apply_axis_factors(x, y, z, false);
    return apply_false_origin(scaled.x, scaled.y, scaled.z, false);
}

vertex3d map_projection::from_grid(const vertex3d& p) const
{
    const vertex3d shifted = apply_false_origin(p.x, p.y, p.z, true);
    return apply_axis_factors(shifted.x, shifted.y, shifted.z, true);
}

map_projection::direction map_projection::kinds_direction() const
{
    if (input_kind() == kind_geographic_radians && output_kind() == kind_projected)
        return direction::forward;
    if (input_kind() == kind_projected && output_kind() == kind_geographic_radians)
        return direction::reverse;
    // With other point kinds the callers fall back to neutral values, 0 for angles and 1 for
    // scales.
    return direction::neither;
}

// Callers rule out direction::neither first, since the else branch takes the object to be a
// reverse one. Without need_reverse a forward object leaves pair.reverse null. The raw pointers
// stay valid when the pair is returned, because moving the owner does not move the transform it
// owns.
map_projection::directed_pair map_projection::directed(bool need_reverse) const
{
    directed_pair pair;
    if (kinds_direction() == direction::forward)
    {
        pair.forward = this;
        if (need_reverse)
        {
            pair.owned.reset(create_inverse());
            pair.reverse = pair.owned.get();
        }
    }
    else
    {
        pair.owned.reset(create_inverse());
        pair.forward = pair.owned.get();
        pair.reverse = this;
    }
    return pair;
}

double map_projection::convergence(const vertex& p) const
{
    if (kinds_direction() == direction::neither)
        return 0.0;
    // The temporary pair lives until the end of this full expression, so a created forward object
    // outlasts the call; a reference kept beyond it would dangle.
    return grid_convergence(*directed(false).forward, p);
}

double map_projection::azimuth_correction(const vertex& p1, const vertex& p2) const
{
    if (kinds_direction() == direction::neither)
        return 0.0;
    return line_convergence(*directed(false).forward, p1, p2, get_ellipsoid());
}

double map_projection::line_scale_factor(const vertex& p1, const vertex& p2) const
{
    if (kinds_direction() == direction::neither)
        return 1.0;
    // The qualification is needed because the member of the same name hides the free function.
    return Kve::geo2::line_scale_factor(*directed(false).forward, p1, p2, get_ellipsoid());
}

vertex map_projection::scale_factors(const vertex& p) const
{
    if (kinds_direction() == direction::neither)
        return {1.0, 1.0};
    // A conformal projection has one scale in every direction at a point, so the forward object
    // suffices; otherwise both directions are handed over.
    if (is_conformal())
        return point_scale_factors(*directed(false).forward, p, get_ellipsoid(), true);
    const directed_pair pair = directed(true);
    return grid_scale_factors(*pair.forward, *pair.reverse, p, get_ellipsoid(), false);
}

double longitude_from_origin(double lambda, double lambda0) { return normalize_longitude_strict(lambda - lambda0); }

} // namespace Kve::geo2
