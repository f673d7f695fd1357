/*
 * Adds a west and south axis form to the transverse Mercator by changing signs around the
 * inherited formulas. The held false origin and the output signs must agree with the orientation,
 * so a change of orientation negates the former while apply tests the latter at each call. The
 * mirror side is set again after each recompute.
 */
#include "geodesy/projections/transverse_mercator_south.h"

namespace Kve::geo2
{

transverse_mercator_south::transverse_mercator_south() { set_south_north_flag(); }

transverse_mercator_south::transverse_mercator_south(const datum_ellipsoid& ellipsoid,
                                                     std::pair<double, double> origin, double false_easting,
                                                     double false_northing, double k0)
    : transverse_mercator(ellipsoid, origin, {false_easting, false_northing}, k0)
{
    set_orientation(orientation_east_north, false);
    set_south_north_flag();
}

transverse_mercator_south::transverse_mercator_south(const datum_ellipsoid& ellipsoid,
                                                     std::pair<double, double> origin,
                                                     std::pair<double, double> false_origin, double k0)
    : transverse_mercator(ellipsoid, origin, false_origin, k0)
{
    set_orientation(orientation_west_south, false);
    // A given false origin of (100, 200) is held as (-100, -200). With k0 x = 1000 the formula
    // yields 900, and apply turns it into -900, which is 100 - 1000.
    negate_false_origin();
    set_south_north_flag();
}

void transverse_mercator_south::negate_false_origin()
{
    const auto [fe, fn] = get_false_origin();
    set_false_origin({-fe, -fn}, false);
}

vertex3d transverse_mercator_south::apply(const vertex3d& p) const
{
    vertex3d grid = forward_formula(p);
    if (west_south())
    {
        grid.x = -grid.x;
        grid.y = -grid.y;
    }
    return grid;
}

// The copy takes the false origin as held, already negated or not, so nothing is negated again.
transform* transverse_mercator_south::create_inverse() const { return new reverse_transverse_mercator_south(*this); }

void transverse_mercator_south::notify_parameter_changed(std::int32_t id)
{
    if (id == projection_orientation)
        negate_false_origin();
    else if (id >= 0 && id < projection_parameter_count)
        transverse_mercator::recompute_derived_constants();
    set_south_north_flag();
}

// Unlike the hook for 27 this does not negate: an assigned definition
// already holds its false origin in the held form, and negating again would
// move the grid by twice the false origin.
void transverse_mercator_south::recompute_derived_constants()
{
    transverse_mercator::recompute_derived_constants();
    // Must follow the base recompute, which counts an origin latitude of 0 as north; here 0 counts
    // as south.
    set_south_north_flag();
}

vertex3d reverse_transverse_mercator_south::apply(const vertex3d& p) const
{
    // The signs are undone before the formula, since apply set them last.
    return reverse_formula(west_south() ? vertex3d{-p.x, -p.y, p.z} : p);
}

} // namespace Kve::geo2
