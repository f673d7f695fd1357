/*
 * Hands out a new operation or a new identity transform on each call and keeps no pointer to
 * either.
 */
#include "geodesy/definitions/null_transformation.h"

#include "geodesy/operations/null_transformation_operation.h"
#include "geodesy/projections/transform.h"

namespace Kve::geo2
{

null_transformation::null_transformation(std::int32_t kind)
    : transformation(transformation_types::null_type, kind)
{
}

operation* null_transformation::create_operation() const
{
    // The kind is cut to 16 bits, so only 0 to 65535 arrive unchanged; 4113 fits.
    return new null_transformation_operation(static_cast<std::uint16_t>(this->coordinate_kind()));
}

transform* null_transformation::create_transform() const { return new identity; }

} // namespace Kve::geo2
