/*
 * Builds 4 x 4 matrices from elementary rotations, scales and shifts, and applies, multiplies and
 * inverts them. The builders write a 3 x 3 block row by row through FromRows, which reorders it
 * into the column storage that the other functions index. Composite rotations nest multiply calls,
 * so the innermost factor acts on the point first. apply_matrix and inverse never read the bottom
 * row: they take it to be 0, 0, 0, 1, which multiply preserves.
 */
#include "geodesy/projections/affine_matrix.h"

#include "geodesy/operations/geo_error.h"

#include <cmath>

namespace Kve::geo2
{
namespace
{

// At(1, 2) is 9, the factor of z in the y result; At(0, 3) is 12, the x translation.
constexpr int At(int row, int column) { return 4 * column + row; }

/// A matrix from the rows of its 3 x 3 block, no translation.
affine_matrix FromRows(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                       double m21, double m22)
{
    return {m00, m10, m20, 0, m01, m11, m21, 0, m02, m12, m22, 0, 0, 0, 0, 1};
}

} // namespace

affine_matrix identity_matrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

affine_matrix multiply(const affine_matrix& a, const affine_matrix& b)
{
    // Must start at zero, because the loop adds the four products of each element in place.
    affine_matrix r{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (int k = 0; k < 4; ++k)
                r[At(row, column)] += a[At(row, k)] * b[At(k, column)];
    return r;
}

vertex3d apply_matrix(const affine_matrix& m, const vertex3d& p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

affine_matrix translation_matrix(double tx, double ty, double tz)
{
    affine_matrix m = identity_matrix();
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
    return m;
}

affine_matrix translation_matrix(const vertex3d& t) { return translation_matrix(t.x, t.y, t.z); }
affine_matrix scale_matrix(double s) { return scale_matrix(s, s, s); }
affine_matrix scale_matrix(double sx, double sy, double sz) { return FromRows(sx, 0, 0, 0, sy, 0, 0, 0, sz); }
affine_matrix scale_matrix(const vertex3d& s) { return scale_matrix(s.x, s.y, s.z); }

affine_matrix rotation_matrix_xyz(double rx, double ry, double rz)
{
    // The order matters since rotations about different axes do not commute; swapping the factors
    // changes the result by terms of the order of the angles' products.
    return multiply(rotation_z(rz), multiply(rotation_y(ry), rotation_x(rx)));
}

affine_matrix rotation_matrix_xyz(const std::array<double, 4>& r) { return rotation_matrix_xyz(r[0], r[1], r[3]); }

affine_matrix small_rotation_matrix(double rx, double ry, double rz) { return small_rotation_matrix(rx, ry, rz, 1.0); }
affine_matrix small_rotation_matrix(const vertex3d& r) { return small_rotation_matrix(r.x, r.y, r.z, 1.0); }

// First-order form of rotation_matrix_xyz when d is 1: sines become the angles, cosines 1, and
// products of angles are dropped. For angles near 1e-6 rad the dropped terms are near 1e-12. The
// off-diagonal terms are not multiplied by d.
affine_matrix small_rotation_matrix(double rx, double ry, double rz, double d)
{
    return FromRows(d, rz, -ry, -rz, d, rx, ry, -rx, d);
}

affine_matrix rotation_x(double t)
{
    const double c = std::cos(t), s = std::sin(t);
    return FromRows(1, 0, 0, 0, c, s, 0, -s, c);
}

affine_matrix rotation_y(double t)
{
    const double c = std::cos(t), s = std::sin(t);
    return FromRows(c, 0, -s, 0, 1, 0, s, 0, c);
}

// Turns the axes, not the point: with t a quarter turn, (1, 0, 0) becomes (0, -1, 0). rotation_x
// and rotation_y follow the same sense.
affine_matrix rotation_z(double t)
{
    const double c = std::cos(t), s = std::sin(t);
    return FromRows(c, s, 0, -s, c, 0, 0, 0, 1);
}

affine_matrix enu_matrix(double lambda, double phi)
{
    const double sl = std::sin(lambda), cl = std::cos(lambda), sp = std::sin(phi), cp = std::cos(phi);
    // The rows are the unit vectors east, north and up. At lambda = phi = 0 they are (0, 1, 0),
    // (0, 0, 1) and (1, 0, 0), so geocentric x becomes up.
    return FromRows(-sl, cl, 0, -sp * cl, -sp * sl, cp, cp * cl, cp * sl, sp);
}

affine_matrix euler_zxz_matrix(double theta1, double theta2, double theta3)
{
    return multiply(rotation_z(theta3), multiply(rotation_x(theta2), rotation_z(theta1)));
}

affine_matrix euler_matrix(double a, double b, double c)
{
    return multiply(rotation_x(a), multiply(rotation_y(b), rotation_z(c)));
}

affine_matrix euler_matrix_zxy(double a, double b, double c)
{
    return multiply(rotation_z(c), multiply(rotation_x(a), rotation_y(b)));
}

affine_matrix euler_matrix_tilt(double theta, double a, double b)
{
    return multiply(rotation_z(theta), multiply(rotation_x(-a), rotation_y(-b)));
}

affine_matrix inverse(const affine_matrix& m)
{
    auto e = [&](int r, int c) { return m[At(r, c)]; };
    // Cofactors of the 3 x 3 block; the determinant expands along the first column.
    const double c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    // In these names the digits are the row and column left out, so c10 is the signed minor
    // without row 1 and column 0.
    const double c10 = -(e(0, 1) * e(2, 2) - e(0, 2) * e(2, 1));
    const double c20 = e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1);
    const double det = e(0, 0) * c00 + e(1, 0) * c10 + e(2, 0) * c20;
    // Only an exact zero throws; a nearly singular block passes and gives very large elements.
    if (det == 0.0)
        throw geo_error("geo2::inverse matrix has zero determinant");
    const double c01 = -(e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0));
    const double c11 = e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0);
    const double c21 = -(e(0, 0) * e(1, 2) - e(0, 2) * e(1, 0));
    const double c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    const double c12 = -(e(0, 0) * e(2, 1) - e(0, 1) * e(2, 0));
    const double c22 = e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0);
    // The inverse is the transposed cofactor matrix over the determinant.
    affine_matrix r = FromRows(c00 / det, c10 / det, c20 / det, c01 / det, c11 / det, c21 / det, c02 / det,
                               c12 / det, c22 / det);
    // From p' = M p + t follows p = inverse(M) p' - inverse(M) t. At this point r has no
    // translation, so apply_matrix yields just inverse(M) t. A scale of 2 with a shift of 10
    // inverts to a scale of 0.5 with a shift of -5.
    const vertex3d t = apply_matrix(r, {m[12], m[13], m[14]});
    r[12] = -t.x;
    r[13] = -t.y;
    r[14] = -t.z;
    return r;
}

} // namespace Kve::geo2
