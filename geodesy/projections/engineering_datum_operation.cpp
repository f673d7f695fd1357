/*
 * Moves coordinates between the projected source and the engineering target through a pair of
 * owned transforms, one the inverse of the other. set_transform replaces the pair together, so
 * both directions keep describing the same grid. An apply call checks its input, transforms it if
 * needed, stores the result in the opposite side, and finally renews the kinds of both sides.
 */
#include "geodesy/projections/engineering_datum_operation.h"

namespace Kve::geo2
{
namespace
{

xyz ToXyz(const vertex3d& v) { return {v.x, v.y, v.z}; }
vertex3d ToVertex(const xyz& p) { return {p.x, p.y, p.z}; }

/// The side takes the kind and the tolerance of its units.
void AdaptKind(coordinate& side, unsigned kind)
{
    // The kind comes first, since the tolerance is looked up from it.
    side.kind = static_cast<coordinate_kind>(kind);
    side.tolerance = tolerance_of_kind(side.kind);
}

} // namespace

engineering_datum_operation::engineering_datum_operation(const transform* local_grid)
    : operation(kinds::projected_metre, kinds::engineering_metre, "", "", operation_kinds::engineering_datum)
{
    set_transform(local_grid);
}

// The copy clones both transforms, so neither operation depends on the lifetime of the other.
engineering_datum_operation::engineering_datum_operation(const engineering_datum_operation& other)
    : operation(other), m_forward(other.m_forward ? other.m_forward->clone() : nullptr),
      m_reverse(other.m_reverse ? other.m_reverse->clone() : nullptr)
{
}

void engineering_datum_operation::set_transform(const transform* local_grid)
{
    // Passing the transform already held, or null when none is held, changes nothing.
    if (local_grid == m_forward.get())
        return;
    // Both new transforms are complete before a member is replaced; if cloning or inverting
    // throws, the old pair stays whole. A null argument clears both.
    std::unique_ptr<transform> forward(local_grid ? local_grid->clone() : nullptr);
    std::unique_ptr<transform> reverse(forward ? forward->create_inverse() : nullptr);
    m_forward = std::move(forward);
    m_reverse = std::move(reverse);
}

void engineering_datum_operation::release()
{
    m_forward.reset();
    m_reverse.reset();
}

bool engineering_datum_operation::matches_source(const coordinate& c) const
{
    // Engineering coordinates made by apply_forward keep the projected bit of their input, so that
    // bit alone would not tell the two sides apart.
    return (c.kind & kind_bits::projected) && !(c.kind & kind_bits::engineering) && c.same_datum(source);
}

bool engineering_datum_operation::matches_target(const coordinate& c) const
{
    return (c.kind & kind_bits::engineering) && c.same_datum(target);
}

coordinate engineering_datum_operation::apply_forward(const coordinate& c)
{
    const coordinate_kind kind = c.kind;
    // With store false the target keeps the point it already holds, and that point is returned.
    bool store = true;
    xyz result = c.point;
    if (m_forward)
    {
        // For a rejected input the point from reject_input goes to the target, and source.point is
        // not set here.
        if (!matches_source(c))
            result = reject_input(c, target).point;
        else if (!forward_needed(c.point))
            store = false;
        else
        {
            source.point = c.point;
            source.state |= state_point;
            result = ToXyz(m_forward->apply(ToVertex(c.point)));
        }
    }
    if (store)
    {
        target.point = result;
        target.state |= state_point;
    }
    AdaptKind(source, kind);
    // The engineering bit is added to the input's own kind, so its other bits carry over;
    // apply_reverse removes just this bit again.
    AdaptKind(target, kind | kind_bits::engineering);
    return target;
}

// Mirrors apply_forward with the sides exchanged: the target records the input and the source
// receives the result.
coordinate engineering_datum_operation::apply_reverse(const coordinate& c)
{
    const coordinate_kind kind = c.kind;
    bool store = true;
    xyz result = c.point;
    if (m_reverse)
    {
        if (!matches_target(c))
            result = reject_input(c, source).point;
        else if (!reverse_needed(c.point))
            store = false;
        else
        {
            target.point = c.point;
            target.state |= state_point;
            result = ToXyz(m_reverse->apply(ToVertex(c.point)));
        }
    }
    if (store)
    {
        source.point = result;
        source.state |= state_point;
    }
    AdaptKind(target, kind);
    AdaptKind(source, kind & ~kind_bits::engineering);
    return source;
}

} // namespace Kve::geo2
