/*
 * Shifts longitude, latitude and height from one ellipsoid to another by adding increments,
 * without passing through geocentric coordinates. The base holds both ellipsoids, the shift and
 * their differences; each derived class adds constants built from these in its own prepare, which
 * must run before apply. Inverses are new objects with the roles swapped, and they undo a shift
 * only to first order, since their increments are taken at the shifted point.
 */
#include "geodesy/projections/molodensky.h"

#include <cmath>

namespace Kve::geo2
{

molodensky_base::molodensky_base(const ellipsoid& source, const ellipsoid& target, const vertex3d& shift)
    : m_source(source), m_target(target), m_shift(shift)
{
    // The qualified name shows that no derived prepare can run here: the derived part does not
    // exist yet, so each derived constructor calls its own afterwards.
    molodensky_base::prepare();
}

void molodensky_base::prepare()
{
    m_da = m_target.semi_major_axis() - m_source.semi_major_axis();
    // Both differences are target minus source, and the signs in the increment formulas depend on
    // that.
    m_df = m_target.flattening() - m_source.flattening();
}

std::pair<double, double> molodensky_base::radii(const ellipsoid& e, double phi)
{
    // Returns the meridional radius first and the prime vertical radius second. At the equator
    // they are a (1 - e^2) and a; at a pole both equal a / sqrt(1 - e^2).
    const double s = std::sin(phi);
    const double w2 = 1.0 - e.eccentricity_squared() * s * s;
    const double a = e.semi_major_axis();
    return {a * (1.0 - e.eccentricity_squared()) / (w2 * std::sqrt(w2)), a / std::sqrt(w2)};
}

molodensky::molodensky(const ellipsoid& source, const ellipsoid& target, const vertex3d& shift)
    : molodensky_base(source, target, shift)
{
    molodensky::prepare();
}

// The base copy does not carry the four constants, which start at 0 in the new object, so they
// must be computed again here; clone relies on this.
molodensky::molodensky(const molodensky& other) : molodensky_base(other) { molodensky::prepare(); }

void molodensky::prepare()
{
    molodensky_base::prepare();
    const double a = m_source.semi_major_axis(), b = m_source.semi_minor_axis();
    m_k1 = (a / b) * m_df;
    m_k2 = (b / a) * m_df;
    m_k3 = m_source.eccentricity_squared() * m_da / a;
    m_k4 = a * m_da;
}

vertex3d molodensky::apply(const vertex3d& p) const
{
    const auto [m, n] = radii(m_source, p.y);
    const double sl = std::sin(p.x), cl = std::cos(p.x), sp = std::sin(p.y), cp = std::cos(p.y);
    const double radial = m_shift.x * cl + m_shift.y * sl;
    // Longitude is p.x and latitude p.y. The divisor is the radius of the parallel at height p.z,
    // so this increment grows without bound towards the poles.
    const double dlambda = -(m_shift.x * sl - m_shift.y * cl) / ((n + p.z) * cp);
    const double dphi = ((m_k3 * n + m_k2 * n + m_k1 * m) * sp * cp + m_shift.z * cp - radial * sp) / (m + p.z);
    const double dh = m_k2 * n * sp * sp - m_k4 / n + m_shift.z * sp + radial * cp;
    return {p.x + dlambda, p.y + dphi, p.z + dh};
}

molodensky molodensky::inverse() const { return molodensky(m_target, m_source, {-m_shift.x, -m_shift.y, -m_shift.z}); }

molodensky_abridged::molodensky_abridged(const ellipsoid& source, const ellipsoid& target, const vertex3d& shift,
                                         bool mean)
    : molodensky_base(source, target, shift), m_mean(mean)
{
    molodensky_abridged::prepare();
}

molodensky_abridged::molodensky_abridged(const molodensky_abridged& other)
    : molodensky_base(other), m_mean(other.m_mean)
{
    molodensky_abridged::prepare();
}

void molodensky_abridged::prepare()
{
    molodensky_base::prepare();
    constexpr double arc_second = 4.84813681109536e-6;
    // The ratio of one arc-second to its sine, about 1 + 4e-12, applied to the two angular
    // increments but not to the height.
    m_rho = arc_second / std::sin(arc_second);
    m_k = m_source.semi_major_axis() * m_df + m_source.flattening() * m_da;
    // Only the axis and flattening change to the target's; the differences keep their
    // source-to-target sign, so both sets of increments point the same way and can be averaged.
    m_k_target = m_target.semi_major_axis() * m_df + m_target.flattening() * m_da;
}

vertex3d molodensky_abridged::increments(const ellipsoid& e, double k, double lambda, double phi) const
{
    const auto [m, n] = radii(e, phi);
    const double sl = std::sin(lambda), cl = std::cos(lambda), sp = std::sin(phi), cp = std::cos(phi);
    const double radial = m_shift.x * cl + m_shift.y * sl;
    return {-(m_shift.x * sl - m_shift.y * cl) / (n * cp),
            (m_shift.z * cp - radial * sp + 2.0 * k * sp * cp) / m,
            m_shift.z * sp + radial * cp + k * sp * sp - m_da};
}

vertex3d molodensky_abridged::apply(const vertex3d& p) const
{
    vertex3d d = increments(m_source, m_k, p.x, p.y);
    if (m_mean)
    {
        // The second set is evaluated where the first one lands, on the ellipsoid that point
        // belongs to.
        const vertex3d there = increments(m_target, m_k_target, p.x + m_rho * d.x, p.y + m_rho * d.y);
        d = {(d.x + there.x) / 2.0, (d.y + there.y) / 2.0, (d.z + there.z) / 2.0};
    }
    return {p.x + m_rho * d.x, p.y + m_rho * d.y, p.z + d.z};
}

molodensky_abridged molodensky_abridged::inverse() const
{
    return molodensky_abridged(m_target, m_source, {-m_shift.x, -m_shift.y, -m_shift.z}, m_mean);
}

} // namespace Kve::geo2
