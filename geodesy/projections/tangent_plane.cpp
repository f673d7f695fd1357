/*
 * Builds the tangent plane conversion as a list of steps, from geographic through geocentric to
 * local coordinates, which apply then runs. The forward class writes the list from the parameters;
 * the reverse class lets it do so and then inverts the list. Each rebuild must therefore be
 * followed by exactly one inversion in a reverse object.
 */
#include "geodesy/projections/tangent_plane.h"

#include "geodesy/projections/affine.h"
#include "geodesy/projections/geocentric.h"

namespace Kve::geo2
{

tangent_plane::tangent_plane() { tangent_plane::recompute_derived_constants(); }

tangent_plane::tangent_plane(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                             std::pair<double, double> false_origin, double k0, double h0, double gamma)
    : map_projection(ellipsoid, origin, false_origin, k0)
{
    set_parameter_bits({projection_latitude_of_origin, projection_longitude_of_origin, projection_false_easting,
                        projection_false_northing, projection_scale_factor, projection_rectified_grid_angle,
                        projection_vertical_offset});
    // The height and the angle are not passed to the base constructor, so they must be stored
    // before the chain is built from them.
    set_vertical_offset(h0, false);
    set_rectified_grid_angle(gamma, false);
    tangent_plane::recompute_derived_constants();
}

// The chain is rebuilt from the parameters instead of copied. Even when other is a reverse object
// the result is a forward chain, which create_inverse of the reverse class and the reverse
// constructors depend on.
tangent_plane::tangent_plane(const tangent_plane& other) : map_projection(other), m_origin(other.m_origin)
{
    tangent_plane::recompute_derived_constants();
}

transform* tangent_plane::create_inverse() const { return new reverse_tangent_plane(*this); }

// The false origin is part of the chain, so it rebuilds the chain too.
bool tangent_plane::affects_derived_constants(std::int32_t id) const
{
    switch (id)
    {
    case projection_ellipsoid:
    case projection_latitude_of_origin:
    case projection_longitude_of_origin:
    case projection_false_easting:
    case projection_false_northing:
    case projection_scale_factor:
    case projection_rectified_grid_angle:
    case projection_vertical_offset: return true;
    default: return false;
    }
}

void tangent_plane::recompute_derived_constants()
{
    const auto [lambda0, phi0] = get_origin();
    const auto [fe, fn] = get_false_origin();
    const geographic_to_geocentric to_geocentric(get_ellipsoid());
    m_origin = to_geocentric.apply({lambda0, phi0, get_vertical_offset()});
    // Steps are appended, so without this a second call would add them twice.
    m_chain.clear();
    m_chain.append(to_geocentric);
    m_chain.append(affine(translation_matrix(-m_origin.x, -m_origin.y, -m_origin.z)));
    m_chain.append(affine(enu_matrix(lambda0, phi0)));
    // Comes before the turn and the scale, so the offset is turned and scaled as well: with fe =
    // 100, no angle and k0 = 2 the origin gets easting -200.
    m_chain.append(affine(translation_matrix(-fe, -fn, 0.0)));
    m_chain.append(affine(rotation_z(-get_rectified_grid_angle())));
    m_chain.append(affine(scale_matrix(get_scale_factor())));
}

// The base constructor runs its own version of the derivation, not the override below, so the
// chain is forward here and is inverted once.
reverse_tangent_plane::reverse_tangent_plane() { m_chain.invert(); }

reverse_tangent_plane::reverse_tangent_plane(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                             std::pair<double, double> false_origin, double k0, double h0,
                                             double gamma)
    : tangent_plane(ellipsoid, origin, false_origin, k0, h0, gamma)
{
    m_chain.invert();
}

reverse_tangent_plane::reverse_tangent_plane(const tangent_plane& forward) : tangent_plane(forward)
{
    m_chain.invert();
}

// Used when parameters change later; the base version alone would leave a reverse object
// projecting forward.
void reverse_tangent_plane::recompute_derived_constants()
{
    tangent_plane::recompute_derived_constants();
    m_chain.invert();
}

} // namespace Kve::geo2
