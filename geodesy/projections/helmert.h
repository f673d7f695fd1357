#pragma once
// Builders of the Helmert-type affine transforms and the inversion of a
// Helmert parameter set. Every builder takes coordinate-frame rotations in
// radians and a unitless scale difference; the definitions negate
// position-vector rotations before they call them.
//
// Matrix forms (the rotation-and-scale part):
//   0  (1 + s) R3(rz) R2(ry) R1(rx), exact rotations
//   1  (1 + s) [[1, rz, -ry], [-rz, 1, rx], [ry, -rx, 1]]
//   2  [[1 + s, rz, -ry], [-rz, 1 + s, rx], [ry, -rx, 1 + s]]
// Any other form code builds form 0.

#include "geodesy/projections/affine.h"

namespace Kve::geo2
{

/// The rotation-and-scale part alone.
affine_matrix rotation_scale_matrix(const vertex3d& rotation, double scale, int form);
/// T(t) (rotation-and-scale part).
affine build_helmert(const vertex3d& translation, const vertex3d& rotation, double scale, int form);
/// T(p) T(t) (rotation-and-scale part) T(-p): X' = p + t + M (X - p).
affine build_helmert_at(const vertex3d& origin, const vertex3d& translation, const vertex3d& rotation,
                        double scale, int form);

/// Replaces the parameter set by that of the reverse transformation, in
/// place; `convention` 0 coordinate frame, 1 position vector. Forms 0 and 1
/// without evaluation point are inverted to second order in the rotations;
/// form 2 and any set with an evaluation point exactly. Afterwards p and t
/// components below 1e-6 and r and s below 1e-9 in magnitude become 0.
/// Returns the convention.
int invert_helmert(vertex3d& origin, vertex3d& translation, vertex3d& rotation, double& scale, int convention,
                   int form);
/// As invert_helmert on values held in units: p and t are multiplied by
/// the linear factor, r by the angular and s by the scale factor before,
/// and divided by them after.
int invert_helmert_units(vertex3d& origin, vertex3d& translation, vertex3d& rotation, double& scale,
                         double linear_factor, double angular_factor, double scale_factor, int convention,
                         int form);
/// The variant without evaluation point.
int invert_helmert_units(vertex3d& translation, vertex3d& rotation, double& scale, double linear_factor,
                         double angular_factor, double scale_factor, int convention, int form);

} // namespace Kve::geo2
