/*
 * Builds a default bfz_loader and passes it to the geodesy start-up under "bfz".
 */
#include "geodesy/cad_models/bfz_startup.h"

#include "geodesy/cad_models/bfz_loader.h"
#include "geodesy/setup/geo2_startup.h"

namespace Kve::geo2::bfz
{

void register_bfz_loader_at_startup()
{
    add_startup_tin_loader("bfz", bfz_loader());
}

} // namespace Kve::geo2::bfz
