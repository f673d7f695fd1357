/*
 * Ties a geoid to a vertical model and its datum name and index. Operations come from the geoid
 * and are then marked with this datum's index and name. Incoming geoids are cloned, so the caller
 * keeps its own, and the name and accuracy prefer the geoid's values before falling back to the
 * vertical model's.
 */
#include "geodesy/definitions/geoid_model.h"

#include "geodesy/operations/operation.h"
#include "geodesy/shifts/geoid_grid.h"

namespace Kve::geo2
{

bool same_model_code(const grid_model_item& a, const grid_model_item& b)
{
    const std::int32_t code = a.get_code();
    if (code != b.get_code())
        return false;
    // Equal codes settle the matter except at saturated_model_code, where the file names must
    // agree too.
    return code != saturated_model_code || a.file_name() == b.file_name();
}

geoid_model::geoid_model() : vertical_model(model_variants::gvid_geoid_model) {}

geoid_model::geoid_model(const grid_model_item& block, const std::string& datum_name, std::int32_t datum_index,
                         std::int32_t variant)
    : vertical_model(variant, datum_name, datum_index), m_geoid(make_geoid_grid(block))
{
    set_model_vertical_unit(unit_of_measure::meter());
}

geoid_model::geoid_model(const geoid* value, const std::string& datum_name, std::int32_t datum_index,
                         std::int32_t variant)
    : vertical_model(variant, datum_name, datum_index), m_geoid(value ? value->clone() : nullptr)
{
    set_model_vertical_unit(unit_of_measure::meter());
}

geoid_model::geoid_model(const geoid_model& other)
    : vertical_model(other), m_geoid(other.m_geoid ? other.m_geoid->clone() : nullptr)
{
}

geoid_model::~geoid_model() = default;

void geoid_model::assign(const geoid_model& other)
{
    if (this == &other)
        return;
    m_geoid.reset();
    vertical_model::reset();
    vertical_model::assign(other);
    m_geoid.reset(other.m_geoid ? other.m_geoid->clone() : nullptr);
}

void geoid_model::reset()
{
    m_geoid.reset();
    vertical_model::reset();
}

operation* geoid_model::create_operation() const
{
    if (!m_geoid)
        return nullptr;
    operation* op = m_geoid->create_operation();
    if (op)
    {
        op->set_datum_index(datum_index());
        op->set_datum_name(datum_name());
    }
    return op;
}

bool geoid_model::equals(const vertical_model& other) const
{
    const auto* model = dynamic_cast<const geoid_model*>(&other);
    if (!model || !equal_values(other))
        return false;
    if (m_geoid && model->m_geoid)
        return m_geoid->equals(*model->m_geoid);
    return true;
}

void geoid_model::set_geoid_from_parameters(const grid_model_item& block)
{
    // On a match the held geoid stays, together with any model object it has already created.
    if (m_geoid && same_model_code(*m_geoid, block))
        return;
    m_geoid.reset(make_geoid_grid(block));
}

void geoid_model::set_geoid(const geoid* value)
{
    if (value == m_geoid.get())
        return;
    m_geoid.reset(value ? value->clone() : nullptr);
}

void geoid_model::set_geoid(const geoid* value, bool force)
{
    if (!force)
        return set_geoid(value);
    // Forcing makes a new clone even when the value is the held geoid itself. The clone is
    // finished before the old geoid is freed, so the source stays valid while it is copied.
    std::unique_ptr<geoid> copy(value ? value->clone() : nullptr);
    m_geoid = std::move(copy);
}

std::string geoid_model::model_name() const
{
    if (m_geoid && !m_geoid->name_ref().empty())
        return m_geoid->name();
    return datum_name();
}

double geoid_model::model_accuracy() const
{
    // Zero, negative and NaN accuracies all fail this test: a geoid accuracy of 0 beside a
    // vertical model accuracy of 0.05 gives 0.05.
    if (m_geoid && m_geoid->accuracy() > 0.0)
        return m_geoid->accuracy();
    return accuracy();
}

} // namespace Kve::geo2
