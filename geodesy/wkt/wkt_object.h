#pragma once
// The mutable WKT tree: a node holds a keyword, an ordered list of
// attributes and an ordered list of child nodes. Every geodetic definition
// of the library travels as WKT through this tree.
//
// A list node (empty keyword, no attributes, at least one child) stands for
// a sequence of top-level nodes; parsing a text gives one, or an empty node
// when the text is malformed: brackets left open, nested deeper than
// `maximum_wkt_depth` (256) or longer than 32-bit token offsets address.
// Malformed text is never reported by exception.
//
// Addresses returned by `add_child` and the searches stay valid until the
// child list they lie in changes.

#include "geodesy/wkt/const_wkt_object_interface.h"
#include "geodesy/wkt/wkt_attribute.h"
#include "geodesy/wkt/wkt_lexer.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kve::geo2::wkt
{

class wkt_object : public const_wkt_object_interface
{
public:
    /// Most nodes hold a name and perhaps a number: no heap block for them.
    using attribute_list = boost::container::small_vector<wkt_attribute, 2>;

    wkt_object() = default;
    /// A list node of the nodes parsed from the text, or an empty node.
    explicit wkt_object(std::string_view text);
    static wkt_object construct_from_text(std::string_view text) { return wkt_object(text); }

    wkt_object(const wkt_object&) = default;
    wkt_object(wkt_object&&) noexcept = default;
    wkt_object& operator=(const wkt_object& other);
    wkt_object& operator=(wkt_object&&) noexcept = default;
    ~wkt_object() override = default;

    // ---- Building (all append at the end) ---------------------------------

    /// A `quoted` attribute, also for an empty text.
    void add_attribute(std::string_view text);
    /// A `value` attribute; nothing for an empty text.
    void add_value(std::string_view text);
    /// A `value` attribute in fixed notation with 15 decimals.
    void add_number(double x);
    /// Three `value` attributes: x, y and z of a 3-D point.
    template <class Point> void add_point(const Point& p)
    {
        add_number(p.x);
        add_number(p.y);
        add_number(p.z);
    }
    /// Appends a copy and returns the new child. A list node's children are
    /// appended one by one instead (nested lists flatten) and the last one
    /// appended is returned; a completely empty node is appended as it is.
    wkt_object* add_child(const wkt_object& node);
    wkt_object* add_child(wkt_object&& node);
    /// Parses the text (compacted first) and appends what it holds: the
    /// nodes themselves with an empty keyword, else one child with the
    /// keyword holding them. Nothing for a text that compacts to nothing.
    void add_child_from_text(std::string_view keyword, std::string_view text);
    /// Replaces the text of a `quoted` attribute; false when there is none at i.
    bool set_attribute(std::int32_t i, std::string_view text);
    /// Replaces the text of a `value` attribute by the balanced number
    /// text; false when there is none at i.
    bool set_number(std::int32_t i, double x);
    void remove_child_at(std::int32_t i);
    void clear();

    void set_keyword(std::string_view keyword) { keyword_ = keyword; }
    void reserve_attributes(std::size_t count) { attributes_.reserve(count); }
    const std::string& keyword() const { return keyword_; }
    const attribute_list& attributes() const { return attributes_; }
    const std::vector<wkt_object>& children() const { return children_; }
    wkt_object* get_child(std::int32_t i);

    // ---- Reading --------------------------------------------------------------

    std::string name() const override;
    /// Leading white space of the text skipped; true when the rest begins
    /// with this keyword (so "GEOG" is found in "GEOGCS"). With an empty
    /// keyword, true only when nothing remains.
    bool keyword_found_in(std::string_view text) const override;
    bool is_list() const override;
    /// No keyword, no attributes and at least one child: the root of a parsed text.
    bool is_document_root() const override
    {
        return keyword_.empty() && attributes_.empty() && !children_.empty();
    }
    bool keyword_is(std::string_view text) const override { return keyword_ == text; }
    std::int32_t attribute_count() const override
    {
        return static_cast<std::int32_t>(attributes_.size());
    }
    bool has_attribute(std::string_view text) const override;
    std::int32_t attribute_as_int(std::int32_t i) const override;
    double attribute_as_double(std::int32_t i) const override;
    std::string attribute_as_string(std::int32_t i) const override;
    std::int32_t child_count() const override
    {
        return static_cast<std::int32_t>(children_.size());
    }
    const wkt_object* first_child() const override
    {
        return children_.empty() ? nullptr : children_.data();
    }
    const wkt_object* get_child(std::int32_t i) const override;
    const wkt_object* find(std::string_view keyword) const override;
    const wkt_object* find_with_name(std::string_view keyword,
                                     std::string_view name) const override;
    const wkt_object* find_child(std::string_view keyword) const override;
    const wkt_object* find_child_with_name(std::string_view keyword,
                                           std::string_view text) const override;
    wkt_object* find(std::string_view keyword);
    wkt_object* find_with_name(std::string_view keyword, std::string_view name);
    wkt_object* find_child(std::string_view keyword);
    wkt_object* find_child_with_name(std::string_view keyword, std::string_view text);

    /// The kind of attribute i; -1 when out of range.
    std::int32_t attribute_kind(std::int32_t i) const;
    /// Text of attribute 0, or a shared empty text.
    const std::string& name_ref() const;
    /// Nodes of the subtree, this one included, with the keyword.
    std::int32_t count(std::string_view keyword) const;
    /// Copies of the descendants with the keyword, each before its own descendants.
    std::vector<wkt_object> find_all(std::string_view keyword) const;
    std::vector<wkt_object> find_all_with_name(std::string_view keyword,
                                               std::string_view text) const;

    // ---- Editing the subtree ------------------------------------------------

    /// Removes every descendant with the keyword; whether any was.
    bool remove_all(std::string_view keyword);
    bool remove_all_with_name(std::string_view keyword, std::string_view text);
    /// Removes every descendant with the keyword that is only a reference
    /// by name: no children, one `quoted` attribute.
    bool remove_name_only(std::string_view keyword);
    /// Removes the descendant at this address; false when not found.
    bool remove_node(const wkt_object* node);
    /// Renames every node of the subtree with the keyword, the name and a
    /// `quoted` attribute 0.
    bool rename(std::string_view keyword, std::string_view name, std::string_view new_name);
    /// Empties the quoted names of nodes with an AUTHORITY child or a
    /// keyword ending with "CS" or "TRANSFORM".
    void strip_names();
    /// "_" to blank in quoted names, but not of PARAMETER, PARAM_MT and TRANSFORM.
    void spaces_in_names();
    /// Blank to "_" in quoted names.
    void underscores_in_names();

    bool is_cs() const;
    bool is_mt() const;
    bool is_transform() const;
    bool is_datum_or_spheroid() const;

    /// Tolerant comparison: numbers within 1e-6, children in any order,
    /// names of systems, datums, spheroids and transforms skipped unless
    /// `compare_names`.
    bool equivalent(const wkt_object& other, bool compare_names) const;
    /// Strict comparison: keywords, attribute kinds and texts, children in order.
    friend bool operator==(const wkt_object& a, const wkt_object& b);

    // ---- Text ----------------------------------------------------------------

    /// Appends the nodes parsed from the text as children; false and no
    /// change when the text is malformed.
    bool parse(std::string_view text);
    /// Compact, or in the indented layout.
    std::string write(bool indented) const;
    /// The token list `write` formats; it refers to this node's texts.
    wkt_token_list tokens() const;

    static std::string number_text(double x);
    /// The text parsed, catalogue prefixes removed from the names of all
    /// nodes but parameters, written compact.
    static std::string normalise_wkt_names(std::string_view text);

private:
    void append_tokens(wkt_token_list& out) const;
    bool fill(const wkt_token_list& tokens, std::size_t& position, int depth);
    template <class Match> bool remove_matching(const Match& match);

    std::string keyword_;
    attribute_list attributes_;
    std::vector<wkt_object> children_;
};

} // namespace Kve::geo2::wkt
