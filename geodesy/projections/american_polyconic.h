#pragma once
// American polyconic (EPSG Guidance Note 7-2, method 9818), ellipsoidal,
// with the meridian arc to sin 6 phi and the Newton-Raphson reverse (at
// most 20 steps). Input of the forward class: longitude and latitude in
// radians with an ellipsoidal height (kind 274); output easting and
// northing in metres (kind 4116). Points more than 90 degrees of longitude
// from the central meridian are folded onto the near side; exactly 90
// degrees (within 1e-8 rad) throws undefined_result. The formulas hold on a
// sphere too.

#include "geodesy/projections/map_projection.h"

#include <array>

namespace Kve::geo2
{

class american_polyconic : public map_projection
{
public:
    american_polyconic();
    /// origin (lambda0, phi0) in radians, false origin (FE, FN) in metres;
    /// the scale factor is marked as given only when it is not exactly 1.
    american_polyconic(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                       std::pair<double, double> false_origin, double scale_factor);
    american_polyconic(const american_polyconic&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new american_polyconic(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9818; }
    std::string name() const override { return "Polyconic"; }
    std::uint32_t tag() const override { return make_tag("fapc"); }
    bool is_conformal() const override { return false; }

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

    /// M0, the meridian arc of the latitude of origin, metres.
    double meridian_arc_origin() const { return m_meridian_arc_origin; }

protected:
    vertex3d reverse_point(const vertex3d& p) const;

private:
    /// M(phi) / a.
    double arc(double phi) const;

    double m_meridian_arc_origin = 0.0;
    /// A0, A2, A4, A6 of M(phi) = a (A0 phi + A2 sin 2phi + A4 sin 4phi +
    /// A6 sin 6phi): the reverse evaluates the arc at every Newton step.
    std::array<double, 4> m_arc_coefficients{};
};

class reverse_american_polyconic : public american_polyconic
{
public:
    using american_polyconic::american_polyconic;
    explicit reverse_american_polyconic(const american_polyconic& forward) : american_polyconic(forward) {}

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_american_polyconic(*this); }
    transform* create_inverse() const override { return new american_polyconic(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9818; }
    std::uint32_t tag() const override { return make_tag("rapc"); }
};

} // namespace Kve::geo2
