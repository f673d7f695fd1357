#pragma once
// The polynomial point transforms of the polynomial transformations: two
// sums over the same terms in the first and second input coordinate U, V,
// one with coefficients A (first output), one with B (second output); the
// third coordinate passes through.
//
// Family 0/1 (general, reversible), `polynomial_2` ... `polynomial_6`:
// (d+1)(d+2)/2 terms ordered by total degree and, within a degree, by
// falling power of U: 1, U, V, U², UV, V², U³, U²V, ...
// Family 11 (OSi/OSNI), `polynomial<2>` ... `polynomial<6>`: (d+1)² terms,
// A[i (d+1) + j] multiplying U^i V^j.
// Neither has an inverse.

#include "geodesy/projections/transform.h"

#include <array>
#include <cstddef>
#include <span>

namespace Kve::geo2
{

/// Coefficients per list of a family and degree; 0 for unknown families.
std::int32_t coefficient_count(std::int32_t family, std::int32_t degree);
/// The degree a family gives n coefficients.
std::int32_t degree_of(std::int32_t family, std::int32_t count);
/// Where the term x^i y^j sits in a coefficient list: for families 0 and 1
/// (triangular) n is the degree, for family 11 (square) the row length,
/// degree + 1. 0 for a negative or unknown family.
std::int32_t term_index(std::int32_t family, std::int32_t n, std::int32_t i, std::int32_t j);

template <int D> class triangular_polynomial : public transform
{
public:
    static constexpr std::size_t terms = (D + 1) * (D + 2) / 2;

    /// Copies the first `terms` values of each span; shorter spans leave zeros.
    triangular_polynomial(std::span<const double> a, std::span<const double> b);

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new triangular_polynomial(*this); }
    /// Throws geo_error "geo2::polynomial_D has NO inverse".
    transform* create_inverse() const override;
    std::uint32_t tag() const override { return make_tag(tag_text); }

private:
    static constexpr char tag_text[5] = {'p', 'o', 'l', static_cast<char>('0' + D), 0};
    std::array<double, terms> m_a{};
    std::array<double, terms> m_b{};
};

using polynomial_2 = triangular_polynomial<2>;
using polynomial_3 = triangular_polynomial<3>;
using polynomial_4 = triangular_polynomial<4>;
using polynomial_5 = triangular_polynomial<5>;
using polynomial_6 = triangular_polynomial<6>;

template <int D> class polynomial : public transform
{
public:
    static constexpr std::size_t terms = (D + 1) * (D + 1);

    polynomial(std::span<const double> a, std::span<const double> b);

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new polynomial(*this); }
    /// Throws geo_error "geo2::polynomial has NO inverse".
    transform* create_inverse() const override;
    std::uint32_t tag() const override { return make_tag("poln"); }

private:
    std::array<double, terms> m_a{};
    std::array<double, terms> m_b{};
};

/// The point plus three constants; the polynomial operations reduce to the
/// evaluation origin with it.
class offset : public transform
{
public:
    offset(double dx, double dy, double dz) : m_offsets{dx, dy, dz} {}
    vertex3d apply(const vertex3d& p) const override
    {
        return {p.x + m_offsets.x, p.y + m_offsets.y, p.z + m_offsets.z};
    }
    offset* clone() const override { return new offset(*this); }
    offset* create_inverse() const override { return new offset(-m_offsets.x, -m_offsets.y, -m_offsets.z); }
    std::uint32_t tag() const override { return make_tag("shft"); }

private:
    vertex3d m_offsets;
};

} // namespace Kve::geo2
