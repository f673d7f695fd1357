#pragma once
// The common base of every map projection method: a transform that carries
// its own complete definition (a projection_item). A forward class maps
// geographic radians (274) to grid metres (4116); its reverse class,
// derived from it, maps back. Formulas end in the axis factors (k0, k0, 1)
// and the false origin, which is where the scale factor of most methods is
// applied. Derived constants are computed at construction and recomputed
// through the parameter hooks, never inside apply.

#include "geodesy/definitions/projection_item.h"
#include "geodesy/projections/transform.h"

#include <initializer_list>
#include <memory>

namespace Kve::geo2
{

class map_projection : public transform, public projection_item
{
public:
    /// Geodetic azimuth of the line p1 to p2 minus its grid bearing.
    virtual double azimuth_correction(const vertex& p1, const vertex& p2) const;
    /// Grid convergence; positive where the meridian leans west of grid north.
    virtual double convergence(const vertex& p) const;
    /// (k along the parallel, h along the meridian).
    virtual vertex scale_factors(const vertex& p) const;
    /// Grid distance over ellipsoidal distance.
    virtual double line_scale_factor(const vertex& p1, const vertex& p2) const;
    virtual bool is_conformal() const = 0;
    virtual bool is_utm() const { return false; }
    virtual bool is_ups() const { return false; }

    /// Each method computes its constants from the parameters and the ellipsoid.
    virtual void recompute_derived_constants() = 0;
    void notify_parameter_changed(std::int32_t id) override;
    /// The ellipsoid (6) in the base.
    virtual bool affects_derived_constants(std::int32_t id) const { return id == projection_ellipsoid; }

    void on_parameter_changed() override { recompute_derived_constants(); }
    bool needs_notification(std::int32_t id) const override { return affects_derived_constants(id); }

    vertex3d apply_axis_factors(double x, double y, double z, bool reverse) const;
    vertex3d apply_false_origin(double x, double y, double z, bool reverse) const;
    vertex apply_axis_factors_2d(double x, double y, bool reverse) const;
    vertex apply_false_origin_2d(double x, double y, bool reverse) const;

protected:
    map_projection() = default;
    map_projection(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                   std::pair<double, double> false_origin, double k0);
    map_projection(const datum_sphere& sphere, std::pair<double, double> origin,
                   std::pair<double, double> false_origin, double k0);
    map_projection(const map_projection&) = default;
    map_projection& operator=(const map_projection&) = delete;

    /// Exactly these parameters become the set ones.
    void set_parameter_bits(std::initializer_list<std::int32_t> ids);
    /// The usual set of a method's constructor: origin and false origin,
    /// the scale factor when it is not 1, the two standard parallels when
    /// the method has them.
    void set_origin_parameter_bits(double scale_factor, bool standard_parallels = false);

    /// Natural forward steps of a method: axis factors, then false origin.
    vertex3d to_grid(double x, double y, double z) const;
    /// Natural reverse steps: false origin removed, then axis factors.
    vertex3d from_grid(const vertex3d& p) const;

private:
    enum class direction { forward, reverse, neither };
    direction kinds_direction() const;
    /// The forward object and, for the non-conformal rule, the reverse one;
    /// null owners where the object itself serves.
    struct directed_pair
    {
        std::unique_ptr<transform> owned;
        const transform* forward = nullptr;
        const transform* reverse = nullptr;
    };
    directed_pair directed(bool need_reverse) const;
};

/// lambda - lambda0 wrapped once into [-pi, pi].
double longitude_from_origin(double lambda, double lambda0);

} // namespace Kve::geo2
