#include "geodesy/wkt/catalogue_name.h"

#include <array>

namespace Kve::geo2
{

std::string normalise_catalogue_name(std::string_view name)
{
    static constexpr std::array<std::string_view, 7> kPrefixes = {"PG_", "PP_", "PV_", "PC_",
                                                                  "PD_", "P3_", "PK_"};
    for (const std::string_view prefix : kPrefixes)
    {
        if (name.substr(0, prefix.size()) == prefix)
        {
            name.remove_prefix(prefix.size());
            break;
        }
    }
    std::string out(name);
    for (char& c : out)
        if (c == '_')
            c = ' ';
    return out;
}

} // namespace Kve::geo2
