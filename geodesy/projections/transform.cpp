/*
 * Replaces an owned conversion by its inverse, consuming the argument and passing null through.
 */
#include "geodesy/projections/transform.h"

#include <memory>

namespace Kve::geo2
{

transform* inverse_and_delete(transform* t)
{
    const std::unique_ptr<transform> owned(t);
    return owned ? owned->create_inverse() : nullptr;
}

} // namespace Kve::geo2
