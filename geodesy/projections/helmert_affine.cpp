/*
 * Computes the forward and reverse matrices of a Helmert transform together at construction, so
 * that inverting it only hands over the stored pair in swapped order.
 */
#include "geodesy/projections/helmert_affine.h"

#include "geodesy/projections/helmert.h"

#include <cmath>

namespace Kve::geo2
{
namespace
{

/// p + Mᵀ (X' − p − t) / (1 + s)², which is p + Rᵀ (X' − p − t) / (1 + s).
affine_matrix ReverseOf(const affine_matrix& m, const vertex3d& p, const vertex3d& t, double s)
{
    const double k = 1.0 / ((1.0 + s) * (1.0 + s));
    affine_matrix r = identity_matrix();
    // The indices are swapped between m and r, which transposes the matrix.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r[4 * column + row] = m[4 * row + column] * k;
    // Needs the translation of r still at zero, so that p + t is only turned and scaled.
    const vertex3d shifted = apply_matrix(r, {p.x + t.x, p.y + t.y, p.z + t.z});
    r[12] = p.x - shifted.x;
    r[13] = p.y - shifted.y;
    r[14] = p.z - shifted.z;
    return r;
}

} // namespace

helmert_affine::helmert_affine(const vertex3d& origin, const vertex3d& translation, const vertex3d& rotation,
                               double scale, int form)
    : affine(build_helmert_at(origin, translation, rotation, scale, form).matrix()),
      m_reverse(ReverseOf(rotation_scale_matrix(rotation, scale, form), origin, translation, scale)),
      m_reversible(std::isfinite(1.0 / (1.0 + scale)))
{
}

affine* helmert_affine::create_inverse() const
{
    // With a scale of -1 the factor k is infinite and m_reverse is unusable.
    if (!m_reversible)
        return affine::create_inverse();
    return new helmert_affine(m_reverse, matrix(), true);
}

} // namespace Kve::geo2
