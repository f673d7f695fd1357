#pragma once
// The definition part of every map projection: ellipsoid, natural origin,
// false easting and northing, scale factor (with its axis scales), the
// method-specific angles and lengths, a variant and an axis orientation,
// each with a bit telling whether it was set. Angles in radians, lengths in
// metres; the units only say how the WKT writer presents them.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/datum_sphere.h"
#include "geodesy/definitions/method_items.h"

#include <array>
#include <utility>

namespace Kve::geo2
{

enum projection_parameter_id_t : std::int32_t
{
    projection_name = 0,
    projection_status = 1,
    projection_authority_name = 2,
    projection_authority_code = 3,
    projection_method_name = 4,
    projection_method_code = 5,
    projection_ellipsoid = 6,
    projection_latitude_of_origin = 7,
    projection_longitude_of_origin = 8,
    projection_false_easting = 9,
    projection_false_northing = 10,
    projection_scale_factor = 11,
    projection_standard_parallel_1 = 12,
    projection_standard_parallel_2 = 13,
    projection_azimuth = 14,
    projection_rectified_grid_angle = 15,
    projection_zone_width = 16,
    projection_radius_of_auxiliary_sphere = 17,
    projection_vertical_offset = 18,
    projection_linear_unit_name = 19,
    projection_accuracy = 25,
    projection_variant = 26,
    projection_orientation = 27,
    projection_parameter_count = 28,
};

/// x, y, z.
using axis_scales = std::array<double, 3>;

class projection_item : public geodetic_method_item, public parameter_item
{
public:
    projection_item();
    projection_item(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                    double false_easting, double false_northing, double scale_factor);
    projection_item(const datum_sphere& sphere, std::pair<double, double> origin,
                    double false_easting, double false_northing, double scale_factor);
    projection_item(const projection_item&) = default;
    /// Copies everything, then lets the projection recompute.
    projection_item& operator=(const projection_item& other);

    bool operator==(const projection_item& other) const;
    bool operator!=(const projection_item& other) const { return !(*this == other); }

    /// A component within 2.2e-16 of zero reads as 1 (y as the new x).
    virtual void set_axis_scales(const axis_scales& scales);
    virtual void set_axis_scales(double x, double y, double z) { set_axis_scales({x, y, z}); }
    /// (k, k, 1).
    virtual void set_scale(double k) { set_axis_scales({k, k, 1.0}); }
    const axis_scales& get_axis_scales() const { return m_axis_scales; }
    const axis_scales& get_reciprocal_axis_scales() const { return m_reciprocal_scales; }

    void set_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify);
    const datum_ellipsoid& get_ellipsoid() const { return m_ellipsoid; }
    /// (longitude, latitude).
    void set_origin(std::pair<double, double> origin, bool notify);
    std::pair<double, double> get_origin() const { return {m_longitude_of_origin, m_latitude_of_origin}; }
    /// (easting, northing).
    void set_false_origin(std::pair<double, double> origin, bool notify);
    std::pair<double, double> get_false_origin() const { return {m_false_easting, m_false_northing}; }
    /// A value within 2.2e-16 of zero is ignored.
    void set_scale_factor(double k, bool notify);
    double get_scale_factor() const { return m_scale_factor; }
    void set_standard_parallel_1(double value, bool notify) { store(12, value, notify); }
    double get_standard_parallel_1() const { return m_values[12 - 12]; }
    void set_standard_parallel_2(double value, bool notify) { store(13, value, notify); }
    double get_standard_parallel_2() const { return m_values[13 - 12]; }
    void set_standard_parallels(std::pair<double, double> parallels, bool notify);
    std::pair<double, double> get_standard_parallels() const { return {m_values[0], m_values[1]}; }
    void set_azimuth(double value, bool notify) { store(14, value, notify); }
    double get_azimuth() const { return m_values[14 - 12]; }
    void set_rectified_grid_angle(double value, bool notify) { store(15, value, notify); }
    double get_rectified_grid_angle() const { return m_values[15 - 12]; }
    void set_zone_width(double value, bool notify) { store(16, value, notify); }
    double get_zone_width() const { return m_values[16 - 12]; }
    void set_radius_of_auxiliary_sphere(double value, bool notify) { store(17, value, notify); }
    double get_radius_of_auxiliary_sphere() const { return m_values[17 - 12]; }
    void set_vertical_offset(double value, bool notify) { store(18, value, notify); }
    double get_vertical_offset() const { return m_values[18 - 12]; }
    void set_accuracy(double value, bool notify) { store(25, value, notify); }
    double get_accuracy() const { return m_accuracy; }
    void set_variant(std::int32_t value, bool notify);
    std::int32_t get_variant() const { return m_variant; }
    void set_orientation(std::int32_t value, bool notify);
    std::int32_t get_orientation() const { return m_orientation; }

    double get_value(std::int32_t id) const override;
    void set_value(std::int32_t id, double value, bool notify) override;
    void set_text(std::int32_t id, const std::string& text, bool notify) override;
    bool is_set(std::int32_t id) const override;
    std::string get_text(std::int32_t id) const override;
    std::int32_t get_kind(std::int32_t id) const override;
    bool needs_notification(std::int32_t id) const override { return id == projection_ellipsoid; }
    /// The projection classes recompute what they derive from the parameters.
    void on_parameter_changed() override {}

    void set_method_units() override;
    void set_default_area() override;

private:
    /// Ids 12 to 18 and 25.
    void store(std::int32_t id, double value, bool notify);

    datum_ellipsoid m_ellipsoid;
    double m_longitude_of_origin = 0;
    double m_latitude_of_origin = 0;
    double m_false_easting = 0;
    double m_false_northing = 0;
    double m_scale_factor = 1.0;
    axis_scales m_axis_scales{1.0, 1.0, 1.0};
    axis_scales m_reciprocal_scales{1.0, 1.0, 1.0};
    /// Standard parallels 1 and 2, azimuth, rectified grid angle, zone
    /// width, radius of the auxiliary sphere, vertical offset (ids 12..18).
    std::array<double, 7> m_values{};
    double m_accuracy = 0;
    std::int32_t m_variant = 0;
    std::int32_t m_orientation = 0;
};

} // namespace Kve::geo2
