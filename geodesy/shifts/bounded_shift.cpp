#include "geodesy/shifts/bounded_shift.h"

namespace Kve::geo2
{

bounded_shift::bounded_shift(const bounded_shift& other) : transform(other) { assign(other); }

bounded_shift& bounded_shift::operator=(const bounded_shift& other)
{
    if (this != &other) {
        children.clear();
        assign(other);
    }
    return *this;
}

void bounded_shift::assign(const bounded_shift& other)
{
    if (this == &other)
        return;
    in_kind = other.in_kind;
    out_kind = other.out_kind;
    reserved[0] = other.reserved[0];
    reserved[1] = other.reserved[1];
    lower[0] = other.lower[0];
    lower[1] = other.lower[1];
    upper[0] = other.upper[0];
    upper[1] = other.upper[1];
    shift_name = other.shift_name;
    merge_children(other);
}

void bounded_shift::merge_children(const bounded_shift& other)
{
    for (const auto& child : other.children)
        if (child)
            add_child(*child);
}

bool bounded_shift::covers(vertex3d&, coordinate_kind) { return false; }

void bounded_shift::set_bounds(const double x_limits[2], const double y_limits[2])
{
    lower[0] = x_limits[0];
    upper[0] = x_limits[1];
    lower[1] = y_limits[0];
    upper[1] = y_limits[1];
}

bounded_shift* bounded_shift::find_by_name(const std::string& name)
{
    if (shift_name == name)
        return this;
    for (const auto& child : children)
        if (bounded_shift* hit = child->find_by_name(name))
            return hit;
    return nullptr;
}

void bounded_shift::add_child(const bounded_shift& child)
{
    if (!find_by_name(child.shift_name))
        children.emplace_back(child.clone());
}

bounded_shift* bounded_shift::find_deepest(const vertex3d& p)
{
    if (!contains(p))
        return nullptr;
    for (const auto& child : children)
        if (child->contains_strictly(p))
            return child->find_deepest(p);
    return this;
}

} // namespace Kve::geo2
