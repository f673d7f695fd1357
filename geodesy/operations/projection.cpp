/*
 * Holds a map projection and an optional correction grid, and builds a projection_operation from
 * the two. Both parts are owned through unique_ptr, so copying clones them, while moving and swap
 * hand them over. The setters and reset change these parts alone and leave an operation that was
 * built earlier as it is.
 */
#include "geodesy/operations/projection.h"

#include "geodesy/operations/projection_operation.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/shifts/shift.h"

namespace Kve::geo2
{

namespace
{

std::unique_ptr<map_projection> clone_map(const map_projection* value)
{
    if (!value)
        return nullptr;
    std::unique_ptr<transform> copy(value->clone());
    // The cast comes before release, so a clone that is not a map_projection still belongs to copy
    // and is freed when null is returned.
    auto* map = dynamic_cast<map_projection*>(copy.get());
    if (!map)
        return nullptr;
    copy.release();
    return std::unique_ptr<map_projection>(map);
}

std::unique_ptr<shift_grid> copy_grid(const shift_grid* value)
{
    return value ? std::make_unique<shift_grid>(*value) : nullptr;
}

} // namespace

projection::projection()
{
    set_default_unit();
}

projection::projection(const std::string& name) : geodetic_item(name)
{
    set_default_unit();
}

projection::projection(const projection& other)
    : operation_builder(), geodetic_item(other), m_map(clone_map(other.m_map.get())),
      m_grid(copy_grid(other.m_grid.get()))
{
}

projection::projection(projection&& other) noexcept
    : operation_builder(std::move(other)), geodetic_item(std::move(other)), m_map(std::move(other.m_map)),
      m_grid(std::move(other.m_grid))
{
}

projection& projection::operator=(const projection& other)
{
    if (this == &other)
        return *this;
    geodetic_item::operator=(other);
    m_map = clone_map(other.m_map.get());
    m_grid = copy_grid(other.m_grid.get());
    return *this;
}

projection::~projection() = default;

void projection::swap(projection& other)
{
    if (this == &other)
        return;
    // A three-way exchange: held takes this object's parts, this object takes other's, and other
    // takes held's. Without held, the first take_from would overwrite what other is to receive.
    projection held(std::move(*this));
    take_from(other);
    other.take_from(held);
}

void projection::take_from(projection& other)
{
    geodetic_item::operator=(other);
    m_map = std::move(other.m_map);
    m_grid = std::move(other.m_grid);
    operation_builder::swap(other);
}

std::int32_t projection::operation_kind() const
{
    return m_map ? operation_kinds::map_projection : operation_kinds::null_operation;
}

operation* projection::create_operation() const
{
    if (!m_map)
        return nullptr;
    // The correction grid works on the projected side; the projection
    // operation keeps its own copy of the grid's operation.
    const std::unique_ptr<operation> correction(m_grid ? m_grid->create_operation() : nullptr);
    return new projection_operation(m_map.get(), correction.get());
}

void projection::set_map_projection(map_projection* value, bool copy)
{
    // Taking over the pointer already held must do nothing: unique_ptr::reset would delete the
    // object and keep its dangling address. With copy, the held pointer may be passed, as the
    // clone is made before the old map is freed.
    if (!copy && value == m_map.get())
        return;
    if (copy)
        m_map = clone_map(value);
    else
        m_map.reset(value);
}

void projection::set_correction_grid(shift_grid* value, bool copy)
{
    if (!copy && value == m_grid.get())
        return;
    if (copy)
        m_grid = copy_grid(value);
    else
        m_grid.reset(value);
}

void projection::reset()
{
    m_map.reset();
    m_grid.reset();
}

void projection::set_default_unit()
{
    set_unit(unit_of_measure::meter());
    complete_unit();
}

void projection::set_default_area()
{
    set_area(world_area());
    check_area();
}

} // namespace Kve::geo2
