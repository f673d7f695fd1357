/*
 * Declares a forward projection and a reverse one derived from it, so that both hold the same
 * parameters and share one set of formulas. Calls through the transform interface reach the
 * direction by virtual dispatch, and create_inverse switches between the two by copying the
 * parameters into a new object of the other class.
 */
#pragma once
// Popular Visualisation Pseudo Mercator (EPSG 1024): spherical Mercator
// formulas with the semi-major axis as radius on ellipsoidal coordinates,
// so not conformal.

#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

class pseudo_mercator : public map_projection
{
public:
    pseudo_mercator();
    /// Variant 1: the standard parallel is phi0.
    pseudo_mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                    std::pair<double, double> false_origin, double k0);
    pseudo_mercator(const datum_sphere& sphere, std::pair<double, double> origin,
                    std::pair<double, double> false_origin, double k0);
    /// Variant 2 with its own standard parallel.
    pseudo_mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin, double phi1,
                    std::pair<double, double> false_origin, double k0);
    pseudo_mercator(const datum_sphere& sphere, std::pair<double, double> origin, double phi1,
                    std::pair<double, double> false_origin, double k0);
    pseudo_mercator(const pseudo_mercator&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new pseudo_mercator(*this); }
    // Defined in the source file because reverse_pseudo_mercator is not yet a complete type here.
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 1024; }
    std::string name() const override { return "Popular Visualisation Pseudo Mercator"; }
    std::uint32_t tag() const override { return make_tag("fweb"); }
    // Meridians map to vertical grid lines, since the easting depends on longitude alone.
    double convergence(const vertex&) const override { return 0.0; }
    /// Closed form from the ellipsoid's radii.
    vertex scale_factors(const vertex& p) const override;
    bool is_conformal() const override { return false; }
    /// h cos^2 alpha + k sin^2 alpha, axis factors not applied.
    virtual double scale_factor_at_azimuth(const vertex& p, double alpha) const;
    virtual double max_angular_distortion(const vertex& p) const;

    void recompute_derived_constants() override;

protected:
    // Lives in the forward class so that it stays next to the formulas it undoes; only the reverse
    // class exposes it, through apply.
    vertex3d reverse_apply(const vertex3d& p) const;

private:
    void set_up(std::int32_t variant, double phi1, double k0);
    double radius() const { return get_radius_of_auxiliary_sphere(); }
};

// Overrides just what depends on direction. The convergence, scale and distortion methods are
// inherited unchanged, so even on a reverse object they expect longitude and latitude, not grid
// coordinates.
class reverse_pseudo_mercator : public pseudo_mercator
{
public:
    using pseudo_mercator::pseudo_mercator;
    // Inherited constructors do not include one that takes a base object, so this one is declared
    // by hand. It copies the parameters and the radius already derived.
    explicit reverse_pseudo_mercator(const pseudo_mercator& forward) : pseudo_mercator(forward) {}

    vertex3d apply(const vertex3d& p) const override { return reverse_apply(p); }
    transform* clone() const override { return new reverse_pseudo_mercator(*this); }
    // *this binds to the base's copy constructor, so only the forward part is copied and the new
    // object projects forward again.
    transform* create_inverse() const override { return new pseudo_mercator(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -1024; }
    std::uint32_t tag() const override { return make_tag("rweb"); }
};

} // namespace Kve::geo2
