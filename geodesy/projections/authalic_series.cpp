#include "geodesy/projections/authalic_series.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/latitude_functions.h"

#include <cmath>

namespace Kve::geo2
{

namespace
{
/// A Newton step this small leaves an error below 1e-14 rad: the
/// convergence is quadratic with a constant of order 1.
constexpr double last_step = 1e-7;
} // namespace

authalic_series::authalic_series(double e) : m_e(e), m_e2(e * e), m_q_pole(authalic_q_pole(e))
{
    const double e4 = m_e2 * m_e2, e6 = e4 * m_e2;
    m_start = {m_e2 / 3.0 + 31.0 * e4 / 180.0 + 517.0 * e6 / 5040.0, 23.0 * e4 / 360.0 + 251.0 * e6 / 3780.0,
               761.0 * e6 / 45360.0};
}

double authalic_series::from_authalic(double beta) const
{
    if (std::fabs(beta) <= tiny_angle || m_e == 0.0)
        return beta;
    // sin 2b, sin 4b, sin 6b from sin 2b and cos 2b.
    const double s2 = std::sin(2.0 * beta);
    const double c2 = std::cos(2.0 * beta);
    const double s4 = 2.0 * s2 * c2;
    const double s6 = s2 * (3.0 - 4.0 * s2 * s2);
    double phi = beta + m_start[0] * s2 + m_start[1] * s4 + m_start[2] * s6;
    // Near a pole the series is already exact to rounding, and the Newton
    // step would divide rounding by cos phi.
    if (std::fabs(beta) >= pole_limit)
        return phi;
    const double q = m_q_pole * std::sin(beta);
    for (int i = 0; i < max_iterations; ++i)
    {
        const double s = std::sin(phi);
        const double w = 1.0 - m_e2 * s * s;
        const double delta = (w * w / (2.0 * std::cos(phi))) *
                             (q / (1.0 - m_e2) - s / w + std::log((1.0 - m_e * s) / (1.0 + m_e * s)) / (2.0 * m_e));
        phi += delta;
        if (std::fabs(delta) < last_step)
            break;
    }
    return phi;
}

} // namespace Kve::geo2
