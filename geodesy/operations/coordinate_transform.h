/*
 * Lets a conversion between datums be used wherever a plain transform is expected, through apply,
 * clone and create_inverse. The usual order is to add a manager, which also selects it, then
 * choose the systems, then set units, then convert. Choosing systems again replaces the whole
 * forward request, including units set earlier, and add_manager resets the units too.
 */
#pragma once
// The point transform between two systems of a coordinate set-up: it owns
// copies of one or more set-ups, converts with the selected one and keeps a
// prepared forward request and its reverse. Failures give the zero point.
// Converting writes the selected set-up's cached points: one thread at a
// time per transform.

#include "geodesy/operations/transform_manager.h"
#include "geodesy/projections/transform.h"

namespace Kve::geo2
{

// Copying is written by hand because m_selected points into the object's own collection; a
// memberwise copy would point into the other object.
class coordinate_transform : public transform
{
public:
    coordinate_transform() = default;
    coordinate_transform(const coordinate_transform& other);
    coordinate_transform& operator=(const coordinate_transform& other);
    ~coordinate_transform() override = default;

    vertex3d apply(const vertex3d& p) const override { return transform_point_source(p); }
    /// x and y with height 0 through the forward request.
    virtual vertex apply(const vertex& p) const;
    // The caller owns the copy, which has its own managers and selection.
    coordinate_transform* clone() const override { return new coordinate_transform(*this); }
    coordinate_transform* create_inverse() const override;
    // Both kinds are read from the forward request, so they trade places after swap_directions.
    point_kind input_kind() const override { return m_forward.source.kind; }
    point_kind output_kind() const override { return m_forward.target.kind; }
    std::uint32_t tag() const override { return make_tag("ctrf"); }

    // The set-up methods return this. An identity request passes without a manager, while other
    // requests need both datums and a selection.
    virtual bool is_usable() const { return is_valid() || is_identity(); }
    virtual bool is_valid() const;
    virtual bool is_identity() const;
    virtual vertex3d transform_point_by_index(const vertex3d& p, std::int32_t source, coordinate_kind source_kind,
                                              std::int32_t target, coordinate_kind target_kind);
    virtual vertex3d transform_point(const vertex3d& p, const std::string& source, coordinate_kind source_kind,
                                     const std::string& target, coordinate_kind target_kind);
    virtual bool set_systems_by_index(std::int32_t source, coordinate_kind source_kind, std::int32_t target,
                                      coordinate_kind target_kind);
    virtual bool set_systems(const std::string& source, coordinate_kind source_kind, const std::string& target,
                             coordinate_kind target_kind);

    void reset_all();
    void clear_points_and_units();
    // Exchanges the finished requests, so nothing has to be prepared again and a second call
    // restores the first state.
    void swap_directions() { std::swap(m_forward, m_reverse); }
    void add_managers(const transform_manager& managers);
    std::int32_t add_manager(const coordinate_manager& manager);
    std::int32_t append_manager(const coordinate_manager& manager);
    std::int32_t restart_from_first_manager();
    std::int32_t select_manager(std::int32_t index);
    // With no managers this asks for index -1, the same value select_first_manager uses for an
    // empty collection.
    std::int32_t select_last_manager() { return select_manager(m_managers.count() - 1); }
    std::int32_t select_first_manager() { return select_manager(m_managers.count() == 0 ? -1 : 0); }
    std::int32_t selected_index() const { return m_selected_index; }
    // Points to a manager owned by this transform, or is null. It must not be deleted, nor kept
    // after the managers are replaced or cleared.
    coordinate_manager* selected_manager() const { return m_selected; }
    // Changes made through this reference bypass select_manager, so select again after adding or
    // removing managers here.
    transform_manager& managers() { return m_managers; }

    void set_request(const transformation_request& request);
    void make_reverse();
    const transformation_request& forward_request() const { return m_forward; }
    const transformation_request& reverse_request() const { return m_reverse; }
    bool reset_to_identity();
    vertex3d transform_point_source(const vertex3d& p) const { return convert_with(m_forward, p); }
    // Converts in the opposite direction without a separate inverse object, using the request that
    // make_reverse keeps in step.
    vertex3d transform_point_target(const vertex3d& p) const { return convert_with(m_reverse, p); }

    void set_units(std::uint16_t angular, std::uint16_t linear);
    std::uint16_t angular_units() const;
    void set_linear_units(std::uint16_t linear);
    std::uint16_t linear_units() const;

    virtual std::string wgs84_datum_name() const;
    virtual std::string survey_datum_name() const;
    bool set_wgs84_to_survey(coordinate_kind source_kind, coordinate_kind grid_kind, std::int32_t flag);
    bool set_survey_to_wgs84(coordinate_kind source_kind, coordinate_kind grid_kind, std::int32_t flag);
    bool set_wgs84_geographic_to_grid();
    bool set_grid_to_wgs84_geographic();
    bool set_geographic_to_grid();
    bool set_grid_to_geographic();
    bool set_wgs84_geographic_to_vertical();
    bool set_vertical_to_wgs84_geographic();
    bool set_geocentric_to_geographic();
    bool set_geographic_to_geocentric();

private:
    vertex3d convert_with(const transformation_request& request, const vertex3d& p) const;
    bool has_reference_datums();
    bool set_between_wgs84_and_survey(coordinate_kind source_kind, coordinate_kind grid_kind, std::int32_t flag,
                                      bool towards_survey);

    // The set-ups keep the last points they converted, also for const calls.
    mutable transform_manager m_managers;
    // Read by apply and by the kind and unit queries. After editing it directly, call
    // make_reverse.
    transformation_request m_forward;
    transformation_request m_reverse;
    coordinate_manager* m_selected = nullptr; // into m_managers
    // Kept beside the pointer because copies find their own manager by this index; -1 goes with a
    // null pointer.
    std::int32_t m_selected_index = -1;
};

} // namespace Kve::geo2
