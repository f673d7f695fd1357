/*
 * Primitives and small trees are drawn by the renderer onto a recording canvas, and the recorded
 * operations, positions, colours and sizes are compared with values worked out by hand. The tests
 * that draw share one page transform, so map coordinates turn into paper metres in the same way
 * throughout. Each of them has its own canvas and renderer, while icon providers and their cache
 * are shared by the process. Text splitting and ring centroids are tested by calling the
 * renderer's static functions directly.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "cad/draw2d/BoundingBoxVisitor.h"
#include "cad/draw2d/ColourScale.h"
#include "cad/draw2d/IconRegistry.h"
#include "cad/draw2d/Renderer.h"
#include "RecordingCanvas.h"

namespace d2 = Kve::cad::draw2d;
using KveTest::recording_canvas;

namespace
{
// 0.01 paper metres per map unit, north up, a 0.2 m square page: the clip
// box is (-0.05, -0.05) to (20.05, 20.05) in map units.
const d2::conformal_matrix page{{0.01, 0.0, 0.0, -0.01, 0.0, 0.2}};
const Kve::color red{1, 0, 0, 1};
const Kve::color blue{0, 0, 1, 1};

// Compares a recorded paper position in metres. With the page matrix a map point (x, y) lands at
// (0.01 x, 0.2 - 0.01 y), so (1, 1) is expected at (0.01, 0.19). The tolerance absorbs rounding
// and nothing more.
void expect_point(const Kve::vertex<double>& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
}

// The box is stored as given, not computed from the vertices, so a test chooses whether a line
// carries its extent or the unset box. The line width stays at its default, which the hook test
// relies on.
std::unique_ptr<d2::line> make_line(std::vector<Kve::vertex<double>> v, d2::box_type box = d2::unset_box)
{
    auto l = std::make_unique<d2::line>();
    l->vertices = std::move(v);
    l->box = box;
    l->line_colour = blue;
    l->icon_placement = -1;
    return l;
}

// Besides the primitives that draw, the tree has three lines that must leave no call: one outside
// the page, one with a single vertex and one hidden. Child order is the order of the expected
// operations, so a child inserted in the middle shifts the indices used in the test. release()
// hands the raw pointers over to the group.
d2::group fixture_tree()
{
    d2::group root;
    auto inside = make_line({{1, 1}, {3, 1}, {3, 3}}, {1, 1, 3, 3});
    inside->text = L"L";
    inside->label_placement = 1;
    root.children.push_back(inside.release());
    root.children.push_back(make_line({{-10, 10}, {10, 10}, {10, 30}}).release()); // clipped
    root.children.push_back(make_line({{-30, 1}, {-20, 2}}, {-30, 1, -20, 2}).release()); // wholly left
    root.children.push_back(make_line({{5, 5}}).release()); // one vertex
    auto hidden = make_line({{1, 1}, {2, 2}});
    hidden->hidden = true;
    root.children.push_back(hidden.release());

    auto a = std::make_unique<d2::area>();
    a->rings.push_back({{{2, 2}, {6, 2}, {6, 6}, {2, 6}}, false});
    a->fill_colour = red;
    a->line_colour = blue;
    a->line_width = 0.0005;
    a->text = L"A";
    a->alignment = 4;
    root.children.push_back(a.release());

    auto p = std::make_unique<d2::point>();
    p->position = {15, 15};
    p->icon = 1;
    // The qualified names pick the members inherited from the icon and the text attributes: the
    // dot gets the colour, the label gets the offset.
    p->icon_attributes::colour = red;
    p->text = L"P";
    p->text_attributes::offset_x = 0.001;
    root.children.push_back(p.release());

    auto cloud = std::make_unique<d2::point_cloud>();
    cloud->points.push_back({5, 15, -12.345f});
    cloud->attributes.integers[1021] = 1;
    cloud->attributes.integers[1024] = 2;
    cloud->font_size = 10;
    root.children.push_back(cloud.release());

    auto mesh = std::make_unique<d2::triangle_mesh>();
    // The heights 0, 10 and 5 lie on and between the two stops of the scale, so the first vertex
    // gets the red of stop 0.
    mesh->vertices = {{10, 1, 0}, {12, 1, 10}, {10, 3, 5}};
    mesh->triangles = {{0, 1, 2}};
    mesh->colour_scale = Kve::parse_colour_scale("000000|0:FF0000|10:0000FF|FFFFFF");
    root.children.push_back(mesh.release());

    auto icon = std::make_unique<d2::icon_predefined>();
    icon->position = {18, 2};
    icon->icon = 3;
    root.children.push_back(icon.release());
    return root;
}
} // namespace

// Children are drawn in tree order, and within a child the label follows the shape. The temporary
// tree is gone before the checks run, which works because the canvas keeps copies.
TEST(Renderer, FixtureTreeCallsInOrder)
{
    recording_canvas canvas;
    canvas.gradients = true;
    d2::renderer r(canvas, page, 0.2, 0.2);
    r.sounding_sign = 0;
    EXPECT_DOUBLE_EQ(r.scale, 0.01);
    EXPECT_DOUBLE_EQ(r.view_rotation, 0.0);
    fixture_tree().accept(r);

    const std::vector<std::string> expected{
        "draw_polyline", "draw_rotated_text",            // line inside, label at its start
        "draw_polyline",                                  // clipped line: one run
        "fill_area", "draw_area", "draw_rotated_text",   // area fill, outline, label
        "fill_ellipse", "draw_rotated_text",             // point icon 1, label
        "fill_ellipse", "draw_rotated_text", "draw_rotated_text", // sounding dot, -12, 34
        "fill_gradient_triangle",                         // shaded mesh
        "fill_polygon"};                                  // predefined icon 3 (square)
    // A mismatch ends the test here; the checks below index calls and would read past the end of a
    // shorter record.
    ASSERT_EQ(canvas.ops(), expected);
    const auto& c = canvas.calls;

    ASSERT_EQ(c[0].points.size(), 3u);
    expect_point(c[0].points[0], 0.01, 0.19);
    EXPECT_EQ(c[0].colour, blue);
    EXPECT_EQ(c[1].alignment, 9);
    EXPECT_EQ(c[1].text, L"L");
    expect_point(c[1].points[0], 0.01, 0.19);

    // The clip box reaches 0.05 map units past the page, so the cut at x = -0.05 lands at -0.0005
    // on paper, and the one at y = 20.05 at 0.2 - 0.2005 = -0.0005.
    ASSERT_EQ(c[2].points.size(), 3u);
    expect_point(c[2].points[0], -0.0005, 0.1);
    expect_point(c[2].points[1], 0.1, 0.1);
    expect_point(c[2].points[2], 0.1, -0.0005);

    EXPECT_EQ(c[3].colour, red);
    EXPECT_EQ(c[4].colour, blue);
    EXPECT_DOUBLE_EQ(c[4].width, 0.0005);
    expect_point(c[5].points[0], 0.04, 0.16); // centroid of the square
    EXPECT_EQ(c[5].alignment, 4);

    expect_point(c[6].points[0], 0.15, 0.05);
    EXPECT_DOUBLE_EQ(c[6].width, 0.0018);
    EXPECT_EQ(c[6].colour, red);
    expect_point(c[7].points[0], 0.151, 0.05); // label offset in paper metres

    EXPECT_EQ(c[9].text, L"-12");
    EXPECT_EQ(c[9].alignment, 8);
    EXPECT_EQ(c[10].text, L"34");
    EXPECT_EQ(c[10].alignment, 3);
    // The fraction is set smaller than the whole number: 0.8 of the cloud's font size of 10.
    EXPECT_NEAR(c[10].font.size, 8.0f, 1e-4);

    EXPECT_EQ(c[11].points.size(), 3u);
    EXPECT_EQ(c[11].colour, (Kve::color{1, 0, 0, 1}));
    // (18, 2) maps to (0.18, 0.18), and the square's first corner lies half its 0.0018 side before
    // that on both axes.
    expect_point(c[12].points[0], 0.18 - 0.0009, 0.18 - 0.0009);
}

// With gradients left false a mesh triangle becomes a polygon outline, and the second triangle,
// beyond the page at 30, leaves no call. The width hook doubles the line's default 0.0003 to
// 0.0006, while the mesh outline keeps 0.0003 and so does not pass through that hook.
TEST(Renderer, MeshOutlinesWithoutGradientsAndHooks)
{
    recording_canvas canvas;
    d2::renderer r(canvas, page, 0.2, 0.2);
    r.line_colour_hook = [](const Kve::color&, const d2::primitive&) { return Kve::color{0, 1, 0, 1}; };
    r.line_width_hook = [](double w, const d2::primitive&) { return w * 2; };
    d2::group root;
    auto mesh = std::make_unique<d2::triangle_mesh>();
    mesh->vertices = {{10, 1, 0}, {12, 1, 10}, {10, 3, 5}, {30, 30, 0}, {31, 30, 0}, {30, 31, 0}};
    mesh->triangles = {{0, 1, 2}, {3, 4, 5}};
    mesh->colour_scale = Kve::parse_colour_scale("000000|0:FF0000|10:0000FF|FFFFFF");
    root.children.push_back(mesh.release());
    root.children.push_back(make_line({{1, 1}, {2, 1}}).release());
    root.accept(r);
    ASSERT_EQ(canvas.ops(), (std::vector<std::string>{"draw_polygon", "draw_polyline"}));
    EXPECT_DOUBLE_EQ(canvas.calls[0].width, 0.0003);
    EXPECT_EQ(canvas.calls[1].colour, (Kve::color{0, 1, 0, 1}));
    EXPECT_DOUBLE_EQ(canvas.calls[1].width, 0.0006);
}

// A label exactly on the edge of the clip box counts as outside. A circle big enough to show is
// recorded as an arc ending at a full turn, with its diameter as the width: 2 x 0.01 = 0.02.
TEST(Renderer, EdgesOfTheClipBoxAndCircles)
{
    recording_canvas canvas;
    d2::renderer r(canvas, page, 0.2, 0.2);
    d2::text_label onEdge;
    onEdge.text = L"x";
    onEdge.position = {-0.05, 5};
    onEdge.accept(r);
    EXPECT_TRUE(canvas.calls.empty());

    d2::circle tiny;
    tiny.centre = {5, 5};
    tiny.radius = 0.005; // 0.0001 m across on paper
    tiny.accept(r);
    EXPECT_TRUE(canvas.calls.empty());
    d2::circle ring = tiny;
    ring.radius = 1;
    ring.accept(r);
    ASSERT_EQ(canvas.ops(), (std::vector<std::string>{"draw_arc"}));
    EXPECT_DOUBLE_EQ(canvas.calls[0].width, 0.02);
    EXPECT_DOUBLE_EQ(canvas.calls[0].end, 2 * M_PI);
}

// No fill colour is set and the line width is 0, so neither fill nor outline is drawn, yet the
// label must still be placed. The second pass shows that labels_off removes this last call.
TEST(Renderer, AreaWithoutFillOrOutlineStillGetsItsLabel)
{
    recording_canvas canvas;
    d2::renderer r(canvas, page, 0.2, 0.2);
    d2::area a;
    a.rings.push_back({{{2, 2}, {6, 2}, {6, 6}, {2, 6}}, false});
    a.line_width = 0;
    a.text = L"A";
    a.accept(r);
    EXPECT_EQ(canvas.ops(), (std::vector<std::string>{"draw_rotated_text"}));
    canvas.calls.clear();
    r.labels_off = true;
    a.accept(r);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST(Renderer, SelfCrossingAreasReachTheCanvasWithoutDegenerateRings)
{
    // Outlines through lattice points that cross themselves at vertices:
    // the clip to the page left rings without area and vertices a rounding
    // error apart, which the canvas drew as stray pixels and spikes.
    const std::vector<std::vector<Kve::vertex<double>>> outlines = {
        {{2, 4}, {5, 1}, {0, 2}, {3, 3}, {5, 4}, {1, 1}, {0, 5}, {1, 4}},
        {{3, 3}, {5, 1}, {4, 2}, {3, 5}, {1, 2}, {6, 2}, {6, 2}, {5, 4}},
        {{6, 3}, {6, 2}, {1, 4}, {2, 4}, {3, 0}, {3, 4}, {1, 3}, {4, 5}},
        {{4, 3}, {3, 6}, {3, 5}, {6, 5}, {6, 0}, {0, 3}, {0, 1}, {2, 2}},
        {{3, 2}, {4, 6}, {1, 0}, {0, 0}, {4, 4}, {0, 2}, {1, 2}},
    };
    // A new canvas per outline keeps the list at exactly two operations. The second outline also
    // repeats (6, 2), an edge of length 0 in the input.
    for (std::size_t k = 0; k < outlines.size(); ++k) {
        recording_canvas canvas;
        d2::renderer r(canvas, page, 0.2, 0.2);
        d2::area a;
        a.rings.push_back({outlines[k], false});
        a.fill_colour = red;
        a.line_colour = blue;
        a.line_width = 0.0005;
        a.accept(r);
        ASSERT_EQ(canvas.ops(), (std::vector<std::string>{"fill_area", "draw_area"})) << "outline " << k;
        for (const auto& call : canvas.calls) {
            ASSERT_FALSE(call.area_rings.empty()) << "outline " << k;
            for (const auto& ring : call.area_rings) {
                const std::size_t n = ring.size();
                ASSERT_GE(n, 3u) << call.op << " outline " << k;
                // Twice the signed area by the shoelace sum; the sign depends on the ring's
                // direction, so the absolute value is compared. A square of one map unit is 0.01 x
                // 0.01 on paper and sums to 2e-4, an area of 1e-4.
                double twice = 0.0;
                for (std::size_t i = 0; i < n; ++i) {
                    // The modulo pairs the last vertex with the first, so the closing edge is
                    // measured too. A ring that repeated its first vertex at the end would fail
                    // with an edge of length 0.
                    const auto &p = ring[i], &q = ring[(i + 1) % n];
                    twice += p.x * q.y - q.x * p.y;
                    EXPECT_GT(std::hypot(q.x - p.x, q.y - p.y), 1e-9) << call.op << " outline " << k << " vertex " << i;
                }
                // A tenth of a map unit squared is 1e-6 of paper area: no ring
                // of these lattice outlines is thinner than that.
                EXPECT_GT(std::fabs(twice / 2.0), 1e-8) << call.op << " outline " << k;
            }
        }
    }
}

// The limit itself still drops the label: 0.5 mm draws nothing, 0.51 mm does. The font size is
// then 0.00051 / 0.00035277778, about 1.446.
TEST(Renderer, MapHeightLabelsBelowHalfAMillimetreAreDropped)
{
    recording_canvas canvas;
    d2::renderer r(canvas, page, 0.2, 0.2);
    d2::text_label label;
    label.text = L"x";
    label.position = {5, 5};
    label.world_height = 0.05; // 0.01 x 0.05 = 0.5 mm
    label.accept(r);
    EXPECT_TRUE(canvas.calls.empty());
    label.world_height = 0.051;
    label.accept(r);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_NEAR(canvas.calls[0].font.size, 0.51 * 0.001 / 0.00035277778, 1e-4);
}

// Digits are cut, not rounded: -12.345 with two decimals gives 34. Zeros at the front of the
// fraction stay, so 0.05 gives 05. Sign 0 keeps a minus, 1 puts a plus before 3.5, and 2 drops the
// minus.
TEST(Renderer, SoundingTexts)
{
    // Nine decimals are the most that come out, so 4.25 with 2147483647 gives 250000000. The
    // nearest float to -999999.9 is -999999.875, hence 875000000.
    struct { float value; int decimals; int sign; const wchar_t* whole; const wchar_t* fraction; } cases[] = {
        {-12.345f, 2, 0, L"-12", L"34"}, {-12.345f, 1, 0, L"-12", L"3"}, {0.05f, 2, 0, L"0", L"05"},
        {3.5f, 1, 1, L"+3", L"5"},       {-3.5f, 1, 2, L"3", L"5"},      {7.0f, 0, 2, L"7", L""},
        // Damaged files: depths and decimals beyond what a sounding can show.
        {std::numeric_limits<float>::infinity(), 2, 0, L"", L""}, {-std::numeric_limits<float>::infinity(), 2, 0, L"", L""},
        {std::numeric_limits<float>::quiet_NaN(), 2, 0, L"", L""}, {3e38f, 2, 0, L"", L""},
        {1e9f, 0, 0, L"", L""}, {4.25f, 2147483647, 0, L"4", L"250000000"},
        {-999999.9f, 9, 0, L"-999999", L"875000000"}};
    for (const auto& c : cases) {
        const auto [whole, fraction] = d2::renderer::sounding_texts(c.value, c.decimals, c.sign);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(fraction, c.fraction);
    }
}

// A viewport without rings is refused with a logic_error. The matrix {1, 2, 2, 4} has determinant
// 1 x 4 - 2 x 2 = 0, so the constructor fails on its inverse. The scale denominator replaces the
// 0.01 taken from the matrix by 1 / 1000.
TEST(Renderer, SetUpErrorsAndScaleDenominator)
{
    recording_canvas canvas;
    EXPECT_THROW(d2::renderer(canvas, page, d2::renderer::viewport_rings{}), std::logic_error);
    try {
        d2::renderer(canvas, d2::conformal_matrix{{1, 2, 2, 4, 0, 0}}, 1.0, 1.0);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "conformal_matrix::inverse: determinant is 0");
    }
    d2::renderer r(canvas, page, 0.2, 0.2);
    r.set_scale_denominator(1000);
    EXPECT_DOUBLE_EQ(r.scale, 0.001);
}

// Two vertices give (0, 0). Three on one line have no area to divide by, and the result (2, 0)
// equals their mean. The last triangle sits far from the origin, where the terms of a plain
// centroid sum reach about 1e18 and doubles are 128 apart, yet 1e-9 is demanded.
TEST(Renderer, CentroidOfRings)
{
    EXPECT_EQ(d2::renderer::ring_centroid({{1, 1}, {2, 2}}), (Kve::vertex<double>{0, 0}));
    EXPECT_EQ(d2::renderer::ring_centroid({{0, 0}, {4, 0}, {2, 0}}), (Kve::vertex<double>{2, 0}));
    const auto c = d2::renderer::ring_centroid({{1e6, 1e6}, {1e6 + 3, 1e6}, {1e6, 1e6 + 3}});
    EXPECT_NEAR(c.x, 1e6 + 1, 1e-9);
    EXPECT_NEAR(c.y, 1e6 + 1, 1e-9);
}

TEST(Renderer, NamedIconsAndLabelsBesideThem)
{
    // Icon lookup is shared by the process rather than held by this canvas, so the cache is
    // emptied before and after the test.
    Kve::canvas::clear_icon_cache();
    recording_canvas canvas;
    auto image = canvas.create_subcanvas(0.004, 0.002);
    image->anchor = {0.001, 0.001};
    // The lambda holds its own shared pointer to the image. An empty result means that the name is
    // not known here.
    Kve::canvas::register_icon_provider([image](const std::string& name, Kve::canvas::base*) {
        return name == "anchor" ? image : nullptr;
    });
    d2::renderer r(canvas, page, 0.2, 0.2);
    d2::point p;
    p.position = {10, 10};
    p.name = "anchor";
    p.text_beside_icon = true;
    p.text = L"A";
    p.alignment = 6;
    p.accept(r);
    ASSERT_EQ(canvas.ops(), (std::vector<std::string>{"draw_subcanvas", "draw_rotated_text"}));
    expect_point(canvas.calls[0].points[0], 0.1, 0.1);
    // The image ends at 0.1 + 0.004 - 0.001 = 0.103, and the label starts another 0.001 further
    // right.
    expect_point(canvas.calls[1].points[0], 0.1 + 0.004 - 0.001 + 0.001, 0.1);

    canvas.calls.clear();
    p.name = "unknown"; // no image: no shape either, the label unmoved
    p.icon = 2;
    p.accept(r);
    ASSERT_EQ(canvas.ops(), (std::vector<std::string>{"draw_rotated_text"}));
    expect_point(canvas.calls[0].points[0], 0.1, 0.1);
    Kve::canvas::clear_icon_cache();
}
