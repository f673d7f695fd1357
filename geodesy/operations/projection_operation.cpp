/*
 * Projects and unprojects single points, with the correction applied on the projected side. Both
 * directions first check that a projection exists and that the point's kind and datum fit, then
 * return the stored result when the same point is asked for again. `source` and `target` double as
 * that cache, so each call overwrites them. Owner, datum name, datum index and clearing are passed
 * on to the correction, which is an operation with state of its own.
 */
#include "geodesy/operations/projection_operation.h"

#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/prepared_chain.h"
#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{
namespace
{

vertex3d ToVertex(const xyz& p) { return {p.x, p.y, p.z}; }
xyz ToXyz(const vertex3d& v) { return {v.x, v.y, v.z}; }

} // namespace

projection_operation::projection_operation(const map_projection* projection, const operation* correction)
    : transform_operation(operation_kinds::map_projection, kinds::geographic_radian, kinds::projected_metre, "",
                          projection ? projection->clone() : nullptr)
{
    set_correction(correction);
}

// The correction is cloned, not shared, so that the copy's calls do not disturb the results stored
// in the original's correction.
projection_operation::projection_operation(const projection_operation& other)
    : transform_operation(other), m_correction(other.m_correction ? other.m_correction->clone() : nullptr)
{
}

void projection_operation::set_projection(const map_projection* projection)
{
    if (projection == forward_transform())
        return;
    set_transform(projection ? projection->clone() : nullptr);
}

void projection_operation::set_correction(const operation* correction)
{
    if (correction == m_correction.get())
        return;
    m_correction.reset(correction ? correction->clone() : nullptr);
    if (m_correction)
        m_correction->set_owner(owner);
}

void projection_operation::release()
{
    transform_operation::release();
    m_correction.reset();
}

void projection_operation::set_owner(operation_owner* o)
{
    owner = o;
    if (m_correction)
        m_correction->set_owner(o);
}

coordinate projection_operation::apply_forward(const coordinate& c)
{
    if (!forward_transform())
        throw invalid_transformation(c.point);
    if (!matches_source(c))
        return reject_input(c, target);
    // Converted on a copy: `c` keeps its own kind, which the recorder test below compares with to
    // see whether degrees were turned into radians.
    coordinate in = c;
    in.convert_angle_unit(kinds::geographic_radian);
    if (!forward_needed(in.point) && target.is_valid())
    {
        chain_recorder::note_other();
        return target;
    }
    source.point = in.point;
    source.state |= state_point;
    target.point = ToXyz(forward_transform()->apply(ToVertex(in.point)));
    // Plain assignment drops the state bits of the previous result, which belonged to another
    // point.
    target.state = state_point;
    // The recorder gets this operation only when the call was the bare projection. Degree input or
    // a correction adds work beyond it, so the step is noted as other.
    if (m_correction || in.kind != c.kind)
        chain_recorder::note_other();
    else
        chain_recorder::note(this, true, true);
    // The correction reads the uncorrected projection from `target`. Only point and state are
    // taken back, so `target` keeps its own kind and datum.
    if (m_correction)
    {
        const coordinate corrected = m_correction->apply_forward(target);
        target.point = corrected.point;
        target.state = corrected.state;
    }
    return target;
}

coordinate projection_operation::apply_reverse(const coordinate& c)
{
    if (!reverse_transform())
        throw invalid_transformation(c.point);
    if (!matches_target(c))
        return reject_input(c, source);
    if (!reverse_needed(c.point) && source.is_valid())
    {
        chain_recorder::note_other();
        return source;
    }
    target.point = c.point;
    target.state |= state_point;
    xyz projected = c.point;
    // Undoes the steps in the opposite order to apply_forward(). If the correction adds 0.5 m to
    // an x of 500000.0, forward yields 500000.5; here that 0.5 comes off first and 500000.0 is
    // unprojected.
    if (m_correction)
        projected = m_correction->apply_reverse(target).point;
    source.point = ToXyz(reverse_transform()->apply(ToVertex(projected)));
    source.state = state_point;
    if (m_correction)
        chain_recorder::note_other();
    else
        chain_recorder::note(this, false, true);
    return source;
}

void projection_operation::clear_results()
{
    operation::clear_results();
    if (m_correction)
        m_correction->clear_results();
}

void projection_operation::set_datum_name(const std::string& name)
{
    operation::set_datum_name(name);
    if (m_correction)
        m_correction->set_datum_name(name);
}

void projection_operation::set_datum_index(std::int32_t index)
{
    operation::set_datum_index(index);
    if (m_correction)
        m_correction->set_datum_index(index);
}

// The geographic bit covers degrees as well as radians, because apply_forward() converts the
// angles after this test.
bool projection_operation::matches_source(const coordinate& c) const
{
    return (c.kind & kind_bits::geographic) && c.same_datum(source);
}

bool projection_operation::matches_target(const coordinate& c) const
{
    return (c.kind & kind_bits::projected) && c.same_datum(target);
}

} // namespace Kve::geo2
