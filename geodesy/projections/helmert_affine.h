#pragma once
// A Helmert-type affine whose reverse is the one EPSG defines for these
// methods and PROJ computes, X = p + Rᵀ (X' − p − t) / (1 + s) with R the
// rotation part of the forward matrix, rather than the exact inverse of
// the matrix: the small-angle rotation matrix is not orthogonal, and the
// two differ by the square of the rotations times the distance from p,
// decimetres for the rotations of some datums.

#include "geodesy/projections/affine.h"

namespace Kve::geo2
{

class helmert_affine : public affine
{
public:
    /// X' = p + t + M (X − p), M the rotation-and-scale part of matrix
    /// form `form` (helmert.h) of coordinate-frame rotations `rotation`
    /// (radians) and scale difference `scale`.
    helmert_affine(const vertex3d& origin, const vertex3d& translation, const vertex3d& rotation, double scale,
                   int form);

    helmert_affine* clone() const override { return new helmert_affine(*this); }
    /// The reverse, whose own reverse is this transform again. Throws
    /// geo_error, as the plain affine does, when the scale is -1 (no reverse).
    affine* create_inverse() const override;

private:
    helmert_affine(const affine_matrix& forward, const affine_matrix& reverse, bool reversible)
        : affine(forward), m_reverse(reverse), m_reversible(reversible)
    {
    }

    alignas(16) affine_matrix m_reverse;
    bool m_reversible = true;
};

} // namespace Kve::geo2
