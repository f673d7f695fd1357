/*
 * Holds WKT as a tree in which a node has a keyword, a row of attributes and child nodes stored by
 * value. Parsing runs the lexer and lets fill recurse once per bracket level; writing flattens the
 * tree into tokens again and joins or lays them out. An object built from text has no keyword
 * itself: it is a list whose children are the top-level nodes. Searches and edits walk the tree
 * recursively, and pointers they hand out last only until the vector holding that node changes.
 */
#include "geodesy/wkt/wkt_object.h"

#include "core/StringUtilities.h"
#include "geodesy/wkt/catalogue_name.h"
#include "geodesy/wkt/precision.h"
#include "geodesy/wkt/wkt_layout.h"
#include "geodesy/wkt/wkt_text_utilities.h"

#include <algorithm>
#include <locale>

namespace Kve::geo2::wkt
{
namespace
{
// The size test comes first because substr would throw on the wrapped offset of a text shorter
// than the suffix.
bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsValueToken(std::int32_t type)
{
    return type == integer || type == decimal || type == exponent || type == word ||
           type == date_time;
}

// A static string lets name_ref return a reference even for a node without attributes.
const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}
} // namespace

// The outcome of parse is not passed on: malformed text leaves an object with no keyword,
// attributes or children.
wkt_object::wkt_object(std::string_view text)
{
    parse(text);
}

wkt_object& wkt_object::operator=(const wkt_object& other)
{
    if (this != &other)
    {
        wkt_object copy(other); // `other` may lie inside this tree
        *this = std::move(copy);
    }
    return *this;
}

// ---- Building ----------------------------------------------------------------

void wkt_object::add_attribute(std::string_view text)
{
    // The text is written back verbatim between quotes, so a quote inside it must already be
    // doubled. An empty text is kept, as it still holds its place as "".
    attributes_.push_back({quoted, std::string(text)});
}

void wkt_object::add_value(std::string_view text)
{
    // An empty value would leave nothing between two commas when written, so it is dropped.
    if (!text.empty())
        attributes_.push_back({value, std::string(text)});
}

void wkt_object::add_number(double x)
{
    // Uses a different conversion from set_number, so the two may spell the same number
    // differently.
    add_value(Kve::double_to_string(x, 15));
}

// A list is spliced in child by child, so that no nameless level appears in the tree; the result
// then points to the last child added. That pointer holds until children_ changes again.
wkt_object* wkt_object::add_child(const wkt_object& node)
{
    if (!node.is_list())
    {
        children_.push_back(node);
        return &children_.back();
    }
    // The list may lie inside this tree, and appending moves children.
    const wkt_object list(node);
    wkt_object* last = nullptr;
    for (const wkt_object& child : list.children_)
        last = add_child(child);
    return last;
}

wkt_object* wkt_object::add_child(wkt_object&& node)
{
    if (!node.is_list())
    {
        children_.push_back(std::move(node));
        return &children_.back();
    }
    // Taken into a local first, so that the loop reads nothing that appending to children_ could
    // move, even when the list lies inside this tree.
    std::vector<wkt_object> list = std::move(node.children_);
    node.children_.clear();
    wkt_object* last = nullptr;
    for (wkt_object& child : list)
        last = add_child(std::move(child));
    return last;
}

void wkt_object::add_child_from_text(std::string_view keyword, std::string_view text)
{
    const std::string compact = strip_wkt_whitespace(text);
    if (compact.empty())
        return;
    // The parsed object is a list of the text's top-level nodes, and giving it a keyword makes it
    // one node: keyword GEOGCS with text DATUM["x"] yields GEOGCS[DATUM["x"]]. Malformed text
    // yields the keyword with nothing in it.
    wkt_object parsed(compact);
    parsed.keyword_ = keyword;
    add_child(std::move(parsed));
}

// Replaces the text of an existing quoted attribute. A bad index or an unquoted value is refused
// with false, so the kind of an attribute does not change.
bool wkt_object::set_attribute(std::int32_t i, std::string_view text)
{
    if (i < 0 || i >= attribute_count() || attributes_[static_cast<std::size_t>(i)].kind != quoted)
        return false;
    attributes_[static_cast<std::size_t>(i)].text = text;
    return true;
}

// The counterpart for unquoted values; a quoted attribute is refused even if its text is a number.
bool wkt_object::set_number(std::int32_t i, double x)
{
    if (i < 0 || i >= attribute_count() || attributes_[static_cast<std::size_t>(i)].kind != value)
        return false;
    attributes_[static_cast<std::size_t>(i)].text = number_text(x);
    return true;
}

// An index out of range is ignored. Later children move down by one, so a loop that removes by
// index should run from the end.
void wkt_object::remove_child_at(std::int32_t i)
{
    if (i >= 0 && i < child_count())
        children_.erase(children_.begin() + i);
}

void wkt_object::clear()
{
    keyword_.clear();
    attributes_.clear();
    children_.clear();
}

wkt_object* wkt_object::get_child(std::int32_t i)
{
    return i >= 0 && i < child_count() ? &children_[static_cast<std::size_t>(i)] : nullptr;
}

// ---- Reading -------------------------------------------------------------------

std::string wkt_object::name() const
{
    return name_ref();
}

// The name is the first attribute of whatever kind: for TOWGS84[0,0,0] it is "0". Code that
// changes names therefore also checks that the attribute is quoted.
const std::string& wkt_object::name_ref() const
{
    return attributes_.empty() ? EmptyText() : attributes_.front().text;
}

// Tests whether the text, after leading white space, begins with this node's keyword. It is a
// prefix test: a node PARAM is found in "PARAMETER", but a node PARAMETER is not found in "PARAM".
// Without a keyword, only a blank text matches.
bool wkt_object::keyword_found_in(std::string_view text) const
{
    const std::locale locale;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(text[i], locale))
        ++i;
    text.remove_prefix(i);
    if (keyword_.empty())
        return text.empty();
    return text.substr(0, keyword_.size()) == keyword_;
}

bool wkt_object::is_list() const
{
    return keyword_.empty() && attributes_.empty() && !children_.empty();
}

// Looks at all attributes and ignores their kind, so "9001" matches both a quoted 9001 and a plain
// one.
bool wkt_object::has_attribute(std::string_view text) const
{
    return std::any_of(attributes_.begin(), attributes_.end(),
                       [&](const wkt_attribute& a) { return a.text == text; });
}

// A missing attribute reads as 0, just like a written 0; attribute_kind tells them apart, giving
// -1 for a missing one.
std::int32_t wkt_object::attribute_as_int(std::int32_t i) const
{
    return i >= 0 && i < attribute_count()
               ? wkt_text_to_int(attributes_[static_cast<std::size_t>(i)].text)
               : 0;
}

double wkt_object::attribute_as_double(std::int32_t i) const
{
    return i >= 0 && i < attribute_count()
               ? wkt_text_to_double(attributes_[static_cast<std::size_t>(i)].text)
               : 0.0;
}

std::string wkt_object::attribute_as_string(std::int32_t i) const
{
    return i >= 0 && i < attribute_count() ? attributes_[static_cast<std::size_t>(i)].text
                                           : std::string();
}

std::int32_t wkt_object::attribute_kind(std::int32_t i) const
{
    return i >= 0 && i < attribute_count() ? attributes_[static_cast<std::size_t>(i)].kind : -1;
}

const wkt_object* wkt_object::get_child(std::int32_t i) const
{
    return i >= 0 && i < child_count() ? &children_[static_cast<std::size_t>(i)] : nullptr;
}

// Searches depth first, starting with this node itself, and returns the first match in text order.
// A match deep in the first child wins over a direct second child.
const wkt_object* wkt_object::find(std::string_view keyword) const
{
    if (keyword_ == keyword)
        return this;
    for (const wkt_object& child : children_)
        if (const wkt_object* found = child.find(keyword))
            return found;
    return nullptr;
}

const wkt_object* wkt_object::find_with_name(std::string_view keyword, std::string_view name) const
{
    if (keyword_ == keyword && name_ref() == name)
        return this;
    for (const wkt_object& child : children_)
        if (const wkt_object* found = child.find_with_name(keyword, name))
            return found;
    return nullptr;
}

const wkt_object* wkt_object::find_child(std::string_view keyword) const
{
    for (const wkt_object& child : children_)
        if (child.keyword_ == keyword)
            return &child;
    return nullptr;
}

// Looks at direct children only and accepts the text in any attribute, unlike find_with_name,
// which compares the first one. AUTHORITY["EPSG","9001"] is found by "9001" here.
const wkt_object* wkt_object::find_child_with_name(std::string_view keyword,
                                                   std::string_view text) const
{
    for (const wkt_object& child : children_)
        if (child.keyword_ == keyword && child.has_attribute(text))
            return &child;
    return nullptr;
}

wkt_object* wkt_object::find(std::string_view keyword)
{
    // The non-const searches reuse the const ones. Casting const away is valid because this object
    // was not const to begin with.
    return const_cast<wkt_object*>(static_cast<const wkt_object*>(this)->find(keyword));
}

wkt_object* wkt_object::find_with_name(std::string_view keyword, std::string_view name)
{
    return const_cast<wkt_object*>(
        static_cast<const wkt_object*>(this)->find_with_name(keyword, name));
}

wkt_object* wkt_object::find_child(std::string_view keyword)
{
    return const_cast<wkt_object*>(static_cast<const wkt_object*>(this)->find_child(keyword));
}

wkt_object* wkt_object::find_child_with_name(std::string_view keyword, std::string_view text)
{
    return const_cast<wkt_object*>(
        static_cast<const wkt_object*>(this)->find_child_with_name(keyword, text));
}

// Counts this node too, whereas find_all starts at its children, so the two can differ by one.
std::int32_t wkt_object::count(std::string_view keyword) const
{
    std::int32_t n = keyword_ == keyword ? 1 : 0;
    for (const wkt_object& child : children_)
        n += child.count(keyword);
    return n;
}

namespace
{
// Goes on below a node that matched, so a match nested in another is collected twice: on its own
// and inside the copy of its parent.
template <class Match>
void CollectDescendants(const wkt_object& node, const Match& match, std::vector<wkt_object>& out)
{
    for (const wkt_object& child : node.children())
    {
        if (match(child))
            out.push_back(child);
        CollectDescendants(child, match, out);
    }
}
} // namespace

std::vector<wkt_object> wkt_object::find_all(std::string_view keyword) const
{
    // The results are copies: they survive later edits of the tree, and changing them does not
    // change it.
    std::vector<wkt_object> out;
    CollectDescendants(
        *this, [&](const wkt_object& n) { return n.keyword_ == keyword; }, out);
    return out;
}

std::vector<wkt_object> wkt_object::find_all_with_name(std::string_view keyword,
                                                       std::string_view text) const
{
    std::vector<wkt_object> out;
    CollectDescendants(
        *this, [&](const wkt_object& n) { return n.keyword_ == keyword && n.has_attribute(text); },
        out);
    return out;
}

// ---- Editing -----------------------------------------------------------------

template <class Match> bool wkt_object::remove_matching(const Match& match)
{
    // Whole subtrees go first, then the survivors are searched. This node itself is not tested, so
    // it cannot be removed by its own call.
    const auto first_removed = std::remove_if(
        children_.begin(), children_.end(), [&](const wkt_object& child) { return match(child); });
    bool removed = first_removed != children_.end();
    children_.erase(first_removed, children_.end());
    for (wkt_object& child : children_)
        removed = child.remove_matching(match) || removed;
    return removed;
}

bool wkt_object::remove_all(std::string_view keyword)
{
    return remove_matching([&](const wkt_object& n) { return n.keyword() == keyword; });
}

bool wkt_object::remove_all_with_name(std::string_view keyword, std::string_view text)
{
    return remove_matching([&](const wkt_object& n)
                           { return n.keyword() == keyword && n.has_attribute(text); });
}

// Removes nodes that hold a quoted name and nothing else: DATUM["x"] goes, DATUM["x",1] stays.
// Parents are tested before their children, so X["a",X["b"]] shrinks to X["a"] in one call and is
// kept.
bool wkt_object::remove_name_only(std::string_view keyword)
{
    return remove_matching(
        [&](const wkt_object& n)
        {
            return n.keyword() == keyword && n.children().empty() && n.attribute_count() == 1 &&
                   n.attribute_kind(0) == quoted;
        });
}

// Finds the node by address, not by content, so an equal node elsewhere is untouched. After true
// the pointer passed in is no longer valid; this node itself is not found.
bool wkt_object::remove_node(const wkt_object* node)
{
    if (node == nullptr)
        return false;
    for (auto it = children_.begin(); it != children_.end(); ++it)
    {
        if (&*it == node)
        {
            children_.erase(it);
            return true;
        }
        if (it->remove_node(node))
            return true;
    }
    return false;
}

bool wkt_object::rename(std::string_view keyword, std::string_view name, std::string_view new_name)
{
    bool changed = false;
    // The kind test also protects front(): without attributes the name reads as empty and could
    // equal an empty `name`, but the kind is then -1.
    if (keyword_ == keyword && name_ref() == name && attribute_kind(0) == quoted)
    {
        attributes_.front().text = new_name;
        changed = true;
    }
    for (wkt_object& child : children_)
        changed = child.rename(keyword, name, new_name) || changed;
    return changed;
}

void wkt_object::strip_names()
{
    // The name is emptied rather than erased, so the attributes after it keep their index. The
    // AUTHORITY must be a direct child.
    if (attribute_kind(0) == quoted && (find_child("AUTHORITY") || is_cs() || is_transform()))
        attributes_.front().text.clear();
    for (wkt_object& child : children_)
        child.strip_names();
}

void wkt_object::spaces_in_names()
{
    // Parameter and transform names keep their underscores here, but underscores_in_names makes no
    // such exception. The two are not inverses: "a_b c" becomes "a b c" and then "a_b_c".
    if (!name_ref().empty() && keyword_ != "PARAMETER" && keyword_ != "PARAM_MT" &&
        keyword_ != "TRANSFORM" && attribute_kind(0) == quoted)
        std::replace(attributes_.front().text.begin(), attributes_.front().text.end(), '_', ' ');
    for (wkt_object& child : children_)
        child.spaces_in_names();
}

void wkt_object::underscores_in_names()
{
    if (!name_ref().empty() && attribute_kind(0) == quoted)
        std::replace(attributes_.front().text.begin(), attributes_.front().text.end(), ' ', '_');
    for (wkt_object& child : children_)
        child.underscores_in_names();
}

bool wkt_object::is_cs() const
{
    // Goes by the ending, so GEOGCS, PROJCS and VERT_CS all qualify, while GEODCRS does not.
    return EndsWith(keyword_, "CS");
}
bool wkt_object::is_mt() const
{
    // PARAM_MT qualifies as well, since its ending is the same.
    return EndsWith(keyword_, "MT");
}
bool wkt_object::is_transform() const
{
    return EndsWith(keyword_, "TRANSFORM");
}
bool wkt_object::is_datum_or_spheroid() const
{
    return EndsWith(keyword_, "DATUM") || EndsWith(keyword_, "SPHEROID");
}

// Looser than ==: children may stand in a different order, and names can be left out of the
// comparison.
bool wkt_object::equivalent(const wkt_object& other, bool compare_names) const
{
    if (this == &other)
        return true;
    if (keyword_ != other.keyword_ || attributes_.size() != other.attributes_.size())
        return false;
    // Starting at 1 skips the name, but only for coordinate systems, datums, spheroids and
    // transforms; a PARAMETER is still compared by name, since that says which value it holds. The
    // number of attributes must agree either way.
    const std::size_t first =
        !compare_names && (is_cs() || is_datum_or_spheroid() || is_transform()) ? 1 : 0;
    for (std::size_t i = first; i < attributes_.size(); ++i)
        if (!attributes_[i].equals_numerically(other.attributes_[i]))
            return false;
    if (children_.size() != other.children_.size())
        return false;
    return std::all_of(children_.begin(), children_.end(),
                       [&](const wkt_object& mine)
                       {
                           return std::any_of(other.children_.begin(), other.children_.end(),
                                              [&](const wkt_object& theirs)
                                              { return mine.equivalent(theirs, compare_names); });
                       });
}

bool operator==(const wkt_object& a, const wkt_object& b)
{
    // The sizes are compared first because this form of std::equal reads as many elements of b as
    // a has. Order matters for attributes and children alike.
    return a.keyword_ == b.keyword_ && a.attributes_.size() == b.attributes_.size() &&
           std::equal(a.attributes_.begin(), a.attributes_.end(), b.attributes_.begin()) &&
           a.children_ == b.children_;
}

// ---- Text ----------------------------------------------------------------------

bool wkt_object::parse(std::string_view text)
{
    // With commas and quotes left out, fill meets just keywords, brackets, quoted texts and
    // values.
    wkt_lexer lexer{space, comma, open_quote, close_quote};
    const wkt_token_list tokens = lexer.tokenize(text);
    // An unmatched closing bracket or an opening one without a keyword does not stop the parse;
    // unclosed, too deep or too long text does.
    if (is_malformed(lexer.error()))
        return false;

    // Nodes are collected aside and appended at the end, so a failed parse leaves this object as
    // it was. A successful one adds to the existing children instead of replacing them.
    std::vector<wkt_object> parsed;
    std::size_t position = 0;
    while (position < tokens.size())
    {
        // At the top level only keywords count: stray values and an
        // unmatched closing bracket are skipped.
        const wkt_token& token = tokens[position++];
        if (token.type != wkt_token_type::keyword)
            continue;
        wkt_object node;
        node.keyword_ = token.text();
        if (!node.fill(tokens, position, 1))
            return false;
        parsed.push_back(std::move(node));
    }
    children_.reserve(children_.size() + parsed.size());
    for (wkt_object& node : parsed)
        children_.push_back(std::move(node));
    return true;
}

// The lexer has refused texts nested deeper than `maximum_wkt_depth`, so
// the recursion is bounded; the depth is checked again all the same.
bool wkt_object::fill(const wkt_token_list& tokens, std::size_t& position, int depth)
{
    if (depth > maximum_wkt_depth)
        return false;
    // `position` is shared by all levels, so a child leaves it just after its own closing bracket.
    // In A["x",B[1]] the level of A takes "x", hands over at B, and resumes at the last bracket,
    // which ends A. Opening brackets match no branch and are passed over.
    while (position < tokens.size())
    {
        const wkt_token& token = tokens[position++];
        if (token.type == wkt_token_type::keyword)
        {
            wkt_object child;
            child.keyword_ = token.text();
            if (!child.fill(tokens, position, depth + 1))
                return false;
            children_.push_back(std::move(child));
        }
        else if (token.type == close)
            return true;
        else if (token.type == quoted_text)
            add_attribute(token.text());
        else if (IsValueToken(token.type))
            add_value(token.text());
    }
    // The tokens ran out before the closing bracket; false travels up through the levels and makes
    // parse discard everything.
    return false;
}

std::string wkt_object::write(bool indented) const
{
    const wkt_token_list list = tokens();
    if (indented)
        return wkt_layout::indented().format(list);
    return concatenate_tokens(list.begin(), list.end());
}

// The tokens point into the keyword and attribute strings of this tree, so the list is usable only
// while the tree lives unchanged.
wkt_token_list wkt_object::tokens() const
{
    wkt_token_list out;
    append_tokens(out);
    return out;
}

void wkt_object::append_tokens(wkt_token_list& out) const
{
    const wkt_token separator = punctuation_token(comma);
    if (keyword_.empty())
    {
        // The attributes of a node without keyword are never written.
        if (!attributes_.empty() || children_.empty())
            return;
        // A list writes its children side by side with no bracket around them; the comma after the
        // last one is taken off again.
        for (const wkt_object& child : children_)
        {
            child.append_tokens(out);
            out.push_back(separator);
        }
        out.pop_back();
        return;
    }
    out.push_back(
        {keyword_.data(), 0, static_cast<std::int32_t>(keyword_.size()), wkt_token_type::keyword});
    out.push_back(punctuation_token(open, '['));
    for (const wkt_attribute& attribute : attributes_)
    {
        // A plain value is typed integer whatever it looks like. The formatter treats all value
        // types alike, so the text comes out the same.
        const wkt_token text{attribute.text.data(), 0,
                             static_cast<std::int32_t>(attribute.text.size()),
                             attribute.kind == quoted ? quoted_text : integer};
        if (attribute.kind == quoted)
        {
            out.push_back(punctuation_token(open_quote));
            out.push_back(text);
            out.push_back(punctuation_token(close_quote));
        }
        else
            out.push_back(text);
        out.push_back(separator);
    }
    for (const wkt_object& child : children_)
    {
        child.append_tokens(out);
        out.push_back(separator);
    }
    // A comma follows each attribute and child, so one is left over before the closing bracket. An
    // empty node ends in its opening bracket instead, which must stay: A[].
    if (out.back().type == comma)
        out.pop_back();
    out.push_back(punctuation_token(close, ']'));
}

std::string wkt_object::number_text(double x)
{
    return format_number(x, -1, -1);
}

namespace
{
void NormaliseNames(wkt_object& node)
{
    // Parameter names are left as they are. A first attribute that is a plain value also stays,
    // since set_attribute refuses it.
    if (!node.name_ref().empty() && !node.keyword_found_in("PARAMETER") &&
        !node.keyword_found_in("PARAM_MT"))
        node.set_attribute(0, normalise_catalogue_name(node.name_ref()));
    for (std::int32_t i = 0; i < node.child_count(); ++i)
        NormaliseNames(*node.get_child(i));
}

} // namespace

// Goes through the tree, so white space between tokens and stray values at the top level are lost,
// round brackets become square, and malformed text gives an empty string.
std::string wkt_object::normalise_wkt_names(std::string_view text)
{
    wkt_object tree(text);
    NormaliseNames(tree);
    return tree.write(false);
}

} // namespace Kve::geo2::wkt
