// Sweep triangulation: small cases, failures, the empty-circumcircle
// property and agreement with scipy.spatial.Delaunay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "geometry/SweepTriangulation.h"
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
        double cx = a.x + (ey * bl - dy * cl) * d, cy = a.y + (dx * cl - ex * bl) * d;
        double r2 = (a.x - cx) * (a.x - cx) + (a.y - cy) * (a.y - cy);
        for (const auto& q : p)
            ASSERT_GE((q.x - cx) * (q.x - cx) + (q.y - cy) * (q.y - cy), r2 * (1 - 1e-9));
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
