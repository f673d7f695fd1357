/*
 * Builds local grid transforms from a global origin; the inverse shares the definition and applies
 * the opposite base mapping.
 */
#include "geodesy/projections/local_grid.h"

namespace Kve::geo2
{

local_grid::local_grid(const grid_point& global_origin, double scale, double rotation)
{
    set_origin_rotation_scale(global_origin, scale, rotation);
}

local_grid::local_grid(const grid_point& global_origin, const grid_scales& scales, double rotation)
{
    set_origin_and_azimuths(global_origin, scales, rotation);
}

transform* local_grid::create_inverse() const
{
    // The cast selects the constructor that takes a definition, which rebuilds the cached sine and
    // cosine.
    return new reverse_local_grid(static_cast<const local_grid_item&>(*this));
}

} // namespace Kve::geo2
