#include "geodesy/wkt/wkt_text_utilities.h"

namespace Kve::geo2::wkt
{

std::string strip_wkt_whitespace(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool in_double = false;
    bool in_single = false;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            continue;
        if (c == '"' && !in_single)
            in_double = !in_double;
        else if (c == '\'' && !in_double)
            in_single = !in_single;
        else if (!in_double && !in_single &&
                 (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'))
            continue;
        out += c;
    }
    return out;
}

} // namespace Kve::geo2::wkt
