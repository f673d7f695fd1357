// Sweep triangulation: small cases, failures, the empty-circumcircle
// property and agreement with scipy.spatial.Delaunay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "geometry/SweepTriangulation.h"
#include "ExactDelaunayCheck.h"
#include "OracleRows.h"

using Kve::cg::sweep_triangulation;
using Pts = std::vector<Kve::vertex<double>>;

namespace
{
std::set<std::array<std::uint32_t, 3>> TriangleSet(const std::vector<std::uint32_t>& t)
{
    std::set<std::array<std::uint32_t, 3>> s;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        std::array<std::uint32_t, 3> a{t[i], t[i + 1], t[i + 2]};
        std::sort(a.begin(), a.end());
        s.insert(a);
    }
    return s;
}

std::string Failure(const Pts& p)
{
    try {
        sweep_triangulation t(p);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Every triangle clockwise, and no point strictly inside any circumcircle.
void ExpectDelaunay(const Pts& p, const sweep_triangulation& t)
{
    for (size_t i = 0; i < t.triangles.size(); i += 3) {
        const auto &a = p[t.triangles[i]], &b = p[t.triangles[i + 1]], &c = p[t.triangles[i + 2]];
        EXPECT_GE((b.y - a.y) * (c.x - b.x) - (b.x - a.x) * (c.y - b.y), 0.0);
        double dx = b.x - a.x, dy = b.y - a.y, ex = c.x - a.x, ey = c.y - a.y;
        double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey, d = 0.5 / (dx * ey - dy * ex);
        // Relative to corner a, so that coordinates far from the origin
        // lose no digits.
        double cx = (ey * bl - dy * cl) * d, cy = (dx * cl - ex * bl) * d;
        double r2 = cx * cx + cy * cy;
        for (const auto& q : p) {
            double qx = q.x - a.x - cx, qy = q.y - a.y - cy;
            ASSERT_GE(qx * qx + qy * qy, r2 * (1 - 1e-9));
        }
    }
}
} // namespace

TEST(Triangulation, SmallCases)
{
    Pts three{{0, 0}, {1, 0}, {0, 1}};
    sweep_triangulation t(three);
    EXPECT_EQ(t.triangles, (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_EQ(t.opposite, (std::vector<std::uint32_t>(3, sweep_triangulation::none)));
    EXPECT_EQ(t.hull_next[0], 2u);
    EXPECT_EQ(t.hull_next[2], 1u);
    EXPECT_EQ(t.hull_next[1], 0u);
    EXPECT_DOUBLE_EQ(t.hull_area(), 1.0);

    Pts square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    sweep_triangulation s(square);
    EXPECT_EQ(s.triangles, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));

    Pts repeated{{0, 0}, {4, 0}, {0, 4}, {4, 4}, {4, 0}, {1, 1}};
    sweep_triangulation r(repeated);
    for (auto i : r.triangles)
        EXPECT_NE(i, 4u);
    EXPECT_EQ(r.triangles.size(), 3u * 4);
}

TEST(Triangulation, Failures)
{
    EXPECT_EQ(Failure({}), "could not find first point");
    EXPECT_EQ(Failure({{1, 1}}), "could not find second point");
    EXPECT_EQ(Failure({{1, 1}, {2, 2}, {1, 1}}), "not triangulation");
    EXPECT_EQ(Failure({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), "not triangulation");
    Pts negative{{-5, -5}, {-1, -5}, {-3, -1}, {-3, -3}};
    sweep_triangulation n(negative);
    EXPECT_EQ(n.triangles.size(), 9u);
}

TEST(Triangulation, DelaunayAndAgreesWithScipy)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1000, 1000);
    std::vector<Pts> sets;
    for (int n : {10, 100, 1000}) {
        Pts p(n);
        for (auto& v : p)
            v = {u(rng), u(rng)};
        sets.push_back(p);
    }
    // A grid has many co-circular quadruples: checked for the property only.
    Pts grid;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j)
            grid.push_back({double(i), double(j)});
    sweep_triangulation g(grid);
    EXPECT_EQ(g.triangles.size(), 3u * 2 * 29 * 29);
    ExpectDelaunay(grid, g);

    std::string script = testing::TempDir() + "/kve_delaunay_" + std::to_string(getpid()) + ".py";
    std::ofstream(script) << "import sys, numpy as np\n"
                             "from scipy.spatial import Delaunay\n"
                             "p = np.loadtxt(sys.argv[1], ndmin=2)\n"
                             "for s in Delaunay(p).simplices: print(*sorted(s))\n";
    for (const Pts& p : sets) {
        sweep_triangulation t(p);
        ExpectDelaunay(p, t);
        std::string in = testing::TempDir() + "/kve_delaunay_" + std::to_string(getpid()) + ".txt";
        {
            std::ofstream f(in);
            f.precision(17);
            for (auto& v : p)
                f << v.x << ' ' << v.y << '\n';
        }
        int status = 0;
        std::vector<std::uint32_t> flat;
        for (const auto& row :
             OracleRows("/usr/bin/python3 " + script + " " + in + " 2>/dev/null", &status))
            for (double a : row)
                flat.push_back(static_cast<std::uint32_t>(a));
        if (flat.empty() && status != 0)
            FAIL() << "scipy not available; the oracles come with scripts/setup.sh";
        EXPECT_EQ(TriangleSet(t.triangles), TriangleSet(flat)) << p.size();
    }
}

TEST(Triangulation, DegenerateGridWithRepeats)
{
    // A square grid: every cell's four corners are co-circular, many points
    // are collinear with hull edges, and some points come twice.
    Pts p;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            p.push_back({static_cast<double>(i), static_cast<double>(j)});
    std::mt19937 rng(8);
    std::shuffle(p.begin(), p.end(), rng);
    for (int k = 0; k < 30; ++k)
        p.push_back(p[k * 7]);
    sweep_triangulation t(p);
    ExpectDelaunay(p, t);
    // All 400 distinct points take part, the hull runs round the 76 border
    // points, and the triangles fill the 19 x 19 square exactly.
    std::set<std::uint32_t> used;
    std::set<std::pair<double, double>> distinct;
    for (auto i : t.triangles) {
        used.insert(i);
        distinct.insert({p[i].x, p[i].y});
    }
    EXPECT_EQ(distinct.size(), 400u);
    EXPECT_EQ(used.size(), 400u);
    std::uint32_t h = 0, e = t.hull_start;
    do {
        ++h;
        e = t.hull_next[e];
    } while (e != t.hull_start && h < 1000);
    EXPECT_EQ(h, 76u);
    EXPECT_EQ(t.triangles.size() / 3, 2u * 400 - 2 - h);
    double twiceArea = 0;
    for (size_t i = 0; i < t.triangles.size(); i += 3) {
        const auto &a = p[t.triangles[i]], &b = p[t.triangles[i + 1]], &c = p[t.triangles[i + 2]];
        twiceArea += (b.y - a.y) * (c.x - b.x) - (b.x - a.x) * (c.y - b.y);
    }
    EXPECT_NEAR(twiceArea, 2 * 19 * 19, 1e-9);
    EXPECT_NEAR(t.hull_area(), 2 * 19 * 19, 1e-9);
    // Every interior half-edge is paired with the one running the other way.
    for (size_t e2 = 0; e2 < t.opposite.size(); ++e2) {
        auto o = t.opposite[e2];
        if (o == sweep_triangulation::none)
            continue;
        EXPECT_EQ(t.opposite[o], e2);
        auto next = [](size_t x) { return x % 3 == 2 ? x - 2 : x + 1; };
        EXPECT_EQ(t.triangles[e2], t.triangles[next(o)]);
        EXPECT_EQ(t.triangles[next(e2)], t.triangles[o]);
    }
}

namespace
{
// A grid i * u + j * v about an origin, computed in doubles: its border rows
// are straight only to within the rounding of the coordinates.
Pts SkewedGrid(int n, double skewI, double skewJ, double angle, double x0, double y0, double step)
{
    Pts p;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = (i + skewI * j) * step, y = (j + skewJ * i) * step;
            p.push_back({x0 + x * std::cos(angle) - y * std::sin(angle),
                         y0 + x * std::sin(angle) + y * std::cos(angle)});
        }
    return p;
}

// Twice the area of each triangle, in the stored (clockwise) sense.
std::vector<double> TwiceAreas(const Pts& p, const sweep_triangulation& t)
{
    std::vector<double> areas;
    for (size_t i = 0; i < t.triangles.size(); i += 3) {
        const auto &a = p[t.triangles[i]], &b = p[t.triangles[i + 1]], &c = p[t.triangles[i + 2]];
        areas.push_back((b.y - a.y) * (c.x - b.x) - (b.x - a.x) * (c.y - b.y));
    }
    return areas;
}

double Sum(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return s;
}

// The exact check of a triangulation of all the points' hull: none folded,
// none with a neighbour's corner inside its circle, every distinct point a
// corner, the boundary convex, and Euler's count.
void ExpectExactDelaunay(const Pts& p, const std::vector<std::uint32_t>& triangles, bool clockwise)
{
    const ExactCheck::Result r = ExactCheck::Check(p, triangles, clockwise);
    EXPECT_EQ(r.folded, 0u);
    EXPECT_EQ(r.badEdges, 0u);
    EXPECT_EQ(r.nonDelaunay, 0u);
    EXPECT_TRUE(r.boundaryConvex);
    EXPECT_EQ(r.distinctUsed, r.distinctPoints);
    EXPECT_EQ(r.triangles, 2 * r.distinctPoints - 2 - r.hullPoints);
}

bool ExactlyDelaunay(const Pts& p, const std::vector<std::uint32_t>& triangles, bool clockwise)
{
    const ExactCheck::Result r = ExactCheck::Check(p, triangles, clockwise);
    return r.folded == 0 && r.badEdges == 0 && r.nonDelaunay == 0 && r.boundaryConvex &&
           r.distinctUsed == r.distinctPoints && r.triangles == 2 * r.distinctPoints - 2 - r.hullPoints;
}
} // namespace

// Nearly collinear border points: rows computed in doubles are straight only
// to within rounding, so the exact hull bends at some of them and the
// triangulation has slivers of positive exact area there (the Delaunay
// triangulation of the stored coordinates has them too). Checked exactly;
// scipy is the oracle where its own triangles pass the exact check (its
// hull may merge such points).
TEST(Triangulation, NearlyCollinearHullsAgreeWithScipy)
{
    struct Case {
        const char* name;
        Pts points;
        bool unique; // no four points co-circular: the triangles themselves must agree
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 500);
    Pts collinearHull; // random inside a square whose sides carry many points
    for (int k = 0; k <= 40; ++k) {
        const double s = 500.0 * k / 40;
        for (auto v : {Kve::vertex<double>{s, 0}, {500, s}, {500 - s, 500}, {0, 500 - s}})
            collinearHull.push_back({712345.6 + 0.8 * v.x - 0.6 * v.y, 5432109.8 + 0.6 * v.x + 0.8 * v.y});
    }
    for (int k = 0; k < 300; ++k) {
        const double x = u(rng), y = u(rng);
        collinearHull.push_back({712345.6 + 0.8 * x - 0.6 * y, 5432109.8 + 0.6 * x + 0.8 * y});
    }
    Pts random(500);
    for (auto& v : random)
        v = {u(rng), u(rng)};
    const std::vector<Case> cases{
        {"regular", SkewedGrid(11, 0, 0, 0, 0, 0, 1), false},
        {"skewed", SkewedGrid(11, 0.1, 0.05, 0, 0, 0, 1), true},
        {"turned far", SkewedGrid(11, 0, 0, 0.3, 123456.7, 6543210.9, 1.5), false},
        {"collinear hull", collinearHull, false},
        {"random", random, true},
    };
    const std::string script =
        testing::TempDir() + "/kve_delaunay_hull_" + std::to_string(getpid()) + ".py";
    std::ofstream(script) << "import sys, numpy as np\n"
                             "from scipy.spatial import Delaunay, ConvexHull\n"
                             "p = np.loadtxt(sys.argv[1], ndmin=2)\n"
                             "print(2 * ConvexHull(p).volume)\n"
                             "for s in Delaunay(p).simplices: print(*s)\n";
    int compared = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pts& p = c.points;
        sweep_triangulation t(p);
        ExpectDelaunay(p, t);
        ExpectExactDelaunay(p, t.triangles, true);
        const std::string in =
            testing::TempDir() + "/kve_delaunay_hull_" + std::to_string(getpid()) + ".txt";
        {
            std::ofstream f(in);
            f.precision(17);
            for (auto& v : p)
                f << v.x << ' ' << v.y << '\n';
        }
        int status = 0;
        auto rows = OracleRows("/usr/bin/python3 " + script + " " + in + " 2>/dev/null", &status);
        if (rows.empty() || status != 0)
            FAIL() << "scipy not available; the oracles come with scripts/setup.sh";
        const double hullArea = rows.front().at(0);
        std::vector<std::uint32_t> flat;
        for (size_t r = 1; r < rows.size(); ++r)
            for (double a : rows[r])
                flat.push_back(static_cast<std::uint32_t>(a));
        const auto areas = TwiceAreas(p, t);
        EXPECT_NEAR(Sum(areas), hullArea, 1e-9 * hullArea);
        EXPECT_NEAR(t.hull_area(), hullArea, 1e-9 * hullArea);
        // scipy's simplices run counter-clockwise.
        if (!ExactlyDelaunay(p, flat, false))
            continue;
        ++compared;
        EXPECT_EQ(t.triangles.size(), flat.size());
        if (c.unique) {
            EXPECT_EQ(TriangleSet(t.triangles), TriangleSet(flat));
        }
    }
    EXPECT_GE(compared, 2); // the random set and the regular grid at least
}

// Without an oracle, many skewed and turned grids far from the origin: every
// point is used, the triangles tile the parallelogram, and the exact check
// holds: slivers where the rounded border rows bend outwards, never a fold
// or a hole.
TEST(Triangulation, SkewedGridsHaveNoSliversOrHoles)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> skew(-0.2, 0.2), angle(0, 3.14159), offset(-1e6, 1e6),
        step(0.1, 100);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 5 + trial % 15;
        const double si = skew(rng), sj = skew(rng), a = trial % 3 ? angle(rng) : 0.0;
        const double h = step(rng);
        const double x0 = trial % 2 ? offset(rng) : 0.0, y0 = trial % 2 ? offset(rng) : 0.0;
        const Pts p = SkewedGrid(n, si, sj, a, x0, y0, h);
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        sweep_triangulation t(p);
        const auto areas = TwiceAreas(p, t);
        ASSERT_GE(areas.size(), 2u * n * n - 2 - 4 * (n - 1));
        const double cell = (1 - si * sj) * h * h;
        EXPECT_NEAR(Sum(areas), 2 * (n - 1) * (n - 1) * cell, 1e-9 * n * n * cell);
        ExpectExactDelaunay(p, t.triangles, true);
        EXPECT_EQ(std::set<std::uint32_t>(t.triangles.begin(), t.triangles.end()).size(),
                  p.size());
    }
}

// A point a hair's breadth from a hull corner, but no repeat, is still
// joined (by the plain sign) rather than dropped, and the mesh stays whole.
TEST(Triangulation, PointWithinRoundingOfTheHullIsKept)
{
    Pts p = SkewedGrid(5, 0, 0, 0, 0, 0, 1);
    p.push_back({4 + 1e-12, 4 + 0.5e-12});
    p.push_back({2, -1e-12});
    sweep_triangulation t(p);
    EXPECT_EQ(std::set<std::uint32_t>(t.triangles.begin(), t.triangles.end()).size(), p.size());
    const auto areas = TwiceAreas(p, t);
    EXPECT_GE(*std::min_element(areas.begin(), areas.end()), 0.0);
    EXPECT_NEAR(Sum(areas), t.hull_area(), 1e-12);
    EXPECT_NEAR(Sum(areas), 32.0, 1e-9);
}

// Soundings on straight survey lines at a slant, at UTM coordinates, some
// given twice: the sweep front would turn a fan of each line at every point
// (n^2); the points go in by location instead. Checked exactly.
TEST(Triangulation, SurveyLinesAtASlantAreExactlyDelaunay)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> along(0, 500);
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    Pts p;
    for (int k = 0; k < 10; ++k)
        for (int i = 0; i < 5000; ++i) {
            const double u = along(rng), v = 50.0 * k;
            p.push_back({450000 + u * c - v * s, 6100000 + u * s + v * c});
        }
    for (int i = 0; i < 2000; ++i)
        p.push_back(p[static_cast<std::size_t>(i) * 7]);
    sweep_triangulation t(p);
    ExpectExactDelaunay(p, t.triangles, true);
    // Repeats are left out, the first given kept; the hull lists run round.
    for (std::uint32_t i : t.triangles)
        EXPECT_LT(i, 50000u);
    std::size_t h = 0;
    std::uint32_t e = t.hull_start;
    do {
        ++h;
        e = t.hull_next[e];
    } while (e != t.hull_start && h < p.size());
    EXPECT_EQ(t.triangles.size() / 3, 2 * 50000 - 2 - h);
    EXPECT_NEAR(t.hull_area(), Sum(TwiceAreas(p, t)), 1e-9 * t.hull_area());
}
