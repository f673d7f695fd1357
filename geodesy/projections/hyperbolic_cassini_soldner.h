#pragma once
// Hyperbolic Cassini-Soldner (EPSG method 9833, Vanua Levu Grid): the
// Cassini-Soldner series with the northing shortened by X^3 / (6 rho nu),
// rho and nu at the latitude of the point. The reverse finds the
// Cassini northing that the shortened one came from by iteration and then
// takes the Cassini reverse. Input of the forward class: longitude and
// latitude in radians with an ellipsoidal height (kind 274); output easting
// and northing (kind 4116).

#include "geodesy/projections/cassini_soldner.h"

namespace Kve::geo2
{

class hyperbolic_cassini_soldner : public cassini_soldner
{
public:
    using cassini_soldner::cassini_soldner;
    hyperbolic_cassini_soldner(const hyperbolic_cassini_soldner&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new hyperbolic_cassini_soldner(*this); }
    transform* create_inverse() const override;
    std::int32_t method_code() const override { return 9833; }
    std::string name() const override { return "Hyperbolic Cassini Soldner"; }
    std::uint32_t tag() const override { return make_tag("fhcs"); }

protected:
    vertex3d reverse_point(const vertex3d& p) const;
};

class reverse_hyperbolic_cassini_soldner : public hyperbolic_cassini_soldner
{
public:
    using hyperbolic_cassini_soldner::hyperbolic_cassini_soldner;
    explicit reverse_hyperbolic_cassini_soldner(const hyperbolic_cassini_soldner& forward)
        : hyperbolic_cassini_soldner(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_hyperbolic_cassini_soldner(*this); }
    transform* create_inverse() const override { return new hyperbolic_cassini_soldner(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9833; }
    std::uint32_t tag() const override { return make_tag("rhcs"); }
};

} // namespace Kve::geo2
