/*
 * Keeps the two ends of a datum link, the name made from them and the owned transformation in
 * step. Name and index changes are written to the link and to the transformation, which has end
 * records of its own, and inverting swaps both sets. Operations come from the transformation and
 * get the link's datum names on their way out; without a transformation there is none.
 */
#include "geodesy/definitions/transformation_definition.h"

#include "geodesy/operations/operation.h"

namespace Kve::geo2
{

transformation_definition::transformation_definition() = default;

transformation_definition::transformation_definition(const transformation_definition& other)
    : geodetic_item(other), m_source_end(other.m_source_end), m_target_end(other.m_target_end),
      m_transformation(other.m_transformation ? other.m_transformation->clone() : nullptr)
{
}

void transformation_definition::update_name()
{
    const std::string& source = m_source_end.name_ref();
    const std::string& target = m_target_end.name_ref();
    if (!source.empty() && !target.empty())
        set_name(source + " to " + target);
    else if (!source.empty() || target.empty())
        set_name("");
}

void transformation_definition::set_datum_names(const std::string& source, const std::string& target)
{
    m_source_end.set_name(source);
    m_target_end.set_name(target);
    update_name();
    if (m_transformation)
    {
        m_transformation->source_end().set_name(source);
        m_transformation->target_end().set_name(target);
    }
}

void transformation_definition::set_datum_indices(std::int32_t source, std::int32_t target)
{
    m_source_end.set_index(source);
    m_target_end.set_index(target);
    if (m_transformation)
    {
        m_transformation->source_end().set_index(source);
        m_transformation->target_end().set_index(target);
    }
}

void transformation_definition::name_operation(operation* op) const
{
    // A transformation may have nothing to build, as a grid without a shift, so null is accepted
    // here.
    if (!op)
        return;
    op->set_source_datum_name(m_source_end.name());
    op->set_target_datum_name(m_target_end.name());
}

operation* transformation_definition::get_operation()
{
    if (!m_transformation)
        return nullptr;
    operation* op = m_transformation->get_operation();
    // Naming is repeated on each fetch, so an operation built earlier picks up datum names changed
    // since; cached_operation returns it without this step.
    name_operation(op);
    return op;
}

operation* transformation_definition::new_operation() const
{
    if (!m_transformation)
        return nullptr;
    operation* op = m_transformation->create_operation();
    name_operation(op);
    return op;
}

operation* transformation_definition::cached_operation() const
{
    return m_transformation ? m_transformation->cached_operation() : nullptr;
}

void transformation_definition::set_transformation(transformation* t, bool clone)
{
    // Without this check, passing the held pointer would destroy the object in the reset below and
    // then use it.
    if (t == m_transformation.get())
        return;
    m_transformation.reset();
    // With clone false the unique_ptr takes t over, so t must come from new and have no other
    // owner.
    if (t)
        m_transformation.reset(clone ? t->clone() : t);
}

void transformation_definition::invert()
{
    swap_end_records(m_source_end, m_target_end);
    // Must follow the swap: "A to B" becomes "B to A". If only the target was named, that name is
    // now the source and the link's name is cleared.
    update_name();
    if (m_transformation)
        m_transformation->invert();
}

void transformation_definition::invert_and_rebuild()
{
    invert();
    if (m_transformation)
        name_operation(m_transformation->rebuild());
}

bool transformation_definition::is_generated() const
{
    return (m_transformation && m_transformation->is_null_linked()) || status() == 11;
}

void transformation_definition::set_default_unit()
{
    set_unit(unit_of_measure::meter());
    complete_unit();
}

void transformation_definition::set_default_area()
{
    set_area(world_area());
    check_area();
}

} // namespace Kve::geo2
