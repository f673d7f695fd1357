/*
 * Creates a geoid's model object on first need and builds height operations from it. Copying and
 * assignment carry over the parameters but not the model, so the next request for an operation
 * creates a new one, and the type is 0 until a model exists.
 */
#include "geodesy/definitions/geoid.h"

#include "geodesy/operations/operation.h"
#include "geodesy/shifts/shift.h"

namespace Kve::geo2
{

geoid::geoid() = default;

geoid::geoid(const geoid& other) : operation_builder(), grid_model_item(other) {}

geoid::~geoid() = default;

void geoid::assign(const geoid& other)
{
    if (this == &other)
        return;
    m_model.reset();
    copy_assign(other);
}

operation* geoid::create_operation() const
{
    if (!m_model)
    {
        // A null result is not remembered, so the next call tries again.
        m_model.reset(create_model());
        apply_coordinate_kind();
    }
    return m_model ? m_model->create_operation() : nullptr;
}

std::int32_t geoid::get_type() const { return m_model ? m_model->operation_kind() : 0; }

bool geoid::equals(const geoid& other) const { return grid_model_item::operator==(other); }

void geoid::rebuild_model()
{
    m_model.reset();
    m_model.reset(create_model());
    // The coordinate kind is stored in the model object, so a new one needs it set again.
    on_parameter_changed();
}

void geoid::apply_coordinate_kind() const
{
    if (!m_model)
        return;
    switch (file_unit_kind())
    {
    case 0: m_model->coordinate_kind = kinds::geographic_radian; break;
    case 1:
    case 2: m_model->coordinate_kind = kinds::geographic_degree; break;
    case 3:
    case 4: m_model->coordinate_kind = kinds::projected_metre; break;
    default: m_model->coordinate_kind = 0; break;
    }
}

} // namespace Kve::geo2
