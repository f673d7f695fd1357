/*
 * Writes a token list back as text in one pass. Each format call builds a Formatter, feeds it the
 * tokens in order and takes the finished string; plain text and nodes are turned into tokens
 * first. What is put around a token depends on the layout's switches and on two counters kept from
 * token to token: the bracket depth and the depth inside a node that stays on one line.
 */
#include "geodesy/wkt/wkt_layout.h"

#include "geodesy/wkt/wkt_object.h"

#include <algorithm>
#include <cctype>

namespace Kve::geo2::wkt
{
namespace
{
// Changes A to Z only, whatever the locale, as set_inline_keywords does with its entries; an entry
// put into the list with capitals would not be found.
std::string Lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

/// The writer's state over one token list.
class Formatter
{
public:
    Formatter(const wkt_layout& layout, const wkt_token_list& tokens) : layout_(layout)
    {
        // Depth cannot exceed the number of opening brackets, so one string of that many steps can
        // supply the indentation of every line: 3 brackets at width 4 give 12 characters. A
        // negative width counts as 0, since the cast would make it huge.
        const auto opens = std::count_if(tokens.begin(), tokens.end(),
                                         [](const wkt_token& t) { return t.type == open; });
        indentation_.assign(static_cast<std::size_t>(opens) *
                                static_cast<std::size_t>(std::max(layout.indent_width, 0)),
                            layout.indent_char);
        std::size_t length = 0;
        for (const wkt_token& t : tokens)
            length += static_cast<std::size_t>(t.length) + 1;
        out_.reserve(length + indentation_.size());
    }

    void put(const wkt_token& token)
    {
        switch (token.type)
        {
        case space:
            break;
        case keyword:
            // The first keyword gets no break because out_ is still empty. With values_inline off,
            // the breaks come from the opening bracket and the comma instead.
            if (layout_.indent && layout_.values_inline && inline_ == -1 && !out_.empty())
                line_break();
            if (!layout_.inline_keywords.empty() && inline_ == -1)
            {
                // inline_ becomes 0 after the break above, so the listed keyword itself still
                // starts an indented line and what follows stays on it.
                const std::string lowered = Lowered(token.text());
                if (std::find(layout_.inline_keywords.begin(), layout_.inline_keywords.end(),
                              lowered) != layout_.inline_keywords.end())
                    inline_ = 0;
            }
            indented(token.text());
            break;
        case open:
            if (layout_.break_before_open && inline_ == -1)
            {
                line_break();
                indented(bracket(token));
            }
            else
                out_ += bracket(token);
            // inline_ is -1 outside a one-line node and otherwise counts the brackets open in it.
            // With unit listed, UNIT["m",1,AUTHORITY["EPSG","9001"]] takes it through 0, 1, 2, 1,
            // 0 and back to -1, while depth_ stays put.
            if (inline_ >= 0)
                ++inline_;
            else
                ++depth_;
            if (layout_.indent && inline_ == -1 && !layout_.values_inline)
                line_break();
            break;
        case close:
            // Counted down before a break is written, so a bracket on its own line aligns with its
            // keyword. A surplus closing bracket leaves depth_ at 0.
            if (inline_ > 0)
                --inline_;
            else if (depth_ > 0)
                --depth_;
            if (layout_.break_before_close && inline_ == -1)
            {
                line_break();
                indented(bracket(token));
            }
            else
            {
                join_closing_brackets();
                out_ += bracket(token);
                after_close_ = out_.size();
            }
            if (inline_ == 0)
                inline_ = -1;
            break;
        case comma:
            if (layout_.space_before_comma)
                out_ += ' ';
            out_ += ',';
            if (layout_.indent && inline_ <= 0 && !layout_.values_inline)
                line_break();
            else if (layout_.space_after_comma)
                out_ += ' ';
            break;
        // A quoted text is indented at its opening quote, so the text and its closing quote must
        // go out without indentation, in the default case.
        case open_quote:
        case integer:
        case decimal:
        case exponent:
        case word:
        case date_time:
            if (layout_.values_inline)
                out_ += token.text();
            else
                indented(token.text());
            break;
        default: // close_quote, quoted_text, none
            out_ += token.text();
            break;
        }
    }

    std::string take() { return std::move(out_); }

private:
    void line_break() { out_ += '\n'; }

    void indented(std::string_view text)
    {
        if (layout_.indent && inline_ <= 0)
            out_.append(indentation_, 0,
                        std::min(indentation_.size(),
                                 static_cast<std::size_t>(depth_) *
                                     static_cast<std::size_t>(std::max(layout_.indent_width, 0))));
        out_ += text;
    }

    std::string_view bracket(const wkt_token& token) const
    {
        const bool opening = token.type == open;
        switch (layout_.bracket_style)
        {
        case 1:
            return opening ? "[" : "]";
        case 2:
            return opening ? "(" : ")";
        default:
            return token.text();
        }
    }

    /// Line breaks and indentation that directly follow a closing bracket
    /// go, so closing brackets join up.
    void join_closing_brackets()
    {
        // Nothing to trim before the first joined bracket or when the last one ends the output.
        // After "A[B[1]," the comma is not blank, so the tail stays.
        if (after_close_ == std::string::npos || after_close_ > out_.size() ||
            after_close_ == out_.size())
            return;
        const bool only_blank =
            std::all_of(out_.begin() + static_cast<std::ptrdiff_t>(after_close_), out_.end(),
                        [&](char c) { return c == '\n' || c == ' ' || c == layout_.indent_char; });
        if (only_blank)
            out_.resize(after_close_);
    }

    const wkt_layout& layout_;
    std::string indentation_;
    std::string out_;
    int depth_ = 0;
    int inline_ = -1;
    std::size_t after_close_ = std::string::npos;
};
} // namespace

wkt_layout wkt_layout::indented()
{
    wkt_layout layout;
    layout.indent = true;
    return layout;
}

std::string wkt_layout::format(const wkt_token_list& tokens) const
{
    Formatter formatter(*this, tokens);
    for (const wkt_token& token : tokens)
        formatter.put(token);
    return formatter.take();
}

std::string wkt_layout::format_text(std::string_view text) const
{
    // A text the lexer refuses as too long yields no tokens and so an empty string.
    wkt_lexer lexer{space};
    return format(lexer.tokenize(text));
}

std::string wkt_layout::format_object(const wkt_object& node) const
{
    // The tokens point into the node's own strings, so the node must stay unchanged until the text
    // is built.
    return format(node.tokens());
}

} // namespace Kve::geo2::wkt
