/*
 * Carries covariances between axis systems. The full matrices go through the product R C R^T, the
 * axis exchange only reorders elements, and variances_enu works on the diagonal alone with squared
 * sines and cosines. The functions keep no state.
 */
#include "geodesy/projections/covariance.h"

#include <cmath>

namespace Kve::geo2
{
namespace
{

affine_matrix Transposed(const affine_matrix& m)
{
    affine_matrix t{};
    // Element (r, c) is stored at 4 c + r, so exchanging the two index roles transposes.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[4 * c + r] = m[4 * r + c];
    return t;
}

affine_matrix Similar(const affine_matrix& r, const affine_matrix& c) { return multiply(r, multiply(c, Transposed(r))); }

std::array<vertex3d, 3> Columns(const affine_matrix& m)
{
    return {vertex3d{m[0], m[1], m[2]}, vertex3d{m[4], m[5], m[6]}, vertex3d{m[8], m[9], m[10]}};
}

} // namespace

affine_matrix rotate_covariance_enu(const affine_matrix& c, double lambda, double phi)
{
    return Similar(enu_matrix(lambda, phi), c);
}

affine_matrix rotate_covariance_z(const affine_matrix& c, double theta) { return Similar(rotation_z(-theta), c); }

affine_matrix swap_axes_covariance(const affine_matrix& c)
{
    // A position below the diagonal is read from its mirror above it, so the result is symmetric
    // even if the lower triangle of c was never filled. Element (0, 2) of the result is c(1, 2),
    // and (1, 0) is c(0, 1).
    auto upper = [&](int r, int col) { return r <= col ? c[4 * col + r] : c[4 * r + col]; };
    const int to[4] = {1, 0, 2, 3};
    affine_matrix s{};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            s[4 * col + r] = upper(to[r], to[col]);
    return s;
}

vertex3d variances_enu(double lambda, double phi, const vertex3d& v)
{
    // Each output weights the inputs by the squares of one row of the rotation. At lambda = phi =
    // 0 the result is (v.y, v.z, v.x).
    const double sl2 = std::sin(lambda) * std::sin(lambda), cl2 = std::cos(lambda) * std::cos(lambda);
    const double sp2 = std::sin(phi) * std::sin(phi), cp2 = std::cos(phi) * std::cos(phi);
    return {v.x * sl2 + v.y * cl2, v.x * cl2 * sp2 + v.y * sl2 * sp2 + v.z * cp2,
            v.x * cl2 * cp2 + v.y * sl2 * cp2 + v.z * sp2};
}

std::array<vertex3d, 3> enu_rows(double lambda, double phi) { return Columns(enu_matrix(lambda, phi)); }
std::array<vertex3d, 3> z_rotation_rows(double theta) { return Columns(rotation_z(-theta)); }
vertex3d swap_xy(const vertex3d& p) { return {p.y, p.x, p.z}; }

} // namespace Kve::geo2
