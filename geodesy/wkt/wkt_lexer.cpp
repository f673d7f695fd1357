/*
 * Cuts WKT text into typed tokens. The cursor returns one token per call and remembers between
 * calls whether it stands in a quoted text; tokenize runs it to the end, counts brackets, drops
 * the types left out and turns a word before an opening bracket into a keyword. Tokens hold a
 * pointer, offset and length, so the source text must outlive the list, while punctuation points
 * to constants here. Errors end up in one code, where a later finding replaces an earlier one.
 */
#include "geodesy/wkt/wkt_lexer.h"

#include <algorithm>
#include <limits>

namespace Kve::geo2::wkt
{
namespace
{
// Generated punctuation refers to these two texts, not to the source, so a
// token list can mix tokens of a source with tokens made by a writer.
constexpr char kBrackets[] = "()[]";
constexpr char kCommaQuote[] = ",\"";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// A sign alone starts a number but a point does not: ".5" becomes an unrecognised "." followed by
// the integer "5".
bool StartsNumber(char c)
{
    return IsDigit(c) || c == '-' || c == '+';
}
bool StartsWord(char c)
{
    return IsLetter(c) || c == '_';
}
bool IsDelimiter(char c)
{
    return IsSpace(c) || c == '"' || c == '[' || c == '(' || c == ']' || c == ')' || c == ',';
}

/// Whether `c` continues a token of `type` that already holds `held`
/// characters, and the type the token has with it.
bool Continues(std::int32_t& type, char c, std::int32_t held)
{
    // The type is refined as characters arrive: "6378.5e3" starts as integer, turns decimal at the
    // point and exponent at the e. A minus after four characters makes a date, but "12-3" splits
    // into "12" and "-3".
    switch (type)
    {
    case integer:
        if (IsDigit(c))
            return true;
        if (c == '-' && held == 4) // "1995-..." is a date
            return type = date_time, true;
        if (c == '.')
            return type = decimal, true;
        if (c == 'e' || c == 'E')
            return type = exponent, true;
        return false;
    case decimal:
        if (IsDigit(c))
            return true;
        if (c == 'e' || c == 'E')
            return type = exponent, true;
        return false;
    case exponent:
        return IsDigit(c) || c == '-' || c == '+';
    case word:
        return IsLetter(c) || IsDigit(c) || c == '_';
    case date_time:
        return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == ':' || c == 'T' || c == 'Z';
    case none: // unrecognised characters run on until something recognisable starts
        return !StartsNumber(c) && !StartsWord(c);
    default:
        return false;
    }
}
} // namespace

// The numbers are offsets into the two constants, so '[' is offset 2 of "()[]" and ']' offset 3. A
// bracket character other than a round one of the right side gives the square form.
wkt_token punctuation_token(wkt_token_type type, char bracket)
{
    switch (type)
    {
    case open:
        return {kBrackets, bracket == '(' ? 0 : 2, 1, open};
    case close:
        return {kBrackets, bracket == ')' ? 1 : 3, 1, close};
    case comma:
        return {kCommaQuote, 0, 1, comma};
    case open_quote:
    case close_quote:
        return {kCommaQuote, 1, 1, type};
    default:
        return {};
    }
}

wkt_token wkt_lexer_cursor::make(std::int32_t start, std::int32_t end, std::int32_t type) const
{
    return {text_.data(), start, end - start, type};
}

// Starts just after the opening quote and stops before the closing one: from a""b" the token is
// the four characters a""b. An empty text still gives a token of length 0, and a quote that is
// never closed gets no closing token.
wkt_token wkt_lexer_cursor::scan_quoted()
{
    const auto size = static_cast<std::int32_t>(text_.size());
    const std::int32_t start = position_;
    while (position_ < size)
    {
        if (text_[position_] == '"')
        {
            if (position_ + 1 < size && text_[position_ + 1] == '"')
            {
                position_ += 2; // a doubled quote is part of the text, kept as it stands
                continue;
            }
            break;
        }
        ++position_;
    }
    quote_ = position_ < size ? quote_state::close_next : quote_state::outside;
    return make(start, position_, quoted_text);
}

wkt_token wkt_lexer_cursor::next()
{
    if (quote_ == quote_state::text_next)
        return scan_quoted();
    // This state is set only when scan_quoted stopped on a quote, so the step forward stays within
    // the text.
    if (quote_ == quote_state::close_next)
    {
        quote_ = quote_state::outside;
        ++position_;
        return punctuation_token(close_quote);
    }

    const auto size = static_cast<std::int32_t>(text_.size());
    const std::int32_t start = position_;
    if (position_ >= size)
        return {};

    const char first = text_[position_++];
    std::int32_t type = none;
    switch (first)
    {
    case '"':
        quote_ = quote_state::text_next;
        return punctuation_token(open_quote);
    case '[':
    case '(':
        return punctuation_token(open, first);
    case ']':
    case ')':
        return punctuation_token(close, first);
    case ',':
        return punctuation_token(comma);
    default:
        if (IsSpace(first))
            type = space;
        else if (StartsNumber(first))
            type = integer;
        else if (StartsWord(first))
            type = word;
        break;
    }

    while (position_ < size)
    {
        const char c = text_[position_];
        if (IsDelimiter(c))
        {
            // For "# " the result is a single space token of two characters, so a list without
            // white space loses the # as well.
            if (IsSpace(c) && (type == space || type == none))
            {
                type = space; // unrecognised characters before white space go with it
                ++position_;
                continue;
            }
            break;
        }
        if (type == space || !Continues(type, c, position_ - start))
            break;
        ++position_;
    }
    return make(start, position_, type);
}

void wkt_lexer::configure(std::initializer_list<wkt_token_type> left_out)
{
    error_ = no_error;
    keyword_count_ = 0;
    maximum_depth_ = 0;
    left_out_.fill(false);
    // The range check guards the array index, as a type outside the table has no slot.
    for (const wkt_token_type type : left_out)
        if (type >= 0 && type < wkt_token_type_count)
            left_out_[type] = true;
}

wkt_token_list wkt_lexer::tokenize(std::string_view text)
{
    std::int32_t depth = 0;
    return tokenize(text, depth);
}

wkt_token_list wkt_lexer::tokenize(std::string_view text, std::int32_t& maximum_depth)
{
    error_ = no_error;
    keyword_count_ = 0;
    maximum_depth_ = 0;
    maximum_depth = 0;
    wkt_token_list tokens;
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    {
        error_ = too_long;
        return tokens;
    }
    tokens.reserve(text.size() / 4 + 4);

    const bool spaces_kept = !leaves_out(space);
    std::int32_t depth = 0;
    wkt_lexer_cursor cursor(text);
    // Both conditions are needed: unrecognised characters also have type none, and an empty quoted
    // text also has length 0.
    for (wkt_token token = cursor.next(); !(token.type == none && token.length == 0);
         token = cursor.next())
    {
        if (token.type == open)
            maximum_depth_ = std::max(maximum_depth_, ++depth);
        else if (token.type == close)
        {
            // Holding depth at 0 keeps later brackets balanced: "A]B[1]" ends at depth 0 with
            // unmatched_close rather than brackets_open.
            if (depth > 0)
                --depth;
            else
                error_ = unmatched_close;
        }

        // Tested while a keyword is still typed word, so leaving out word drops keywords too, and
        // leaving out keyword has no effect.
        const bool appended = !leaves_out(token.type);
        if (appended)
            tokens.push_back(token);
        if (token.type != open)
            continue;

        // The bracket makes the word before it a keyword.
        std::size_t before = tokens.size() - (appended ? 1 : 0);
        // Steps over white space, so "UNIT [" makes UNIT a keyword just as "UNIT[" does.
        if (spaces_kept && before > 0 && tokens[before - 1].type == space)
            --before;
        if (before > 0 && tokens[before - 1].type == word)
        {
            tokens[before - 1].type = keyword;
            ++keyword_count_;
        }
        else
            error_ = open_without_keyword;
    }

    // These checks come last because is_malformed sees one code: an error that forbids building a
    // tree must not be hidden by one that allows it. The tokens are returned in either case.
    if (depth != 0)
        error_ = brackets_open;
    if (maximum_depth_ > maximum_wkt_depth)
        error_ = too_deep;
    maximum_depth = maximum_depth_;
    return tokens;
}

std::string concatenate_tokens(wkt_token_list::const_iterator first,
                               wkt_token_list::const_iterator last)
{
    std::size_t length = 0;
    for (auto it = first; it != last; ++it)
        length += static_cast<std::size_t>(it->length);
    std::string text;
    text.reserve(length);
    for (auto it = first; it != last; ++it)
        text += it->text();
    return text;
}

// For example, A[ "x y" , 1 ] becomes A["x y",1]. Words parted by nothing but white space run
// together.
std::string compact_wkt_text(std::string_view text)
{
    wkt_lexer lexer{space};
    const wkt_token_list tokens = lexer.tokenize(text);
    return concatenate_tokens(tokens.begin(), tokens.end());
}

} // namespace Kve::geo2::wkt
