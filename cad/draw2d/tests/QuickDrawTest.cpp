/*
 * Checks boundingbox_visitor, which fills in the boxes of a draw2d tree, and quick_draw, which
 * scales a drawing by its box to fit a target rectangle. A draw2d tree must go through the visitor
 * first, since quick_draw refuses a drawing without a box; a CAD tree is passed in directly. The
 * background is painted before the drawing, so it is the first entry in the record.
 */
#include <gtest/gtest.h>

#include "cad/draw2d/BoundingBoxVisitor.h"
#include "cad/draw2d/QuickDraw.h"
#include "cad/model/FourCharCode.h"
#include "RecordingCanvas.h"

namespace d2 = Kve::cad::draw2d;
using KveTest::recording_canvas;

namespace
{
const Kve::color white{1, 1, 1, 1};
}

TEST(BoundingBoxVisitor, GroupsCollectWhatTheyHold)
{
    d2::group outer;
    auto line = std::make_unique<d2::line>();
    line->vertices = {{1, 5}, {-2, 3}};
    outer.children.push_back(line.release());
    outer.children.push_back(new d2::group); // empty: leaves the outer box alone
    auto p = std::make_unique<d2::point>();
    p->position = {4, 4};
    outer.children.push_back(p.release());
    d2::boundingbox_visitor v;
    outer.accept(v);
    // No box is left over once the outermost group is done, which lets the same visitor be used
    // for another tree below.
    EXPECT_TRUE(v.boxes.empty());
    // The line gives (-2,3) to (1,5), and the point at (4,4) only pushes the right edge out to 4.
    EXPECT_EQ(outer.box, (d2::box_type{-2, 3, 4, 5}));
    EXPECT_EQ(dynamic_cast<d2::line&>(outer.children[0]).box, (d2::box_type{-2, 3, 1, 5}));
    EXPECT_EQ(dynamic_cast<d2::group&>(outer.children[1]).box, d2::unset_box);

    d2::group origin;
    auto q = std::make_unique<d2::point>();
    origin.children.push_back(q.release());
    origin.accept(v);
    // A default point sits at the origin, and its box equals empty_box. It adds nothing to the
    // group, whose box stays unset.
    EXPECT_EQ(origin.box, d2::unset_box);
    EXPECT_EQ(d2::point().bounding_box(), d2::empty_box);
}

TEST(QuickDraw, FitsCentresAndTurnsNorthUp)
{
    d2::group g;
    auto line = std::make_unique<d2::line>();
    line->vertices = {{0, 0}, {100, 50}};
    g.children.push_back(line.release());
    d2::boundingbox_visitor v;
    g.accept(v);
    recording_canvas canvas;
    // The width allows 10 / 100 = 0.1 and the height 10 / 50 = 0.2; the smaller one counts, or the
    // drawing would run over the sides.
    d2::quick_draw(g, canvas, {0, 0, 10, 10}, white, false);
    ASSERT_EQ(canvas.ops(), (std::vector<std::string>{"fill_polygon", "draw_polyline"}));
    EXPECT_EQ(canvas.calls[0].colour, white);
    const auto& pts = canvas.calls[1].points;
    // s = 0.1 x 0.95: 9.5 x 4.75 m centred, y turned over.
    EXPECT_NEAR(pts[0].x, 0.25, 1e-12);
    // The width of 9.5 leaves a margin of 0.25 on each side. The lower end of the line gets the
    // larger y, 7.375, because y grows downwards on the canvas.
    EXPECT_NEAR(pts[0].y, 5 + 4.75 / 2, 1e-12);
    EXPECT_NEAR(pts[1].x, 9.75, 1e-12);
    EXPECT_NEAR(pts[1].y, 5 - 4.75 / 2, 1e-12);
}

TEST(QuickDraw, ErrorsAndDegenerateBoxes)
{
    recording_canvas canvas;
    d2::group g;
    try {
        d2::quick_draw(g, canvas, {0, 0, 0, 1}, white, false);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "invalid width/height passed to quick_draw()");
    }
    // This point has not been through boundingbox_visitor, so it has no box to scale by.
    d2::point alone;
    try {
        d2::quick_draw(alone, canvas, {0, 0, 1, 1}, white, false);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "'drawing' does not have a bounding box defined.");
    }
    // Both errors are raised before any drawing, so not even the background has been painted.
    EXPECT_TRUE(canvas.calls.empty());

    // A CAD line of zero height: background only.
    Kve::cad::group cad;
    auto l = std::make_unique<Kve::cad::line>();
    l->add_line().vertices = {{0, 0}, {10, 0}};
    cad.add(std::move(l));
    d2::quick_draw(cad, canvas, {0, 0, 1, 1}, white, false);
    EXPECT_EQ(canvas.ops(), (std::vector<std::string>{"fill_polygon"}));

    // With a coordinate-system text the tree is drawn through Mercator.
    canvas.calls.clear();
    Kve::cad::group geographic;
    auto track = std::make_unique<Kve::cad::line>();
    // The positions are longitude and latitude in radians.
    track->add_line().vertices = {{0.1, 0.9}, {0.12, 0.91}};
    geographic.add(std::move(track));
    geographic.texts[Kve::cad::fourcc("wkte")] = "";
    d2::quick_draw(geographic, canvas, {0, 0, 1, 1}, white, false);
    ASSERT_EQ(canvas.ops(), (std::vector<std::string>{"fill_polygon", "draw_polyline"}));
    // Two vertices went in, so any beyond that were inserted between them.
    EXPECT_GT(canvas.calls[1].points.size(), 2u); // densified along the geodesic
}
