/*
 * Picks the operation class and the method name from method_variant() at the moment of the call,
 * so neither is cached and both follow the variant the definition then holds.
 */
#include "geodesy/definitions/norway_offshore_transformation.h"

#include "geodesy/operations/transformation_operation.h"

namespace Kve::geo2
{

norway_offshore_transformation::norway_offshore_transformation(std::int32_t variant)
    : transformation(transformation_types::norway_offshore, 0, vertex3d{}, 1.0)
{
    set_method_variant(variant, false);
}

// Each call allocates a new operation and keeps no pointer to it, so the caller has to own the
// result.
operation* norway_offshore_transformation::create_operation() const
{
    // Both operations hold 16-byte aligned matrices: operator new of C++17
    // honours the alignment of the class.
    if (method_variant() > 1)
        return new norway_offshore_operation_2001(method_variant());
    // Variants 0 and 1 end up here, and so would a negative number.
    return new norway_offshore_operation(method_variant());
}

std::string norway_offshore_transformation::get_method_name() const
{
    switch (method_variant())
    {
    case 0: return "Norway Offshore Interpolation";
    case 1: return "Norway North Sea Polynomial";
    case 2: return "Norway Offshore Recommendation";
    case 3: return "Norway Offshore Approximation";
    default: return "unknown transformation";
    }
}

} // namespace Kve::geo2
