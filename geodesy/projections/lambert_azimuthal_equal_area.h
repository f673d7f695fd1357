#pragma once
// Lambert azimuthal equal area (EPSG Guidance Note 7-2, method 9820) in its
// oblique and equatorial aspect and its two polar aspects, the aspect
// chosen from the latitude of origin (polar within 2e-5 rad of a pole) and
// held in the axis orientation parameter: 0 oblique, 1 north polar, 2 south
// polar. Input of the forward class: longitude and latitude in radians
// with an ellipsoidal height (kind 274); output easting and northing in
// metres (kind 4116).
//
// The antipode of an oblique origin has no image, and reverse input beyond
// the projection's outer circle no preimage: both throw undefined_result.
// A point within 1e-4 m of the false origin reverses to the origin itself.
// On a sphere (e = 0) the authalic functions take their spherical limits.

#include "geodesy/projections/authalic_series.h"
#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

class lambert_azimuthal_equal_area : public map_projection
{
public:
    lambert_azimuthal_equal_area();
    /// origin (lambda0, phi0) in radians, false origin in metres; the scale
    /// factor is marked as given only when it is not exactly 1.
    lambert_azimuthal_equal_area(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                 std::pair<double, double> false_origin, double scale_factor);
    lambert_azimuthal_equal_area(const lambert_azimuthal_equal_area&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new lambert_azimuthal_equal_area(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9820; }
    std::string name() const override { return "Lambert Azimuthal Equal Area"; }
    std::uint32_t tag() const override { return make_tag("flea"); }
    bool is_conformal() const override { return false; }

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

    double q_pole() const { return m_q_pole; }
    double rq() const { return m_rq; }
    double d_factor() const { return m_d_factor; }

protected:
    vertex3d reverse_point(const vertex3d& p) const;

private:
    enum aspect : std::int32_t
    {
        oblique = 0,
        north_polar = 1,
        south_polar = 2,
    };

    double m_q_pole = 0.0;
    double m_rq = 0.0;
    double m_half_over_rq = 0.0;
    double m_d_factor = 0.0;
    double m_sin_beta0 = 0.0;
    double m_cos_beta0 = 1.0;
    authalic_series m_authalic;
};

class reverse_lambert_azimuthal_equal_area : public lambert_azimuthal_equal_area
{
public:
    using lambert_azimuthal_equal_area::lambert_azimuthal_equal_area;
    explicit reverse_lambert_azimuthal_equal_area(const lambert_azimuthal_equal_area& forward)
        : lambert_azimuthal_equal_area(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_lambert_azimuthal_equal_area(*this); }
    transform* create_inverse() const override { return new lambert_azimuthal_equal_area(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9820; }
    std::uint32_t tag() const override { return make_tag("rlea"); }
};

} // namespace Kve::geo2
