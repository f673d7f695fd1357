/*
 * Projects longitude and latitude to the polyconic grid, where each parallel is an arc of its own
 * circle, and solves the reverse by Newton iteration. recompute_derived_constants prepares the
 * series for the meridian arc and the arc of the latitude of origin; both directions use them, so
 * it must run again when the ellipsoid or that latitude changes. Each direction treats the equator
 * apart, because its circle has no finite radius.
 */
#include "geodesy/projections/american_polyconic.h"

#include "geodesy/projections/angle_normalization.h"
#include "geodesy/projections/far_side_fold.h"

#include <cmath>

namespace Kve::geo2
{

american_polyconic::american_polyconic() { recompute_derived_constants(); }

american_polyconic::american_polyconic(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                       std::pair<double, double> false_origin, double scale_factor)
    : map_projection(ellipsoid, origin, false_origin, scale_factor)
{
    set_origin_parameter_bits(scale_factor);
    recompute_derived_constants();
}

transform* american_polyconic::create_inverse() const { return new reverse_american_polyconic(*this); }

bool american_polyconic::affects_derived_constants(std::int32_t id) const
{
    return id == projection_ellipsoid || id == projection_latitude_of_origin;
}

void american_polyconic::recompute_derived_constants()
{
    const double e2 = get_ellipsoid().eccentricity_squared();
    const double e4 = e2 * e2, e6 = e4 * e2;
    m_arc_coefficients = {1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0,
                          -3.0 * e2 / 8.0 - 3.0 * e4 / 32.0 - 45.0 * e6 / 1024.0, 15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0,
                          -35.0 * e6 / 3072.0};
    // Needs the coefficients assigned just above, because arc reads them. On a sphere they are 1,
    // 0, 0, 0 and arc returns phi itself.
    m_meridian_arc_origin = arc(get_origin().second) * get_ellipsoid().semi_major_axis();
}

double american_polyconic::arc(double phi) const
{
    // The sines by Clenshaw's recurrence: one sine and one cosine.
    const auto& c = m_arc_coefficients;
    // Works down from the highest term: b1 times sin 2 phi equals the sum of the sin 2 phi, sin 4
    // phi and sin 6 phi terms.
    const double twice_cos = 2.0 * std::cos(2.0 * phi);
    const double b3 = c[3];
    const double b2 = c[2] + twice_cos * b3;
    const double b1 = c[1] + twice_cos * b2 - b3;
    return c[0] * phi + b1 * std::sin(2.0 * phi);
}

vertex3d american_polyconic::apply(const vertex3d& p) const
{
    const vertex near = near_side(p, get_origin().first);
    const double dlambda = near.x;
    const double phi = near.y;
    const double a = get_ellipsoid().semi_major_axis();
    // This is the equator's result, a straight line true to scale. It stands when phi is within
    // the tolerance of zero, where the general formulas would divide by sin phi.
    vertex3d natural{a * dlambda, -m_meridian_arc_origin, p.z};
    if (std::fabs(phi) >= angular_tolerance)
    {
        const double sin_phi = std::sin(phi);
        const double l = dlambda * sin_phi;
        // nu cot phi is the radius of the parallel's circle and l the angle along it from the
        // central meridian. At 30 degrees a longitude difference of 0.2 rad gives l = 0.1.
        const double nu_cot = get_ellipsoid().prime_vertical_radius(sin_phi) * std::cos(phi) / sin_phi;
        natural.x = nu_cot * std::sin(l);
        natural.y = arc(phi) * a - m_meridian_arc_origin + nu_cot * (1.0 - std::cos(l));
    }
    return to_grid(natural.x, natural.y, natural.z);
}

vertex3d american_polyconic::reverse_point(const vertex3d& p) const
{
    const vertex3d q = from_grid(p);
    const double a = get_ellipsoid().semi_major_axis();
    const double e2 = get_ellipsoid().eccentricity_squared();
    // Undoes the shift by the latitude of origin, so c is a northing counted from the equator.
    // Below 1e-4 m the point is taken as on the equator, and dlambda = x / a stands.
    const double c = m_meridian_arc_origin + q.y;
    double dlambda = q.x / a;
    double phi = 0.0;
    if (std::fabs(c) >= 1e-4)
    {
        const double big_a = c / a;
        const double big_b = (q.x / a) * (q.x / a) + big_a * big_a;
        double big_c = 0.0;
        // Starts from the latitude whose arc on a sphere equals the northing, which is already the
        // answer there on the central meridian.
        phi = big_a;
        // Leaves early once a step is below the tolerance. When the steps run out, the last
        // latitude is used as it stands.
        for (int step = 0; step < max_iterations; ++step)
        {
            if (std::fabs(phi) < angular_tolerance)
                break;
            const double sin_phi = std::sin(phi);
            const double w = 1.0 - e2 * sin_phi * sin_phi;
            const double sqrt_w = std::sqrt(w);
            // a / big_c is the radius nu cot phi that apply uses.
            big_c = sqrt_w * std::tan(phi);
            const double ma = arc(phi);
            // The exact slope rho(phi) / a = (1 - e^2) / w^1.5: the Newton
            // step only needs it to converge, its root is fixed by the arc.
            const double mp = (1.0 - e2) / (w * sqrt_w);
            const double j = (ma * ma + big_b) / 2.0;
            const double sin_2phi = std::sin(2.0 * phi);
            const double d = (j - ma * big_a) * e2 * sin_2phi / (2.0 * big_c) +
                             (mp * big_c - 2.0 / sin_2phi) * (big_a - ma) - mp;
            // d is the divisor of the next step; near zero it would throw phi far off, so the
            // current latitude is kept.
            if (std::fabs(d) < angular_tolerance)
                break;
            // The numerator vanishes when the point lies on the circle of latitude phi, whose
            // radius is a / big_c and whose centre lies that far north of the parallel's crossing
            // with the central meridian. In units of a this reads x^2 + (A - ma - 1 / C)^2 = 1 /
            // C^2.
            const double next = phi - ((ma * big_c + 1.0) * big_a - ma - j * big_c) / d;
            const bool settled = std::fabs(phi - next) < angular_tolerance;
            phi = next;
            if (settled)
                break;
        }
        // C of the final latitude: that of the last pass belongs to the
        // latitude before the last step, which near the equator moves the
        // longitude by millimetres.
        const double sin_phi = std::sin(phi);
        big_c = std::sqrt(1.0 - e2 * sin_phi * sin_phi) * std::tan(phi);
        // Reverses x = nu cot phi sin l: the arcsine gives l, and l over sin phi is the longitude
        // difference.
        dlambda = std::asin(big_c * q.x / a) / sin_phi;
        // The solution can lie past the pole, as for points that apply has folded; longitude
        // difference and latitude have to be mirrored together to describe one point.
        if (std::fabs(phi) > half_pi)
        {
            dlambda = mirror_through_pole(dlambda);
            phi = mirror_through_pole(phi);
        }
    }
    return {normalize_longitude(get_origin().first + dlambda), phi, p.z};
}

} // namespace Kve::geo2
