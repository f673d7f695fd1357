#pragma once
// Visitors that see every object of a tree once, in pre-order (a group
// before its children, the root included), through one entry `visit`.

#include <functional>

#include "cad/model/Objects.h"

namespace Kve::cad
{
class function_visitor : public visitor
{
public:
    virtual void visit(const primitive& object) = 0;

    void visit_triangle_mesh(const triangle_mesh& o) override { visit(o); }
    void visit_text_label(const text_label& o) override { visit(o); }
    void visit_spare(const primitive& o) override { visit(o); }
    void visit_area(const area& o) override { visit(o); }
    void visit_line(const line& o) override { visit(o); }
    void visit_point_3d(const point_3d& o) override { visit(o); }
    void visit_point_cloud(const point_cloud& o) override { visit(o); }
    bool enter_group(const group& o) override
    {
        visit(o);
        return true;
    }
};

class modifying_function_visitor : public modifying_visitor
{
public:
    virtual void visit(primitive& object) = 0;

    void visit_triangle_mesh(triangle_mesh& o) override { visit(o); }
    void visit_text_label(text_label& o) override { visit(o); }
    void visit_spare(primitive& o) override { visit(o); }
    void visit_area(area& o) override { visit(o); }
    void visit_line(line& o) override { visit(o); }
    void visit_point_3d(point_3d& o) override { visit(o); }
    void visit_point_cloud(point_cloud& o) override { visit(o); }
    bool enter_group(group& o) override
    {
        visit(o);
        return true;
    }
};

/// Calls its function for every object; an empty function throws
/// std::bad_function_call at the first object.
class function_call_visitor : public function_visitor
{
public:
    explicit function_call_visitor(std::function<void(const primitive&)> f) : function_(std::move(f)) {}
    void visit(const primitive& object) override { function_(object); }

private:
    std::function<void(const primitive&)> function_;
};

class modifying_function_call_visitor : public modifying_function_visitor
{
public:
    explicit modifying_function_call_visitor(std::function<void(primitive&)> f) : function_(std::move(f)) {}
    void visit(primitive& object) override { function_(object); }

private:
    std::function<void(primitive&)> function_;
};
} // namespace Kve::cad
