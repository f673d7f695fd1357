/*
 * Inverts and chains the 2-D affine transforms of the renderer.
 */
#include "cad/draw2d/ConformalMatrix.h"

#include <stdexcept>

namespace Kve::cad::draw2d
{
conformal_matrix conformal_matrix::inverse() const
{
    const double det = m[0] * m[3] - m[1] * m[2];
    if (det == 0.0)
        throw std::runtime_error("conformal_matrix::inverse: determinant is 0");
    conformal_matrix r;
    r.m[0] = m[3] / det;
    r.m[1] = -m[1] / det;
    r.m[2] = -m[2] / det;
    r.m[3] = m[0] / det;
    // The new offset is the old one sent through the inverted linear part and negated, so r.m[0]
    // to r.m[3] must be set first.
    r.m[4] = -(r.m[0] * m[4] + r.m[2] * m[5]);
    r.m[5] = -(r.m[1] * m[4] + r.m[3] * m[5]);
    return r;
}

conformal_matrix compose(const conformal_matrix& a, const conformal_matrix& b)
{
    conformal_matrix r;
    r.m[0] = b.m[0] * a.m[0] + b.m[2] * a.m[1];
    r.m[1] = b.m[1] * a.m[0] + b.m[3] * a.m[1];
    r.m[2] = b.m[0] * a.m[2] + b.m[2] * a.m[3];
    r.m[3] = b.m[1] * a.m[2] + b.m[3] * a.m[3];
    // The offset of a passes through b: translating by (1, 0), then scaling by 2, gives 2 here.
    r.m[4] = b.m[0] * a.m[4] + b.m[2] * a.m[5] + b.m[4];
    r.m[5] = b.m[1] * a.m[4] + b.m[3] * a.m[5] + b.m[5];
    return r;
}
} // namespace Kve::cad::draw2d
