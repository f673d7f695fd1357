#include "geodesy/operations/transformation_poly_operation.h"

#include "geodesy/operations/operation_errors.h"

#include <algorithm>
#include <cmath>

namespace Kve::geo2
{
namespace
{

constexpr double zero = 2.220446049250313e-16;

xyz ToXyz(const vertex3d& v) { return {v.x, v.y, v.z}; }
vertex3d ToVertex(const xyz& p) { return {p.x, p.y, p.z}; }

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

} // namespace

transformation_poly_operation::transformation_poly_operation(transform* polynomial, transform* reduction,
                                                             double input_scale, double output_scale,
                                                             const area_of_use<double>& area,
                                                             transformation_matrix_operation* height)
    : transformation_operation(operation_kinds::transformation_poly, kinds::geographic_radian, "", ""),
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

void transformation_poly_operation::set_poly_kind(coordinate_kind kind)
{
    m_poly_kind = kind;
    m_inverse_tolerance = InverseTolerance(kind);
    source.reset_kind(source.name, kind);
    target.reset_kind(target.name, kind);
}

bool transformation_poly_operation::area_defined() const
{
    return !m_area.name_ref().empty() && m_area.west() <= m_area.east() && m_area.south() <= m_area.north();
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
        throw undefined_result(ToXyz(p), result_not_defined_text);
    vertex3d d;
    if (m_poly_kind & kind_bits::geographic)
    {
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
    return {p.x + d.x, p.y + d.y, q.z};
}

vertex3d transformation_poly_operation::evaluate_inverse(const vertex3d& t) const
{
    const vertex3d first = evaluate(t);
    vertex3d g{2 * t.x - first.x, 2 * t.y - first.y, 2 * t.z - first.z};
    for (int n = 0; n < 20; ++n)
    {
        const vertex3d pg = evaluate(g);
        const vertex3d e{pg.x - t.x, pg.y - t.y, pg.z - t.z};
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
}

coordinate transformation_poly_operation::apply_forward(const coordinate& c)
{
    if (!matches_source(c))
        return reject_input(c, target);
    if (!forward_needed(c.point))
        return target;
    source.point = c.point;
    source.state |= state_point;
    target.point = ToXyz(evaluate(ToVertex(c.point)));
    target.state = state_point;
    return target;
}

coordinate transformation_poly_operation::apply_reverse(const coordinate& c)
{
    if (!matches_target(c))
        return reject_input(c, source);
    if (!reverse_needed(c.point))
        return source;
    target.point = c.point;
    target.state |= state_point;
    source.point = ToXyz(evaluate_inverse(ToVertex(c.point)));
    source.state = state_point;
    return source;
}

} // namespace Kve::geo2
