#pragma once
// The parameter carrier of every transformation definition: the method
// item (name, status, authority, method, units, area) with 25 numbered
// parameters, the source and target ellipsoids and the values several
// definition classes share (three offsets, a scale, a method variant).
//
// Parameter ids: 0 name, 1 status, 2-3 authority, 4-5 method authority,
// 6 source ellipsoid, 8 target ellipsoid, 10 transformation type,
// 11 coordinate kind, 12-14 dx dy dz, 15 scale, 16-21 the linear, angular
// and scale unit (name, factor), 22 extra length, 23 method variant,
// 24 extra integer. Ids 7 and 9 carry nothing.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/method_items.h"
#include "geodesy/projections/vertex.h"

namespace Kve::geo2
{

/// 0 null, 1 matrix, 2 grid, 3 polynomial, 4 geographic, -1 Norway offshore.
namespace transformation_types
{
inline constexpr std::int32_t null_type = 0;
inline constexpr std::int32_t matrix = 1;
inline constexpr std::int32_t grid = 2;
inline constexpr std::int32_t polynomial = 3;
inline constexpr std::int32_t geographic = 4;
inline constexpr std::int32_t norway_offshore = -1;
} // namespace transformation_types

class transformation_item : public geodetic_method_item, public parameter_item
{
public:
    static constexpr std::int32_t count = 25;

    transformation_item();
    /// Type and kind stored, nothing marked.
    transformation_item(std::int32_t type, std::int32_t kind);
    transformation_item(std::int32_t type, std::int32_t kind, const vertex3d& offsets, double scale);
    transformation_item(std::int32_t type, std::int32_t kind, const datum_ellipsoid& source,
                        const datum_ellipsoid& target, const vertex3d& offsets, double scale);
    transformation_item(const transformation_item& other);
    /// Ends with on_parameter_changed.
    transformation_item& operator=(const transformation_item& other);

    /// The reciprocal of the scale and the marks are not compared.
    bool operator==(const transformation_item& other) const;
    bool operator!=(const transformation_item& other) const { return !(*this == other); }

    const datum_ellipsoid& source_ellipsoid() const { return m_source_ellipsoid; }
    const datum_ellipsoid& target_ellipsoid() const { return m_target_ellipsoid; }
    std::int32_t transformation_type() const { return m_transformation_type; }
    std::int32_t coordinate_kind() const { return m_coordinate_kind; }
    const vertex3d& offsets() const { return m_offsets; }
    double scale() const { return m_scale; }
    double reciprocal_scale() const { return m_reciprocal_scale; }
    double extra_length() const { return m_extra_length; }
    std::int32_t method_variant() const { return m_method_variant; }
    std::int32_t extra_integer() const { return m_extra_integer; }

    void set_source_ellipsoid(const datum_ellipsoid& value, bool notify);
    void set_target_ellipsoid(const datum_ellipsoid& value, bool notify);
    void set_transformation_type(std::int32_t value, bool notify);
    void set_coordinate_kind(std::int32_t value, bool notify);
    void set_offsets(const vertex3d& value, bool notify);
    /// Keeps 1/s beside s (an infinite reciprocal for a zero scale).
    void set_scale(double value, bool notify);
    void set_extra_length(double value, bool notify);
    void set_method_variant(std::int32_t value, bool notify);
    void set_extra_integer(std::int32_t value, bool notify);

    double get_value(std::int32_t id) const override;
    void set_value(std::int32_t id, double value, bool notify) override;
    void set_text(std::int32_t id, const std::string& text, bool notify) override;
    bool is_set(std::int32_t id) const override;
    std::string get_text(std::int32_t id) const override;
    std::int32_t get_kind(std::int32_t id) const override;
    bool needs_notification(std::int32_t id) const override { return id == 6 || id == 8; }

    /// One unit from bits 8-15 of the coordinate kind.
    void set_method_units() override;
    void set_default_area() override;

protected:
    /// The geographic inversion exchanges scale and reciprocal.
    void swap_scale_and_reciprocal() { std::swap(m_scale, m_reciprocal_scale); }
    void swap_ellipsoids() { std::swap(m_source_ellipsoid, m_target_ellipsoid); }

private:
    datum_ellipsoid m_source_ellipsoid;
    datum_ellipsoid m_target_ellipsoid;
    std::int32_t m_transformation_type = 0;
    std::int32_t m_coordinate_kind = 0;
    vertex3d m_offsets;
    double m_scale = 1.0;
    double m_reciprocal_scale = 1.0;
    double m_extra_length = 0.0;
    std::int32_t m_method_variant = 0;
    std::int32_t m_extra_integer = 0;
};

} // namespace Kve::geo2
