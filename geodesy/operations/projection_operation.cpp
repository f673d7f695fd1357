#include "geodesy/operations/projection_operation.h"

#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

projection_operation::projection_operation(const map_projection* projection)
    : transform_operation(operation_kinds::map_projection, kinds::geographic_radian, kinds::projected_metre, "",
                          projection ? projection->clone() : nullptr)
{
}

} // namespace Kve::geo2
