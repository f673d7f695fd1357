#pragma once
// Rotations of 3-D covariance matrices (4 x 4 in the column storage of
// affine_matrix.h; only the upper-left 3 x 3 block changes).

#include "geodesy/projections/affine_matrix.h"

#include <array>

namespace Kve::geo2
{

/// R C R^T with R = enu_matrix(lambda, phi).
affine_matrix rotate_covariance_enu(const affine_matrix& c, double lambda, double phi);
/// R C R^T with R = Pz(-theta).
affine_matrix rotate_covariance_z(const affine_matrix& c, double theta);
/// Reads the upper triangle; axes 0 and 1 exchanged.
affine_matrix swap_axes_covariance(const affine_matrix& c);
/// (sE^2, sN^2, sU^2) from geocentric variances, correlations ignored.
vertex3d variances_enu(double lambda, double phi, const vertex3d& variances);
/// The columns of enu_matrix(lambda, phi).
std::array<vertex3d, 3> enu_rows(double lambda, double phi);
/// The columns of Pz(-theta).
std::array<vertex3d, 3> z_rotation_rows(double theta);
vertex3d swap_xy(const vertex3d& p);

} // namespace Kve::geo2
