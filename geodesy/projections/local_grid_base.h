#pragma once
// The base of the local (engineering) grid transforms: a transform that
// carries a local grid definition and the sine and cosine of its rotation.
// Projected (x, y, h) and local (X, Y, H) coordinates are related by a
// plane similarity about the common point with separate axis scales and a
// linear height mapping:
//   X = (cos t (x - xg) - sin t (y - yg)) sx + xl
//   Y = (cos t (y - yg) + sin t (x - xg)) sy + yl
//   H = (h - zg) sz + zl

#include "geodesy/definitions/local_grid_item.h"
#include "geodesy/projections/transform.h"

namespace Kve::geo2
{

class local_grid_base : public transform, public local_grid_item
{
public:
    /// Two common points: the definition derives scales and rotation.
    virtual void set_two_points(const grid_point& local_first, const grid_point& local_second,
                                const grid_point& global_first, const grid_point& global_second);
    /// One common point with the axis factors and azimuths of both grids.
    virtual void set_point_and_azimuths(const grid_point& local_point, const grid_point& global_point,
                                        const grid_scales& local_factors, const grid_scales& global_factors,
                                        double local_azimuth, double global_azimuth);
    /// The global origin with a scale triple and the global azimuth.
    virtual void set_origin_and_azimuths(const grid_point& global_point, const grid_scales& scales,
                                         double global_azimuth);
    /// The global origin with a uniform scale and a rotation.
    virtual void set_origin_rotation_scale(const grid_point& global_point, double scale, double rotation);

    /// Normalises the scales (written back) and caches the rotation terms.
    void recompute();
    void on_parameter_changed() override { recompute(); }

    /// Projected to local.
    vertex3d to_local(const vertex3d& p) const;
    /// Local to projected.
    vertex3d to_global(const vertex3d& p) const;

protected:
    local_grid_base() = default;
    local_grid_base(const local_grid_base& other) = default;
    explicit local_grid_base(const local_grid_item& definition);

private:
    grid_scales m_scales{1.0, 1.0, 1.0};
    double m_sin = 0.0;
    double m_cos = 1.0;
};

} // namespace Kve::geo2
