// The area boolean operations' results, bit for bit: every ring, its hole
// flag and its vertices in order, for the four operations on inputs that
// reach bundling, crossings, merges on both sides and the split of pinched
// results. The digests were taken from the operations before their working
// memory was reorganised for speed; a change in what they compute or in the
// order they emit it changes them.
#include "geometry/testing/Lcg.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/Area.h"

using namespace Kve::cg;

namespace
{
using Lcg = Kve::Testing::Lcg;

area::edge Wavy(std::size_t n, double cx, double cy, double r, double a, Lcg& rng)
{
    area::edge ring;
    for (std::size_t i = 0; i < n; ++i) {
        double t = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        double radius = r + a * std::sin(5.0 * t) + 0.001 * (rng.Next() - 0.5);
        ring.vertices.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    return ring;
}

area::edge Box(double x0, double y0, double x1, double y1)
{
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, false};
}

std::pair<area, area> WavyPair()
{
    Lcg rng(5);
    area a, b;
    a.rings.push_back(Wavy(3000, 0, 0, 80, 15, rng));
    a.rings.push_back(Wavy(753, 0, 0, 30, 5, rng));
    b.rings.push_back(Wavy(3000, 50, 30, 80, 15, rng));
    return {a, b};
}

// Teeth whose tips share one height, cut by a band through them.
std::pair<area, area> Comb()
{
    area comb, band;
    area::edge r;
    for (int i = 0; i < 300; ++i) {
        r.vertices.push_back({2.0 * i, 0.0});
        r.vertices.push_back({2.0 * i + 1, 10.0});
    }
    r.vertices.push_back({600.0, 20.0});
    r.vertices.push_back({0.0, 20.0});
    comb.rings.push_back(r);
    band.rings.push_back(Box(-1, 5, 601, 15));
    return {comb, band};
}

// A checkerboard (squares touching at corners) against a tilted square and
// a box sharing whole edges with it.
std::pair<area, area> Checkerboard()
{
    area board, clip;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            if ((i + j) % 2 == 0)
                board.rings.push_back(Box(i, j, i + 1, j + 1));
    clip.rings.push_back({{{6, -2}, {14, 6}, {6, 14}, {-2, 6}}, false});
    clip.rings.push_back(Box(2, 2, 8, 9));
    return {board, clip};
}

// Rings crossing themselves, random lattice vertices with shared heights.
std::pair<area, area> Lattice()
{
    Lcg rng(9);
    area a, b;
    for (area* x : {&a, &b})
        for (int k = 0; k < 2; ++k) {
            area::edge r;
            for (int v = 0; v < 9; ++v)
                r.vertices.push_back({std::floor(rng.Next() * 20), std::floor(rng.Next() * 20)});
            x->rings.push_back(r);
        }
    return {a, b};
}

// Many small wavy rings on a grid across one large wavy ring: the active
// list is long and most edges merely pass through each boundary. With
// `grid`, every vertex is rounded to it, so boundaries hold many vertices,
// horizontal runs and edges passing through others' vertices.
std::pair<area, area> ManyRings(double grid)
{
    Lcg rng(11);
    area a, b;
    const int side = 14;
    const double spacing = 200.0 / side;
    for (int k = 0; k < side * side; ++k) {
        const double cx = -100.0 + spacing * (k % side + 0.5), cy = -100.0 + spacing * (k / side + 0.5);
        a.rings.push_back(Wavy(100, cx, cy, 0.35 * spacing, 0.05 * spacing, rng));
    }
    b.rings.push_back(Wavy(20000, 0, 0, 80, 15, rng));
    if (grid > 0)
        for (area* x : {&a, &b})
            for (auto& ring : x->rings)
                for (auto& v : ring.vertices)
                    v = {std::round(v.x / grid) * grid, std::round(v.y / grid) * grid};
    return {a, b};
}

// Many small self-crossing lattice rings side by side against a few more:
// long active lists with shared vertices, edges and crossings.
std::pair<area, area> ManyLatticeRings()
{
    Lcg rng(13);
    area a, b;
    for (area* x : {&a, &b})
        for (int k = 0; k < (x == &a ? 120 : 30); ++k) {
            const double cx = 3 * std::floor(rng.Next() * 10), cy = 3 * std::floor(rng.Next() * 10);
            area::edge r;
            for (int v = 3 + static_cast<int>(rng.Next() * 5); v > 0; --v)
                r.vertices.push_back({cx + std::floor(rng.Next() * 4), cy + std::floor(rng.Next() * 4)});
            x->rings.push_back(r);
        }
    return {a, b};
}

// Columns of thin slivers, each beside a second one with a gap about the
// tolerance that drifts through it up their sides, among small boxes, all
// across a wavy ring: parallel neighbours that bundle at some boundaries
// and not at others, in a long active list.
std::pair<area, area> Slivers()
{
    Lcg rng(17);
    area a, b;
    const double gap = 1.1e-9, drift = 1e-9;
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 5; ++r) {
            const double x = c * 2.0 + (c % 2) * gap, y = r * 3.0 + 0.1 * c;
            const double w = 1.0 + gap * (2 * rng.Next() - 1), d = drift * (2 * rng.Next() - 1);
            a.rings.push_back({{{x, y}, {x + w, y}, {x + w + d, y + 2.5}, {x + d, y + 2.5}}, false});
            a.rings.push_back(
                {{{x + w + gap, y + 0.3}, {x + 1.9, y + 0.3}, {x + 1.9, y + 2.0}, {x + w + gap + d, y + 2.0}}, false});
        }
    for (int k = 0; k < 100; ++k) {
        const double x = 20 + 4 * (k % 10) * 0.3, y = 5 + 0.5 * (k / 10);
        a.rings.push_back(Box(x, y, x + 0.8, y + 0.35));
    }
    b.rings.push_back(Wavy(2000, 16, 8, 12, 2, rng));
    return {a, b};
}

// Two overlapping wavy rings with the same holes, vertex for vertex, on a
// grid inside both; some holes only in one operand, one twice in the same
// operand, and a few a tenth of the tolerance off their twin: long active
// lists of bundles that last from boundary to boundary, that break where
// one edge of a pair ends first, and that cancel.
std::pair<area, area> SharedHoles()
{
    Lcg rng(19);
    area a, b;
    a.rings.push_back(Wavy(4000, 0, 0, 80, 15, rng));
    b.rings.push_back(Wavy(4000, 5, 3, 80, 15, rng));
    const int side = 9;
    const double spacing = 80.0 / side;
    for (int k = 0; k < side * side; ++k) {
        const double cx = -40.0 + spacing * (k % side + 0.5), cy = -40.0 + spacing * (k / side + 0.5);
        area::edge hole = k % 4 == 1 ? Box(cx - 2, cy - 2, cx + 2, cy + 2)
                                     : Wavy(40, cx, cy, 0.35 * spacing, 0.05 * spacing, rng);
        if (k % 7 != 3)
            a.rings.push_back(hole);
        if (k % 11 == 5)
            a.rings.push_back(hole);
        if (k % 13 == 6)
            for (auto& v : hole.vertices)
                v.x += 1e-10;
        if (k % 5 != 2)
            b.rings.push_back(hole);
    }
    return {a, b};
}

// Two checkerboards on one lattice turned by 0.3 rad, of single cells and
// of blocks of 2 x 2: squares touching at corners, and every edge of the
// second board on one of the first.
std::pair<area, area> TurnedCheckerboards()
{
    const double c = std::cos(0.3), s = std::sin(0.3);
    const auto at = [&](int i, int j) -> Kve::vertex<double> { return {10 + i * c - j * s, 20 + i * s + j * c}; };
    const auto block = [&](int i, int j, int size) {
        area::edge ring;
        for (int k = 0; k < size; ++k)
            ring.vertices.push_back(at(i + k, j));
        for (int k = 0; k < size; ++k)
            ring.vertices.push_back(at(i + size, j + k));
        for (int k = 0; k < size; ++k)
            ring.vertices.push_back(at(i + size - k, j + size));
        for (int k = 0; k < size; ++k)
            ring.vertices.push_back(at(i, j + size - k));
        return ring;
    };
    area a, b;
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 24; ++j) {
            if ((i + j) % 2 == 0)
                a.rings.push_back(block(i, j, 1));
            if (i % 2 == 0 && j % 2 == 0 && (i / 2 + j / 2) % 2 == 0)
                b.rings.push_back(block(i, j, 2));
        }
    return {a, b};
}

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n)
{
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ULL;
    return h;
}

std::uint64_t Digest(const std::pair<area, area>& input, std::size_t& rings)
{
    std::uint64_t h = 14695981039346656037ULL;
    rings = 0;
    for (int op = 0; op < 4; ++op)
        for (bool swapped : {false, true}) {
            const area& s = swapped ? input.second : input.first;
            const area& c = swapped ? input.first : input.second;
            area r;
            try {
                area_binary_operation(op, s, c, r);
            } catch (const std::runtime_error&) {
                h = Fnv(h, "refused", 7); // part of the pinned behaviour
                continue;
            }
            rings += r.rings.size();
            for (const auto& ring : r.rings) {
                const std::uint64_t head[2] = {ring.hole ? 1u : 0u, ring.vertices.size()};
                h = Fnv(h, head, sizeof head);
                for (const auto& v : ring.vertices) {
                    const double xy[2] = {v.x, v.y};
                    h = Fnv(h, xy, sizeof xy);
                }
            }
        }
    return h;
}
} // namespace

TEST(Area, BooleanResultsArePinned)
{
    struct Case {
        std::string name;
        std::function<std::pair<area, area>()> input;
        std::size_t rings;
        std::uint64_t digest;
    };
    const Case cases[] = {
        {"wavy rings with a hole", WavyPair, 19, 0xaca1a616c21b4822ULL},
        {"comb and band", Comb, 1810, 0x64579d469f4e6e2cULL},
        {"checkerboard", Checkerboard, 172, 0x1fec5bf3e0655bc4ULL},
        {"self-crossing lattice rings", Lattice, 308, 0x1c4dae86fdbd4732ULL},
        {"many rings across one", [] { return ManyRings(0); }, 985, 0xf3ba20d3de2e93e6ULL},
        {"many rings across one, on a grid", [] { return ManyRings(0.05); }, 973, 0xbf209260f1c91a6eULL},
        {"many self-crossing lattice rings", ManyLatticeRings, 1069, 0x745510d46a64dce1ULL},
        {"slivers a tolerance apart among boxes", Slivers, 1265, 0x33bd52150493fabbULL},
        {"overlapping rings sharing holes", SharedHoles, 391, 0xdf10f76954b3a5e1ULL},
        {"checkerboards on one turned lattice", TurnedCheckerboards, 744, 0xe8d67a79103194c6ULL},
    };
    for (const Case& c : cases) {
        std::size_t rings = 0;
        std::uint64_t digest = Digest(c.input(), rings);
        EXPECT_EQ(rings, c.rings) << c.name;
        EXPECT_EQ(digest, c.digest) << c.name << std::hex << " digest 0x" << digest;
    }
}
