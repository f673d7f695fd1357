/*
 * Swaps a bracket token for its square or round counterpart, keeping its opening or closing role;
 * other tokens pass through untouched.
 */
#include "geodesy/wkt/wkt_keywords.h"

namespace Kve::geo2::wkt::keywords
{

wkt_token bracket_styled(const wkt_token& token, int style)
{
    if (token.type != open && token.type != close)
        return token;
    if (style == 1)
        return token.type == open ? open_square_token : close_square_token;
    if (style == 2)
        return token.type == open ? open_parenthesis_token : close_parenthesis_token;
    return token;
}

} // namespace Kve::geo2::wkt::keywords
