#pragma once
// What code that only reads WKT needs of a node: implemented by the mutable
// tree `wkt_object` and by the copy-free read-only tree `const_wkt_object`,
// so a reader can take either.
//
// All matching is exact and case-sensitive.

#include <cstdint>
#include <string>
#include <string_view>

namespace Kve::geo2::wkt
{

class const_wkt_object_interface
{
public:
    virtual ~const_wkt_object_interface() = default;

    /// Text of the first attribute; empty when there is none.
    virtual std::string name() const = 0;
    /// Whether this node's keyword is named by the text (the two trees
    /// differ: see each).
    virtual bool keyword_found_in(std::string_view text) const = 0;
    /// Whether the node stands for a sequence of top-level nodes.
    virtual bool is_list() const = 0;
    /// The root of a parsed text; each tree says what that is.
    virtual bool is_document_root() const { return false; }
    /// The keyword equals the text exactly (an empty keyword an empty text).
    virtual bool keyword_is(std::string_view text) const = 0;
    virtual std::int32_t attribute_count() const = 0;
    /// Some attribute has exactly this text.
    virtual bool has_attribute(std::string_view text) const = 0;
    /// Attribute i read as a decimal integer; 0 when out of range.
    virtual std::int32_t attribute_as_int(std::int32_t i) const = 0;
    /// Attribute i read as a double; 0.0 when out of range.
    virtual double attribute_as_double(std::int32_t i) const = 0;
    /// Text of attribute i; empty when out of range.
    virtual std::string attribute_as_string(std::int32_t i) const = 0;
    virtual std::int32_t child_count() const = 0;
    /// The first child; meaningful only when `child_count` is above 0.
    virtual const const_wkt_object_interface* first_child() const = 0;
    /// Child i; null when out of range.
    virtual const const_wkt_object_interface* get_child(std::int32_t i) const = 0;
    /// This node when its keyword matches, else the first match in the
    /// children's subtrees, depth first; null when none.
    virtual const const_wkt_object_interface* find(std::string_view keyword) const = 0;
    /// As `find`, a match also needing `name` equal to the name.
    virtual const const_wkt_object_interface* find_with_name(std::string_view keyword,
                                                             std::string_view name) const = 0;
    /// First direct child with the keyword; null when none.
    virtual const const_wkt_object_interface* find_child(std::string_view keyword) const = 0;
    /// First direct child with the keyword and some attribute with exactly
    /// the text; null when none.
    virtual const const_wkt_object_interface* find_child_with_name(std::string_view keyword,
                                                                   std::string_view text) const = 0;

protected:
    const_wkt_object_interface() = default;
    const_wkt_object_interface(const const_wkt_object_interface&) = default;
    const_wkt_object_interface& operator=(const const_wkt_object_interface&) = default;
};

} // namespace Kve::geo2::wkt
