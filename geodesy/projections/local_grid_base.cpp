/*
 * Maps between projected and local coordinates and offers several ways to define that mapping.
 * Each set function stores its inputs in the inherited definition first and refreshes the derived
 * values once at the end, through update(0) or recompute(). The two mappings take rotation and
 * scales from the caches that recompute() fills, but read the common points from the definition.
 */
#include "geodesy/projections/local_grid_base.h"

#include <cmath>

namespace Kve::geo2
{
local_grid_base::local_grid_base(const local_grid_item& definition) : local_grid_item(definition) { recompute(); }

void local_grid_base::set_two_points(const grid_point& local_first, const grid_point& local_second,
                                     const grid_point& global_first, const grid_point& global_second)
{
    set_method(local_grid_two_points, false);
    set_local_point(local_first, false);
    set_local_point_to(local_second, false);
    set_global_point(global_first, false);
    set_global_point_to(global_second, false);
    update(0);
}

void local_grid_base::set_point_and_azimuths(const grid_point& local_point, const grid_point& global_point,
                                             const grid_scales& local_factors, const grid_scales& global_factors,
                                             double local_azimuth, double global_azimuth)
{
    set_method(local_grid_one_point, false);
    set_local_point(local_point, false);
    set_global_point(global_point, false);
    set_local_scales(local_factors, false); // near-0 factors become their defaults
    set_global_scales(global_factors, false);
    set_local_azimuth(local_azimuth, false);
    set_global_azimuth(global_azimuth, false);
    update(0);
}

// The local point is not a parameter here, so the height constant uses the one the definition
// already holds.
void local_grid_base::set_origin_and_azimuths(const grid_point& global_point, const grid_scales& scales,
                                              double global_azimuth)
{
    set_global_point(global_point, false);
    set_scale_factors(scales, false); // first triple and result; the second becomes 1
    set_global_azimuth(global_azimuth, false);
    const auto local = get_local_azimuths(), global = get_global_azimuths();
    // Global minus local azimuth for each axis: 0.30 and 0.10 rad give 0.20.
    set_rotations({global.first - local.first, global.second - local.second}, false);
    set_height_constant(global_point[2] - get_scale_factors()[2] * get_local_point()[2]);
    recompute();
}

void local_grid_base::set_origin_rotation_scale(const grid_point& global_point, double scale, double rotation)
{
    set_global_point(global_point, false);
    set_scale_factor(scale, false); // (k, k, 1), the second triple 1
    set_rotation(rotation, false);  // azimuth pairs and rotation pair
    set_height_constant(global_point[2] - get_scale_factors()[2] * get_local_point()[2]);
    recompute();
}

// Must follow a change of scale or rotation, since the mappings otherwise go on using the old
// cached values.
void local_grid_base::recompute()
{
    // The definition hands its scales out normalised (x near 0 as 1, y
    // near 0 as x, z near 0 as 1), so the stored triples stay as defined.
    m_scales = get_scale_factors();
    const double t = get_value(37);
    m_sin = std::sin(t);
    m_cos = std::cos(t);
}

vertex3d local_grid_base::to_local(const vertex3d& p) const
{
    const grid_point& local = get_local_point();
    const grid_point& global = get_global_point();
    const double dx = p.x - global[0], dy = p.y - global[1];
    // Rotation comes before scaling: t = pi/2, dx = 1, dy = 0 and sy = 2 give (xl, yl + 2), a
    // counterclockwise turn.
    return {(m_cos * dx - m_sin * dy) * m_scales[0] + local[0], (m_cos * dy + m_sin * dx) * m_scales[1] + local[1],
            (p.z - global[2]) * m_scales[2] + local[2]};
}

vertex3d local_grid_base::to_global(const vertex3d& p) const
{
    const grid_point& local = get_local_point();
    const grid_point& global = get_global_point();
    // Undoes to_local in reverse order: the offset (0, 2) from its example gives u = 0, v = 1, and
    // the transposed rotation restores dx = 1, dy = 0. The divisions rely on recompute() having
    // fetched scales normalised away from zero.
    const double u = (p.x - local[0]) / m_scales[0], v = (p.y - local[1]) / m_scales[1];
    return {m_cos * u + m_sin * v + global[0], m_cos * v - m_sin * u + global[1],
            (p.z - local[2]) / m_scales[2] + global[2]};
}

} // namespace Kve::geo2
