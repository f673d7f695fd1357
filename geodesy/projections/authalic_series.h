#pragma once
// The latitude of an authalic latitude on one ellipsoid, fast: a start from
// the sine series in e^2 (Snyder 1987, eq. 3-18), good to about 1e-10 rad,
// then Newton steps on q(phi) (the same correction as
// latitude_from_authalic) until a step is below 1e-7 rad, after which the
// error is below 1e-14 rad; within 2e-5 rad of a pole the series alone. Built once per projection: qP and the series
// coefficients are kept.

#include <array>

namespace Kve::geo2
{

class authalic_series
{
public:
    authalic_series() = default;
    /// e, the first eccentricity; e = 0 (a sphere) gives phi = beta.
    explicit authalic_series(double e);

    /// phi of beta (radians); beta within 1e-8 rad of 0 is returned as is.
    double from_authalic(double beta) const;
    /// q at the pole.
    double q_pole() const { return m_q_pole; }

private:
    double m_e = 0.0;
    double m_e2 = 0.0;
    double m_q_pole = 2.0;
    /// Coefficients of sin 2beta, sin 4beta, sin 6beta.
    std::array<double, 3> m_start{};
};

} // namespace Kve::geo2
