#pragma once
// Names of the CRS catalogue's predefined systems as a reader sees them.

#include <string>
#include <string_view>

namespace Kve::geo2
{

/// The name without one leading catalogue prefix ("PG_", "PP_", "PV_",
/// "PC_", "PD_", "P3_" or "PK_"), every "_" then turned into a blank:
/// "PG_WGS_84" gives "WGS 84".
std::string normalise_catalogue_name(std::string_view name);

} // namespace Kve::geo2
