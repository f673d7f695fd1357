/*
 * Copies a point to both ends without testing whether it belongs there, so the two directions
 * differ only in the end they return.
 */
#include "geodesy/operations/null_transformation_operation.h"

namespace Kve::geo2
{

void null_transformation_operation::keep(const coordinate& c)
{
    source.point = c.point;
    target.point = c.point;
    // Assigning replaces the whole state, so no earlier bits survive.
    source.state = state_point;
    target.state = state_point;
}

coordinate null_transformation_operation::apply_forward(const coordinate& c)
{
    keep(c);
    return target;
}

coordinate null_transformation_operation::apply_reverse(const coordinate& c)
{
    keep(c);
    return source;
}

} // namespace Kve::geo2
