#pragma once
// The projected system of a set-up: its map projection and an optional
// correction grid on the projected side; it builds the projection
// operation the survey datum's conversion uses.

#include "geodesy/definitions/geodetic_item.h"
#include "geodesy/operations/operation_builder.h"

#include <memory>
#include <string>

namespace Kve::geo2
{

class map_projection;
class shift_grid;

class projection : public operation_builder, public geodetic_item
{
public:
    projection();
    explicit projection(const std::string& name);
    /// Clones of the other's map projection and grid; no operation.
    projection(const projection& other);
    projection(projection&& other) noexcept;
    /// Identity, unit, area, projection and grid; the built operation stays.
    projection& operator=(const projection& other);
    ~projection() override;
    /// Exchanges built operations, identities, map projections and grids.
    void swap(projection& other);

    operation* create_operation() const override;
    /// 8 with a map projection, else 0.
    std::int32_t operation_kind() const override;

    /// Without `copy` the projection takes `value` over.
    void set_map_projection(map_projection* value, bool copy);
    void set_correction_grid(shift_grid* value, bool copy);
    map_projection* map_transform() const { return m_map.get(); }
    shift_grid* correction_grid() const { return m_grid.get(); }
    void reset();

    void set_default_unit() override;
    void set_default_area() override;

private:
    /// The other's identity, pointers and built operation (it keeps ours, if any).
    void take_from(projection& other);

    std::unique_ptr<map_projection> m_map;
    std::unique_ptr<shift_grid> m_grid;
};

} // namespace Kve::geo2
