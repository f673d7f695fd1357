#pragma once
// A 4 x 4 affine transformation of 3-D points, stored column-major (16
// doubles, translation in elements 12 to 14): x' = m[0] x + m[4] y + m[8] z
// + m[12], and so on. So far only what the Norway offshore parameter sets
// need: the Helmert constructor and the application to a point.

#include <array>

namespace Kve::geo2
{

struct vertex3d
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class affine
{
public:
    /// The identity.
    affine();
    /// Seven-parameter similarity (Helmert constructor): translations in
    /// metres, rotations in radians with exact sines and cosines, scale
    /// 1 + `scaleDifference`. Kind 0, in column form:
    ///   p' = T + (1 + ds) Rz(-rz) Ry(-ry) Rx(-rx) p
    /// with the right-handed rotation matrices Rx, Ry, Rz (the row-vector
    /// product R S T of R = Rx(rx) Ry(ry) Rz(rz)). Kinds 1 and 2 are other
    /// compositions that nothing here uses; they build kind 0 until the
    /// coordinate operations bring theirs.
    affine(double tx, double ty, double tz, double rx, double ry, double rz, double scaleDifference, int kind);

    vertex3d apply(const vertex3d& p) const;
    const std::array<double, 16>& matrix() const { return m_matrix; }

private:
    std::array<double, 16> m_matrix;
};

} // namespace Kve::geo2
