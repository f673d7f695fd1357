#include "geodesy/wkt/const_wkt_object.h"

#include "geodesy/wkt/wkt_attribute.h"
#include "geodesy/wkt/wkt_layout.h"
#include "geodesy/wkt/wkt_object.h"

#include <cstring>
#include <limits>

namespace Kve::geo2::wkt
{

// ---- Nodes ---------------------------------------------------------------------

const_wkt_object_node::const_wkt_object_node(const_wkt_object_node&& other) noexcept
    : const_wkt_object_interface(other), tokens_(other.tokens_), keyword_(other.keyword_),
      attribute_first_(other.attribute_first_), attribute_end_(other.attribute_end_),
      first_child_(other.first_child_), last_child_(other.last_child_),
      child_count_(other.child_count_)
{
    other.first_child_ = nullptr;
    other.last_child_ = nullptr;
    other.child_count_ = 0;
}

void const_wkt_object_node::append_child(const_wkt_object_node* child)
{
    child->next_ = nullptr;
    if (last_child_)
        last_child_->next_ = child;
    else
        first_child_ = child;
    last_child_ = child;
    ++child_count_;
}

wkt_token const_wkt_object_node::attribute_token(std::int32_t i) const
{
    if (i < 0 || i >= attribute_count())
        return {};
    return tokens_[attribute_first_ + i];
}

std::string const_wkt_object_node::name() const
{
    return attribute_as_string(0);
}

bool const_wkt_object_node::keyword_found_in(std::string_view text) const
{
    return keyword_.text() == text;
}

bool const_wkt_object_node::has_attribute(std::string_view text) const
{
    for (std::int32_t i = attribute_first_; i < attribute_end_; ++i)
        if (tokens_[i].text() == text)
            return true;
    return false;
}

std::int32_t const_wkt_object_node::attribute_as_int(std::int32_t i) const
{
    return wkt_text_to_int(attribute_token(i).text());
}

double const_wkt_object_node::attribute_as_double(std::int32_t i) const
{
    return wkt_text_to_double(attribute_token(i).text());
}

std::string const_wkt_object_node::attribute_as_string(std::int32_t i) const
{
    return attribute_token(i).str();
}

const const_wkt_object_node* const_wkt_object_node::get_child(std::int32_t i) const
{
    if (i < 0 || i >= child_count_)
        return nullptr;
    const const_wkt_object_node* child = first_child_;
    for (; i > 0; --i)
        child = child->next_;
    return child;
}

const const_wkt_object_node* const_wkt_object_node::find(std::string_view keyword) const
{
    if (keyword_.text() == keyword)
        return this;
    for (const const_wkt_object_node* child = first_child_; child; child = child->next_)
        if (const const_wkt_object_node* found = child->find(keyword))
            return found;
    return nullptr;
}

const const_wkt_object_node* const_wkt_object_node::find_with_name(std::string_view keyword,
                                                                   std::string_view name) const
{
    if (keyword_.text() == keyword && attribute_token(0).text() == name)
        return this;
    for (const const_wkt_object_node* child = first_child_; child; child = child->next_)
        if (const const_wkt_object_node* found = child->find_with_name(keyword, name))
            return found;
    return nullptr;
}

const const_wkt_object_node* const_wkt_object_node::find_child(std::string_view keyword) const
{
    for (const const_wkt_object_node* child = first_child_; child; child = child->next_)
        if (child->keyword_.text() == keyword)
            return child;
    return nullptr;
}

const const_wkt_object_node*
const_wkt_object_node::find_child_with_name(std::string_view keyword, std::string_view text) const
{
    for (const const_wkt_object_node* child = first_child_; child; child = child->next_)
        if (child->keyword_.text() == keyword && child->has_attribute(text))
            return child;
    return nullptr;
}

wkt_object const_wkt_object_node::to_wkt_object() const
{
    wkt_object out;
    out.set_keyword(keyword_.text());
    out.reserve_attributes(static_cast<std::size_t>(attribute_count()));
    for (std::int32_t i = attribute_first_; i < attribute_end_; ++i)
    {
        if (tokens_[i].type == quoted_text)
            out.add_attribute(tokens_[i].text());
        else
            out.add_value(tokens_[i].text());
    }
    for (const const_wkt_object_node* child = first_child_; child; child = child->next_)
        out.add_child(child->to_wkt_object());
    return out;
}

bool operator==(const const_wkt_object_node& a, const const_wkt_object_node& b)
{
    if (!(a.keyword_ == b.keyword_) || a.attribute_count() != b.attribute_count() ||
        a.child_count_ != b.child_count_)
        return false;
    for (std::int32_t i = 0; i < a.attribute_count(); ++i)
        if (!(a.tokens_[a.attribute_first_ + i] == b.tokens_[b.attribute_first_ + i]))
            return false;
    for (const_wkt_object_node *x = a.first_child_, *y = b.first_child_; x && y;
         x = x->next_, y = y->next_)
        if (!(*x == *y))
            return false;
    return true;
}

void const_wkt_object_node::append_tokens(wkt_token_list& out) const
{
    const wkt_token separator = punctuation_token(comma);
    if (keyword_.length == 0)
    {
        for (const const_wkt_object_node* child = first_child_; child; child = child->next_)
        {
            child->append_tokens(out);
            out.push_back(separator);
        }
        if (child_count_ > 0)
            out.pop_back();
        return;
    }
    out.push_back(keyword_);
    out.push_back(punctuation_token(open, '['));
    for (std::int32_t i = attribute_first_; i < attribute_end_; ++i)
    {
        if (tokens_[i].type == quoted_text)
        {
            out.push_back(punctuation_token(open_quote));
            out.push_back(tokens_[i]);
            out.push_back(punctuation_token(close_quote));
        }
        else
            out.push_back(tokens_[i]);
        out.push_back(separator);
    }
    for (const const_wkt_object_node* child = first_child_; child; child = child->next_)
    {
        child->append_tokens(out);
        out.push_back(separator);
    }
    if (out.back().type == comma)
        out.pop_back();
    out.push_back(punctuation_token(close, ']'));
}

// ---- The tree ------------------------------------------------------------------

const_wkt_object::const_wkt_object(std::string_view text)
{
    configure_lexer();
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    {
        // Refused before anything is copied; the lexer says why.
        source_tokens_ = lexer_.tokenize(text);
        return;
    }
    source_size_ = text.size();
    source_ = std::make_unique<char[]>(source_size_ + 1);
    if (source_size_ > 0)
        std::memcpy(source_.get(), text.data(), source_size_);
    build();
}

const_wkt_object::const_wkt_object(const const_wkt_object& other)
    : const_wkt_object(
          std::string_view(other.source_.get() ? other.source_.get() : "", other.source_size_))
{
}

const_wkt_object::const_wkt_object(const_wkt_object&& other) noexcept
{
    configure_lexer();
    swap(other);
}

const_wkt_object& const_wkt_object::operator=(const_wkt_object&& other) noexcept
{
    if (this != &other)
    {
        const_wkt_object taken(std::move(other));
        swap(taken); // the previous content goes with `taken`
    }
    return *this;
}

const_wkt_object& const_wkt_object::operator=(const const_wkt_object& other)
{
    if (this != &other)
    {
        const_wkt_object copy(other);
        swap(copy);
    }
    return *this;
}

void const_wkt_object::swap(const_wkt_object& other) noexcept
{
    std::swap(lexer_, other.lexer_);
    std::swap(source_, other.source_);
    std::swap(source_size_, other.source_size_);
    std::swap(source_tokens_, other.source_tokens_);
    std::swap(nodes_, other.nodes_);
    std::swap(tokens_, other.tokens_);
    std::swap(keyword_, other.keyword_);
    std::swap(attribute_first_, other.attribute_first_);
    std::swap(attribute_end_, other.attribute_end_);
    std::swap(first_child_, other.first_child_);
    std::swap(last_child_, other.last_child_);
    std::swap(child_count_, other.child_count_);
}

void const_wkt_object::build()
{
    source_tokens_ = lexer_.tokenize(std::string_view(source_.get(), source_size_));
    tokens_ = source_tokens_.data();
    if (is_malformed(lexer_.error()))
        return;
    // Reserved once: node addresses never move afterwards.
    nodes_.reserve(static_cast<std::size_t>(lexer_.keyword_count()));
    fill(*this, 0, 0);
}

std::int32_t const_wkt_object::fill(const_wkt_object_node& node, std::int32_t position, int depth)
{
    const auto size = static_cast<std::int32_t>(source_tokens_.size());
    node.attribute_first_ = position;
    while (position < size && source_tokens_[position].type != wkt_token_type::keyword &&
           source_tokens_[position].type != close)
        ++position;
    node.attribute_end_ = position;

    while (position < size)
    {
        const wkt_token& token = source_tokens_[position];
        if (token.type == close)
            return position; // for the root too: nodes after a stray closing bracket are not read
        if (token.type != wkt_token_type::keyword)
        {
            ++position;
            continue;
        }
        // The lexer refused deeper texts and counted every keyword; both
        // bounds are kept all the same.
        if (depth >= maximum_wkt_depth || nodes_.size() == nodes_.capacity())
            return size;
        const_wkt_object_node& child = nodes_.emplace_back();
        child.tokens_ = tokens_;
        child.keyword_ = token;
        position = fill(child, position + 1, depth + 1);
        node.append_child(&child);
        if (position < size)
            ++position; // past the child's closing bracket
    }
    return position;
}

std::string const_wkt_object::write(bool indented) const
{
    const wkt_token_list list = tokens();
    if (indented)
        return wkt_layout::indented().format(list);
    return concatenate_tokens(list.begin(), list.end());
}

wkt_token_list const_wkt_object::tokens() const
{
    wkt_token_list out;
    out.reserve(source_tokens_.size() * 2);
    append_tokens(out);
    return out;
}

} // namespace Kve::geo2::wkt
