#pragma once
// One token of a WKT text: a slice of a source text that the token never
// copies, with the class the scanner gave it.

#include <cstdint>
#include <string>
#include <string_view>

namespace Kve::geo2::wkt
{

enum wkt_token_type : std::int32_t
{
    space = 0,   ///< a run of white space
    keyword = 1, ///< a word directly followed by an opening bracket
    open = 2,    ///< "[" or "("
    close = 3,   ///< "]" or ")"
    comma = 4,
    open_quote = 5,  ///< the double quote that opens a quoted text
    close_quote = 6, ///< the double quote that closes it
    quoted_text = 7, ///< the characters between the quotes, doubled quotes kept
    integer = 8,     ///< digits with an optional leading sign
    decimal = 9,     ///< a number that has met a "."
    exponent = 10,   ///< a number that has met "e" or "E"
    word = 11,       ///< a letter or "_", then letters, digits and "_"
    date_time = 12,  ///< a number turned date: digits and "-+.:TZ"
    none = 13,       ///< unrecognised characters, or no token at all
};

/// Number of token types a lexer can leave out (0 to 12).
inline constexpr int wkt_token_type_count = 13;

struct wkt_token
{
    const char* source = nullptr; ///< start of the source text; null for no source
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::int32_t type = none;

    std::string_view text() const
    {
        return source ? std::string_view(source + start, static_cast<std::size_t>(length))
                      : std::string_view();
    }
    std::string str() const { return std::string(text()); }

    /// Same type, and the same slice of the same source or the same text.
    friend bool operator==(const wkt_token& a, const wkt_token& b)
    {
        if (a.type != b.type)
            return false;
        if (a.source == b.source && a.start == b.start && a.length == b.length)
            return true;
        return a.text() == b.text();
    }
};

/// The generated punctuation tokens, referring to static texts.
wkt_token punctuation_token(wkt_token_type type, char bracket = 0);

} // namespace Kve::geo2::wkt
