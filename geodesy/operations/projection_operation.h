#pragma once
// A map projection as an operation: geographic radians at the source end,
// projected metres at the target end.

#include "geodesy/operations/transformation_operation.h"

namespace Kve::geo2
{

class map_projection;

class projection_operation : public transform_operation
{
public:
    /// Works on a clone of the projection (may be null).
    explicit projection_operation(const map_projection* projection);
    operation* clone() const override { return new projection_operation(*this); }
};

} // namespace Kve::geo2
