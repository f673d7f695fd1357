#pragma once
// The conformal latitude of an ellipsoid and its inverse as sine series in
// the third flattening n to n^6 (Krüger; Karney 2011). They agree with the
// closed forms (conformal_latitude, latitude_from_conformal) to rounding
// and need no iteration.

#include <array>

namespace Kve::geo2
{

class conformal_series
{
public:
    conformal_series() = default;
    /// n = f / (2 - f).
    explicit conformal_series(double n);

    double to_conformal(double phi) const { return add_sines(m_to_conformal, phi); }
    double from_conformal(double chi) const { return add_sines(m_from_conformal, chi); }
    /// The same with sin 2chi and cos 2chi already known (no trigonometric call).
    double from_conformal(double chi, double sin_2chi, double cos_2chi) const
    {
        return add_sines(m_from_conformal, chi, sin_2chi, cos_2chi);
    }

private:
    using coefficients = std::array<double, 6>;
    /// x + sum of c[k] sin(2 (k + 1) x) by Clenshaw's recurrence.
    static double add_sines(const coefficients& c, double x);
    static double add_sines(const coefficients& c, double x, double sin_2x, double cos_2x);

    coefficients m_to_conformal{};
    coefficients m_from_conformal{};
};

} // namespace Kve::geo2
