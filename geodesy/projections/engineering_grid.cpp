/*
 * Builds the two directions of one site grid and converts between them. Both classes hold the same
 * local_grid_base definition and differ in whether apply goes to local or to global coordinates.
 * Each clone or inverse is a new object that the caller must own.
 */
#include "geodesy/projections/engineering_grid.h"

namespace Kve::geo2
{

engineering_grid::engineering_grid(const grid_point& local_first, const grid_point& local_second,
                                   const grid_point& global_first, const grid_point& global_second)
{
    set_two_points(local_first, local_second, global_first, global_second);
}

engineering_grid::engineering_grid(const grid_point& local_point, const grid_point& global_point,
                                   const grid_scales& local_factors, const grid_scales& global_factors,
                                   double local_azimuth, double global_azimuth)
{
    set_point_and_azimuths(local_point, global_point, local_factors, global_factors, local_azimuth, global_azimuth);
}

transform* engineering_grid::clone() const { return new engineering_grid(*this); }

// Going to the other class uses the constructor from local_grid_base, which recomputes the derived
// values; clone uses the plain copy constructor.
transform* engineering_grid::create_inverse() const { return new reverse_engineering_grid(*this); }

transform* reverse_engineering_grid::clone() const { return new reverse_engineering_grid(*this); }

transform* reverse_engineering_grid::create_inverse() const { return new engineering_grid(*this); }

} // namespace Kve::geo2
