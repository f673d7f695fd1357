// Area rings and boolean operations; areas checked against GEOS (shapely).
#include <gtest/gtest.h>

#include "LatticeRings.h"
#include "OracleRows.h"
#include "TempPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "geometry/Area.h"

using namespace Kve::cg;
using V = Kve::vertex<double>;

namespace
{
area::edge Ring(std::initializer_list<V> v, bool hole = false)
{
    area::edge r;
    r.vertices = v;
    r.hole = hole;
    return r;
}

area Square(double x0, double y0, double x1, double y1)
{
    area a;
    a.rings.push_back(Ring({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
    return a;
}

// A star-shaped ring around a centre: n jittered, evenly spaced directions
// at random radii, so that it always encloses a circle of radius
// rMin cos(0.75 * 2 pi / n) about the centre.
area::edge Star(std::mt19937& rng, double cx, double cy, double rMin, double rMax, int n, bool hole)
{
    std::uniform_real_distribution<double> r(rMin, rMax), jitter(0, 0.5 * 2 * M_PI / n);
    std::vector<double> angles(n);
    for (int i = 0; i < n; ++i)
        angles[i] = 2 * M_PI * i / n + jitter(rng);
    area::edge ring;
    ring.hole = hole;
    for (double t : angles) {
        double rad = r(rng);
        ring.vertices.push_back({cx + rad * std::cos(t), cy + rad * std::sin(t)});
    }
    return ring;
}

std::string Wkt(const area& a)
{
    std::ostringstream s;
    s.precision(17);
    s << "POLYGON(";
    for (size_t i = 0; i < a.rings.size(); ++i) {
        s << (i ? ",(" : "(");
        for (const V& v : a.rings[i].vertices)
            s << v.x << ' ' << v.y << ',';
        s << a.rings[i].vertices[0].x << ' ' << a.rings[i].vertices[0].y << ')';
    }
    s << ')';
    return s.str();
}
} // namespace

TEST(Area, HalfOverlappingSquares)
{
    area a = Square(0, 0, 1, 1), b = Square(0.5, 0, 1.5, 1);
    area i = area_intersection(a, b);
    ASSERT_EQ(i.rings.size(), 1u);
    EXPECT_NEAR(ring_signed_area(i.rings[0]), -0.5, 1e-12);
    area u = area_union(a, b);
    ASSERT_EQ(u.rings.size(), 1u);
    EXPECT_NEAR(area_measure(u), 1.5, 1e-12);
    EXPECT_EQ(area_xor(a, b).rings.size(), 2u);
    EXPECT_NEAR(area_measure(area_xor(a, b)), 1.0, 1e-12);
    area d = area_difference(a, b);
    ASSERT_EQ(d.rings.size(), 1u);
    EXPECT_NEAR(area_measure(d), 0.5, 1e-12);
    EXPECT_TRUE(areas_intersect(a, b));
    EXPECT_FALSE(areas_intersect(a, Square(3, 3, 4, 4)));
    // Shared edges are bundled: adjacent squares unite into one ring.
    area side = area_union(Square(0, 0, 1, 1), Square(1, 0, 2, 1));
    ASSERT_EQ(side.rings.size(), 1u);
    EXPECT_NEAR(area_measure(side), 2, 1e-12);
    EXPECT_TRUE(area_intersection(Square(0, 0, 1, 1), Square(1, 0, 2, 1)).empty());
    // The result may be an operand.
    area_binary_operation(area_op_union, a, b, a);
    EXPECT_NEAR(area_measure(a), 1.5, 1e-12);
}

TEST(Area, EmptyOperandsAndHoles)
{
    area empty, sq = Square(0, 0, 2, 2);
    EXPECT_TRUE(area_intersection(empty, sq).empty());
    EXPECT_TRUE(area_intersection(sq, empty).empty());
    EXPECT_NEAR(area_measure(area_union(empty, sq)), 4, 1e-12);
    EXPECT_NEAR(area_measure(area_difference(sq, empty)), 4, 1e-12);
    EXPECT_TRUE(area_difference(empty, sq).empty());

    area framed = Square(0, 0, 4, 4);
    framed.rings.push_back(Ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}})); // hole flag ignored
    area u = area_union(framed, empty);
    ASSERT_EQ(u.rings.size(), 2u);
    for (const auto& r : u.rings) {
        if (r.hole)
            EXPECT_GT(ring_signed_area(r), 0);
        else
            EXPECT_LT(ring_signed_area(r), 0);
    }
    EXPECT_NEAR(area_measure(u), 12, 1e-12);
}

TEST(Area, PointTestsAndMeasures)
{
    area a = Square(0, 0, 4, 4);
    a.rings.push_back(Ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, true));
    EXPECT_TRUE(area_contains({0.5, 0.5}, a, false, false));
    EXPECT_FALSE(area_contains({2, 2}, a, false, false));
    EXPECT_TRUE(area_contains({0, 2}, a, false, false));
    EXPECT_FALSE(area_contains({0, 2}, a, true, false));
    EXPECT_FALSE(area_contains({1, 2}, a, false, false));
    EXPECT_TRUE(area_contains({1, 2}, a, false, true));
    area onlyHole;
    onlyHole.rings.push_back(Ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, true));
    EXPECT_LT(area_measure(onlyHole), 0);
    EXPECT_FALSE(is_bounded(onlyHole));
    EXPECT_TRUE(area_contains({100, 100}, onlyHole, false, false));
    EXPECT_FALSE(ring_contains({2, 0}, a.rings[0]));
    EXPECT_TRUE(on_ring_boundary({2, 0}, a.rings[0]));

    area c = complement(a);
    EXPECT_TRUE(c.rings[0].hole);
    EXPECT_NEAR(ring_signed_area(c.rings[0]), -16, 1e-12);
}

TEST(Area, SplitOffsetAndClean)
{
    area a;
    a.rings.push_back(Ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    a.rings.push_back(Ring({{10, 10}, {11, 10}, {11, 11}, {10, 11}}));
    a.rings.push_back(Ring({{10.2, 10.2}, {10.4, 10.2}, {10.4, 10.4}}, true));
    auto polygons = split_polygons(a);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons.front().size(), 1u);
    EXPECT_EQ(polygons.back().size(), 2u);
    EXPECT_TRUE(split_polygons(area()).empty());

    area sq = Square(0, 0, 2, 2);
    offset_area(sq, 1);
    EXPECT_NEAR(area_measure(sq), 16, 1e-9);
    area sq2 = Square(0, 0, 2, 2);
    offset_area(sq2, -0.5);
    EXPECT_NEAR(area_measure(sq2), 1, 1e-9);

    area t;
    t.rings.push_back(Ring({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}));
    t.rings.push_back(Ring({{2, 1}, {3, 1}, {3, 2}}));
    snap_vertices_to_edges(t, 1e-6);
    EXPECT_EQ(t.rings[0].vertices.size(), 6u); // (2, 1) inserted into the right edge
    clean_area(t, 1e-6);
    EXPECT_NEAR(area_measure(t), 4.5, 1e-9);
}

TEST(Area, VertexIteration)
{
    area a;
    a.rings.push_back(Ring({{0, 0}, {1, 0}}));
    a.rings.push_back(Ring({}));
    a.rings.push_back(Ring({{5, 5}}));
    std::vector<V> seen(a.vertices_begin(), a.vertices_end());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].x, 5);
}

TEST(Area, BooleanAreasAgreeWithGeos)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> centre(-6, 6);
    std::string in = TempPath("area_in.txt");
    std::vector<std::pair<area, area>> cases;
    {
        std::ofstream f(in);
        for (int k = 0; k < 150; ++k) {
            area a, b;
            double ax = centre(rng), ay = centre(rng), bx = centre(rng), by = centre(rng);
            a.rings.push_back(Star(rng, ax, ay, 6, 10, 5 + k % 20, false));
            if (k % 2)
                a.rings.push_back(Star(rng, ax, ay, 1, 3, 4 + k % 7, true));
            b.rings.push_back(Star(rng, bx, by, 5, 9, 5 + k % 13, false));
            if (k % 3 == 0)
                b.rings.push_back(Star(rng, bx, by, 0.5, 2.5, 3 + k % 5, true));
            f << Wkt(a) << ';' << Wkt(b) << '\n';
            cases.push_back({a, b});
        }
    }
    std::string script = TempPath("area.py");
    std::ofstream(script) << "import sys\n"
                             "from shapely import wkt\n"
                             "for line in open(sys.argv[1]):\n"
                             "    a, b = (wkt.loads(t) for t in line.strip().split(';'))\n"
                             "    print(a.intersection(b).area, a.difference(b).area,\n"
                             "          a.symmetric_difference(b).area, a.union(b).area)\n";
    int status = 0;
    const auto expected =
        OracleRows("/usr/bin/python3 " + script + " " + in + " 2>/dev/null", &status);
    if (expected.empty() && status != 0)
        FAIL() << "shapely not available; the oracles come with scripts/setup.sh";
    ASSERT_EQ(expected.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        ASSERT_EQ(expected[k].size(), 4u) << "case " << k;
        for (int op = 0; op < 4; ++op) {
            area r;
            area_binary_operation(op, cases[k].first, cases[k].second, r);
            EXPECT_NEAR(area_measure(r), expected[k][op], 1e-7 * std::max(1.0, expected[k][op]))
                << "case " << k << " op " << op;
            for (const auto& ring : r.rings)
                EXPECT_EQ(ring.hole, ring_signed_area(ring) > 0) << "case " << k << " op " << op;
        }
    }
}

TEST(Area, PinchedResultsAreSplitAtTheSharedVertex)
{
    // A triangular notch whose corner touches the square's left side: the
    // boundary of the result passes twice through (0, 2).
    area notched = Square(0, 0, 4, 4);
    notched.rings.push_back(Ring({{0, 2}, {2, 1}, {2, 3}}));
    // Two squares meeting at one corner.
    area corner = Square(0, 0, 1, 1);
    corner.rings.push_back(Ring({{1, 1}, {2, 1}, {2, 2}, {1, 2}}));
    for (const auto& [input, measure] : {std::pair{notched, 14.0}, std::pair{corner, 2.0}}) {
        area r = area_union(input, area());
        EXPECT_NEAR(area_measure(r), measure, 1e-12);
        for (const auto& ring : r.rings) {
            EXPECT_GE(ring.vertices.size(), 3u);
            EXPECT_EQ(ring.hole, ring_signed_area(ring) > 0);
            for (size_t i = 0; i < ring.vertices.size(); ++i)
                for (size_t j = i + 1; j < ring.vertices.size(); ++j)
                    EXPECT_NE(ring.vertices[i], ring.vertices[j]) << i << " " << j;
        }
    }
}

TEST(Area, OrientationComplementAndOffsetRings)
{
    area a = Square(0, 0, 4, 4);                           // counter-clockwise outer ring
    a.rings.push_back(Ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, true)); // counter-clockwise hole
    EXPECT_TRUE(is_outer(a.rings[0]));
    EXPECT_FALSE(is_outer(a.rings[1]));
    normalize_orientation(a);
    EXPECT_GT(ring_signed_area(a.rings[0]), 0);
    EXPECT_LT(ring_signed_area(a.rings[1]), 0);
    area c = a;
    complement_in_place(c);
    EXPECT_TRUE(c.rings[0].hole);
    EXPECT_FALSE(c.rings[1].hole);
    EXPECT_EQ(c.rings[0].vertices.front(), a.rings[0].vertices.back());
    EXPECT_NEAR(area_measure(c), -area_measure(a), 1e-12);
    // The complement's parity is that of the area's holes; the inversion
    // for unbounded areas applies only to area_contains.
    EXPECT_FALSE(area_contains_parity({2, 2}, c, false, false)); // inside both rings
    EXPECT_TRUE(area_contains({2, 2}, c, false, false));         // the old hole
    EXPECT_FALSE(area_contains_parity({10, 10}, c, false, false));
    EXPECT_TRUE(area_contains({10, 10}, c, false, false));
    EXPECT_FALSE(area_contains({0.5, 0.5}, c, false, false));    // the old material

    // Mitre offsets to the right of the direction of travel: outwards for
    // the counter-clockwise outer ring, into the hole for the clockwise one;
    // either way the material grows.
    area::edge outer = a.rings[0];
    offset_ring(outer, 0.5);
    EXPECT_NEAR(ring_signed_area(outer), 25, 1e-12);
    area::edge hole = a.rings[1];
    offset_ring(hole, 0.5);
    EXPECT_NEAR(ring_signed_area(hole), -1, 1e-12);
    area grown = a;
    offset_area(grown, 0.5);
    EXPECT_NEAR(area_measure(grown), 25 - 1, 1e-12);
    // Grown past the hole's half width the hole closes up (its offset ring
    // would turn inside out and count as a hole again); shrunk past the
    // square's half width nothing is left.
    area closed = a;
    offset_area(closed, 1.5);
    EXPECT_NEAR(area_measure(closed), 49, 1e-12);
    EXPECT_EQ(closed.rings.size(), 1u);
    area gone = Square(0, 0, 4, 4);
    offset_area(gone, -2.5);
    EXPECT_TRUE(gone.empty());
    area shrunk = a;
    offset_area(shrunk, -0.25);
    EXPECT_NEAR(area_measure(shrunk), 12.25 - 6.25, 1e-12);

}

namespace
{
bool EvenOdd(const V& p, const area& a)
{
    bool in = false;
    for (const auto& r : a.rings)
        in ^= ring_contains(p, r);
    return in;
}

bool Expected(int op, bool a, bool b)
{
    return op == 0 ? (a && b) : op == 1 ? (a && !b) : op == 2 ? (a != b) : (a || b);
}

// A simple ring through distinct lattice points taken in angular order
// about an off-lattice centre: collinear runs, shared edges and shared
// vertices with other rings are common, crossings of its own edges are not.
area::edge LatticeStar(std::mt19937& rng, int n)
{
    std::uniform_int_distribution<int> coord(0, 6);
    std::set<std::pair<int, int>> points;
    while (static_cast<int>(points.size()) < n)
        points.insert({coord(rng), coord(rng)});
    std::vector<std::pair<double, V>> byAngle;
    for (auto [x, y] : points)
        byAngle.push_back({std::atan2(y - 2.9137, x - 3.1071), V{double(x), double(y)}});
    std::sort(byAngle.begin(), byAngle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    area::edge ring;
    for (const auto& [angle, v] : byAngle)
        ring.vertices.push_back(v);
    return ring;
}
} // namespace

TEST(Area, LatticePolygonsAgreeWithPointSampling)
{
    // The operands are read by the even-odd rule, so at sample points off
    // the lattice lines the result's parity must equal the operation
    // applied to the operands' parities.
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> count(3, 9), rings(1, 2);
    std::uniform_int_distribution<int> cell(-1, 6);
    int checked = 0;
    for (int k = 0; k < 300; ++k) {
        area operands[2];
        for (auto& a : operands)
            for (int r = rings(rng); r > 0; --r)
                a.rings.push_back(LatticeStar(rng, count(rng)));
        for (int op = 0; op < 4; ++op) {
            area result;
            area_binary_operation(op, operands[0], operands[1], result);
            for (int s = 0; s < 40; ++s) {
                V p{cell(rng) + 0.3183, cell(rng) + 0.7071};
                EXPECT_EQ(EvenOdd(p, result), Expected(op, EvenOdd(p, operands[0]), EvenOdd(p, operands[1])))
                    << "case " << k << " op " << op << " at " << p.x << ", " << p.y;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 300 * 4 * 40);
}

TEST(Area, SelfCrossingLatticeRingsNeverBreakTheOperation)
{
    // Rings through random lattice points cross themselves and each other
    // at shared vertices and along shared edges. Whatever the operation makes
    // of them, it must end normally or with the malformed-area error, never
    // by corrupting memory (the sanitizer build runs this).
    std::mt19937 rng(5);
    int thrown = 0;
    for (int k = 0; k < 2000; ++k) {
        area operands[2];
        for (auto& a : operands)
            a = SelfCrossingLatticeArea(rng);
        for (int op = 0; op < 4; ++op) {
            area result;
            try {
                area_binary_operation(op, operands[0], operands[1], result);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "malformed area given as input to area binary operation");
                ++thrown;
                continue;
            }
            for (const auto& ring : result.rings)
                EXPECT_GE(ring.vertices.size(), 3u);
        }
    }
    EXPECT_LT(thrown, 400); // about 2 % of these operations give up
    // The case that used to break the active edge list.
    area a, b, r;
    a.rings.push_back(Ring({{0, 6}, {0, 5}, {2, 3}, {2, 4}, {4, 6}, {5, 6}, {1, 3}}));
    b.rings.push_back(Ring({{5, 3}, {1, 4}, {3, 1}}));
    EXPECT_THROW(area_binary_operation(area_op_xor, a, b, r), std::runtime_error);
}

TEST(Area, CombOutlinesAndCoordinatesThatAreNotNumbers)
{
    // Teeth down to y = 0 (one local minimum each, many contours merged).
    area comb, band = Square(-1, 5, 201, 15);
    area::edge r;
    for (int i = 0; i < 100; ++i) {
        r.vertices.push_back({2.0 * i, 0.0});
        r.vertices.push_back({2.0 * i + 1, 10.0});
    }
    r.vertices.push_back({200, 20});
    r.vertices.push_back({0, 20});
    comb.rings.push_back(r);
    for (int op = 0; op < 4; ++op) {
        area result;
        area_binary_operation(op, comb, band, result);
        for (int x = -1; x <= 201; ++x)
            for (double y : {2.5, 7.5, 12.5, 17.5}) {
                V p{x + 0.3183, y + 0.1}; // off every edge
                EXPECT_EQ(EvenOdd(p, result), Expected(op, EvenOdd(p, comb), EvenOdd(p, band)))
                    << "op " << op << " at " << p.x << ", " << p.y;
            }
    }
    area broken = Square(0, 0, 1, 1);
    broken.rings[0].vertices[2].x = std::nan("");
    area untouched = Square(5, 5, 6, 6);
    EXPECT_THROW(area_binary_operation(area_op_union, broken, band, untouched), std::runtime_error);
    EXPECT_NEAR(area_measure(untouched), 1, 1e-12);
    broken.rings[0].vertices[2].x = INFINITY;
    EXPECT_THROW(area_union(band, broken), std::runtime_error);
}
