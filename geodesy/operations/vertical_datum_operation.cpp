/*
 * Turns ellipsoidal heights into heights of a vertical datum and back by asking a list of model
 * operations for their shifts. Both directions check the input against their end, reuse the stored
 * answer when the point needs no new computation, and otherwise call separation and rewrite both
 * ends. The list holds borrowed pointers in an object built from models and owned clones in a
 * copy, and m_owns tells release and remove_model_operation which case applies.
 */
#include "geodesy/operations/vertical_datum_operation.h"

#include "geodesy/operations/operation_owner.h"

#include <algorithm>

namespace Kve::geo2
{

vertical_datum_operation::vertical_datum_operation(const std::vector<operation*>& model_operations)
    : operation(kinds::projected_metre, kinds::projected_vertical, "", "", operation_kinds::vertical_datum)
{
    // Nulls are dropped here and in add_model_operation, so the loops over m_models can
    // dereference without a check.
    for (operation* op : model_operations)
        if (op)
            m_models.push_back(op);
}

vertical_datum_operation::vertical_datum_operation(const vertical_datum_operation& other)
    : operation(other), m_owns(true)
{
    for (const operation* op : other.m_models)
        m_models.push_back(op->clone());
}

vertical_datum_operation::~vertical_datum_operation() { release(); }

// In a copy the list owns its entries, so the added operation is deleted with them; otherwise it
// stays the caller's and must outlive its place in the list.
void vertical_datum_operation::add_model_operation(operation* op)
{
    if (!op)
        return;
    m_models.push_back(op);
    op->set_owner(owner);
}

void vertical_datum_operation::remove_model_operation(operation* op)
{
    if (!op)
        return;
    // An operation that is not in the list is left alone, even when this object owns its models.
    if (m_owns && std::find(m_models.begin(), m_models.end(), op) != m_models.end())
        delete op;
    m_models.erase(std::remove(m_models.begin(), m_models.end(), op), m_models.end());
}

// Clearing the list lets the destructor call this again after an explicit release without deleting
// twice.
void vertical_datum_operation::release()
{
    if (m_owns)
        for (operation* op : m_models)
            delete op;
    m_models.clear();
}

void vertical_datum_operation::set_owner(operation_owner* o)
{
    owner = o;
    for (operation* op : m_models)
        op->set_owner(o);
}

operation* vertical_datum_operation::find(std::int32_t op_kind, coordinate_kind, std::int32_t datum)
{
    return find_datum(op_kind, datum);
}

// Only this operation itself can be the answer; the models are not searched.
operation* vertical_datum_operation::find(std::int32_t op_kind, coordinate_kind, const std::string& datum_name)
{
    return op_kind == kind && datum_name == source.name ? this : nullptr;
}

operation* vertical_datum_operation::find_datum(std::int32_t op_kind, std::int32_t datum)
{
    return op_kind == kind && datum == source.datum ? this : nullptr;
}

void vertical_datum_operation::clear_results()
{
    operation::clear_results();
    for (operation* op : m_models)
        op->clear_results();
}

bool vertical_datum_operation::matches_source(const coordinate& c) const
{
    return !(c.kind & kind_bits::vertical_height) && c.same_datum(source);
}

bool vertical_datum_operation::matches_target(const coordinate& c) const
{
    return (c.kind & kind_bits::vertical_height) && c.same_datum(target);
}

double vertical_datum_operation::separation(const coordinate& c)
{
    double sum = 0.0;
    try
    {
        for (operation* model : m_models)
        {
            coordinate w = c;
            if (!model->matches_source(w))
            {
                if (!owner)
                    return 0.0;
                // On the reverse way c is marked as a vertical height, so the copy is relabelled
                // with the source kind before the owner converts it to what the model takes.
                w.kind = source.kind;
                if (model->source.datum == -1)
                    owner->convert(w, model->source.name, model->source.kind);
                else
                    owner->convert(w, model->source.datum, model->source.kind);
            }
            if (!w.is_valid())
                return 0.0;
            const coordinate result = model->apply_forward(w);
            // One failing model discards the whole sum: if the first gives 40 and the second
            // fails, the result is 0 and the height passes unchanged.
            if (!result.is_valid() || (result.state & 0x200))
                return 0.0;
            // A model's separation is the height going in minus the height coming out: 100 in and
            // 60 out adds 40, and apply_forward then returns 100 - 40 = 60.
            sum += c.point.z - result.point.z;
        }
    }
    catch (const std::exception&)
    {
        return 0.0;
    }
    return sum;
}

coordinate vertical_datum_operation::apply_forward(const coordinate& c)
{
    if (!matches_source(c))
        return reject_input(c, target);
    if (forward_needed(c.point))
    {
        source = c;
        target = c;
        target.kind = static_cast<coordinate_kind>((c.kind & ~kind_bits::ellipsoidal_height) | kind_bits::vertical_height);
        target.point.z = c.point.z - separation(c);
        target.state = state_point;
    }
    return target;
}

coordinate vertical_datum_operation::apply_reverse(const coordinate& c)
{
    if (!matches_target(c))
        return reject_input(c, source);
    if (reverse_needed(c.point))
    {
        target = c;
        source = c;
        source.kind = static_cast<coordinate_kind>((c.kind & ~kind_bits::vertical_height) | kind_bits::ellipsoidal_height);
        // The separation is evaluated at the vertical height, with no iteration. For a constant
        // 40, a height of 60 gives 60 + 40 = 100, undoing apply_forward; the round trip is exact
        // only where the separation does not depend on height.
        source.point.z = c.point.z + separation(c);
        source.state = state_point;
    }
    return source;
}

} // namespace Kve::geo2
