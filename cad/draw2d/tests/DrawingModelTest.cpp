/*
 * Checks how a drawing tree is walked and copied. accept on a group asks the visitor through
 * enter_group, goes through the children only if the answer is true, and then calls leave_group.
 * clone copies the whole tree, children and attributes included.
 */
#include <gtest/gtest.h>

#include "cad/draw2d/DrawingModel.h"

namespace d2 = Kve::cad::draw2d;

namespace
{
struct counting_visitor : d2::visitor {
    // Returned by enter_group, so it must be set before accept is called.
    bool enter = true;
    int lines = 0, entered = 0, left = 0;
    void visit_line(const d2::line&) override { ++lines; }
    bool enter_group(const d2::group&) override
    {
        ++entered;
        return enter;
    }
    void leave_group(const d2::group&) override { ++left; }
};
} // namespace

TEST(DrawingModel, GroupsRefusedAtTheDoorVisitNothing)
{
    d2::group g;
    g.children.push_back(new d2::line);
    g.children.push_back(new d2::line);
    counting_visitor v;
    g.accept(v);
    EXPECT_EQ(v.lines, 2);
    EXPECT_EQ(v.left, 1);
    counting_visitor refusing;
    refusing.enter = false;
    g.accept(refusing);
    EXPECT_EQ(refusing.entered, 1);
    EXPECT_EQ(refusing.lines, 0);
    // A refused group gets no leave_group call, so a visitor that sets up state on entry must not
    // count on leave_group to undo it after answering false.
    EXPECT_EQ(refusing.left, 0);
}

TEST(DrawingModel, ClonesAreDeepAndIndependent)
{
    auto g = std::make_unique<d2::group>();
    auto l = std::make_unique<d2::line>();
    l->vertices = {{1, 2}, {3, 4}};
    l->text = L"x";
    l->id = 9;
    g->children.push_back(l.release());
    auto cloud = std::make_unique<d2::point_cloud>();
    cloud->colour_scale[1.0f] = {1, 0, 0, 1};
    g->children.push_back(cloud.release());
    g->box = {1, 2, 3, 4};
    std::unique_ptr<d2::primitive> copy = g->clone();
    // The original goes away before the copy is read, so a child still shared between the two
    // would be a dangling reference here.
    g.reset();
    const auto& c = dynamic_cast<const d2::group&>(*copy);
    EXPECT_EQ(c.box, (d2::box_type{1, 2, 3, 4}));
    const auto& cl = dynamic_cast<const d2::line&>(c.children[0]);
    EXPECT_EQ(cl.vertices.size(), 2u);
    EXPECT_EQ(cl.text, L"x");
    EXPECT_EQ(cl.id, 9);
    EXPECT_EQ(dynamic_cast<const d2::point_cloud&>(c.children[1]).colour_scale.size(), 1u);
    // Labels, icons and meshes without content answer with empty_box.
    EXPECT_EQ(d2::text_label().bounding_box(), d2::empty_box);
    EXPECT_EQ(d2::icon_predefined().bounding_box(), d2::empty_box);
    EXPECT_EQ(d2::triangle_mesh().bounding_box(), d2::empty_box);
}
