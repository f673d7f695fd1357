#pragma once
// The Lambert conic conformal family (EPSG Guidance Note 7-2, methods 9801,
// 9826, 9802, 9803 and 1051): one cone described by its constant n, the
// factor aF of the parallel radius rho = aF t^n and the radius of the
// origin's parallel. The semi-major axis is folded into aF; the scale
// factor (times the Michigan ellipsoid scale) and the false origin are
// applied by map_projection after the formulas.
//
// Input of the forward classes: longitude and latitude in radians with an
// ellipsoidal height (kind 274); output easting and northing in metres with
// the height unchanged (kind 4116). No input is rejected: a latitude at or
// beyond the pole of the cone's apex maps to the apex, a latitude beyond the
// other pole is taken at that pole, non-finite input gives non-finite
// output. Round trips agree within 1e-12 rad between the poles.

#include "geodesy/projections/conformal_series.h"
#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

class lambert_conic_conformal_base : public map_projection
{
public:
    /// Analytic: n (lambda - lambda0), folded for points more than 90
    /// degrees from the central meridian, with the sign of the hemisphere.
    double convergence(const vertex& p) const override;

    double rho_origin() const { return m_rho_origin; }
    double cone_constant() const { return m_cone_constant; }
    double radius_factor() const { return m_radius_factor; }
    double angle_correction() const { return m_angle_correction; }

protected:
    using map_projection::map_projection;
    lambert_conic_conformal_base(const lambert_conic_conformal_base&) = default;

    /// The cone through one parallel (1SP: the origin's).
    void compute_one_parallel_cone();
    /// The cone through the standard parallels, with the origin's radius at
    /// the latitude of false origin.
    void compute_two_parallel_cone();
    void set_angle_correction(double value) { m_angle_correction = value; }

    /// Natural (x, y) of the cone before axis factors and false origin.
    vertex3d cone_forward(const vertex3d& p) const;
    /// Inverse of cone_forward.
    vertex3d cone_reverse(const vertex3d& p) const;
    /// Easting sign of the west orientated variant (axis orientation 3).
    bool counts_westwards() const { return get_orientation() == 3; }

    vertex3d forward_point(const vertex3d& p) const;
    vertex3d reverse_point(const vertex3d& p) const;

private:
    double m_rho_origin = 0.0;
    double m_cone_constant = 0.0;
    double m_radius_factor = 0.0;
    double m_angle_correction = 0.0;
    /// The latitude of the reverse from its conformal latitude.
    conformal_series m_conformal;
};

class lambert_conic_conformal_1sp : public lambert_conic_conformal_base
{
public:
    lambert_conic_conformal_1sp();
    /// origin (lambda0, phi0) in radians, false origin (FE, FN) in metres.
    lambert_conic_conformal_1sp(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                std::pair<double, double> false_origin, double scale_factor);
    lambert_conic_conformal_1sp(const lambert_conic_conformal_1sp&) = default;

    vertex3d apply(const vertex3d& p) const override { return forward_point(p); }
    transform* clone() const override { return new lambert_conic_conformal_1sp(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9801; }
    std::string name() const override { return "Lambert Conformal Conic 1SP"; }
    std::uint32_t tag() const override { return make_tag("fl1p"); }
    bool is_conformal() const override { return true; }

    void recompute_derived_constants() override { compute_one_parallel_cone(); }
    bool affects_derived_constants(std::int32_t id) const override;
};

class reverse_lambert_conic_conformal_1sp : public lambert_conic_conformal_1sp
{
public:
    using lambert_conic_conformal_1sp::lambert_conic_conformal_1sp;
    explicit reverse_lambert_conic_conformal_1sp(const lambert_conic_conformal_1sp& forward)
        : lambert_conic_conformal_1sp(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_lambert_conic_conformal_1sp(*this); }
    transform* create_inverse() const override { return new lambert_conic_conformal_1sp(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9801; }
    std::uint32_t tag() const override { return make_tag("rl1p"); }
};

/// EPSG 9826: the easting counts westwards (axis orientation 3 "W N"). While
/// the orientation is 3 the stored false easting is the negated given one.
class lambert_conic_conformal_1sp_west : public lambert_conic_conformal_1sp
{
public:
    lambert_conic_conformal_1sp_west() = default;
    lambert_conic_conformal_1sp_west(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                     std::pair<double, double> false_origin, double scale_factor);
    lambert_conic_conformal_1sp_west(const lambert_conic_conformal_1sp_west&) = default;

    vertex3d apply(const vertex3d& p) const override { return forward_point(p); }
    transform* clone() const override { return new lambert_conic_conformal_1sp_west(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9826; }
    std::string name() const override { return "Lambert Conformal Conic 1SP West"; }
    std::uint32_t tag() const override { return make_tag("fl1w"); }

    bool affects_derived_constants(std::int32_t id) const override;
    void notify_parameter_changed(std::int32_t id) override;
};

class reverse_lambert_conic_conformal_1sp_west : public lambert_conic_conformal_1sp_west
{
public:
    using lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west;
    explicit reverse_lambert_conic_conformal_1sp_west(const lambert_conic_conformal_1sp_west& forward)
        : lambert_conic_conformal_1sp_west(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_lambert_conic_conformal_1sp_west(*this); }
    transform* create_inverse() const override { return new lambert_conic_conformal_1sp_west(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9826; }
    std::uint32_t tag() const override { return make_tag("rl1w"); }
};

class lambert_conic_conformal_2sp : public lambert_conic_conformal_base
{
public:
    lambert_conic_conformal_2sp();
    /// false_origin_position (lambdaF, phiF) in radians, false origin (EF,
    /// NF) in metres, standard parallels phi1 and phi2 in radians. The scale
    /// factor is marked as given only when it is not exactly 1.
    lambert_conic_conformal_2sp(const datum_ellipsoid& ellipsoid,
                                std::pair<double, double> false_origin_position,
                                std::pair<double, double> false_origin, double scale_factor,
                                double standard_parallel_1, double standard_parallel_2);
    lambert_conic_conformal_2sp(const lambert_conic_conformal_2sp&) = default;

    vertex3d apply(const vertex3d& p) const override { return forward_point(p); }
    transform* clone() const override { return new lambert_conic_conformal_2sp(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9802; }
    std::string name() const override { return "Lambert Conformal Conic 2SP"; }
    std::uint32_t tag() const override { return make_tag("fl2p"); }
    bool is_conformal() const override { return true; }

    void recompute_derived_constants() override { compute_two_parallel_cone(); }
    bool affects_derived_constants(std::int32_t id) const override;
};

class reverse_lambert_conic_conformal_2sp : public lambert_conic_conformal_2sp
{
public:
    using lambert_conic_conformal_2sp::lambert_conic_conformal_2sp;
    explicit reverse_lambert_conic_conformal_2sp(const lambert_conic_conformal_2sp& forward)
        : lambert_conic_conformal_2sp(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_lambert_conic_conformal_2sp(*this); }
    transform* create_inverse() const override { return new lambert_conic_conformal_2sp(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9802; }
    std::uint32_t tag() const override { return make_tag("rl2p"); }
};

/// EPSG 9803: the 2SP cone turned by 29.2985 seconds of arc about its apex.
class lambert_conic_conformal_2sp_belgium : public lambert_conic_conformal_2sp
{
public:
    /// 29.2985 seconds of arc, subtracted from n (lambda - lambdaF).
    static constexpr double belgium_angle = 0.0001420431363598774;

    lambert_conic_conformal_2sp_belgium();
    lambert_conic_conformal_2sp_belgium(const datum_ellipsoid& ellipsoid,
                                        std::pair<double, double> false_origin_position,
                                        std::pair<double, double> false_origin, double scale_factor,
                                        double standard_parallel_1, double standard_parallel_2);
    lambert_conic_conformal_2sp_belgium(const lambert_conic_conformal_2sp_belgium&) = default;

    vertex3d apply(const vertex3d& p) const override { return forward_point(p); }
    transform* clone() const override { return new lambert_conic_conformal_2sp_belgium(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9803; }
    std::string name() const override { return "Lambert Conformal Conic 2SP Belgium"; }
    std::uint32_t tag() const override { return make_tag("fl2b"); }

    void recompute_derived_constants() override;
};

class reverse_lambert_conic_conformal_2sp_belgium : public lambert_conic_conformal_2sp_belgium
{
public:
    using lambert_conic_conformal_2sp_belgium::lambert_conic_conformal_2sp_belgium;
    explicit reverse_lambert_conic_conformal_2sp_belgium(const lambert_conic_conformal_2sp_belgium& forward)
        : lambert_conic_conformal_2sp_belgium(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_lambert_conic_conformal_2sp_belgium(*this); }
    transform* create_inverse() const override { return new lambert_conic_conformal_2sp_belgium(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9803; }
    std::uint32_t tag() const override { return make_tag("rl2b"); }
};

/// EPSG 1051: the 2SP cone on the ellipsoid scaled by K = 1.0000382. Since a
/// enters the cone only as a factor, K rides on the x and y axis factors.
class lambert_conic_conformal_2sp_michigan : public lambert_conic_conformal_2sp
{
public:
    static constexpr double michigan_scale = 1.0000382;

    lambert_conic_conformal_2sp_michigan();
    lambert_conic_conformal_2sp_michigan(const datum_ellipsoid& ellipsoid,
                                         std::pair<double, double> false_origin_position,
                                         std::pair<double, double> false_origin, double scale_factor,
                                         double standard_parallel_1, double standard_parallel_2);
    lambert_conic_conformal_2sp_michigan(const lambert_conic_conformal_2sp_michigan&) = default;

    vertex3d apply(const vertex3d& p) const override { return forward_point(p); }
    transform* clone() const override { return new lambert_conic_conformal_2sp_michigan(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 1051; }
    std::string name() const override { return "Lambert Conformal Conic 2SP Michigan"; }
    std::uint32_t tag() const override { return make_tag("fl2m"); }

    double ellipsoid_scale() const { return m_ellipsoid_scale; }
    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

private:
    /// Axis factors K k0 unless k0 already is K.
    void apply_ellipsoid_scale();

    double m_ellipsoid_scale = michigan_scale;
};

class reverse_lambert_conic_conformal_2sp_michigan : public lambert_conic_conformal_2sp_michigan
{
public:
    using lambert_conic_conformal_2sp_michigan::lambert_conic_conformal_2sp_michigan;
    explicit reverse_lambert_conic_conformal_2sp_michigan(const lambert_conic_conformal_2sp_michigan& forward)
        : lambert_conic_conformal_2sp_michigan(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_lambert_conic_conformal_2sp_michigan(*this); }
    transform* create_inverse() const override { return new lambert_conic_conformal_2sp_michigan(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -1051; }
    std::uint32_t tag() const override { return make_tag("rl2m"); }
};

} // namespace Kve::geo2
