/*
 * Fills the list of keywords kept on one line, replacing the old list and lower-casing A to Z, the
 * form the formatter compares with.
 */
#include "geodesy/wkt/wkt_layout.h"

namespace Kve::geo2::wkt
{

void wkt_layout::set_default_inline_keywords()
{
    set_inline_keywords({"AUTHORITY", "PRIMEM", "PARAMETER", "PROJECTION_NAME", "PROJECTION",
                         "SPHEROID", "UNIT", "VERT_DATUM"});
}

void wkt_layout::set_inline_keywords(const std::vector<std::string>& keywords)
{
    // The argument must not be this layout's own list, which is emptied here before it is read.
    inline_keywords.clear();
    for (std::string keyword : keywords)
    {
        for (char& c : keyword)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        inline_keywords.push_back(std::move(keyword));
    }
}

} // namespace Kve::geo2::wkt
