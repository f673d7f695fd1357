/*
 * Supplies the input handling shared by datum transformations, and runs those built on a forward
 * transform and its inverse. A calculation first goes through settle_input, which rejects the
 * point, offers the stored result of the opposite end, or records the new input. The transform's
 * answer is then stored at that opposite end, so source and target double as a cache of the last
 * run. Datum changes are passed on to whatever children a derived class names, and datum
 * operations are looked up through the owner.
 */
#include "geodesy/operations/transformation_operation.h"

#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/operation_owner.h"
#include "geodesy/operations/prepared_chain.h"
#include "geodesy/projections/norway_offshore.h"

namespace Kve::geo2
{
namespace
{

xyz ToXyz(const vertex3d& v) { return {v.x, v.y, v.z}; }
vertex3d ToVertex(const xyz& p) { return {p.x, p.y, p.z}; }

// Marked noreturn because callers go straight on to use the pointer they have just tested.
[[noreturn]] void ThrowMissing(const xyz& p) { throw invalid_transformation(p); }

} // namespace

transformation_operation::transformation_operation(std::int32_t op_kind, coordinate_kind kind,
                                                   const std::string& source_name,
                                                   const std::string& target_name)
    : operation(kind, kind, source_name, target_name, op_kind)
{
}

transformation_operation::transformation_operation(std::int32_t op_kind, coordinate_kind source_kind,
                                                   coordinate_kind target_kind, const std::string& source_name,
                                                   const std::string& target_name)
    : operation(source_kind, target_kind, source_name, target_name, op_kind)
{
}

// Starts from the result the datum operation already holds, not from a point given by the caller.
coordinate transformation_operation::apply_geocentric(std::int32_t datum)
{
    return apply_from_datum(datum, kinds::geocentric_metre);
}

coordinate transformation_operation::apply_geographic(std::int32_t datum)
{
    return apply_from_datum(datum, kinds::geographic_radian);
}

coordinate transformation_operation::apply(const coordinate& c)
{
    constexpr std::uint16_t second_component = 0x2;
    // A negative index means no datum, and without the first test it could equal the unset index
    // of an end.
    const bool own_datum = c.datum >= 0 && (c.datum == source.datum || c.datum == target.datum);
    // Applies to a valid, non-geocentric point in one of this operation's own datums that fits
    // neither end as it is, provided the owner has a datum operation for it. The lookup comes
    // last, so it runs only when the cheaper tests have passed.
    if ((c.state & second_component) && c.is_valid() && own_datum &&
        !(c.kind & kind_bits::geocentric) && !matches_source(c) && !matches_target(c) &&
        owner_find_datum_operation(operation_kinds::geodetic_datum, c.datum))
    {
        chain_recorder::note_other(); // the datum's cached result, not the point handed on
        // This leads back into apply with a geocentric point, which fails the test above, so the
        // detour is taken once.
        return apply_geocentric(c.datum);
    }
    return operation::apply(c);
}

// Returns null when the caller must calculate, otherwise a pointer to the finished answer, which
// callers copy at once. The flag only swaps the roles of the two ends, so both directions follow
// the same rules.
const coordinate* transformation_operation::settle_input(const coordinate& c, bool forward)
{
    coordinate& from = forward ? source : target;
    coordinate& to = forward ? target : source;
    if (!(forward ? matches_source(c) : matches_target(c)))
        return &reject_input(c, to);
    // A stored result is reused only if the point needs no new run and the result is valid; an
    // invalid one is calculated again.
    if (!(forward ? forward_needed(c.point) : reverse_needed(c.point)) && to.is_valid())
    {
        chain_recorder::note_other();
        return &to;
    }
    from.point = c.point;
    from.state |= state_point;
    return nullptr;
}

// The child's whole flag picks the setter. For source index 3, a child marked whole gets
// set_datum_index(3) and any other gets set_source_datum_index(3).
template <class Setter, class Value>
void transformation_operation::pass_datum(bool source_side, Setter end, Setter whole, const Value& value)
{
    for (const datum_child& child : datum_children(source_side))
        if (child.op)
            (child.op->*(child.whole ? whole : end))(value);
}

void transformation_operation::set_source_datum_index(std::int32_t index)
{
    operation::set_source_datum_index(index);
    // This operation's own end is set first, then the children on the source side. The three
    // setters below follow the same pattern for names and for the target side.
    pass_datum(true, &operation::set_source_datum_index, &operation::set_datum_index, index);
}

void transformation_operation::set_source_datum_name(const std::string& name)
{
    operation::set_source_datum_name(name);
    pass_datum(true, &operation::set_source_datum_name, &operation::set_datum_name, name);
}

void transformation_operation::set_target_datum_index(std::int32_t index)
{
    operation::set_target_datum_index(index);
    pass_datum(false, &operation::set_target_datum_index, &operation::set_datum_index, index);
}

void transformation_operation::set_target_datum_name(const std::string& name)
{
    operation::set_target_datum_name(name);
    pass_datum(false, &operation::set_target_datum_name, &operation::set_datum_name, name);
}

coordinate transformation_operation::apply_from_datum(std::int32_t datum, coordinate_kind kind)
{
    operation* datum_op = owner_find_datum_operation(operation_kinds::geodetic_datum, datum);
    // No point has been fetched yet, so the exception carries a zero one.
    if (!datum_op)
        ThrowMissing({});
    return apply(datum_op->get_result(datum, kind));
}

transform_operation::transform_operation(std::int32_t op_kind, coordinate_kind kind, transform* forward)
    : transformation_operation(op_kind, kind, "", "")
{
    set_transform(forward);
}

// The single name is given to both ends, while their kinds may differ.
transform_operation::transform_operation(std::int32_t op_kind, coordinate_kind source_kind,
                                         coordinate_kind target_kind, const std::string& name, transform* forward)
    : transformation_operation(op_kind, source_kind, target_kind, name, name)
{
    set_transform(forward);
}

transform_operation::transform_operation(std::int32_t op_kind, coordinate_kind kind, const std::string& source_name,
                                         const std::string& target_name, transform* forward)
    : transformation_operation(op_kind, kind, source_name, target_name)
{
    set_transform(forward);
}

// The inverse is cloned, not derived again, so a copy of an operation without a reverse direction
// has none either.
transform_operation::transform_operation(const transform_operation& other)
    : transformation_operation(other), m_forward(other.m_forward ? other.m_forward->clone() : nullptr),
      m_reverse(other.m_reverse ? other.m_reverse->clone() : nullptr)
{
}

void transform_operation::set_transform(transform* forward)
{
    // Ownership is taken before anything else, so forward is freed on every way out.
    std::unique_ptr<transform> owned(forward);
    // The old inverse goes first, because it must not stay beside a new forward transform if no
    // new inverse can be made. A null argument leaves both directions empty.
    m_reverse.reset();
    m_forward = std::move(owned);
    if (!m_forward)
        return;
    // A transform without inverse (a singular matrix of a damaged set-up)
    // leaves the reverse direction empty: using it throws
    // invalid_transformation, building the operation does not fail.
    try
    {
        // Only geo_error is read as having no inverse. Other exceptions, such as a failed
        // allocation, reach the caller with the new forward transform already in place.
        m_reverse.reset(m_forward->create_inverse());
    }
    catch (const geo_error&)
    {
        m_reverse.reset();
    }
}

void transform_operation::release()
{
    m_forward.reset();
    m_reverse.reset();
}

coordinate transform_operation::apply_forward(const coordinate& c)
{
    if (!m_forward)
        ThrowMissing(c.point);
    if (const coordinate* answer = settle_input(c, true))
        return *answer;
    // The transform works on vertex3d, so the point is converted on the way in and out. The result
    // stays in target, where settle_input can find it for the next call.
    target.point = ToXyz(m_forward->apply(ToVertex(c.point)));
    // Assignment drops any other state bits left from the previous point.
    target.state = state_point;
    // Noted only when the transform really ran; a reused result is reported by settle_input
    // through note_other.
    chain_recorder::note(this, true, false);
    return target;
}

coordinate transform_operation::apply_reverse(const coordinate& c)
{
    // An empty inverse stops only this direction; apply_forward keeps working.
    if (!m_reverse)
        ThrowMissing(c.point);
    if (const coordinate* answer = settle_input(c, false))
        return *answer;
    source.point = ToXyz(m_reverse->apply(ToVertex(c.point)));
    source.state = state_point;
    chain_recorder::note(this, false, false);
    return source;
}

// The definitions run from WGS 84 to ED50 (the survey records' order): the
// operation's forward direction is that of the reverse transforms.
norway_offshore_operation::norway_offshore_operation(int variant)
    : transform_operation(operation_kinds::norway_offshore, kinds::geocentric_metre,
                          new reverse_norway_offshore_1991(variant)),
      m_variant(variant)
{
}

// Carries the same operation kind as norway_offshore_operation, so a search by kind alone does not
// tell the two apart.
norway_offshore_operation_2001::norway_offshore_operation_2001(int variant)
    : transform_operation(operation_kinds::norway_offshore, kinds::geocentric_metre,
                          new reverse_norway_offshore_2001(variant)),
      m_variant(variant)
{
}

// Geocentric input first goes through its datum's operation. Other kinds, and datums for which the
// owner has no operation, go to the base unchanged.
coordinate transformation_geo_operation::apply(const coordinate& c)
{
    if (!(c.kind & kind_bits::geocentric))
        return operation::apply(c);
    operation* datum = owner_find_datum_operation(operation_kinds::geodetic_datum, c.datum);
    if (!datum)
        return operation::apply(c);
    // The copy keeps the name of c, since take_values replaces only the values.
    coordinate geographic = c;
    geographic.take_values(datum->apply(c));
    // Calls the base operation directly and so bypasses the cached-result detour of
    // transformation_operation::apply.
    return operation::apply(geographic);
}

} // namespace Kve::geo2
