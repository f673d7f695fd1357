/*
 * Keeps a local grid transform for an engineering reference and turns it into an operation on
 * request. Transforms given as const pointers enter by cloning, while set_grid can also adopt the
 * caller's pointer. The two setup methods first make sure that a grid and a unit are in place,
 * then scale the points to metres and pass them to the grid. Copying clones the grid, so that each
 * datum frees its own.
 */
#include "geodesy/definitions/engineering_datum.h"

#include "geodesy/projections/engineering_datum_operation.h"
#include "geodesy/projections/engineering_grid.h"

namespace Kve::geo2
{
namespace
{

// Clones first and tests the type afterwards: a clone of another type is freed by the local owner,
// and null gives null. The caller owns the result.
engineering_grid* CloneGrid(const transform* t)
{
    std::unique_ptr<transform> copy(t ? t->clone() : nullptr);
    auto* grid = dynamic_cast<engineering_grid*>(copy.get());
    if (grid)
        copy.release();
    return grid;
}

grid_point Scaled(const grid_point& p, double factor) { return {p[0] * factor, p[1] * factor, p[2] * factor}; }

} // namespace

engineering_datum::engineering_datum()
{
    // A virtual call in a constructor stops at this class, so the metre default applies here even
    // if a derived class overrides it.
    set_default_unit();
}

engineering_datum::engineering_datum(const std::string& name) : geodetic_item(name), datum_item(name)
{
    set_default_unit();
}

engineering_datum::engineering_datum(const std::string& name, const transform* grid) : engineering_datum(name)
{
    m_grid.reset(CloneGrid(grid));
}

engineering_datum::engineering_datum(const engineering_grid* grid)
    : engineering_datum(grid ? grid->local_grid_item::name() : std::string(), grid)
{
}

engineering_datum::engineering_datum(const engineering_datum& other)
    : operation_builder(), geodetic_item(other), datum_item(other), datums_item(other), m_flag(other.m_flag),
      m_grid(CloneGrid(other.m_grid.get()))
{
}

engineering_datum::engineering_datum(engineering_datum&& other) noexcept
    : operation_builder(std::move(other)), geodetic_item(std::move(other)), datum_item(std::move(other)),
      datums_item(std::move(other)), m_flag(other.m_flag), m_grid(std::move(other.m_grid))
{
}

engineering_datum::~engineering_datum() = default;

engineering_datum& engineering_datum::assign(const engineering_datum& other)
{
    if (this == &other)
        return *this;
    operation_builder::operator=(other);
    geodetic_item::operator=(other);
    datum_item::operator=(other);
    m_flag = other.m_flag;
    m_grid.reset(CloneGrid(other.m_grid.get()));
    return *this;
}

engineering_datum& engineering_datum::move_assign(engineering_datum& other)
{
    if (this == &other)
        return *this;
    geodetic_item::operator=(std::move(other));
    datum_item::operator=(std::move(other));
    datums_item::operator=(std::move(other));
    // Swapping leaves the old operation and grid in the other datum, which frees them when it is
    // destroyed.
    operation_builder::swap(other);
    std::swap(m_flag, other.m_flag);
    std::swap(m_grid, other.m_grid);
    return *this;
}

operation* engineering_datum::create_operation() const { return new engineering_datum_operation(m_grid.get()); }

void engineering_datum::set_grid(engineering_grid* grid, bool clone)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the grid and keep a
    // dangling pointer. With cloning, the held grid may be passed, since the copy is made before
    // the old one is freed.
    if (!clone && grid == m_grid.get())
        return;
    if (clone)
        m_grid.reset(CloneGrid(grid));
    else
        m_grid.reset(grid);
}

bool engineering_datum::prepare_grid(const unit_of_measure& unit)
{
    // The setup methods use the grid without a null check and rely on this step; an existing grid
    // is reused.
    if (!m_grid)
        m_grid = std::make_unique<engineering_grid>();
    set_unit(unit);
    complete_unit();
    return true;
}

void engineering_datum::setup_point_and_azimuth(const grid_point& local_point, const grid_point& grid_point_,
                                                const grid_scales& local_scales, const grid_scales& grid_scales_,
                                                double local_azimuth, double grid_azimuth,
                                                const unit_of_measure& unit)
{
    prepare_grid(unit);
    // With a factor of 0.3048, the point (100, 200, 10) reaches the grid as (30.48, 60.96, 3.048).
    // Scales and azimuths go through unconverted.
    const double f = unit.factor();
    m_grid->set_point_and_azimuths(Scaled(local_point, f), Scaled(grid_point_, f), local_scales, grid_scales_,
                                   local_azimuth, grid_azimuth);
}

void engineering_datum::setup_two_points(const grid_point& local_first, const grid_point& local_second,
                                         const grid_point& grid_first, const grid_point& grid_second,
                                         const unit_of_measure& unit)
{
    prepare_grid(unit);
    const double f = unit.factor();
    m_grid->set_two_points(Scaled(local_first, f), Scaled(local_second, f), Scaled(grid_first, f),
                           Scaled(grid_second, f));
}

void engineering_datum::set_default_unit()
{
    set_unit(unit_of_measure::meter());
    complete_unit();
}

void engineering_datum::set_default_area()
{
    set_area(world_area());
    check_area();
}

} // namespace Kve::geo2
