#pragma once
// A 4 x 4 affine transformation of 3-D points as a transform (the matrix
// layout of affine_matrix.h).

#include "geodesy/projections/affine_matrix.h"
#include "geodesy/projections/transform.h"

namespace Kve::geo2
{

class affine : public transform
{
public:
    /// The identity.
    affine();
    explicit affine(const affine_matrix& matrix) : m_matrix(matrix) {}
    /// Seven-parameter similarity (Helmert constructor): translations in
    /// metres, coordinate-frame rotations in radians, scale difference ds.
    /// `kind` is the matrix form of helmert.h: 0 (and any other code)
    ///   p' = T + (1 + ds) Rz(-rz) Ry(-ry) Rx(-rx) p
    /// with the right-handed rotation matrices Rx, Ry, Rz and exact sines
    /// and cosines; 1 the small-angle rotation matrix times 1 + ds; 2 the
    /// small-angle rotation matrix with 1 + ds on its diagonal.
    affine(double tx, double ty, double tz, double rx, double ry, double rz, double scaleDifference, int kind);

    vertex3d apply(const vertex3d& p) const override { return apply_matrix(m_matrix, p); }
    affine* clone() const override { return new affine(*this); }
    /// Throws geo_error when the matrix is singular.
    affine* create_inverse() const override { return new affine(inverse(m_matrix)); }
    std::int32_t method_code() const override { return 9624; }
    std::string name() const override { return "Affine Parametric"; }
    std::uint32_t tag() const override { return make_tag("affp"); }

    const affine_matrix& matrix() const { return m_matrix; }

private:
    alignas(16) affine_matrix m_matrix;
};

} // namespace Kve::geo2
