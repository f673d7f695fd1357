/*
 * Evaluates two six-term sine series, from geodetic to conformal latitude and back. The
 * constructor turns n into both coefficient sets once; each conversion is then one pass of
 * Clenshaw's recurrence over one set. With n = 0 the coefficients are all 0 and the angle comes
 * back unchanged.
 */
#include "geodesy/projections/conformal_series.h"

#include <cmath>

namespace Kve::geo2
{

conformal_series::conformal_series(double n)
{
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    m_to_conformal = {
        n * (-2.0 + n * (2.0 / 3.0 + n * (4.0 / 3.0 + n * (-82.0 / 45.0 + n * (32.0 / 45.0 + n * (4642.0 / 4725.0)))))),
        n2 * (5.0 / 3.0 + n * (-16.0 / 15.0 + n * (-13.0 / 9.0 + n * (904.0 / 315.0 + n * (-1522.0 / 945.0))))),
        n3 * (-26.0 / 15.0 + n * (34.0 / 21.0 + n * (8.0 / 5.0 + n * (-12686.0 / 2835.0)))),
        n4 * (1237.0 / 630.0 + n * (-12.0 / 5.0 + n * (-24832.0 / 14175.0))),
        n5 * (-734.0 / 315.0 + n * (109598.0 / 31185.0)),
        n6 * (444337.0 / 155925.0)};
    m_from_conformal = {
        n * (2.0 + n * (-2.0 / 3.0 + n * (-2.0 + n * (116.0 / 45.0 + n * (26.0 / 45.0 + n * (-2854.0 / 675.0)))))),
        n2 * (7.0 / 3.0 + n * (-8.0 / 5.0 + n * (-227.0 / 45.0 + n * (2704.0 / 315.0 + n * (2323.0 / 945.0))))),
        n3 * (56.0 / 15.0 + n * (-136.0 / 35.0 + n * (-1262.0 / 105.0 + n * (73814.0 / 2835.0)))),
        n4 * (4279.0 / 630.0 + n * (-332.0 / 35.0 + n * (-399572.0 / 14175.0))),
        n5 * (4174.0 / 315.0 + n * (-144838.0 / 6237.0)),
        n6 * (601676.0 / 22275.0)};
}

double conformal_series::add_sines(const coefficients& c, double x)
{
    return add_sines(c, x, std::sin(2.0 * x), std::cos(2.0 * x));
}

double conformal_series::add_sines(const coefficients& c, double x, double sin_2x, double cos_2x)
{
    const double twice_cos = 2.0 * cos_2x;
    double b1 = 0.0, b2 = 0.0;
    // k is tested before it is decremented, so the unsigned index runs from 5 down to 0 and never
    // reads c at a wrapped value.
    for (std::size_t k = c.size(); k-- > 0;)
    {
        const double b0 = c[k] + twice_cos * b1 - b2;
        b2 = b1;
        b1 = b0;
    }
    // With only c[0] and c[1] set, b1 ends as c[0] + 2 cos 2x c[1], so the product is c[0] sin 2x
    // + c[1] sin 4x.
    return x + b1 * sin_2x;
}

} // namespace Kve::geo2
