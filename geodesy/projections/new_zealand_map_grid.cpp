/*
 * Projects longitude and latitude to the grid in two stages: a real power series turns the
 * latitude difference into an isometric one, then a complex polynomial maps that and the longitude
 * difference to the plane. The reverse runs the stages backwards, solving the polynomial by a
 * series start and Newton steps. In the complex numbers the real part is the north direction and
 * the imaginary part the east. The base class supplies the origin and the conversion to and from
 * grid coordinates.
 */
#include "geodesy/projections/new_zealand_map_grid.h"

#include <array>
#include <complex>
#include <numbers>

namespace Kve::geo2
{

namespace
{
using complex = std::complex<double>;

/// Latitude difference (degrees times 0.036, units of 10^5 arc-seconds)
/// to isometric latitude difference.
constexpr std::array<double, 10> A = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                                      -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
/// The forward complex polynomial.
const std::array<complex, 6> B = {complex(0.7557853228, 0.0),        complex(0.249204646, 0.003371507),
                                  complex(-0.001541739, 0.04105856),  complex(-0.10162907, 0.01727609),
                                  complex(-0.26623489, -0.36249218), complex(-0.6870983, -1.1651967)};
/// The start of the reverse.
const std::array<complex, 6> C = {complex(1.3231270439, 0.0),       complex(-0.577245789, -0.007809598),
                                  complex(0.508307513, -0.112208952), complex(-0.15094762, 0.18200602),
                                  complex(1.01418179, 1.64497696),   complex(1.9660549, 2.5127645)};
/// Isometric latitude difference back to latitude difference.
constexpr std::array<double, 9> D = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                                     0.007317,     0.0122,       0.00394,     -0.0013};

constexpr double degrees_to_units = 0.036 * 180.0 / std::numbers::pi;

/// sum over n of c[n-1] x^n by Horner's rule.
template <typename T, typename Coefficients>
T power_series(const Coefficients& c, T x)
{
    T sum = 0.0;
    // Multiplying after each addition leaves no constant term, so x = 0 gives 0 and the origin
    // maps to the natural origin. With c = {2, 3} and x = 2 the steps are (0 + 3) * 2 = 6 and (6 +
    // 2) * 2 = 16, which is 2 * 2 + 3 * 4.
    for (auto it = c.rbegin(); it != c.rend(); ++it)
        sum = (sum + *it) * x;
    return sum;
}
} // namespace

new_zealand_map_grid::new_zealand_map_grid() = default;

new_zealand_map_grid::new_zealand_map_grid(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                           std::pair<double, double> false_origin, double scale_factor)
    : map_projection(ellipsoid, origin, false_origin, scale_factor)
{
    set_origin_parameter_bits(scale_factor);
}

// Defined here because the reverse class is declared only after this one in the header.
transform* new_zealand_map_grid::create_inverse() const { return new reverse_new_zealand_map_grid(*this); }

vertex3d new_zealand_map_grid::apply(const vertex3d& p) const
{
    const auto [lambda0, phi0] = get_origin();
    const double dpsi = power_series(A, (p.y - phi0) * degrees_to_units);
    const complex z = power_series(B, complex(dpsi, p.x - lambda0));
    const double a = get_ellipsoid().semi_major_axis();
    return to_grid(a * z.imag(), a * z.real(), p.z);
}

vertex3d new_zealand_map_grid::reverse_point(const vertex3d& p) const
{
    const vertex3d q = from_grid(p);
    const double a = get_ellipsoid().semi_major_axis();
    // Northing goes into the real part and easting into the imaginary part, mirroring the swapped
    // arguments of to_grid in apply.
    const complex z(q.y / a, q.x / a);
    complex zeta = power_series(C, z);
    // Two Newton-Raphson passes on z = sum B_n zeta^n.
    for (int pass = 0; pass < 2; ++pass)
    {
        complex numerator = z;
        complex denominator = B[0];
        complex power = zeta; // zeta^(n-1) for n = 2..6
        for (std::size_t n = 2; n <= B.size(); ++n)
        {
            const double k = static_cast<double>(n);
            // The order matters: the denominator needs zeta^(n-1), so it is updated before power
            // is raised to zeta^n for the numerator. For n = 2 the terms are 2 B[1] zeta and 1
            // B[1] zeta^2.
            denominator += k * B[n - 1] * power;
            power *= zeta;
            numerator += (k - 1.0) * B[n - 1] * power;
        }
        // This is zeta - f / f' over one denominator, which is why the first-degree term appears
        // only below the line.
        zeta = numerator / denominator;
    }
    const auto [lambda0, phi0] = get_origin();
    const double dphi = power_series(D, zeta.real());
    return {lambda0 + zeta.imag(), phi0 + dphi / degrees_to_units, p.z};
}

} // namespace Kve::geo2
