#include "geodesy/operations/transformation_grid_operation.h"

#include "geodesy/operations/operation_errors.h"

namespace Kve::geo2
{

transformation_grid_operation::transformation_grid_operation(operation* shift)
    : transformation_operation(operation_kinds::transformation_grid, shift ? shift->source.kind : 0,
                               shift ? shift->target.kind : 0, "", "")
{
    m_steps.emplace_back(shift);
}

transformation_grid_operation::transformation_grid_operation(operation* source_projection, operation* shift,
                                                             operation* target_projection)
    : transformation_operation(operation_kinds::transformation_grid, kinds::geographic_radian,
                               kinds::geographic_radian, "", "")
{
    m_steps.emplace_back(source_projection);
    m_steps.emplace_back(shift);
    m_steps.emplace_back(target_projection);
}

transformation_grid_operation::transformation_grid_operation(const transformation_grid_operation& other)
    : transformation_operation(other)
{
    for (const auto& step : other.m_steps)
        m_steps.emplace_back(step ? step->clone() : nullptr);
}

coordinate transformation_grid_operation::apply_forward(const coordinate& c)
{
    coordinate point = c;
    source.point = c.point;
    source.state |= state_point;
    for (std::size_t i = 0; i < m_steps.size(); ++i)
    {
        if (!m_steps[i])
            throw undefined_result(c.point, result_not_defined_text);
        // The middle step of a projected chain works on the projected side.
        point = m_steps.size() == 3 && i == 2 ? m_steps[i]->apply_reverse(point) : m_steps[i]->apply_forward(point);
    }
    target.point = point.point;
    target.state = state_point;
    return target;
}

coordinate transformation_grid_operation::apply_reverse(const coordinate& c)
{
    coordinate point = c;
    target.point = c.point;
    target.state |= state_point;
    for (std::size_t i = m_steps.size(); i-- > 0;)
    {
        if (!m_steps[i])
            throw undefined_result(c.point, result_not_defined_text);
        point = m_steps.size() == 3 && i == 2 ? m_steps[i]->apply_forward(point) : m_steps[i]->apply_reverse(point);
    }
    source.point = point.point;
    source.state = state_point;
    return source;
}

} // namespace Kve::geo2
