/*
 * Two authorities are equal when code and code space both match exactly.
 */
#include "geodesy/definitions/item_bases.h"

namespace Kve::geo2
{

bool operator==(const authority& a, const authority& b)
{
    return a.code() == b.code() && a.name_ref() == b.name_ref();
}

} // namespace Kve::geo2
