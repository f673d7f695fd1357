#pragma once
// A local (engineering) coordinate reference related to a projected system
// by a local grid transform, which the datum owns.

#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/definitions/local_grid_item.h"

#include <memory>

namespace Kve::geo2
{

class engineering_grid;
class transform;

class engineering_datum : public operation_builder, public geodetic_item, public datum_item, public datums_item
{
public:
    engineering_datum();
    explicit engineering_datum(const std::string& name);
    /// A clone of the transform when it is an engineering grid, else none.
    engineering_datum(const std::string& name, const transform* grid);
    /// Named after the grid.
    explicit engineering_datum(const engineering_grid* grid);
    engineering_datum(const engineering_datum& other);
    engineering_datum(engineering_datum&& other) noexcept;
    ~engineering_datum() override;
    engineering_datum& operator=(const engineering_datum& other) { return assign(other); }
    /// The three references are left as they are.
    engineering_datum& assign(const engineering_datum& other);
    /// Exchanges the built operations, flags and grids; the references are taken.
    engineering_datum& move_assign(engineering_datum& other);

    operation* create_operation() const override;
    std::int32_t operation_kind() const override { return get_type(); }
    std::int32_t get_type() const { return 3; }

    const engineering_grid* grid() const { return m_grid.get(); }
    /// Without `clone` the datum takes over the pointer.
    void set_grid(engineering_grid* grid, bool clone);
    void release_grid() { m_grid.reset(); }
    bool flag() const { return m_flag; }
    /// Whether the local grid also carries the heights (the flag): the
    /// manager then runs its operation on the survey datum's height kind.
    bool applies_to_heights() const { return m_flag; }
    void set_applies_to_heights(bool value) { m_flag = value; }

    /// The points in `unit` (which becomes the datum's unit), converted to metres.
    void setup_point_and_azimuth(const grid_point& local_point, const grid_point& grid_point_, const grid_scales& local_scales,
                                 const grid_scales& grid_scales_, double local_azimuth, double grid_azimuth,
                                 const unit_of_measure& unit);
    void setup_two_points(const grid_point& local_first, const grid_point& local_second, const grid_point& grid_first,
                          const grid_point& grid_second, const unit_of_measure& unit);

    void set_default_unit() override;
    void set_default_area() override;

private:
    bool prepare_grid(const unit_of_measure& unit);

    bool m_flag = true;
    std::unique_ptr<engineering_grid> m_grid;
};

} // namespace Kve::geo2
