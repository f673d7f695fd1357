/*
 * Adds a constant vector to a point going forward and subtracts it going back. The input is stored
 * at the end it belongs to and the result at the other end, so after a successful call the two
 * ends hold a matching pair. Input of another datum goes to reject_input, which fills the end that
 * was to be computed.
 */
#include "geodesy/operations/fixed_shift_operation.h"

namespace Kve::geo2
{

// With two equal ends, operation::apply finds its match at the source first and so runs forward;
// the way back has to be asked for through apply_reverse.
fixed_shift_operation::fixed_shift_operation(const xyz& shift, const std::string& name, std::int32_t index)
    : fixed_shift_operation(shift, name, name, index, index)
{
}

fixed_shift_operation::fixed_shift_operation(const xyz& shift, const std::string& source_name,
                                             const std::string& target_name, std::int32_t source_index,
                                             std::int32_t target_index)
    : operation(kind_bits::any_kind, kind_bits::any_kind, source_name, target_name, operation_kinds::fixed_shift),
      m_shift(shift)
{
    source.datum = source_index;
    target.datum = target_index;
}

operation* fixed_shift_operation::find(std::int32_t op_kind, coordinate_kind, std::int32_t datum)
{
    return find_datum(op_kind, datum);
}

operation* fixed_shift_operation::find(std::int32_t op_kind, coordinate_kind, const std::string& datum_name)
{
    return op_kind == kind && (datum_name == source.name || datum_name == target.name) ? this : nullptr;
}

operation* fixed_shift_operation::find_datum(std::int32_t op_kind, std::int32_t datum)
{
    // The index of either end is enough here, while the base class compares only datum_index().
    return op_kind == kind && (datum == source.datum || datum == target.datum) ? this : nullptr;
}

coordinate fixed_shift_operation::apply_forward(const coordinate& c)
{
    if (!matches_source(c))
        return reject_input(c, target);
    source.point = c.point;
    // The input end keeps its other state bits; the computed end has its state replaced.
    source.state |= state_point;
    target.point = {c.point.x + m_shift.x, c.point.y + m_shift.y, c.point.z + m_shift.z};
    target.state = state_point;
    return target;
}

coordinate fixed_shift_operation::apply_reverse(const coordinate& c)
{
    if (!matches_target(c))
        return reject_input(c, source);
    target.point = c.point;
    target.state |= state_point;
    // With a shift of (0, 0, -40), a target height of 60 gives 60 - (-40) = 100 at the source.
    source.point = {c.point.x - m_shift.x, c.point.y - m_shift.y, c.point.z - m_shift.z};
    source.state = state_point;
    return source;
}

} // namespace Kve::geo2
