/*
 * Evaluates pairs of bivariate polynomials and does the bookkeeping for their coefficient lists.
 * The free functions convert between degree, list length and term position for a family number,
 * while the class templates hold fixed-size lists and sum them in apply. Both sides must agree on
 * the term order, or coefficients would multiply the wrong powers.
 */
#include "geodesy/definitions/polynomial.h"

#include "geodesy/operations/geo_error.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Kve::geo2
{
namespace
{

// The smaller of the two sizes bounds the copy, so a long span cannot overrun the array and a
// short one leaves the zeros of the member initializers.
template <std::size_t N> void CopyAtMost(std::array<double, N>& into, std::span<const double> from)
{
    std::copy_n(from.begin(), std::min(from.size(), N), into.begin());
}

} // namespace

std::int32_t coefficient_count(std::int32_t family, std::int32_t d)
{
    switch (family)
    {
    case 0:
    case 1: return (d + 1) * (d + 2) / 2;
    case 2: return 2 * d;
    case 3: return 5;
    case 11: return (d + 1) * (d + 1);
    default: return 0;
    }
}

// Inverts coefficient_count, rounding down for an incomplete list. In family 0, n = 10 gives (9 -
// 3) / 2 = 3, and so does n = 14, as floor(sqrt(113)) is 10; n = 15 gives 4. No coefficients give
// -1 in families 0, 1 and 11.
std::int32_t degree_of(std::int32_t family, std::int32_t n)
{
    switch (family)
    {
    case 0:
    case 1: return (static_cast<std::int32_t>(std::floor(std::sqrt(8.0 * n + 1))) - 3) / 2;
    case 2: return n / 2;
    case 3: return 1;
    case 11: return static_cast<std::int32_t>(std::floor(std::sqrt(static_cast<double>(n)))) - 1;
    default: return 0;
    }
}

// For U V in family 0, i = j = 1 gives 3 * 4 / 2 - 1 - 1 = 4, the fifth entry; n plays no part
// there. In family 11 with degree 3, n must be 4, so U²V sits at 1 + 4 * 2 = 9.
std::int32_t term_index(std::int32_t family, std::int32_t n, std::int32_t i, std::int32_t j)
{
    if (family == 0 || family == 1)
        return (i + j + 1) * (i + j + 2) / 2 - i - 1;
    if (family == 11)
        return j + n * i;
    return 0;
}

template <int D>
triangular_polynomial<D>::triangular_polynomial(std::span<const double> a, std::span<const double> b)
{
    CopyAtMost(m_a, a);
    CopyAtMost(m_b, b);
}

template <int D> vertex3d triangular_polynomial<D>::apply(const vertex3d& p) const
{
    std::array<double, D + 1> u{1.0}, v{1.0};
    for (int k = 1; k <= D; ++k)
    {
        u[k] = u[k - 1] * p.x;
        v[k] = v[k - 1] * p.y;
    }
    double x = 0.0, y = 0.0;
    // k runs through the lists without a gap while t is the total degree, which gives the same
    // positions as term_index: for t = 2 the terms U², UV, V² take k = 3, 4, 5.
    std::size_t k = 0;
    for (int t = 0; t <= D; ++t)
        for (int i = t; i >= 0; --i, ++k)
        {
            const double term = u[i] * v[t - i];
            x += m_a[k] * term;
            y += m_b[k] * term;
        }
    return {x, y, p.z};
}

template <int D> transform* triangular_polynomial<D>::create_inverse() const
{
    throw geo_error("geo2::polynomial_" + std::to_string(D) + " has NO inverse");
}

template <int D> polynomial<D>::polynomial(std::span<const double> a, std::span<const double> b)
{
    CopyAtMost(m_a, a);
    CopyAtMost(m_b, b);
}

template <int D> vertex3d polynomial<D>::apply(const vertex3d& p) const
{
    double x = 0.0, y = 0.0, ui = 1.0;
    // ui and vj are raised after each pass, so they equal U^i and V^j inside the loops without
    // calls to pow.
    for (int i = 0; i <= D; ++i, ui *= p.x)
    {
        double vj = 1.0;
        for (int j = 0; j <= D; ++j, vj *= p.y)
        {
            x += m_a[i * (D + 1) + j] * ui * vj;
            y += m_b[i * (D + 1) + j] * ui * vj;
        }
    }
    return {x, y, p.z};
}

template <int D> transform* polynomial<D>::create_inverse() const
{
    throw geo_error("geo2::polynomial has NO inverse");
}

// The member bodies are visible only in this source file, so a degree without an instantiation
// here would fail to link elsewhere.
template class triangular_polynomial<2>;
template class triangular_polynomial<3>;
template class triangular_polynomial<4>;
template class triangular_polynomial<5>;
template class triangular_polynomial<6>;
template class polynomial<2>;
template class polynomial<3>;
template class polynomial<4>;
template class polynomial<5>;
template class polynomial<6>;

} // namespace Kve::geo2
