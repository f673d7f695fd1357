#pragma once
// The traversal interfaces of CAD object trees. Every entry does nothing
// (enter_group answers true), so a derived visitor overrides what it needs.
// A group calls enter_group, then its children, then leave_group; when
// enter_group answers false neither the children nor leave_group are
// visited. The spare entry is called by no object kind.

namespace Kve::cad
{
class primitive;
class group;
class point_3d;
class line;
class area;
class point_cloud;
class triangle_mesh;
class text_label;

class visitor
{
public:
    virtual ~visitor() = default;
    virtual void visit_triangle_mesh(const triangle_mesh&) {}
    virtual void visit_text_label(const text_label&) {}
    virtual void visit_spare(const primitive&) {}
    virtual void visit_area(const area&) {}
    virtual void visit_line(const line&) {}
    virtual void visit_point_3d(const point_3d&) {}
    virtual void visit_point_cloud(const point_cloud&) {}
    virtual bool enter_group(const group&) { return true; }
    virtual void leave_group(const group&) {}
};

class modifying_visitor
{
public:
    virtual ~modifying_visitor() = default;
    virtual void visit_triangle_mesh(triangle_mesh&) {}
    virtual void visit_text_label(text_label&) {}
    virtual void visit_spare(primitive&) {}
    virtual void visit_area(area&) {}
    virtual void visit_line(line&) {}
    virtual void visit_point_3d(point_3d&) {}
    virtual void visit_point_cloud(point_cloud&) {}
    virtual bool enter_group(group&) { return true; }
    virtual void leave_group(group&) {}
};
} // namespace Kve::cad
