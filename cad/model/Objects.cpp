#include "cad/model/Objects.h"

#include <algorithm>

namespace Kve::cad
{

void group::accept(visitor& v) const
{
    if (!v.enter_group(*this))
        return;
    for (const auto& child : children)
        child.accept(v);
    v.leave_group(*this);
}

void group::accept(modifying_visitor& v)
{
    if (!v.enter_group(*this))
        return;
    for (auto& child : children)
        child.accept(v);
    v.leave_group(*this);
}

void group::add(std::unique_ptr<primitive> child)
{
    // The container owns the pointer from here on, also when it throws.
    children.push_back(child.release());
}

void group::add(primitive* child) { children.push_back(child); }

point_3d& group::add_point(const point3& position)
{
    auto point = std::make_unique<point_3d>();
    point->position = position;
    auto& result = *point;
    add(std::move(point));
    return result;
}

bool group::any_child(const predicate& p) const
{
    return std::any_of(children.begin(), children.end(), [&](const primitive& c) { return p(c); });
}

group::child_vector::const_iterator group::find_child_by_text(std::uint32_t code, const std::string& text) const
{
    return std::find_if(children.begin(), children.end(), [&](const primitive& c) {
        auto it = c.texts.find(code);
        return it != c.texts.end() && it->second == text;
    });
}

group::child_vector::iterator group::find_child_by_text(std::uint32_t code, const std::string& text)
{
    return std::find_if(children.begin(), children.end(), [&](const primitive& c) {
        auto it = c.texts.find(code);
        return it != c.texts.end() && it->second == text;
    });
}

bool group::remove_first_child(const predicate& p)
{
    auto it = std::find_if(children.begin(), children.end(), [&](const primitive& c) { return p(c); });
    if (it == children.end())
        return false;
    children.erase(it);
    return true;
}

bool line::is_closed() const
{
    for (const auto& component : components)
    {
        if (const auto* l = component.as_line(); l && !l->vertices.empty())
        {
            const auto& a = l->vertices.front();
            const auto& b = l->vertices.back();
            const double dx = b.x - a.x, dy = b.y - a.y;
            if (a == b || dx * dx + dy * dy < 1e-8)
                return true;
        }
        else if (const auto* l3 = component.as_line_3d(); l3 && !l3->vertices.empty())
        {
            const auto& a = l3->vertices.front();
            const auto& b = l3->vertices.back();
            const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
            if (a == b || dx * dx + dy * dy + dz * dz < 1e-8)
                return true;
        }
    }
    return false;
}

void line::add(std::unique_ptr<geom::primitive> component)
{
    components.push_back(component.release());
}

geom::line& line::add_line()
{
    auto* l = new geom::line();
    components.push_back(l);
    return *l;
}

void line::accept_components(geom::visitor& v) const
{
    for (const auto& c : components)
        c.accept(v);
}

void line::accept_components(geom::modifying_visitor& v)
{
    for (auto& c : components)
        c.accept(v);
}

} // namespace Kve::cad
