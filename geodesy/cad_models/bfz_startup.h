#pragma once
// Hands the Bfz TIN loader to the geodesy library's start-up, which
// registers it under "bfz" at every geo2_startup (the loader lives above
// the library, so the library cannot name it itself).

namespace Kve::geo2::bfz
{

void register_bfz_loader_at_startup();

} // namespace Kve::geo2::bfz
