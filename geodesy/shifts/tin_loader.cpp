/*
 * Registers TIN loader prototypes by keyword: the first one stays and a later one is ignored.
 */
#include "geodesy/shifts/tin_loader.h"

#include "geodesy/shifts/loader_registry.h"

namespace Kve::geo2
{

void tin_loader::register_file(const std::string& keyword, const tin_loader& prototype)
{
    if (!find_tin_loader(keyword))
        add_tin_loader(keyword, prototype);
}

} // namespace Kve::geo2
