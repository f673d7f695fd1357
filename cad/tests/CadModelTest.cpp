// The CAD object model: attribute tables, colours, groups, lines, the
// geometric primitives and the traversal of trees.

#include "cad/model/FindVisitor.h"
#include "cad/model/Objects.h"

#include <gtest/gtest.h>

#include <boost/ptr_container/exception.hpp>

#include <cmath>
#include <numbers>

using namespace Kve::cad;

// Both table kinds order their keys by unsigned value. The mixture of plain codes, a capital
// letter and 0xFF bytes makes a signed comparison show up as a different key order.
TEST(AttributeTable, KeepsCodesSortedAsUnsignedAndInsertsOnlyThroughIndexing)
{
    integer_table t;
    // Looking up a missing key must leave the table empty, which the next check proves; an entry
    // appears only once operator[] is used.
    EXPECT_EQ(t.find(fourcc("name")), t.end());
    EXPECT_TRUE(t.empty());
    t[0xFFFFFFFFu] = 1;
    t[fourcc("idnr")] = 2;
    t[fourcc("Idnr")] = 3;
    t[fourcc("hide")] = 4;
    // A second write to a present key replaces the value, so five assignments leave four entries
    // and "hide" reads 5.
    t[fourcc("hide")] = 5;
    ASSERT_EQ(t.size(), 4u);
    std::vector<std::uint32_t> keys;
    for (const auto& [k, v] : t)
        keys.push_back(k);
    // Codes compare by their first character first: 'I' is 0x49, 'h' 0x68 and 'i' 0x69, so the
    // capital form leads. As a signed number 0xFFFFFFFF would be -1 and come before them all.
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{fourcc("Idnr"), fourcc("hide"), fourcc("idnr"), 0xFFFFFFFFu}));
    EXPECT_EQ(t.value_or(fourcc("hide"), 0), 5);
    // The fallback for a missing key is returned without being stored; the size check that follows
    // would read 5 otherwise.
    EXPECT_EQ(t.value_or(fourcc("gtyp"), 7), 7);
    EXPECT_EQ(t.size(), 4u);
    // The first character lands in the highest byte, 'n' 0x6E down to 'e' 0x65, which is why
    // numeric order equals text order.
    EXPECT_EQ(fourcc("name"), 0x6E616D65u);
    EXPECT_EQ(fourcc("hide"), 0x68696465u);

    custom_table c;
    c["b"] = "2";
    c["\xFF"] = "3";
    c["a"] = "1";
    c["ab"] = "4";
    std::vector<std::string> names;
    for (const auto& [k, v] : c)
        names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "ab", "b", "\xFF"}));
}

TEST(Color, PacksChannelsTruncatedRedLowest)
{
    // 0.5 * 255 is 127.5 and is cut to 127 (0x7F); from the top byte down the result reads alpha
    // FF, blue 00, green 7F, red FF. The extra parentheses keep the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ((Kve::color{1.0f, 0.5f, 0.0f, 1.0f}.to_packed()), 0xFF007FFFu);
    // 0.999 * 255 is about 254.7; rounding would give 255 here, truncation gives 254.
    EXPECT_EQ((Kve::color{0.999f, 0, 0, 0}.to_packed()), 254u);
    EXPECT_EQ((Kve::color{1.0f, 0, 0, 0}.to_packed()), 255u);
    // Converting NaN to an integer is undefined in C++, so a channel that is not a number has to
    // become 0 before any cast.
    EXPECT_EQ((Kve::color{NAN, 0, 0, 0}.to_packed()), 0u);
}

namespace
{
/// root: A (group holding B), C
std::unique_ptr<group> small_tree()
{
    auto root = std::make_unique<group>();
    auto a = std::make_unique<group>();
    a->texts[fourcc("name")] = "A";
    // add_point returns a reference to the new child, so the name goes onto the point already
    // stored in A. The root gets no name, and recording_visitor relies on that to tell it apart.
    a->add_point({1, 2, 3}).texts[fourcc("name")] = "B";
    root->add(std::move(a));
    auto c = std::make_unique<line>();
    c->texts[fourcc("name")] = "C";
    root->add(std::move(c));
    return root;
}

struct recording_visitor : visitor {
    std::vector<std::string> seen;
    bool enter_root = true;
    bool enter_group(const group& g) override
    {
        seen.push_back("enter " + g.texts.value_or(fourcc("name"), "root"));
        // Named groups are entered regardless of the flag, so enter_root decides only for the
        // unnamed root.
        return g.texts.contains(fourcc("name")) || enter_root;
    }
    void leave_group(const group& g) override { seen.push_back("leave " + g.texts.value_or(fourcc("name"), "root")); }
    void visit_point_3d(const point_3d& p) override { seen.push_back(p.texts.value_or(fourcc("name"), "")); }
    void visit_line(const line& l) override { seen.push_back(l.texts.value_or(fourcc("name"), "")); }
};
} // namespace

TEST(Group, TraversalOrderAndEarlyStop)
{
    auto root = small_tree();
    recording_visitor v;
    root->accept(v);
    EXPECT_EQ(v.seen, (std::vector<std::string>{"enter root", "enter A", "B", "leave A", "C", "leave root"}));
    recording_visitor stop;
    stop.enter_root = false;
    root->accept(stop);
    // Refusing entry skips the children and the matching leave_group call as well, so a visitor
    // may pair its work in the two calls only for groups it entered.
    EXPECT_EQ(stop.seen, (std::vector<std::string>{"enter root"}));
}

TEST(Group, ChildOperationsAndDeepCopies)
{
    auto root = small_tree();
    // The cast picks the raw pointer overload of add; the try block below covers the unique_ptr
    // overload with the same kind of null.
    EXPECT_THROW(root->add(static_cast<primitive*>(nullptr)), boost::bad_pointer);
    try
    {
        root->add(std::unique_ptr<primitive>());
    }
    catch (const boost::bad_pointer& e)
    {
        EXPECT_STREQ(e.what(), "Null pointer in 'push_back()'");
    }
    EXPECT_EQ(root->children.size(), 2u);
    EXPECT_TRUE(root->any_child([](const primitive& p) { return p.is_line(); }));
    // as_area yields a null pointer for other kinds, which the predicate turns into false.
    EXPECT_FALSE(root->any_child([](const primitive& p) { return p.as_area(); }));
    EXPECT_EQ(root->find_child_by_text(fourcc("name"), "C")->type_code(), 3);
    // Texts match exactly: neither a change of case nor a trailing blank finds a child, and a miss
    // answers the end iterator.
    EXPECT_EQ(root->find_child_by_text(fourcc("name"), "c"), root->children.end());
    EXPECT_EQ(root->find_child_by_text(fourcc("name"), "A "), root->children.end());

    // The copy is taken before A is removed, so finding A and its point B in it afterwards proves
    // that the clone shares no children with the source.
    auto copy = root->clone();
    EXPECT_FALSE(root->remove_first_child([](const primitive& p) { return p.as_area(); }));
    EXPECT_TRUE(root->remove_first_child([](const primitive& p) { return p.is_group(); }));
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0].texts.value_or(fourcc("name"), ""), "C");
    const auto* g = copy->as_group();
    ASSERT_EQ(g->children.size(), 2u);
    EXPECT_EQ(g->children[0].as_group()->children[0].as_point_3d()->position.z, 3.0);
}

TEST(Line, IsClosed)
{
    // A lone vertex counts as closed. Otherwise the first and last vertex are compared with a
    // tolerance: a gap of 0.00009 passes and 0.0002 does not.
    struct c {
        std::vector<Kve::vertex<double>> vertices;
        bool closed;
    } cases[] = {
        {{{0, 0}}, true},
        {{{0, 0}, {5, 5}, {0.00009, 0}}, true},
        {{{0, 0}, {5, 5}, {0.0002, 0}}, false},
        {{{0, 0}, {5, 5}, {0, 0}}, true},
    };
    for (const auto& k : cases)
    {
        line l;
        l.add_line().vertices = k.vertices;
        EXPECT_EQ(l.is_closed(), k.closed) << k.vertices.back().x;
    }
    line arcs;
    arcs.add(std::make_unique<geom::arc>(0, 1, Kve::vertex<double>{0, 0}, 1, false));
    EXPECT_FALSE(arcs.is_closed());
    line withEmpty;
    // An empty primitive in front must not decide the answer; the ends of the second one do, and
    // their gap of 0.00009 lies in z alone.
    withEmpty.add(std::make_unique<geom::line_3d>());
    auto l3 = std::make_unique<geom::line_3d>();
    l3->vertices = {{0, 0, 0}, {1, 1, 1}, {0, 0, 0.00009}};
    withEmpty.add(std::move(l3));
    EXPECT_TRUE(withEmpty.is_closed());
}

TEST(GeomArc3d, FromTwoPointsAndSignedRadius)
{
    // Angles are bearings, measured clockwise from the y axis. In the first case half the chord is
    // 5, so the centre lies sqrt(100 - 25) = 8.66 to the side; a negative radius puts it on the
    // other side and turns the arc counter-clockwise. With radius 5 on a chord of 10 the centre is
    // the midpoint, so the sign changes only the direction.
    const double pi = std::numbers::pi;
    struct c {
        Kve::vertex3d<double> s, e;
        double r;
        double cx, cy, cz, start, end;
        bool ccw;
    } cases[] = {
        {{0, 0, 0}, {0, 10, 0}, 10, 8.660254037844386, 5, 0, 4 * pi / 3, -pi / 3, false},
        {{0, 0, 0}, {0, 10, 0}, -10, -8.660254037844386, 5, 0, 2 * pi / 3, pi / 3, true},
        {{0, 0, 0}, {10, 0, 2}, 5, 5, 0, 1, 3 * pi / 2, pi / 2, false},
        {{0, 0, 0}, {10, 0, 2}, -5, 5, 0, 1, 3 * pi / 2, pi / 2, true},
    };
    for (const auto& k : cases)
    {
        geom::arc_3d a(k.s, k.e, k.r);
        EXPECT_NEAR(a.centre.x, k.cx, 1e-9);
        EXPECT_NEAR(a.centre.y, k.cy, 1e-9);
        EXPECT_DOUBLE_EQ(a.centre.z, k.cz);
        // The sign of the radius survives only in counter_clockwise; the stored radius is
        // positive.
        EXPECT_EQ(a.radius, std::fabs(k.r));
        EXPECT_NEAR(a.start_angle, k.start, 1e-9);
        EXPECT_NEAR(a.end_angle, k.end, 1e-9);
        EXPECT_EQ(a.counter_clockwise, k.ccw);
        EXPECT_EQ(a.start_point, k.s);
        EXPECT_EQ(a.end_point, k.e);
    }
    // Built from stored angles the points follow the bearing rule.
    geom::arc_3d b(pi / 2, pi, {1, 1}, 2, false, 4, 6);
    // x is 1 + 2 * sin(pi/2) = 3 and the end's y is 1 + 2 * cos(pi) = -1. The centre's height is
    // the mean of the last two arguments, (4 + 6) / 2 = 5.
    EXPECT_NEAR(b.start_point.x, 3, 1e-12);
    EXPECT_NEAR(b.start_point.y, 1, 1e-12);
    EXPECT_NEAR(b.end_point.y, -1, 1e-12);
    EXPECT_EQ(b.centre.z, 5);
}

TEST(GeomSpline, DegreeRules)
{
    // The degree follows from the counts as knots - points - 1, here 8 - 4 - 1 = 3.
    EXPECT_EQ(geom::spline(std::vector<Kve::vertex3d<double>>(4), std::vector<double>(8)).degree, 3);
    try
    {
        // 5 - 4 - 1 gives degree 0, which is refused. FAIL is reached only if the constructor does
        // not throw.
        geom::spline(std::vector<Kve::vertex3d<double>>(4), std::vector<double>(5));
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "spline degree must be positive");
    }
    try
    {
        // 6 - 2 - 1 gives degree 3, which needs at least four control points, and there are two.
        geom::spline(std::vector<Kve::vertex3d<double>>(2), std::vector<double>(6));
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "spline does not have enough control points for the given polynomial degree");
    }
}

TEST(GeomVisitor, OverridingOneEntrySeesOnlyThatKind)
{
    // The entries left alone keep their default bodies, so the arc, spline and elliptical arc pass
    // by without being counted.
    struct lines_only : geom::visitor {
        int lines = 0;
        void visit_line(const geom::line&) override { ++lines; }
    } v;
    line l;
    l.add_line();
    l.add(std::make_unique<geom::arc>());
    l.add(std::make_unique<geom::spline>(std::vector<Kve::vertex3d<double>>(4), std::vector<double>(8)));
    l.add(std::make_unique<geom::elliptical_arc>());
    l.accept_components(v);
    EXPECT_EQ(v.lines, 1);
    line copy(l);
    EXPECT_EQ(copy.components.size(), 4u);
    // Copying a line copies its components too; differing addresses show that each line owns its
    // own.
    EXPECT_NE(&copy.components[0], &l.components[0]);
}

TEST(FindVisitor, PathsInPreOrder)
{
    auto root = small_tree();
    find_visitor all([](const primitive&) { return true; });
    root->accept(all);
    std::vector<find_visitor::path_type> paths(all.matches.begin(), all.matches.end());
    // A path lists child indexes from the root down: empty for the root itself, {0} for A, {0, 0}
    // for B inside A and {1} for C. A parent comes before its children.
    EXPECT_EQ(paths, (std::vector<find_visitor::path_type>{{}, {0}, {0, 0}, {1}}));
}
