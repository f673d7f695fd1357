/*
 * Computes boxes bottom-up with a stack that holds one box per open group. enter_group pushes an
 * unset box, the visits merge what they find into the top one, and leave_group pops it into the
 * group and merges it into the parent. Enter and leave calls must therefore pair up. Objects
 * visited outside a group still get their own box, but merge nowhere.
 */
#include "cad/draw2d/BoundingBoxVisitor.h"

#include <algorithm>

namespace Kve::cad::draw2d
{
namespace
{
bool is_unset(const box_type& b) { return b == unset_box; }

void extend(box_type& box, double x, double y)
{
    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
}

/// Seeded by the first vertex; false for none.
template <typename Range> bool box_of(const Range& points, box_type& box)
{
    if (points.empty())
        return false;
    box = {points.front().x, points.front().y, points.front().x, points.front().y};
    for (const auto& p : points)
        extend(box, p.x, p.y);
    return true;
}
} // namespace

void boundingbox_visitor::merge(const box_type& b)
{
    if (boxes.empty())
        return;
    box_type& top = boxes.back();
    // The first box replaces the unset one; a plain min/max of (5, 5, 8, 8) with the zeros would
    // give (0, 0, 8, 8) and pull in the origin.
    if (is_unset(top)) {
        top = b;
        return;
    }
    top = {std::min(top[0], b[0]), std::min(top[1], b[1]), std::max(top[2], b[2]), std::max(top[3], b[3])};
}

void boundingbox_visitor::visit_triangle_mesh(triangle_mesh& m)
{
    if (box_of(m.vertices, m.box))
        merge(m.box);
}

void boundingbox_visitor::visit_text_label(text_label& l) { merge({l.position.x, l.position.y, l.position.x, l.position.y}); }

void boundingbox_visitor::visit_point_cloud(point_cloud& c)
{
    if (box_of(c.points, c.box))
        merge(c.box);
}

void boundingbox_visitor::visit_area(area& a)
{
    if (a.rings.empty() || a.rings.front().vertices.empty())
        return;
    box_of(a.rings.front().vertices, a.box);
    for (const auto& edge : a.rings)
        for (const auto& p : edge.vertices)
            extend(a.box, p.x, p.y);
    merge(a.box);
}

void boundingbox_visitor::visit_circle(circle& c)
{
    c.box = {c.centre.x - c.radius, c.centre.y - c.radius, c.centre.x + c.radius, c.centre.y + c.radius};
    merge(c.box);
}

void boundingbox_visitor::visit_line(line& l)
{
    if (box_of(l.vertices, l.box))
        merge(l.box);
}

void boundingbox_visitor::visit_point(point& p) { merge({p.position.x, p.position.y, p.position.x, p.position.y}); }

bool boundingbox_visitor::enter_group(group&)
{
    boxes.push_back(unset_box);
    return true;
}

void boundingbox_visitor::leave_group(group& g)
{
    g.box = boxes.back();
    boxes.pop_back();
    // The outermost group has no parent to extend, and an empty group must not add the origin to
    // its parent's box.
    if (boxes.empty() || is_unset(g.box))
        return;
    merge(g.box);
}
} // namespace Kve::cad::draw2d
