#pragma once
// Geographic offsets (2D or 3D) and the Molodensky family as a
// transformation definition. The offsets dx, dy, dz are the longitude and
// latitude changes (radians) and the height change (metres) for the
// offsets, and the geocentric translations (metres) for Molodensky.
//
// Method variants: 0 geographic offsets, 1 Molodensky, 2 abridged
// Molodensky, 3 abridged Molodensky with the increments averaged over both
// ellipsoids; any other variant builds the abridged form.

#include "geodesy/definitions/transformation.h"

namespace Kve::geo2
{

class transformation_geographic : public transformation
{
public:
    /// Geographic offsets between two WGS 84 ellipsoids.
    transformation_geographic(double dx, double dy, double dz);
    transformation_geographic(const datum_ellipsoid& source, const datum_ellipsoid& target, double dx, double dy,
                              double dz, bool abridged, bool second_form);
    transformation_geographic(const transformation_geographic&) = default;

    operation* create_operation() const override;
    std::int32_t get_type() const override { return 7; }
    transformation_geographic* clone() const override { return new transformation_geographic(*this); }
    transform* create_transform() const override;
    /// No offsets (within 2.2e-16) between equal ellipsoids.
    bool is_identity() const override;
    /// Ellipsoids and ends swapped, scale and reciprocal swapped, offsets negated.
    void invert() override;
    /// 9619 / "Geographic2D Offsets" when |dz| <= 2.2e-16, unlike the
    /// transform, which is 2D only for an exactly zero dz.
    std::int32_t get_method_code() const override;
    std::string get_method_name() const override;
    void on_parameter_changed() override {}
};

} // namespace Kve::geo2
