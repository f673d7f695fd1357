/*
 * Checks how make_projection turns a tree of CAD objects into draw2d primitives: which type each
 * object becomes, how attributes end up as styles and labels, and how curves are sampled. Most
 * tests go through plain(), which leaves coordinates as they are. The geodetic tests take
 * positions in radians, except for the range rings, which read degrees, and compare the sampled
 * points with distances from the external GeodSolve program, which must be on the path.
 */
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "cad/draw2d/Projection.h"
#include "cad/model/FourCharCode.h"

using namespace Kve::cad;
namespace d2 = Kve::cad::draw2d;

namespace
{
// The arc runs from bearing 0 to 2 pi about (10, 20). The last argument asks for clockwise; the
// counter-clockwise test passes true there.
std::unique_ptr<line> full_circle(double radius)
{
    auto l = std::make_unique<line>();
    l->add(std::make_unique<geom::arc>(0.0, 2 * M_PI, Kve::vertex<double>{10, 20}, radius, false));
    return l;
}

// An empty projection function keeps x and y unchanged. The first false leaves out hidden objects,
// the second keeps segments straight instead of following geodesics.
std::unique_ptr<d2::primitive> plain(const primitive& p, double tolerance = 0.1)
{
    return d2::make_projection(p, {}, tolerance, false, false, "m");
}

// The cast is to a reference, so a primitive of the wrong type ends the test with bad_cast instead
// of giving a null pointer to check.
const d2::group& as_group(const d2::primitive& p) { return dynamic_cast<const d2::group&>(p); }
} // namespace

TEST(Projection, FullCircleArcBelow1000BecomesACircleElseASampledLine)
{
    auto small = plain(*full_circle(999));
    auto* c = dynamic_cast<d2::circle*>(small.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->radius, 999);
    EXPECT_EQ(c->box, (d2::box_type{10 - 999, 20 - 999, 10 + 999, 20 + 999}));
    EXPECT_EQ(c->alignment, 10);

    auto big = plain(*full_circle(1000), 1.0);
    auto* l = dynamic_cast<d2::line*>(big.get());
    ASSERT_NE(l, nullptr);
    // At radius 1000 a chord may span about 0.089 rad before it strays by 1, which needs at least
    // 71 segments; the sampling is expected to be finer than that.
    ASSERT_GT(l->vertices.size(), 100u);
    for (const auto& v : l->vertices)
        EXPECT_NEAR(std::hypot(v.x - 10, v.y - 20), 1000, 1e-9);
    EXPECT_NEAR(l->vertices.front().y, 1020, 1e-9); // bearing 0 is north
    // Every chord stays within the tolerance of the circle.
    for (std::size_t i = 1; i < l->vertices.size(); ++i) {
        // A chord is farthest from its circle at the midpoint, so checking midpoints, taken
        // relative to the centre (10, 20), covers the whole chord.
        const double mx = (l->vertices[i].x + l->vertices[i - 1].x) / 2 - 10;
        const double my = (l->vertices[i].y + l->vertices[i - 1].y) / 2 - 20;
        EXPECT_LE(1000 - std::hypot(mx, my), 1.0 + 1e-9);
    }
}

TEST(Projection, CounterClockwiseFullArcStillSweepsForward)
{
    line l;
    // The radius of 5000 keeps this out of the circle case, so the order of the samples can be
    // seen in the vertices.
    l.add(std::make_unique<geom::arc>(0.0, 2 * M_PI, Kve::vertex<double>{0, 0}, 5000, true));
    auto made = plain(l, 10.0);
    auto& dl = dynamic_cast<d2::line&>(*made);
    ASSERT_GT(dl.vertices.size(), 3u);
    EXPECT_GT(dl.vertices[1].x, 0.0); // clockwise from north: east first
}

TEST(Projection, LabelAttributes)
{
    line l;
    l.add_line().vertices = {{0, 0}, {1, 0}};
    l.integers[fourcc("lblg")] = 1;
    l.reals[fourcc("lbar")] = 3.5;
    l.texts[fourcc("text")] = "Quay \xC3\xA6";
    auto made = plain(l);
    auto& dl = dynamic_cast<d2::line&>(*made);
    // The bearing 3.5 is stored less half a turn, about 0.358.
    EXPECT_FLOAT_EQ(dl.rotation, 3.5f - static_cast<float>(M_PI));
    EXPECT_EQ(dl.text, L"Quay \u00E6");
    EXPECT_EQ(dl.text_attributes::offset_x, 0.0);

    l.integers[fourcc("icid")] = 3;
    auto withIcon = plain(l);
    auto& il = dynamic_cast<d2::line&>(*withIcon);
    // With an icon and no offset given, the label moves aside by 0.0008 in x and -0.0008 in y;
    // without the icon the x offset was 0. An explicit lpox takes the place of the default in x.
    EXPECT_DOUBLE_EQ(il.text_attributes::offset_x, 0.0008);
    EXPECT_DOUBLE_EQ(il.text_attributes::offset_y, -0.0008);
    EXPECT_EQ(il.icon, 3);

    l.reals[fourcc("lpox")] = 0.01;
    auto placed = plain(l);
    EXPECT_DOUBLE_EQ(dynamic_cast<d2::line&>(*placed).text_attributes::offset_x, 0.01);
}

TEST(Projection, LabelTextStopsAtTheFirstInvalidSequence)
{
    // The literal is split because a hex escape takes in as many hex digits as follow: written in
    // one piece, c and d would become part of the escape.
    EXPECT_EQ(d2::decode_label_text("ab\xFF" "cd"), L"ab");
    // A lead byte without its continuation is dropped, and what came before it is kept.
    EXPECT_EQ(d2::decode_label_text("x\xC3"), L"x");
    EXPECT_EQ(d2::decode_label_text("\xE2\x82\xAC 1"), L"\u20AC 1");
}

TEST(Projection, PointWithRangeRingIconAndLabel)
{
    group g;
    auto& p = g.add_point({100, 200, -3});
    p.id = 7;
    p.reals[fourcc("rad1")] = 25;
    p.integers[fourcc("icid")] = 5;
    p.colours[fourcc("lcol")] = {1, 0, 0, 1};
    auto made = plain(g);
    // A point becomes a group of its own inside the projected parent, with the children in the
    // order ring, icon, dot.
    const auto& point = as_group(as_group(*made).children.at(0));
    ASSERT_EQ(point.children.size(), 3u);
    const auto& ring = dynamic_cast<const d2::line&>(point.children[0]);
    // The label joins the radius and the unit text, here the "m" passed by plain().
    EXPECT_EQ(ring.text, L"25 m");
    EXPECT_EQ(ring.id, 7);
    for (const auto& v : ring.vertices)
        EXPECT_NEAR(std::hypot(v.x - 100, v.y - 200), 25, 1e-9);
    const auto& icon = dynamic_cast<const d2::icon_predefined&>(point.children[1]);
    EXPECT_EQ(icon.icon, 5);
    EXPECT_EQ(icon.colour, (Kve::color{1, 0, 0, 1}));
    EXPECT_FALSE(icon.map_relative_angle);
    const auto& dot = dynamic_cast<const d2::point&>(point.children[2]);
    // The height of -3 does not survive: the drawing keeps only x and y.
    EXPECT_EQ(dot.position, (Kve::vertex<double>{100, 200}));
    EXPECT_EQ(dot.id, 7);
}

TEST(Projection, HiddenObjectsAndStylesInheritedDownGroups)
{
    group root;
    root.colours[fourcc("lcol")] = {0, 1, 0, 1};
    root.reals[fourcc("lwid")] = 0.001;
    auto inner = std::make_unique<group>();
    auto visible = std::make_unique<line>();
    visible->add_line().vertices = {{0, 0}, {1, 1}};
    // The copy has to be made before visible is moved into the group, since the pointer is null
    // after that.
    auto hidden = std::make_unique<line>(*visible);
    hidden->integers[fourcc("hide")] = 1;
    inner->add(std::move(visible));
    inner->add(std::move(hidden));
    root.add(std::move(inner));

    auto made = plain(root);
    const auto& innerGroup = as_group(as_group(*made).children.at(0));
    ASSERT_EQ(innerGroup.children.size(), 1u);
    const auto& l = dynamic_cast<const d2::line&>(innerGroup.children[0]);
    // Neither the line nor the inner group sets a style, so colour and width come down from the
    // root through two levels.
    EXPECT_EQ(l.line_colour, (Kve::color{0, 1, 0, 1}));
    EXPECT_EQ(l.line_width, 0.001);
    EXPECT_EQ(l.icon_placement, -1);

    // With the fourth argument true the hidden line is kept, which makes two children.
    auto shown = d2::make_projection(root, {}, 0.1, true, false, "m");
    EXPECT_EQ(as_group(as_group(*shown).children.at(0)).children.size(), 2u);
    root.integers[fourcc("hide")] = 1;
    // A hidden root gives a null pointer and not an empty group, so callers have to check the
    // result before using it.
    EXPECT_EQ(plain(root), nullptr);
}

TEST(Projection, ProjectionFunctionAndColourScaledLine)
{
    line l;
    l.add_line().vertices = {{1, 2}, {3, 4}};
    l.reals[fourcc("comd")] = 5;
    l.texts[fourcc("cscl")] = "000000|0:FF0000|10:0000FF|FFFFFF";
    auto made = d2::make_projection(l, [](const Kve::vertex3d<double>& p) { return Kve::vertex3d<double>(p.x * 2, -p.y, p.z); },
                                    0.1, false, false, "m");
    auto& dl = dynamic_cast<d2::line&>(*made);
    ASSERT_EQ(dl.vertices.size(), 2u);
    // The function doubles x and negates y, so (3, 4) becomes (6, -4).
    EXPECT_EQ(dl.vertices[1], (Kve::vertex<double>{6, -4}));
    // The value 5 under comd lies halfway between the stops at 0 and 10, so red and blue are 0.5
    // each. The label takes the same colour as the line.
    EXPECT_FLOAT_EQ(dl.line_colour.red, 0.5f);
    EXPECT_FLOAT_EQ(dl.line_colour.blue, 0.5f);
    EXPECT_EQ(dl.text_attributes::colour, dl.line_colour);

    l.texts[fourcc("cscl")] = "FF0000|0000FF"; // no stops: the line keeps its colour
    l.colours[fourcc("lcol")] = {0, 1, 0, 1};
    auto unscaled = d2::make_projection(l, {}, 0.1, false, false, "m");
    EXPECT_EQ(dynamic_cast<d2::line&>(*unscaled).line_colour, (Kve::color{0, 1, 0, 1}));
}

TEST(Projection, TandemVisitorSeesEachPair)
{
    // Each callback gets the CAD object together with the primitive made from it, so an
    // application can carry over data of its own.
    struct counting : d2::tandem_visitor {
        int lines = 0, circles = 0, areas = 0;
        void line_made(const line&, d2::line& made) override
        {
            ++lines;
            made.line_width = 0.01; // may change the new primitive
        }
        void circle_made(const line&, d2::circle&) override { ++circles; }
        void area_made(const area&, d2::area&) override { ++areas; }
    } tandem;
    group g;
    auto l = std::make_unique<line>();
    l->add_line().vertices = {{0, 0}, {1, 0}};
    g.add(std::move(l));
    // This is a CAD line too, but it turns into a circle, so it is reported through circle_made
    // and the line count stays at 1.
    g.add(full_circle(1));
    auto a = std::make_unique<area>();
    a->edges.emplace_back();
    auto& e = a->edges.back();
    auto ring = std::make_unique<geom::line>();
    ring->vertices = {{0, 0}, {1, 0}, {1, 1}};
    e.geometry.push_back(ring.release());
    g.add(std::move(a));
    auto made = d2::make_projection(g, {}, 0.1, tandem, false, "m");
    EXPECT_EQ(tandem.lines, 1);
    EXPECT_EQ(tandem.circles, 1);
    EXPECT_EQ(tandem.areas, 1);
    // The width set in line_made is found in the finished tree: the visitor works on the primitive
    // itself and not on a copy.
    EXPECT_EQ(dynamic_cast<const d2::line&>(as_group(*made).children[0]).line_width, 0.01);
    EXPECT_EQ(dynamic_cast<const d2::area&>(as_group(*made).children[2]).rings.at(0).vertices.size(), 3u);
}

TEST(Projection, EllipticalArcOfEqualAnglesGivesNoPoints)
{
    line l;
    auto e = std::make_unique<geom::elliptical_arc>();
    // Equal angles mean no sweep at all, not a full turn. The line is still made, only without
    // vertices.
    e->start_angle = e->end_angle = 1.0;
    e->semi_axis_a = e->semi_axis_b = 10;
    l.add(std::move(e));
    auto made = plain(l);
    EXPECT_TRUE(dynamic_cast<d2::line&>(*made).vertices.empty());
}

namespace
{
/// GeodSolve's inverse distances (metres) for pairs of positions in radians.
std::vector<double> geodsolve_distances(const std::vector<std::array<double, 4>>& pairs)
{
    std::ostringstream input;
    // Seventeen significant digits carry a double through text without loss; the default of six
    // would swamp the tolerance of 1e-4 m.
    input.precision(17);
    // Pairs hold longitude before latitude, in radians, while GeodSolve reads latitude first and
    // in degrees, hence the swapped indices.
    for (const auto& p : pairs)
        input << p[1] * 180 / M_PI << ' ' << p[0] * 180 / M_PI << ' ' << p[3] * 180 / M_PI << ' ' << p[2] * 180 / M_PI
              << '\n';
    // The process id keeps test runs going on side by side from overwriting each other's input.
    const std::string path = ::testing::TempDir() + "geod_in_" + std::to_string(::getpid()) + ".txt";
    {
        // The inner block closes the stream, and so flushes it, before GeodSolve opens the file.
        std::ofstream out(path);
        out << input.str();
    }
    std::FILE* pipe = ::popen(("GeodSolve -i -p 9 < " + path).c_str(), "r");
    std::vector<double> distances;
    double a1, a2, s12;
    // Each line of an inverse solution holds two azimuths and the distance; only the distance is
    // kept. If the pipe could not be opened, the list stays empty.
    while (pipe != nullptr && std::fscanf(pipe, "%lf %lf %lf", &a1, &a2, &s12) == 3)
        distances.push_back(s12);
    if (pipe != nullptr)
        ::pclose(pipe);
    std::remove(path.c_str());
    return distances;
}

const double metres_per_radian = 6378137.0;
// The mapping is linear in both angles, so the test can get back to radians by dividing.
Kve::vertex3d<double> plate(const Kve::vertex3d<double>& p)
{
    return Kve::vertex3d<double>(p.x * metres_per_radian, p.y * metres_per_radian, p.z);
}
} // namespace

TEST(Projection, GeodeticSegmentsFollowTheGeodesic)
{
    line l;
    const Kve::vertex<double> a{0.0, 0.2}, b{0.3, 0.9};
    l.add_line().vertices = {a, b};
    auto made = d2::make_projection(l, plate, 100.0, false, true, "m");
    const auto& v = dynamic_cast<d2::line&>(*made).vertices;
    ASSERT_GT(v.size(), 10u);
    // Halving a segment seven times adds at most 2^7 - 1 = 127 points between its two ends.
    EXPECT_LE(v.size(), 2u + 127u); // at most seven levels
    std::vector<std::array<double, 4>> pairs;
    const double ab = 0.0;
    (void)ab;
    // The ends are left out. Each inner point adds two pairs, from a to it and from it to b, and
    // the full distance from a to b comes last.
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        const double px = v[i].x / metres_per_radian, py = v[i].y / metres_per_radian;
        pairs.push_back({a.x, a.y, px, py});
        pairs.push_back({px, py, b.x, b.y});
    }
    pairs.push_back({a.x, a.y, b.x, b.y});
    const std::vector<double> d = geodsolve_distances(pairs);
    ASSERT_EQ(d.size(), pairs.size());
    // The two parts add up to the full distance only if the point lies on the shortest path. The
    // size is odd, so the loop condition leaves out the last entry, the full distance.
    for (std::size_t i = 0; i + 1 < d.size(); i += 2)
        EXPECT_NEAR(d[i] + d[i + 1], d.back(), 1e-4); // every inserted point lies on the geodesic
}

TEST(Projection, GeodeticCirclesAndRangeRings)
{
    line small;
    small.add(std::make_unique<geom::arc>(0.0, 2 * M_PI, Kve::vertex<double>{0.1, 0.9}, 0.004, false));
    EXPECT_NE(dynamic_cast<d2::circle*>(d2::make_projection(small, plate, 1.0, false, true, "m").get()), nullptr);
    // In geodetic mode the limit for keeping a circle is far below the 1000 of the plane case:
    // 0.004 still gives a circle, 0.005 a sampled line.
    small.components.front().as_arc()->radius = 0.005;
    EXPECT_EQ(dynamic_cast<d2::circle*>(d2::make_projection(small, plate, 1.0, false, true, "m").get()), nullptr);

    point_3d p;
    p.position = {10.0, 55.0, 0.0}; // the rings entry reads degrees
    p.reals[fourcc("rad1")] = 2.5;
    auto made = d2::make_projection_with_rings(p, [](const Kve::vertex3d<double>& q) { return q; }, 0.1, 2, false,
                                               true, "NM", 1852.0);
    const auto& ring = dynamic_cast<const d2::line&>(as_group(*made).children.at(0));
    EXPECT_EQ(ring.text, L"2.5 NM");
    // 128 samples plus the first one repeated to close the ring.
    ASSERT_EQ(ring.vertices.size(), 129u);
    EXPECT_EQ(ring.vertices.front(), ring.vertices.back());
    std::vector<std::array<double, 4>> pairs;
    // Every sixteenth sample gives eight directions around the ring. The identity projection left
    // the vertices in degrees, so they are converted here.
    for (std::size_t i = 0; i < 128; i += 16)
        pairs.push_back({10.0 * M_PI / 180, 55.0 * M_PI / 180, ring.vertices[i].x * M_PI / 180,
                         ring.vertices[i].y * M_PI / 180});
    for (double d : geodsolve_distances(pairs))
        EXPECT_NEAR(d, 2.5 * 1852.0, 1e-4);
}

TEST(Projection, StoredArcAnglesFarApartStillFinish)
{
    // Near 1e17 neighbouring doubles are 16 apart, so adding a small step changes nothing and a
    // loop that steps by angle would never end.
    for (const auto& angles : {std::pair{1e17, 0.0}, std::pair{0.0, -1e300}, std::pair{1e3, 0.0}}) {
        line l;
        l.add(std::make_unique<geom::arc>(angles.first, angles.second, Kve::vertex<double>{0, 0}, 10.0, false));
        auto made = plain(l);
        ASSERT_NE(made, nullptr);
        // The limit is 511 = 2^9 - 1 points between the two ends, however far apart the angles
        // are.
        EXPECT_LE(dynamic_cast<d2::line&>(*made).vertices.size(), 2u + 511u);
    }
}
