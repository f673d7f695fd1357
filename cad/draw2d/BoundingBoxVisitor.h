#pragma once
// Fills the stored bounding boxes of a drawing tree: every group, line,
// area, circle, cloud and mesh gets the box of what it holds; points and
// labels extend their group's box. (0, 0, 0, 0) stands for "nothing
// collected yet", so a group of points at the origin keeps an unset box.

#include <deque>

#include "cad/draw2d/DrawingModel.h"

namespace Kve::cad::draw2d
{
class boundingbox_visitor : public modifying_visitor
{
public:
    void visit_triangle_mesh(triangle_mesh& m) override;
    void visit_text_label(text_label& l) override;
    void visit_point_cloud(point_cloud& c) override;
    void visit_area(area& a) override;
    void visit_circle(circle& c) override;
    void visit_line(line& l) override;
    void visit_point(point& p) override;
    bool enter_group(group& g) override;
    void leave_group(group& g) override;

    std::deque<box_type> boxes;

private:
    void merge(const box_type& b);
};
} // namespace Kve::cad::draw2d
