#pragma once
// Geographic (longitude, latitude, ellipsoidal height) to geocentric X, Y,
// Z on an ellipsoid, and back.

#include "geodesy/definitions/ellipsoid.h"
#include "geodesy/projections/transform.h"

namespace Kve::geo2
{

struct latitude_and_height
{
    double latitude;
    double height;
};

/// Latitude (radians) and ellipsoidal height of a point at distance p from
/// the axis and z from the equatorial plane, on the ellipsoid of semi-major
/// axis a and eccentricity squared e2: Vermeille's closed form, exact to the
/// last bits near the Earth (its terms leave their domain far inside it:
/// the results are then not finite).
latitude_and_height closed_form_latitude_and_height(double p, double z, double a, double e2);

class geographic_to_geocentric : public transform
{
public:
    explicit geographic_to_geocentric(const ellipsoid& ellipsoid)
        : m_ellipsoid(ellipsoid), m_e2(ellipsoid.eccentricity_squared())
    {
    }

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new geographic_to_geocentric(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_geocentric; }
    std::int32_t method_code() const override { return 9602; }
    std::string name() const override { return "Geographic to Geocentric"; }
    std::uint32_t tag() const override { return make_tag("gtoc"); }

    const ellipsoid& get_ellipsoid() const { return m_ellipsoid; }

protected:
    ellipsoid m_ellipsoid;
    double m_e2;
};

class geocentric_to_geographic : public geographic_to_geocentric
{
public:
    using geographic_to_geocentric::geographic_to_geocentric;

    /// convert_iterative.
    vertex3d apply(const vertex3d& p) const override { return convert_iterative(p); }
    transform* clone() const override { return new geocentric_to_geographic(*this); }
    transform* create_inverse() const override { return new geographic_to_geocentric(m_ellipsoid); }
    point_kind input_kind() const override { return kind_geocentric; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9602; }
    std::string name() const override { return "Geocentric to Geographic"; }
    std::uint32_t tag() const override { return make_tag("ctog"); }

    /// Iteration on latitude and height; closed answers near the axis and
    /// the equatorial plane.
    vertex3d convert_iterative(const vertex3d& p) const;
    vertex3d convert_iterative_alt(const vertex3d& p) const;
    vertex3d convert_bowring(const vertex3d& p) const;
    /// Vermeille's closed form.
    vertex3d convert_closed_form(const vertex3d& p) const;
};

} // namespace Kve::geo2
