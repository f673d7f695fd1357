#include "geodesy/projections/affine.h"

#include <cmath>

namespace Kve::geo2
{
namespace
{

using Matrix3 = std::array<std::array<double, 3>, 3>; // [row][column]

Matrix3 Multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

// Right-handed rotations of a column vector by `a` about each axis.
Matrix3 RotationX(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
Matrix3 RotationY(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
Matrix3 RotationZ(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

} // namespace

affine::affine() : m_matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

affine::affine(double tx, double ty, double tz, double rx, double ry, double rz, double scaleDifference,
               int /*kind*/)
    : affine()
{
    const Matrix3 r = Multiply(Multiply(RotationZ(-rz), RotationY(-ry)), RotationX(-rx));
    const double scale = 1.0 + scaleDifference;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m_matrix[column * 4 + row] = scale * r[row][column];
    m_matrix[12] = tx;
    m_matrix[13] = ty;
    m_matrix[14] = tz;
}

vertex3d affine::apply(const vertex3d& p) const
{
    const auto& m = m_matrix;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

} // namespace Kve::geo2
