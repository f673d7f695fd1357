#pragma once
// The token writer: a WKT token list back into text, compact (the tokens
// joined) or laid out with line breaks and indentation.

#include "geodesy/wkt/wkt_lexer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kve::geo2::wkt
{

class wkt_object;

struct wkt_layout
{
    bool indent = false;
    char indent_char = ' ';
    std::int32_t indent_width = 4;
    bool space_before_comma = false;
    bool space_after_comma = false;
    bool break_before_open = false;
    bool break_before_close = false;
    /// Attributes stay on their keyword's line; breaks only before keywords.
    bool values_inline = true;
    /// 0 brackets as in the tokens, 1 square brackets, 2 parentheses.
    std::int32_t bracket_style = 0;
    /// Lower-case keywords whose whole node goes on one line.
    std::vector<std::string> inline_keywords;

    /// The layout every writer of the system uses: a line feed and four
    /// spaces per open bracket before every keyword but the first.
    static wkt_layout indented();

    /// The keywords AUTHORITY, PRIMEM, PARAMETER, PROJECTION_NAME,
    /// PROJECTION, SPHEROID, UNIT and VERT_DATUM, lower-cased.
    void set_default_inline_keywords();
    /// The keywords, each lower-cased (ASCII letters).
    void set_inline_keywords(const std::vector<std::string>& keywords);
    std::vector<std::string>& inline_keyword_list() { return inline_keywords; }

    std::string format(const wkt_token_list& tokens) const;
    /// Tokenizes (white space left out) and formats.
    std::string format_text(std::string_view text) const;
    /// The tokens of a node, formatted.
    std::string format_object(const wkt_object& node) const;
};

} // namespace Kve::geo2::wkt
