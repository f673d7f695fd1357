#pragma once
// The definition of a local (engineering) grid: how a site's x, y, z relate
// to map grid coordinates, given by one point known in both systems with
// the axis azimuths and scales of both (ONE POINT), or by two points known
// in both (TWO POINTS). `update` derives the scale factors, the rotation
// and the vertical offset the transforms use.

#include "geodesy/definitions/method_items.h"

#include <array>
#include <utility>

namespace Kve::geo2
{

enum local_grid_parameter_id_t : std::int32_t
{
    local_grid_local_x = 8,
    local_grid_local_z = 10,
    local_grid_global_x = 20,
    local_grid_global_z = 22,
    local_grid_linear_unit_name = 42,
    local_grid_parameter_48 = 48,
    local_grid_method = 49,
    local_grid_parameter_count = 50,
};

/// Methods of parameter 49.
enum local_grid_method_t : std::int32_t
{
    local_grid_one_point = 1,
    local_grid_two_points = 2,
    local_grid_p6_right = 11,
    local_grid_p6_left = 12,
};

using grid_point = std::array<double, 3>;
using grid_scales = std::array<double, 3>;

class local_grid_item : public geodetic_method_item, public parameter_item
{
public:
    local_grid_item();
    local_grid_item(const local_grid_item&) = default;
    /// Copies everything, then lets the transform recompute.
    local_grid_item& operator=(const local_grid_item& other);
    bool operator==(const local_grid_item& other) const;
    bool operator!=(const local_grid_item& other) const { return !(*this == other); }

    /// Derives scale factors, rotation and vertical offset for the method
    /// (0: the current one), then lets the transform recompute.
    virtual void update(std::int32_t method);

    void set_local_point(const grid_point& p, bool notify) { set_point(m_local, p, 8, notify); }
    const grid_point& get_local_point() const { return m_local; }
    void set_local_point_to(const grid_point& p, bool notify) { set_point(m_local_to, p, 11, notify); }
    const grid_point& get_local_point_to() const { return m_local_to; }
    void set_global_point(const grid_point& p, bool notify) { set_point(m_global, p, 20, notify); }
    const grid_point& get_global_point() const { return m_global; }
    void set_global_point_to(const grid_point& p, bool notify) { set_point(m_global_to, p, 23, notify); }
    const grid_point& get_global_point_to() const { return m_global_to; }

    void set_local_scales(const grid_scales& s, bool notify);
    grid_scales get_local_scales() const { return with_defaults(m_local_scales); }
    void set_local_scale(double s, bool notify);
    void set_global_scales(const grid_scales& s, bool notify);
    grid_scales get_global_scales() const { return with_defaults(m_global_scales); }
    void set_global_scale(double s, bool notify);
    void set_scale_factors(const grid_scales& s, bool notify);
    grid_scales get_scale_factors() const { return with_defaults(m_scale_factors); }
    void set_scale_factor(double s, bool notify);

    /// (x axis, y axis).
    void set_local_azimuths(std::pair<double, double> a, bool notify);
    std::pair<double, double> get_local_azimuths() const { return m_local_azimuths; }
    /// y := a, x := a + π/2.
    void set_local_azimuth(double a, bool notify);
    void set_global_azimuths(std::pair<double, double> a, bool notify);
    std::pair<double, double> get_global_azimuths() const { return m_global_azimuths; }
    void set_global_azimuth(double a, bool notify);
    void set_rotations(std::pair<double, double> r, bool notify);
    std::pair<double, double> get_rotations() const { return m_rotations; }
    void set_rotation(double r, bool notify);
    void set_factor_pair(std::pair<double, double> f, bool notify);
    std::pair<double, double> get_factor_pair() const { return m_factors; }
    void set_factor(double f, bool notify);
    /// Local z := v, global z := 0.
    void set_vertical_offset(double v, bool notify);
    double get_vertical_offset() const { return m_vertical_offset; }
    /// The derived height constant alone (local and global z kept).
    void set_height_constant(double v) { m_vertical_offset = v; }
    void set_parameter_48(double v, bool notify);
    double get_parameter_48() const { return m_parameter_48; }
    void set_method(std::int32_t method, bool notify);
    std::int32_t get_method() const { return m_method; }

    double get_value(std::int32_t id) const override;
    void set_value(std::int32_t id, double value, bool notify) override;
    void set_text(std::int32_t id, const std::string& text, bool notify) override;
    bool is_set(std::int32_t id) const override;
    std::string get_text(std::int32_t id) const override;
    std::int32_t get_kind(std::int32_t id) const override;
    bool needs_notification(std::int32_t id) const override
    {
        return get_kind(id) == 2 || get_kind(id) == 3;
    }
    void on_parameter_changed() override {}

    void set_method_units() override;
    void set_default_area() override;

private:
    void set_point(grid_point& target, const grid_point& p, std::int32_t first_id, bool notify);
    static grid_scales with_defaults(const grid_scales& s);

    grid_point m_local{};
    grid_point m_local_to{};
    grid_point m_global{};
    grid_point m_global_to{};
    grid_scales m_local_scales{1.0, 1.0, 1.0};
    grid_scales m_global_scales{1.0, 1.0, 1.0};
    grid_scales m_scale_factors{1.0, 1.0, 1.0};
    std::pair<double, double> m_local_azimuths{0, 0};
    std::pair<double, double> m_global_azimuths{0, 0};
    std::pair<double, double> m_rotations{0, 0};
    std::pair<double, double> m_factors{0, 0};
    double m_vertical_offset = 0;
    double m_parameter_48 = 0;
    std::int32_t m_method = 0;
};

} // namespace Kve::geo2
