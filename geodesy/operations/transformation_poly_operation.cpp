/*
 * Corrects geographic coordinates with a polynomial, between the geocentric conversions of two
 * datums. Both directions meet in apply_one_way, which evaluates a datum-free point directly or
 * else fetches the datum operations, settles the input against the stored ends and runs convert. A
 * conversion overwrites source, target and the scratch record work2, so one object cannot run two
 * conversions at once. The owner must be set before the first point with a datum arrives, because
 * the datum operations are cloned from it.
 */
#include "geodesy/operations/transformation_poly_operation.h"

#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/operation_owner.h"

#include <algorithm>
#include <cmath>

namespace Kve::geo2
{
namespace
{

// Scales no larger than this in magnitude mean no scaling, which also keeps evaluate from dividing
// by zero.
constexpr double zero = 2.220446049250313e-16;

xyz ToXyz(const vertex3d& v) { return {v.x, v.y, v.z}; }
vertex3d ToVertex(const xyz& p) { return {p.x, p.y, p.z}; }

// The first matching flag decides. The limits agree on the ground: 1.57e-11 radians times an earth
// radius of 6378137 m is about 0.0001 m, and the degree value is the radian one times 180/pi.
double InverseTolerance(coordinate_kind kind)
{
    if (kind & kind_bits::metre)
        return 1e-4;
    if (kind & kind_bits::radian)
        return 1.5696105811844188e-11;
    if (kind & kind_bits::degree)
        return 8.993206178094346e-10;
    return 1e-4;
}

/// The record `end` describes, holding p.
coordinate At(const coordinate& end, const xyz& p)
{
    coordinate c = end;
    c.point = p;
    c.state = state_point;
    return c;
}

operation* CloneOf(const operation* op) { return op ? op->clone() : nullptr; }

} // namespace

transformation_poly_operation::transformation_poly_operation(transform* polynomial, transform* reduction,
                                                             double input_scale, double output_scale,
                                                             const area_of_use<double>& area,
                                                             transformation_matrix_operation* height)
    : transformation_operation(operation_kinds::transformation_poly, kinds::geocentric_metre, "", ""),
      m_polynomial(polynomial), m_reduction(reduction), m_input_scale(input_scale), m_output_scale(output_scale),
      m_inverse_tolerance(InverseTolerance(kinds::geographic_radian)), m_area(area), m_height(height)
{
}

transformation_poly_operation::transformation_poly_operation(const transformation_poly_operation& other)
    : transformation_operation(other), m_poly_kind(other.m_poly_kind),
      m_polynomial(other.m_polynomial ? other.m_polynomial->clone() : nullptr),
      m_reduction(other.m_reduction ? other.m_reduction->clone() : nullptr), m_input_scale(other.m_input_scale),
      m_output_scale(other.m_output_scale), m_inverse_tolerance(other.m_inverse_tolerance), m_area(other.m_area),
      m_height(other.m_height ? static_cast<transformation_matrix_operation*>(other.m_height->clone()) : nullptr)
{
}

// Neither the area of use nor the scales are converted here; they must already suit the new kind.
void transformation_poly_operation::set_poly_kind(coordinate_kind kind)
{
    m_poly_kind = kind;
    m_inverse_tolerance = InverseTolerance(kind);
}

// An unnamed area counts as none, and so does one whose west exceeds its east, such as 170 to
// -170. The order matters because std::clamp is undefined when the lower bound is above the upper.
bool transformation_poly_operation::area_defined() const
{
    return !m_area.name_ref().empty() && m_area.west() <= m_area.east() && m_area.south() <= m_area.north();
}

bool transformation_poly_operation::inside_area(const xyz& p) const
{
    return p.x >= m_area.west() && p.x <= m_area.east() && p.y >= m_area.south() && p.y <= m_area.north();
}

vertex3d transformation_poly_operation::evaluate(const vertex3d& p) const
{
    vertex3d q = p;
    if (area_defined())
    {
        q.x = std::clamp(q.x, m_area.west(), m_area.east());
        q.y = std::clamp(q.y, m_area.south(), m_area.north());
    }
    if (m_reduction)
        q = m_reduction->apply(q);
    if (std::fabs(m_input_scale) > zero)
    {
        q.x *= m_input_scale;
        q.y *= m_input_scale;
    }
    if (!m_polynomial)
        throw invalid_transformation(ToXyz(p));
    vertex3d d;
    if (m_poly_kind & kind_bits::geographic)
    {
        // A polynomial of geographic kind takes y before x and answers in that order, so the axes
        // are swapped going in and swapped back coming out.
        const vertex3d r = m_polynomial->apply({q.y, q.x, q.z});
        d = {r.y, r.x, r.z};
    }
    else
        d = m_polynomial->apply(q);
    if (std::fabs(m_output_scale) > zero)
    {
        d.x /= m_output_scale;
        d.y /= m_output_scale;
    }
    // The correction goes onto the unclamped point: with east at 10, a point at x = 12 gets the
    // correction computed for 10 and lands at 12 + d.x. The polynomial's own z is dropped; the
    // height is the one left by the reduction.
    return {p.x + d.x, p.y + d.y, q.z};
}

vertex3d transformation_poly_operation::evaluate_inverse(const vertex3d& t) const
{
    // The first guess takes off the correction found at t itself. If P adds 0.5 everywhere, t = 10
    // gives first = 10.5 and g = 9.5, and the loop stops at once because P(9.5) = 10.
    const vertex3d first = evaluate(t);
    vertex3d g{2 * t.x - first.x, 2 * t.y - first.y, 2 * t.z - first.z};
    for (int n = 0; n < 20; ++n)
    {
        const vertex3d pg = evaluate(g);
        const vertex3d e{pg.x - t.x, pg.y - t.y, pg.z - t.z};
        // Height takes no part in the test. If no round meets the limit, the last guess is
        // returned without an error.
        if (std::fabs(e.x) < m_inverse_tolerance && std::fabs(e.y) < m_inverse_tolerance)
            break;
        g = {g.x - e.x, g.y - e.y, g.z - e.z};
    }
    return g;
}

void transformation_poly_operation::release()
{
    m_polynomial.reset();
    m_reduction.reset();
    m_height.reset();
    m_source_datum.reset();
    m_target_datum.reset();
}

bool transformation_poly_operation::in_own_kind(const coordinate& c) const
{
    return c.kind == m_poly_kind && !(c.kind & kind_bits::geocentric) && c.datum < 0 && c.name.empty();
}

coordinate transformation_poly_operation::evaluate_as_it_stands(const coordinate& c, bool forward) const
{
    coordinate r = c;
    r.point = ToXyz(forward ? evaluate(ToVertex(c.point)) : evaluate_inverse(ToVertex(c.point)));
    r.state = state_point;
    return r;
}

// A clone, once found, is kept until release. Without an owner or a match the pointer stays null,
// and apply_one_way throws.
void transformation_poly_operation::fetch_datum_operations()
{
    if (!owner)
        return;
    if (!m_source_datum)
        m_source_datum.reset(CloneOf(
            owner->find_operation(operation_kinds::geodetic_datum, kinds::geographic_radian, source.name)));
    if (!m_target_datum)
        m_target_datum.reset(CloneOf(
            owner->find_operation(operation_kinds::geodetic_datum, kinds::geographic_radian, target.name)));
}

xyz transformation_poly_operation::convert(const xyz& p, bool forward, operation& from, operation& to)
{
    work2 = from.apply_reverse(At(from.target, p));
    const coordinate_kind input_kind = work2.kind;
    if (!work2.convert_angle_unit(m_poly_kind))
        throw invalid_transformation(p);
    work2.point = ToXyz(forward ? evaluate(ToVertex(work2.point)) : evaluate_inverse(ToVertex(work2.point)));
    // Tested on the corrected point, not the input, and before the angle unit is changed back,
    // since the area is in the polynomial's units.
    const bool outside = area_defined() && !inside_area(work2.point);
    work2.name = to.source.name;
    work2.datum = to.source.datum;
    work2.convert_angle_unit(input_kind);
    if (m_height)
        work2.point.z = transferred_height(work2, outside, forward, from, to);
    return to.apply_forward(work2).point;
}

// Relies on settle_input having stored the input in the starting end, because the geocentric start
// is read from there.
double transformation_poly_operation::transferred_height(const coordinate& d, bool outside, bool forward,
                                                          operation& from, operation& to)
{
    const coordinate& start = forward ? source : target;
    const coordinate& height_start = forward ? m_height->source : m_height->target;
    const coordinate carried =
        forward ? m_height->apply_forward(At(height_start, start.point)) : m_height->apply_reverse(At(height_start, start.point));
    const double h = to.apply_reverse(At(to.target, carried.point)).point.z;
    if (!outside)
        return h;
    // Outside the area the Helmert is also run backwards from the new position and half the
    // closing difference is added: for d.point.z = 100, h = 140 and h_back = 100.4 the result is
    // 140 + (100 - 100.4) / 2 = 139.8.
    const coordinate there = to.apply_forward(At(to.source, {d.point.x, d.point.y, h}));
    const coordinate& height_end = forward ? m_height->target : m_height->source;
    const coordinate back =
        forward ? m_height->apply_reverse(At(height_end, there.point)) : m_height->apply_forward(At(height_end, there.point));
    const double h_back = from.apply_reverse(At(from.target, back.point)).point.z;
    return h + (d.point.z - h_back) / 2.0;
}

coordinate transformation_poly_operation::apply_forward(const coordinate& c) { return apply_one_way(c, true); }

coordinate transformation_poly_operation::apply_reverse(const coordinate& c) { return apply_one_way(c, false); }

coordinate transformation_poly_operation::apply_one_way(const coordinate& c, bool forward)
{
    // Comes first so that a datum-free point needs no owner and leaves the ends untouched.
    if (in_own_kind(c))
        return evaluate_as_it_stands(c, forward);
    fetch_datum_operations();
    if (!m_source_datum || !m_target_datum)
        throw invalid_transformation(c.point);
    if (const coordinate* answer = settle_input(c, forward))
        return *answer;
    coordinate& to = forward ? target : source;
    to.point = forward ? convert(c.point, true, *m_source_datum, *m_target_datum)
                       : convert(c.point, false, *m_target_datum, *m_source_datum);
    to.state = state_point;
    return to;
}

void transformation_poly_operation::clear_results()
{
    operation::clear_results();
    for (operation* op : {static_cast<operation*>(m_height.get()), m_source_datum.get(), m_target_datum.get()})
        if (op)
            op->clear_results();
}

// Before the first fetch the datum entry is null. Nothing is lost by that, since the later lookup
// uses the name the end has by then.
std::array<transformation_operation::datum_child, 2>
transformation_poly_operation::datum_children(bool source_side) const
{
    operation* datum = source_side ? m_source_datum.get() : m_target_datum.get();
    return {{{m_height.get(), false}, {datum, false}}};
}

} // namespace Kve::geo2
