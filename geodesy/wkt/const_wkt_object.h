#pragma once
// The read-only WKT tree: one copy of the source text and its token list,
// and nodes that refer to tokens by position, so reading a large WKT file
// copies no character per node. A subtree converts into a `wkt_object` when
// it is to be changed.
//
// Unlike `wkt_object`, a read-only node's attributes are only the tokens
// before its first child, unrecognised tokens included; `keyword_found_in`
// compares the whole text; and the root answers `is_list` whatever it
// holds. Malformed text (brackets left open, nested deeper than
// `maximum_wkt_depth`, longer than 32-bit offsets address) gives an empty
// tree.

#include "geodesy/wkt/const_wkt_object_interface.h"
#include "geodesy/wkt/wkt_lexer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kve::geo2::wkt
{

class wkt_object;
class const_wkt_object;

class const_wkt_object_node : public const_wkt_object_interface
{
public:
    const_wkt_object_node() = default;
    /// Takes over the other node's children; used only while a tree is built.
    const_wkt_object_node(const_wkt_object_node&& other) noexcept;
    const_wkt_object_node(const const_wkt_object_node&) = delete;
    const_wkt_object_node& operator=(const const_wkt_object_node&) = delete;
    const_wkt_object_node& operator=(const_wkt_object_node&&) = delete;
    ~const_wkt_object_node() override = default;

    std::string name() const override;
    /// The keyword equals the text exactly.
    bool keyword_found_in(std::string_view text) const override;
    bool keyword_is(std::string_view text) const override { return keyword() == text; }
    bool is_list() const override { return false; }
    std::int32_t attribute_count() const override { return attribute_end_ - attribute_first_; }
    bool has_attribute(std::string_view text) const override;
    std::int32_t attribute_as_int(std::int32_t i) const override;
    double attribute_as_double(std::int32_t i) const override;
    std::string attribute_as_string(std::int32_t i) const override;
    std::int32_t child_count() const override { return child_count_; }
    const const_wkt_object_node* first_child() const override { return first_child_; }
    const const_wkt_object_node* get_child(std::int32_t i) const override;
    const const_wkt_object_node* find(std::string_view keyword) const override;
    const const_wkt_object_node* find_with_name(std::string_view keyword,
                                                std::string_view name) const override;
    const const_wkt_object_node* find_child(std::string_view keyword) const override;
    const const_wkt_object_node* find_child_with_name(std::string_view keyword,
                                                      std::string_view text) const override;

    /// The next child of the same parent; null for the last.
    const const_wkt_object_node* next_sibling() const { return next_; }
    std::string_view keyword() const { return keyword_.text(); }
    /// The attribute token at i; a token without source when out of range.
    wkt_token attribute_token(std::int32_t i) const;

    /// A mutable tree with the same content.
    wkt_object to_wkt_object() const;

    friend bool operator==(const const_wkt_object_node& a, const const_wkt_object_node& b);

protected:
    void append_tokens(wkt_token_list& out) const;

private:
    friend class const_wkt_object;

    void append_child(const_wkt_object_node* child);

    const wkt_token* tokens_ = nullptr; ///< the owning tree's tokens (their block never moves)
    wkt_token keyword_;
    std::int32_t attribute_first_ = 0;
    std::int32_t attribute_end_ = 0;
    const_wkt_object_node* next_ = nullptr;
    const_wkt_object_node* first_child_ = nullptr;
    const_wkt_object_node* last_child_ = nullptr;
    std::int32_t child_count_ = 0;
};

class const_wkt_object : public const_wkt_object_node
{
public:
    const_wkt_object() { configure_lexer(); }
    explicit const_wkt_object(std::string_view text);
    const_wkt_object(const const_wkt_object& other);
    const_wkt_object(const_wkt_object&& other) noexcept;
    const_wkt_object& operator=(const_wkt_object&& other) noexcept;
    const_wkt_object& operator=(const const_wkt_object& other);
    ~const_wkt_object() override = default;

    bool is_list() const override { return true; }

    /// Compact, or in the indented layout.
    std::string write(bool indented) const;
    /// The token list `write` formats.
    wkt_token_list tokens() const;

    /// Error code, keyword count and maximum depth of the text.
    const wkt_lexer& lexer() const { return lexer_; }
    /// The tokens of the source (white space, brackets, commas and quotes left out).
    const wkt_token_list& source_tokens() const { return source_tokens_; }

private:
    void configure_lexer() { lexer_.configure({space, open, comma, open_quote, close_quote}); }
    void build();
    void swap(const_wkt_object& other) noexcept;
    std::int32_t fill(const_wkt_object_node& node, std::int32_t position, int depth);

    wkt_lexer lexer_;
    std::unique_ptr<char[]> source_;
    std::size_t source_size_ = 0;
    wkt_token_list source_tokens_;
    std::vector<const_wkt_object_node> nodes_;
};

} // namespace Kve::geo2::wkt
