#pragma once
// Builders of the 4 x 4 affine matrices of Helmert-type and local
// transformations, and their inverse. Storage by columns: element 4 c + r
// is row r, column c; a point p maps to M p + t with M the upper-left 3 x 3
// block and t = (m[12], m[13], m[14]). The frame rotations are
//   Px(t) = [[1, 0, 0], [0, cos t, sin t], [0, -sin t, cos t]],
//   Py(t) = [[cos t, 0, -sin t], [0, 1, 0], [sin t, 0, cos t]],
//   Pz(t) = [[cos t, sin t, 0], [-sin t, cos t, 0], [0, 0, 1]].

#include "geodesy/projections/vertex.h"

#include <array>

namespace Kve::geo2
{

using affine_matrix = std::array<double, 16>;

affine_matrix identity_matrix();
/// a b: applies b first.
affine_matrix multiply(const affine_matrix& a, const affine_matrix& b);
vertex3d apply_matrix(const affine_matrix& m, const vertex3d& p);

affine_matrix translation_matrix(double tx, double ty, double tz);
affine_matrix translation_matrix(const vertex3d& t);
affine_matrix scale_matrix(double s);
affine_matrix scale_matrix(double sx, double sy, double sz);
affine_matrix scale_matrix(const vertex3d& s);
/// Pz(rz) Py(ry) Px(rx).
affine_matrix rotation_matrix_xyz(double rx, double ry, double rz);
/// rx, ry, rz from the first, second and fourth values.
affine_matrix rotation_matrix_xyz(const std::array<double, 4>& r);
/// [[1, rz, -ry], [-rz, 1, rx], [ry, -rx, 1]].
affine_matrix small_rotation_matrix(double rx, double ry, double rz);
affine_matrix small_rotation_matrix(const vertex3d& r);
/// As above with `diagonal` (1 + scale change) on the diagonal.
affine_matrix small_rotation_matrix(double rx, double ry, double rz, double diagonal);
affine_matrix rotation_x(double theta);
affine_matrix rotation_y(double theta);
affine_matrix rotation_z(double theta);
/// Geocentric vectors to east, north, up at (lambda, phi).
affine_matrix enu_matrix(double lambda, double phi);
/// Pz(t3) Px(t2) Pz(t1).
affine_matrix euler_zxz_matrix(double theta1, double theta2, double theta3);
/// Px(a) Py(b) Pz(c).
affine_matrix euler_matrix(double a, double b, double c);
/// Pz(c) Px(a) Py(b).
affine_matrix euler_matrix_zxy(double a, double b, double c);
/// Pz(theta) Px(-a) Py(-b).
affine_matrix euler_matrix_tilt(double theta, double a, double b);

/// Throws geo_error "geo2::inverse matrix has zero determinant" when the
/// 3 x 3 block is singular (a NaN determinant does not throw).
affine_matrix inverse(const affine_matrix& m);

} // namespace Kve::geo2
