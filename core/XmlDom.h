#pragma once
// A tree of an XML document built from a `reader`: a boost graph whose
// vertices hold elements, processing instructions, comments and texts, and
// whose edges lead from an element to its children in document order.
// Vertices are numbered in document order; the root element is vertex 0.
// Walk it with the boost graph algorithms and read a vertex's node by its
// alternative.
//
// Runs of text events form one text node (a reference such as "&amp;" in
// the middle of a text does not split it); whitespace-only pieces are not
// kept and end a run. Comments, processing instructions and text outside
// the root element are dropped.

#include "core/XmlReader.h"

#include <boost/graph/adjacency_list.hpp>

#include <map>
#include <string>
#include <utility>
#include <variant>

namespace Kve::xml
{

class dom
{
public:
    struct element
    {
        std::string local_name;
        std::string namespace_uri;
        /// Attribute names as the reader reports them.
        std::map<std::string, std::string> attributes;
    };
    struct processing_instruction
    {
        std::string data; // the target is not kept
    };
    struct comment
    {
        std::string text;
    };
    struct text
    {
        std::string text;
    };
    using node = std::variant<element, processing_instruction, comment, text>;
    using graph_type = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, node>;
    using vertex = graph_type::vertex_descriptor;

    /// Builds the tree from the events after the reader's current position
    /// to the end of the document. Throws the reader's `parse_error`, and
    /// std::runtime_error "xml::dom: too many tags closed" when more
    /// elements end than started (the reader was already inside one).
    explicit dom(reader& input);

    vertex root() const { return 0; }
    /// The first child element of `parent` whose local name is `name`.
    std::pair<bool, vertex> find_child(vertex parent, const std::string& name) const;

    const graph_type& graph() const { return graph_; }
    const node& operator[](vertex v) const { return graph_[v]; }

private:
    graph_type graph_;
};

} // namespace Kve::xml
