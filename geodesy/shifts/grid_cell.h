#pragma once
// One cell of a correction grid as the bilinear interpolation sees it: its
// four corner nodes and which of them are present and usable. The corners
// that are choose the formula (the whole cell, an edge, a triangle, a
// diagonal or a single node). The grid's interpolation and a look-up that
// keeps the cell it used last both evaluate through here, so a point gets
// the same value whichever of them answers.

#include "geodesy/operations/operation_errors.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace Kve::geo2
{

template <std::size_t N>
struct grid_cell
{
    using node = std::array<double, N>;

    /// Row j: a (column i), b (i + 1); row j + 1: c (i), d (i + 1).
    node a{}, b{}, c{}, d{};
    /// One bit per corner present and valid: a 1, b 2, c 4, d 8.
    int corners = 0;

    /// The value at fractions (fu, fv) of the cell; throws undefined_result
    /// (naming (x, y)) where its usable corners give none.
    [[gnu::always_inline]] node value(double fu, double fv, double x, double y) const
    {
        if (fu == 0.0 && fv == 0.0) {
            if (!(corners & 1))
                reject(x, y);
            return a;
        }
        switch (corners) {
        case 15:
            return mix(mix(a, b, fu), mix(c, d, fu), fv);
        case 1:
            return a;
        case 2:
            return b;
        case 4:
            return c;
        case 8:
            return d;
        case 3:
            if (fv > 0.5)
                reject(x, y);
            return mix(a, b, fu);
        case 5:
            if (fu > 0.5)
                reject(x, y);
            return mix(a, c, fv);
        case 10:
            if (fu < 0.5)
                reject(x, y);
            return mix(b, d, fv);
        case 12:
            if (fv < 0.5)
                reject(x, y);
            return mix(c, d, fu);
        case 9:
            return diagonal9(fu, fv, x, y);
        case 6:
            return diagonal6(fu, fv, x, y);
        case 7:
            return fu + fv < 1 ? plane(a, b, fu, c, fv) : diagonal6(fu, fv, x, y);
        case 11:
            return fu > fv ? plane(b, d, fv, a, 1 - fu) : diagonal9(fu, fv, x, y);
        case 13:
            return fv > fu ? plane(c, d, fu, a, 1 - fv) : diagonal9(fu, fv, x, y);
        case 14:
            return fu + fv > 1 ? plane(d, c, 1 - fu, b, 1 - fv) : diagonal6(fu, fv, x, y);
        default:
            reject(x, y);
        }
    }

    [[noreturn]] static void reject(double x, double y)
    {
        throw undefined_result({x, y, 0.0}, result_not_defined_text);
    }

private:
    // Functions, not lambdas: the common cell builds no closure.
    node diagonal9(double fu, double fv, double x, double y) const
    {
        if (std::abs(fu - fv) > 0.5)
            reject(x, y);
        return mix(a, d, std::sqrt((fu * fu + fv * fv) / 2));
    }
    node diagonal6(double fu, double fv, double x, double y) const
    {
        if (std::abs(fu - (1 - fv)) > 0.5)
            reject(x, y);
        return mix(c, b, std::sqrt((fu * fu + (1 - fv) * (1 - fv)) / 2));
    }
    [[gnu::always_inline]] static node mix(const node& p, const node& q, double t)
    {
        node r;
        for (std::size_t k = 0; k < N; ++k)
            r[k] = p[k] + (q[k] - p[k]) * t;
        return r;
    }
    static node plane(const node& base, const node& p, double tp, const node& q, double tq)
    {
        node r;
        for (std::size_t k = 0; k < N; ++k)
            r[k] = base[k] + (p[k] - base[k]) * tp + (q[k] - base[k]) * tq;
        return r;
    }
};

} // namespace Kve::geo2
