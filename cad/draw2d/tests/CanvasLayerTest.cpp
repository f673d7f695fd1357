/*
 * Draws through the canvas layer into a recording_canvas, which keeps the forwarded operations in
 * `calls` with their points, colour and angle, so the tests compare what reached the target
 * instead of pixels. The adapter tests wrap such a target and check the recorded points against
 * rotations worked out by hand. The shape helpers are checked the same way, by the number and
 * order of the basic operations they emit. Icon lookup depends on a provider list and a cache
 * shared by the whole process, so its test clears the cache at both ends. The bitmap test covers
 * size, stride and zeroed memory.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "cad/draw2d/Bitmap.h"
#include "cad/draw2d/CanvasAdapters.h"
#include "cad/draw2d/IconRegistry.h"
#include "cad/draw2d/ShapeFunctions.h"
#include "RecordingCanvas.h"

using KveTest::recording_canvas;
using Kve::canvas::point_type;

namespace
{
const Kve::color black{0, 0, 0, 1};

// The comparison needs a tolerance because cos(M_PI / 2) comes out near 6e-17 and not 0, so exact
// equality would fail after a quarter turn.
void expect_point(const point_type& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
}
} // namespace

TEST(CanvasBase, DefaultsAndNeutralAnswers)
{
    recording_canvas c;
    EXPECT_EQ(c.resolution(), std::make_pair(3930.0, 3930.0));
    EXPECT_FLOAT_EQ(c.millimetre_scale().first, 3.93f);
    EXPECT_FLOAT_EQ(c.millimetre_scale().second, 3.93f);
    const Kve::canvas::font_spec f;
    Kve::canvas::base& b = c;
    EXPECT_FALSE(b.capability_a() || b.capability_b() || b.capability_c() || b.capability_d() ||
                 b.supports_gradients());
    // One sum covers five metrics: a non-zero answer shows up unless another one cancels it.
    EXPECT_EQ(b.text_width(L"x", f) + b.font_ascent(f) + b.font_descent(f) + b.font_size(f) + b.line_height(f), 0.0);
}

TEST(CanvasBase, TextAlignmentOrigins)
{
    // width 10, ascent 4, descent 1
    struct { int alignment; double x, y; } cases[] = {
        {0, 0, 0}, {1, -5, 0}, {2, -10, 0}, {4, -5, -2}, {7, -5, -4}, {11, -10, -5}, {12, 0, 0}, {13, -5, 0}};
    // Alignment 1 moves the origin left by half the width (5), 2 by the whole width. In y, 4 takes
    // off half the ascent (2), 7 the full ascent (4) and 11 ascent plus descent (5). 12 and 13
    // give the same origins as 0 and 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        expect_point(Kve::canvas::aligned_text_origin({0, 0}, c.alignment, 10, 4, 1), c.x, c.y);
    }
}

TEST(RotateAdapter, TurnsPointsEllipsesAndTexts)
{
    recording_canvas target;
    // A quarter turn about (1,1): the offset (1,0) of point (2,1) becomes (0,1), which gives
    // (1,2), while the centre itself stays put.
    Kve::canvas::rotate_adapter turned(target, {1, 1}, M_PI / 2);
    const point_type line[2] = {{2, 1}, {1, 1}};
    turned.draw_polyline(line, line + 2, black, 0.001, 0);
    expect_point(target.calls.at(0).points.at(0), 1, 2);
    expect_point(target.calls.at(0).points.at(1), 1, 1);

    turned.fill_ellipse({2, 1}, 1, 2, black, 0.25);
    expect_point(target.calls.at(1).points.at(0), 1, 2);
    // The adapter adds its own angle to that of the ellipse; turning only the centre would leave
    // the axes pointing the old way.
    EXPECT_NEAR(target.calls.at(1).angle, 0.25 + M_PI / 2, 1e-12);

    recording_canvas plain;
    Kve::canvas::rotate_adapter text(plain, {0, 0}, 0.3);
    // Unrotated text cannot express a turn, so the adapter sends it on as draw_rotated_text with
    // its own angle. Text that already has an angle gets the sum, 0.2 + 0.3 = 0.5.
    text.draw_text({1, 0}, L"a", black, {}, 4);
    ASSERT_EQ(plain.calls.at(0).op, "draw_rotated_text");
    EXPECT_NEAR(plain.calls.at(0).angle, 0.3, 1e-12);
    expect_point(plain.calls.at(0).points.at(0), std::cos(0.3), std::sin(0.3));
    text.draw_rotated_text({0, 0}, 0.2, L"a", black, {}, 4);
    EXPECT_NEAR(plain.calls.at(1).angle, 0.5, 1e-12);
}

TEST(RotateAdapter, AngleZeroPassesPointsUnchanged)
{
    recording_canvas target;
    // The centre lies away from the origin so that a shift not undone after the turn would show,
    // even at angle 0.
    Kve::canvas::rotate_adapter same(target, {5, 7}, 0.0);
    const point_type poly[3] = {{1, 2}, {3, 4}, {-5, 6}};
    same.fill_polygon(poly, poly + 3, black);
    for (int i = 0; i < 3; ++i)
        expect_point(target.calls.at(0).points.at(i), poly[i].x, poly[i].y);
}

TEST(RotateAdapter, AreasFillRotatedAsRingsButOutlineUnrotated)
{
    recording_canvas target;
    Kve::canvas::rotate_adapter turned(target, {0, 0}, M_PI / 2);
    Kve::cg::area a;
    a.rings.push_back({{{1, 0}, {2, 0}, {2, 1}}, true}); // a hole first
    a.rings.push_back({{{0, 0}, {5, 0}, {5, 5}}, false});
    turned.fill_area(a, black);
    turned.draw_area(a, black, 0.001, 0);
    turned.fill_area_with_pattern(a, nullptr);
    // Filling arrives as plain rings in their stored order, so (1,0) of the first ring turns into
    // (0,1). draw_area hands the area on as it is and its first point stays (1,0). The call with a
    // null pattern leaves no entry in the record.
    ASSERT_EQ(target.ops(), (std::vector<std::string>{"fill_rings", "draw_area"}));
    EXPECT_EQ(target.calls[0].rings, 2u);
    expect_point(target.calls[0].points[0], 0, 1); // the former hole is now the outline ring
    expect_point(target.calls[1].points[0], 1, 0);
}

TEST(RotateAdapter, PassesEverythingElseOnAndSharesTheResolution)
{
    recording_canvas target;
    target.set_resolution({3000, 2000});
    Kve::canvas::adapter_base pass(target);
    EXPECT_EQ(pass.resolution(), std::make_pair(3000.0, 2000.0));
    // Setting the resolution on the adapter writes through to the target, so both report the same
    // value afterwards.
    pass.set_resolution({100, 100});
    EXPECT_EQ(target.resolution(), std::make_pair(100.0, 100.0));
    auto sub = pass.create_subcanvas(0.01, 0.02);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->height, 0.02);
    pass.clear(black);
    EXPECT_EQ(target.calls.back().op, "clear");
}

TEST(IconRegistry, ProvidersInOrderThrowingOnesPassedOverAnswersCached)
{
    // Providers stay registered for the whole process: they hold what they
    // use themselves.
    Kve::canvas::clear_icon_cache();
    recording_canvas canvas;
    auto callsA = std::make_shared<int>(0);
    auto callsB = std::make_shared<int>(0);
    Kve::canvas::register_icon_provider([callsA](const std::string& name, Kve::canvas::base*) -> Kve::canvas::subcanvas_ptr {
        // Counting comes before the throw, so the failing call is included in the total of 1
        // checked below.
        ++*callsA;
        if (name == "buoy")
            throw std::runtime_error("A fails");
        return {};
    });
    auto icon = canvas.create_subcanvas(0.004, 0.004);
    Kve::canvas::register_icon_provider([callsB, icon](const std::string& name, Kve::canvas::base*) -> Kve::canvas::subcanvas_ptr {
        ++*callsB;
        return name == "buoy" ? icon : nullptr;
    });
    EXPECT_EQ(Kve::canvas::find_icon("buoy", &canvas), icon);
    recording_canvas other;
    // The second canvas differs in resolution yet gets the same icon without another provider
    // call: the cached answer depends on the name, not on the canvas.
    other.set_resolution({100, 100});
    EXPECT_EQ(Kve::canvas::find_icon("buoy", &other), icon);
    EXPECT_EQ(*callsA, 1);
    EXPECT_EQ(*callsB, 1);
    EXPECT_FALSE(Kve::canvas::find_icon("none", &canvas));
    EXPECT_FALSE(Kve::canvas::find_icon("none", &canvas));
    EXPECT_EQ(*callsB, 2); // the empty answer is cached too
    // Clearing drops the answers but keeps the providers, so the next lookup asks B again and its
    // count goes from 2 to 3.
    Kve::canvas::clear_icon_cache();
    EXPECT_EQ(Kve::canvas::find_icon("buoy", &canvas), icon);
    EXPECT_EQ(*callsB, 3);
    Kve::canvas::clear_icon_cache();
}

TEST(RgbaBitmap, SizesStrideAndZeroedPixels)
{
    // A zero in either dimension collapses both: 0 x 5 and 5 x 0 report width 0, height 0 and no
    // data.
    Kve::canvas::bitmap<Kve::canvas::rgba_pixel> empty1(0, 5), empty2(5, 0), b(3, 2);
    for (auto* e : {&empty1, &empty2}) {
        EXPECT_EQ(e->width(), 0u);
        EXPECT_EQ(e->height(), 0u);
        EXPECT_EQ(e->stride(), 0);
        EXPECT_EQ(e->data(), nullptr);
    }
    EXPECT_EQ(b.width(), 3u);
    EXPECT_EQ(b.height(), 2u);
    // The stride is in bytes: 3 pixels of 4 bytes make 12, and two such rows make the 24 bytes
    // checked for zero.
    EXPECT_EQ(b.stride(), 12);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(b.data());
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(bytes[i], 0);
    EXPECT_EQ(b.resolution_x, 0.0);
    // 2^15 x 2^15 is 2^30 pixels, or 2^32 bytes at four bytes each; the constructor refuses this
    // size with length_error.
    EXPECT_THROW(Kve::canvas::bitmap<Kve::canvas::rgba_pixel>(1u << 15, 1u << 15), std::length_error);
}

TEST(ShapeFunctions, RectanglesCrossesArrowsAndPolygons)
{
    recording_canvas c;
    Kve::canvas::fill_and_draw_rectangle(c, {0, 0}, {2, 1}, black, black, 0.001);
    // The fill has to come before the outline, otherwise it would cover the inner half of the
    // stroke.
    ASSERT_EQ(c.ops(), (std::vector<std::string>{"fill_polygon", "draw_polygon"}));
    expect_point(c.calls[0].points[1], 2, 0);
    expect_point(c.calls[0].points[3], 0, 1);

    c.calls.clear();
    // A polygon of one corner is dropped without any canvas call and without an error.
    Kve::canvas::draw_regular_polygon(c, {0, 0}, 1, 1, black, 0.001, 0);
    EXPECT_TRUE(c.calls.empty());
    Kve::canvas::draw_regular_polygon(c, {0, 0}, 1, 4, black, 0.001, 0);
    ASSERT_EQ(c.calls.size(), 1u);
    // At angle 0 the corners start on the left at (-1,0) and go on through (0,1), (1,0) and
    // (0,-1), a quarter turn each.
    const double corners[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    for (int i = 0; i < 4; ++i)
        expect_point(c.calls[0].points[i], corners[i][0], corners[i][1]);

    c.calls.clear();
    Kve::canvas::draw_cross(c, {0, 0}, 1, black, 0.001, 0);
    expect_point(c.calls[0].points[0], 0, -1);
    expect_point(c.calls[1].points[0], -1, 0);

    c.calls.clear();
    Kve::canvas::draw_arrow(c, {0, 0}, 1, black, 0.001, M_PI / 2);
    ASSERT_EQ(c.calls.size(), 3u);
    expect_point(c.calls[0].points[0], 1, 0); // the head: towards c + s(sin t, -cos t)
    expect_point(c.calls[0].points[1], -1, 0);
    const auto barb = c.calls[1].points[1];
    // The barb starts at the head (1,0) and is a quarter of the size argument long. Its angle is
    // measured from the direction back to the tail, hence 1 - barb.x; fabs accepts a barb on
    // either side of the shaft.
    EXPECT_NEAR(std::hypot(barb.x - 1, barb.y), 0.25, 1e-12);
    EXPECT_NEAR(std::fabs(std::atan2(barb.y, 1 - barb.x)), 0.52, 1e-12);
}
