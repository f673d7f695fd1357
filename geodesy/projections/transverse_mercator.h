#pragma once
// Transverse Mercator (EPSG 9807, zoned 9824) by the Krüger series in n
// with four terms, extended beyond 90 degrees from the central meridian by
// mirroring. The scale factor is applied through the axis factors.

#include "geodesy/projections/conformal_series.h"
#include "geodesy/projections/map_projection.h"

#include <array>

namespace Kve::geo2
{

/// Variant values of the transverse Mercator family.
inline constexpr std::int32_t tm_variant_utm = 4;
inline constexpr std::int32_t tm_variant_zoned = 5;

class transverse_mercator_base : public map_projection
{
public:
    /// Closed form; positive where the meridian leans west of grid north.
    double convergence(const vertex& p) const override;
    /// (k, k) in closed form.
    vertex scale_factors(const vertex& p) const override;
    bool north() const { return m_north; }

protected:
    transverse_mercator_base() = default;
    transverse_mercator_base(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                             std::pair<double, double> false_origin, double k0);
    transverse_mercator_base(const transverse_mercator_base&) = default;

    /// n, B, M0 and both coefficient sets from the ellipsoid and phi0.
    void compute_series();
    /// Throws undefined_result 90 degrees from the central meridian.
    vertex3d forward_formula(const vertex3d& p) const;
    vertex3d reverse_formula(const vertex3d& p) const;

    /// Chooses the side of the mirror for points beyond 90 degrees.
    bool m_north = true;

private:
    /// lambda - lambda0 in [-pi, pi), mirrored beyond pi/2; true when mirrored.
    std::pair<double, bool> mirrored_longitude(double lambda) const;

    double m_b = 0.0;
    double m_m0 = 0.0;
    std::array<double, 4> m_h{};
    std::array<double, 4> m_h_reverse{};
    conformal_series m_conformal;
};

class transverse_mercator : public transverse_mercator_base
{
public:
    struct zoned_tag
    {
    };

    transverse_mercator();
    transverse_mercator(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                        std::pair<double, double> false_origin, double k0);
    /// The zoned grid system: zones of `zone_width` (radians) eastward from
    /// `initial_longitude`, each projected on its own central meridian, the
    /// zone number carried in the easting (zone x 1,000,000 m).
    transverse_mercator(zoned_tag, const datum_ellipsoid& ellipsoid, double initial_longitude,
                        double latitude_of_origin, std::pair<double, double> false_origin, double k0,
                        double zone_width);
    transverse_mercator(const transverse_mercator& other);

    vertex3d apply(const vertex3d& p) const override { return zoned() ? zoned_forward(p) : forward_formula(p); }
    transform* clone() const override { return new transverse_mercator(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override;
    std::string name() const override { return method_name(false); }
    std::uint32_t tag() const override { return make_tag("futm"); }
    bool is_conformal() const override { return true; }
    bool is_utm() const override { return is_utm_north() || is_utm_south(); }
    virtual bool is_utm_north() const;
    virtual bool is_utm_south() const;

    using projection_item::method_name;
    /// "Transverse Mercator", long form of the zoned variant
    /// "Transverse Mercator Zoned Grid System".
    std::string method_name(bool long_form) const;

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override
    {
        return id == projection_ellipsoid || id == projection_latitude_of_origin;
    }

protected:
    bool zoned() const { return get_variant() == tm_variant_zoned; }
    vertex3d zoned_forward(const vertex3d& p) const;
    vertex3d zoned_reverse(const vertex3d& p) const;

private:
    bool utm_with_false_northing(double false_northing) const;
};

class reverse_transverse_mercator : public transverse_mercator
{
public:
    using transverse_mercator::transverse_mercator;
    explicit reverse_transverse_mercator(const transverse_mercator& forward) : transverse_mercator(forward) {}

    vertex3d apply(const vertex3d& p) const override { return zoned() ? zoned_reverse(p) : reverse_formula(p); }
    transform* clone() const override { return new reverse_transverse_mercator(*this); }
    transform* create_inverse() const override { return new transverse_mercator(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -transverse_mercator::method_code(); }
    std::uint32_t tag() const override { return make_tag("rutm"); }
};

/// The UTM value of a parameter: 8 gives 3 (degrees), 9 500000, 10 0 north
/// and 10000000 south, 11 0.9996, everything else 0.
double utm_default_parameter(std::int32_t id, bool north);

/// pi - x for x >= 0, else -pi - x.
double mirror_angle(double x);
/// x kept within 2e-5 of +-pi/2; else pi - x when north or x >= 0, -pi - x otherwise.
double mirror_northing_angle(double x, bool north);

} // namespace Kve::geo2
