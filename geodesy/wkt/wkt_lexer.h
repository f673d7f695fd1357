#pragma once
// The token level of the WKT syntax: the scanner that cuts a text into
// tokens and the driver that checks brackets, marks keywords and keeps an
// error code. Malformed text is never reported by exception; callers decide
// on the error code.
//
// Offsets are 32-bit. A text longer than they address is refused as a whole
// (`too_long`), and so is one nested deeper than `maximum_wkt_depth`
// (`too_deep`): the trees built from tokens recurse once per bracket level,
// and such a text would run them out of stack.

#include "geodesy/wkt/wkt_token.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Kve::geo2::wkt
{

using wkt_token_list = std::vector<wkt_token>;

/// Deepest bracket nesting a WKT text may have.
inline constexpr std::int32_t maximum_wkt_depth = 256;

enum wkt_lexer_error : std::int32_t
{
    no_error = 0,
    brackets_open = 1,        ///< brackets still open at the end (replaces 2 and 3)
    unmatched_close = 2,      ///< a closing bracket without an open one
    open_without_keyword = 3, ///< an opening bracket not directly after a word
    too_deep = 4,             ///< nested deeper than maximum_wkt_depth (replaces 1 to 3)
    too_long = 5,             ///< longer than 32-bit offsets address; nothing tokenized
};

/// Whether a tree may be built from a text the lexer gave this error.
inline bool is_malformed(std::int32_t error)
{
    return error == brackets_open || error == too_deep || error == too_long;
}

class wkt_lexer
{
public:
    wkt_lexer() = default;
    explicit wkt_lexer(std::initializer_list<wkt_token_type> left_out) { configure(left_out); }

    /// Clears the results and sets the types left out of token lists
    /// (types of 13 and above are ignored: unrecognised characters are
    /// always kept).
    void configure(std::initializer_list<wkt_token_type> left_out);

    wkt_token_list tokenize(std::string_view text);
    wkt_token_list tokenize(std::string_view text, std::int32_t& maximum_depth);

    std::int32_t error() const { return error_; }
    std::int32_t keyword_count() const { return keyword_count_; }
    std::int32_t maximum_depth() const { return maximum_depth_; }
    bool leaves_out(std::int32_t type) const
    {
        return type >= 0 && type < wkt_token_type_count && left_out_[type];
    }

private:
    std::int32_t error_ = no_error;
    std::int32_t keyword_count_ = 0;
    std::int32_t maximum_depth_ = 0;
    std::array<bool, wkt_token_type_count> left_out_{};
};

/// The character state machine under `wkt_lexer`: one token per call.
class wkt_lexer_cursor
{
public:
    explicit wkt_lexer_cursor(std::string_view text) : text_(text) {}

    /// The next token; type `none` with length 0 at the end of the text.
    wkt_token next();

private:
    wkt_token scan_quoted();
    wkt_token make(std::int32_t start, std::int32_t end, std::int32_t type) const;

    std::string_view text_;
    std::int32_t position_ = 0;
    /// After an opening quote the quoted text follows, then the closing quote.
    enum class quote_state
    {
        outside,
        text_next,
        close_next
    } quote_ = quote_state::outside;
};

/// The token texts joined with nothing between them.
std::string concatenate_tokens(wkt_token_list::const_iterator first,
                               wkt_token_list::const_iterator last);

/// The text without the white space between its tokens (white space inside
/// quoted texts remains).
std::string compact_wkt_text(std::string_view text);

} // namespace Kve::geo2::wkt
