/*
 * Evaluates both integrals for |x| and restores the sign at the end, as both are odd functions.
 * Small arguments use the power series, where few terms suffice; larger ones use the limit 0.5
 * plus a decaying oscillation.
 */
#include "geometry/FresnelIntegrals.h"

#include <cmath>

#include "geometry/MathConstants.h"

namespace
{
// Coefficients of y^11 .. y^0.
constexpr double F[12] = {39.06207702, -102.4339798, 118.5343352, -78.8035274, 32.20380908,
                          -7.450551455, 0.325206461, 0.325539361, 0.000606222, -0.09676631,
                          9.34636e-08, 0.318309844};
constexpr double G[12] = {-10.89968491, 22.28401942, -15.10996796, -0.695291507, 7.477942354,
                          -5.199186089, 1.622793598, -0.046292605, -0.152068115, -4.07292e-05,
                          0.101321519, 0.0};

// Coefficients run from the highest power down to the constant.
double Horner(const double (&c)[12], double y)
{
    double r = 0.0;
    for (double k : c)
        r = r * y + k;
    return r;
}

double Factorial(int n)
{
    double f = 1.0;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

void Series(double x, double* C, double* S)
{
    const double h = Kve::Geo::Pi / 2.0;
    double x4 = x * x * x * x;
    double c = 0.0, s = 0.0;
    // Horner's scheme in x^4, starting from the smallest term. The last pass, n = 0, adds 1 to c
    // and pi / 6 to s; the factors x and x^3 follow after the loop.
    for (int n = 10; n >= 0; --n) {
        double sign = n % 2 ? -1.0 : 1.0;
        c = c * x4 + sign * std::pow(h, 2 * n) / (Factorial(2 * n) * (4 * n + 1));
        s = s * x4 + sign * std::pow(h, 2 * n + 1) / (Factorial(2 * n + 1) * (4 * n + 3));
    }
    *C = c * x;
    *S = s * x * x * x;
}
} // namespace

void FresnelIntegrals(double x, double* C, double* S)
{
    double a = std::fabs(x);
    double c, s;
    if (a < 1.6) {
        Series(a, &c, &s);
    } else {
        double y = 1.0 / (a * a);
        // The last entry of G is 0, so g fades as 1 / a^3 while f fades as 1 / a.
        double f = Horner(F, y) / a, g = Horner(G, y) / a;
        double arg = Kve::Geo::Pi * a * a / 2.0;
        c = 0.5 + f * std::sin(arg) - g * std::cos(arg);
        s = 0.5 - f * std::cos(arg) - g * std::sin(arg);
    }
    *C = x < 0.0 ? -c : c;
    *S = x < 0.0 ? -s : s;
}
