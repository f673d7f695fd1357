#pragma once
// Free functions on WKT texts as wholes.

#include <string>
#include <string_view>

namespace Kve::geo2::wkt
{

/// The text compacted before it is parsed into a tree: bytes of 0x80 and
/// above dropped wherever they stand; white space dropped outside single-
/// and double-quoted stretches (a quote of one kind inside a stretch of the
/// other kind is an ordinary character).
std::string strip_wkt_whitespace(std::string_view text);

} // namespace Kve::geo2::wkt
