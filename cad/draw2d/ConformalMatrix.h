#pragma once
// The map-to-paper transform of the renderer: (x, y) -> (m0 x + m2 y + m4,
// m1 x + m3 y + m5), the layout of the canvas's affine matrix.

#include "geometry/Vertex.h"

namespace Kve::cad::draw2d
{
struct conformal_matrix {
    double m[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};

    Kve::vertex<double> operator()(const Kve::vertex<double>& p) const
    {
        return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
    }
    /// Throws std::runtime_error "conformal_matrix::inverse: determinant is 0".
    conformal_matrix inverse() const;
    static conformal_matrix translation(double dx, double dy) { return {{1.0, 0.0, 0.0, 1.0, dx, dy}}; }
};

/// Applies a first, then b.
conformal_matrix compose(const conformal_matrix& a, const conformal_matrix& b);
} // namespace Kve::cad::draw2d
