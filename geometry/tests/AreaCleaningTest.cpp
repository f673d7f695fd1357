// Results of the area booleans on self-crossing rings through shared
// lattice points, cleaned for a file or the screen, against GEOS (shapely)
// on the same inputs read by the even-odd rule: the same area, the same
// boundary length (a ring or spike without width would add to it), and no
// ring or vertex that outlines nothing.
#include <gtest/gtest.h>

#include "LatticeRings.h"
#include "OracleRows.h"
#include "TempPath.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "geometry/Area.h"

using namespace Kve::cg;
using V = Kve::vertex<double>;

namespace
{
constexpr double Tolerance = 1e-9;

// GEOS nodes the rings of both operands together and cuts the plane into
// faces; a face is in an operand by the even-odd rule, in a result by the
// operation on those two answers. The result's area is that of its faces,
// its boundary the sides of its faces that no other of its faces shares.
// The noding leaves slivers between coordinates a rounding error apart:
// they are no faces, and sides are matched at 1e-7.
const char* GeosScript = R"(import sys
from collections import Counter
from shapely.geometry import LineString
from shapely.ops import unary_union, polygonize

def parity(p, rings):
    inside = False
    for r in rings:
        for i in range(len(r)):
            (ax, ay), (bx, by) = r[i], r[(i + 1) % len(r)]
            if (ay > p.y) != (by > p.y) and p.x < ax + (p.y - ay) * (bx - ax) / (by - ay):
                inside = not inside
    return inside

def rings_of(text):
    return [[tuple(map(float, v.split(','))) for v in r.split()] for r in text.split('|') if r.strip()]

def key(p):
    return (round(p[0], 7), round(p[1], 7))

def sides(face):
    for ring in [face.exterior] + list(face.interiors):
        c = list(ring.coords)
        for p, q in zip(c, c[1:]):
            yield (min(key(p), key(q)), max(key(p), key(q))), LineString([p, q]).length

operations = [lambda a, b: a and b, lambda a, b: a and not b, lambda a, b: a != b, lambda a, b: a or b]
for line in open(sys.argv[1]):
    ra, rb = (rings_of(t) for t in line.rstrip('\n').split(';'))
    lines = [LineString(r + [r[0]]) for r in ra + rb if len(r) >= 2]
    faces = [(f, parity(f.representative_point(), ra), parity(f.representative_point(), rb))
             for f in polygonize(unary_union(lines)) if f.area > 1e-12]
    out = []
    for op in operations:
        kept = [f for f, a, b in faces if op(a, b)]
        count, lengths = Counter(), {}
        for f in kept:
            for s, length in sides(f):
                count[s] += 1
                lengths[s] = length
        length = sum(lengths[s] for s, n in count.items() if n == 1)
        out += [sum(f.area for f in kept), length]
    print(*('%.17g' % v for v in out))
)";

std::string Text(const area& a)
{
    std::ostringstream s;
    s.precision(17);
    for (const auto& r : a.rings) {
        for (const V& v : r.vertices)
            s << v.x << ',' << v.y << ' ';
        s << '|';
    }
    return s.str();
}

area Rings(std::initializer_list<std::initializer_list<V>> rings)
{
    area a;
    for (const auto& r : rings)
        a.rings.push_back({r, false});
    return a;
}

double Length(const area& a)
{
    double s = 0.0;
    for (const auto& r : a.rings)
        for (std::size_t i = 0; i < r.vertices.size(); ++i) {
            const V& p = r.vertices[i];
            const V& q = r.vertices[(i + 1) % r.vertices.size()];
            s += std::hypot(q.x - p.x, q.y - p.y);
        }
    return s;
}

// What a file or the screen must not get: a ring of fewer than three
// vertices or without area, a vertex on top of the next one, or a vertex on
// the line through its neighbours (a spike or a point that bends nothing).
std::string Degenerate(const area& a)
{
    for (const auto& r : a.rings) {
        const auto& v = r.vertices;
        const std::size_t n = v.size();
        if (n < 3 || std::fabs(ring_signed_area(r)) < 1e-6)
            return "ring of " + std::to_string(n) + " vertices, area " + std::to_string(ring_signed_area(r));
        if (r.hole != (ring_signed_area(r) > 0))
            return "hole flag against the orientation";
        for (std::size_t i = 0; i < n; ++i) {
            const V &p = v[(i + n - 1) % n], &c = v[i], &q = v[(i + 1) % n];
            if (std::hypot(q.x - c.x, q.y - c.y) <= 1e-6)
                return "near-repeated vertex";
            const double cross = (c.x - p.x) * (q.y - p.y) - (c.y - p.y) * (q.x - p.x);
            if (std::fabs(cross) <= 1e-6 * std::hypot(q.x - p.x, q.y - p.y))
                return "vertex on its neighbours' line";
        }
    }
    return {};
}
} // namespace

TEST(AreaCleaning, SelfCrossingLatticeResultsAgreeWithGeosAndHaveNoDegenerateRings)
{
    std::vector<std::pair<area, area>> cases = {
        // A bow-tie cut through its crossing.
        {Rings({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}), Rings({{{1, 0}, {3, 0}, {3, 3}, {1, 3}}})},
        {Rings({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}), Rings({{{1, 1}, {3, 1}, {3, 3}}})},
        // Two bow-ties crossing at the same point.
        {Rings({{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}), Rings({{{2, 0}, {2, 4}, {4, 2}, {0, 2}}})},
    };
    std::mt19937 rng(5);
    for (int k = 0; k < 600; ++k) {
        area a = SelfCrossingLatticeArea(rng);
        cases.push_back({a, SelfCrossingLatticeArea(rng)});
    }
    const std::string in = TempPath("cleaning_in.txt"), script = TempPath("cleaning.py");
    {
        std::ofstream f(in);
        for (const auto& [a, b] : cases)
            f << Text(a) << ';' << Text(b) << '\n';
        std::ofstream(script) << GeosScript;
    }
    int status = 0;
    const auto expected = OracleRows("/usr/bin/python3 " + script + " " + in + " 2>/dev/null", &status);
    if (expected.empty() && status != 0)
        FAIL() << "shapely not available; the oracles come with scripts/setup.sh";
    ASSERT_EQ(expected.size(), cases.size());
    int compared = 0, degenerateBefore = 0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        ASSERT_EQ(expected[k].size(), 8u) << "case " << k;
        for (int op = 0; op < 4; ++op) {
            area r;
            try {
                area_binary_operation(op, cases[k].first, cases[k].second, r);
            } catch (const std::runtime_error&) {
                continue; // the sweep's own answer on rings it cannot join
            }
            degenerateBefore += !Degenerate(r).empty();
            clean_area(r, Tolerance);
            const double area = expected[k][2 * op], length = expected[k][2 * op + 1];
            EXPECT_NEAR(area_measure(r), area, 1e-9) << "case " << k << " op " << op << ": " << Text(r);
            EXPECT_NEAR(Length(r), length, 1e-7) << "case " << k << " op " << op << ": " << Text(r);
            EXPECT_EQ(Degenerate(r), "") << "case " << k << " op " << op << ": " << Text(r);
            ++compared;
        }
    }
    EXPECT_GT(compared, 2200);
    EXPECT_GT(degenerateBefore, 100); // the inputs do reach the degenerate results
}

TEST(AreaCleaning, KeepsCleanRingsAndSnapsVerticesOnEdges)
{
    // A clean result comes through with its measure and outline; a vertex of
    // one ring lying on another's edge joins that edge before the union.
    area squares = Rings({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 1}, {3, 1}, {3, 2}, {2, 2}}});
    clean_area(squares, Tolerance);
    ASSERT_EQ(squares.rings.size(), 1u);
    EXPECT_NEAR(area_measure(squares), 5, 1e-12);
    EXPECT_NEAR(Length(squares), 10, 1e-12);
    EXPECT_EQ(Degenerate(squares), "");

    area empty;
    clean_area(empty, Tolerance);
    EXPECT_TRUE(empty.empty());
}
