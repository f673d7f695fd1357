#include "core/XmlDom.h"

#include <stdexcept>
#include <vector>

namespace Kve::xml
{

dom::dom(reader& input)
{
    std::vector<vertex> open;
    vertex lastText = 0;
    node_kind previous = node_kind::none;
    auto addChild = [&](node n)
    {
        const vertex v = boost::add_vertex(std::move(n), graph_);
        boost::add_edge(open.back(), v, graph_);
        return v;
    };
    while (input.read())
    {
        switch (input.node_type())
        {
        case node_kind::element:
        {
            element e{input.local_name(), input.namespace_uri(), {}};
            for (int i = 0; i < input.attribute_count(); ++i)
            {
                input.move_to_attribute(i);
                e.attributes[input.name()] = input.value();
            }
            const vertex v = boost::add_vertex(node(std::move(e)), graph_);
            if (!open.empty())
                boost::add_edge(open.back(), v, graph_);
            open.push_back(v);
            break;
        }
        case node_kind::end_element:
            if (open.empty())
                throw std::runtime_error("xml::dom: too many tags closed");
            open.pop_back();
            break;
        case node_kind::comment:
            if (!open.empty())
                addChild(comment{input.value()});
            break;
        case node_kind::processing_instruction:
            if (!open.empty())
                addChild(processing_instruction{input.value()});
            break;
        case node_kind::text:
            if (open.empty())
                break;
            if (previous == node_kind::text)
                std::get<text>(graph_[lastText]).text += input.value();
            else
                lastText = addChild(text{input.value()});
            break;
        default:
            break;
        }
        previous = input.node_type();
    }
}

std::pair<bool, dom::vertex> dom::find_child(vertex parent, const std::string& name) const
{
    for (const auto& edge : boost::make_iterator_range(boost::out_edges(parent, graph_)))
    {
        const vertex child = boost::target(edge, graph_);
        const auto* e = std::get_if<element>(&graph_[child]);
        if (e && e->local_name == name)
            return {true, child};
    }
    return {false, 0};
}

} // namespace Kve::xml
