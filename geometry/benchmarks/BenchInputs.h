#pragma once
// Inputs shared by the triangulation and area benchmarks and by
// oracle_timings.py, which times scipy and GEOS on exactly the same data:
// both sides draw from the same 64-bit linear congruential generator.
#include "geometry/testing/Lcg.h"
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/Area.h"
#include "geometry/Vertex.h"

namespace bench
{
using Lcg = Kve::Testing::Lcg;

/// n points uniform in the square [0, 1000)^2.
inline std::vector<Kve::vertex<double>> RandomPoints(std::size_t n, std::uint64_t seed)
{
    Lcg rng(seed);
    std::vector<Kve::vertex<double>> p(n);
    for (auto& v : p) {
        v.x = rng.Next() * 1000.0;
        v.y = rng.Next() * 1000.0;
    }
    return p;
}

/// A wavy ring of n vertices about (cx, cy): radius r + a sin(5 angle) with
/// a jitter of a millimetre, counter-clockwise. Smooth enough that two such
/// rings cross a few dozen times whatever n is (rings of random spikes
/// would cross O(n^2) times and measure nothing but that).
inline Kve::cg::area::edge Wavy(std::size_t n, double cx, double cy, double r, double a, Lcg& rng,
                                bool hole)
{
    Kve::cg::area::edge ring;
    ring.hole = hole;
    for (std::size_t i = 0; i < n; ++i) {
        double t = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        double radius = r + a * std::sin(5.0 * t) + 0.001 * (rng.Next() - 0.5);
        ring.vertices.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    return ring;
}

/// Subject and clip of n vertices each (the subject's hole n / 4 + 3 more):
/// overlapping wavy rings, the subject with a hole.
inline std::pair<Kve::cg::area, Kve::cg::area> RingPair(std::size_t n, std::uint64_t seed)
{
    Lcg rng(seed);
    Kve::cg::area a, b;
    a.rings.push_back(Wavy(n, 0.0, 0.0, 80.0, 15.0, rng, false));
    a.rings.push_back(Wavy(n / 4 + 3, 0.0, 0.0, 30.0, 5.0, rng, true));
    b.rings.push_back(Wavy(n, 50.0, 30.0, 80.0, 15.0, rng, false));
    return {a, b};
}
/// Subject of n / 100 rings of 100 vertices, one to a cell of a grid across
/// the clip, a wavy ring of n vertices: `ring` makes each from its cell's
/// column and row and the cells' side (the grid's lower left corner is at
/// -100, -100).
template <class Ring>
std::pair<Kve::cg::area, Kve::cg::area> OnGridAcrossRing(std::size_t n, std::uint64_t seed, Ring ring)
{
    Lcg rng(seed);
    Kve::cg::area a, b;
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n / 100))));
    const double spacing = 200.0 / static_cast<double>(side);
    for (std::size_t k = 0; k < n / 100; ++k) {
        a.rings.push_back(ring(static_cast<double>(k % side), static_cast<double>(k / side), spacing, rng));
    }
    b.rings.push_back(Wavy(n, 0.0, 0.0, 80.0, 15.0, rng, false));
    return {a, b};
}

/// n / 100 disjoint wavy rings on the grid: an operand of many small rings
/// against one large one, which keeps many edges active at once.
inline std::pair<Kve::cg::area, Kve::cg::area> ManyRings(std::size_t n, std::uint64_t seed)
{
    return OnGridAcrossRing(n, seed, [](double column, double row, double spacing, Lcg& rng) {
        return Wavy(100, -100.0 + spacing * (column + 0.5), -100.0 + spacing * (row + 0.5), 0.35 * spacing,
                    0.05 * spacing, rng, false);
    });
}

/// An axis-aligned square of 4 m vertices (m to a side, evenly spaced),
/// counter-clockwise from its lower left corner.
inline Kve::cg::area::edge Square(double x0, double y0, double side, int m)
{
    Kve::cg::area::edge ring;
    ring.hole = false;
    for (int i = 0; i < m; ++i)
        ring.vertices.push_back({x0 + side * i / m, y0});
    for (int i = 0; i < m; ++i)
        ring.vertices.push_back({x0 + side, y0 + side * i / m});
    for (int i = 0; i < m; ++i)
        ring.vertices.push_back({x0 + side - side * i / m, y0 + side});
    for (int i = 0; i < m; ++i)
        ring.vertices.push_back({x0, y0 + side - side * i / m});
    return ring;
}

/// n / 100 disjoint axis-aligned squares on the grid: like ManyRings, but
/// the squares' sides are vertical, so the neighbours in the active list are
/// parallel, and the squares of one row share their heights.
inline std::pair<Kve::cg::area, Kve::cg::area> ManySquares(std::size_t n, std::uint64_t seed)
{
    return OnGridAcrossRing(n, seed, [](double column, double row, double spacing, Lcg&) {
        return Square(-100.0 + spacing * (column + 0.15), -100.0 + spacing * (row + 0.15), 0.7 * spacing, 25);
    });
}
/// Subject and clip of about n vertices each that share n / 200 holes
/// exactly, vertex for vertex: two overlapping wavy rings of n / 2 vertices,
/// each with the same wavy holes of 100 vertices (or, with `squares`, the
/// same axis-aligned square holes) on a grid inside both. Every hole edge
/// of one operand lies on one of the other's.
inline std::pair<Kve::cg::area, Kve::cg::area> CoincidentHoles(std::size_t n, std::uint64_t seed, bool squares)
{
    Lcg rng(seed);
    Kve::cg::area a, b;
    a.rings.push_back(Wavy(n / 2, 0.0, 0.0, 80.0, 15.0, rng, false));
    b.rings.push_back(Wavy(n / 2, 5.0, 3.0, 80.0, 15.0, rng, false));
    const std::size_t holes = n / 200;
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(holes))));
    const double spacing = 80.0 / static_cast<double>(side);
    for (std::size_t k = 0; k < holes; ++k) {
        const double column = static_cast<double>(k % side), row = static_cast<double>(k / side);
        Kve::cg::area::edge hole =
            squares ? Square(-40.0 + spacing * (column + 0.15), -40.0 + spacing * (row + 0.15), 0.7 * spacing, 25)
                    : Wavy(100, -40.0 + spacing * (column + 0.5), -40.0 + spacing * (row + 0.5), 0.35 * spacing,
                           0.05 * spacing, rng, true);
        hole.hole = true;
        a.rings.push_back(hole);
        b.rings.push_back(hole);
    }
    return {a, b};
}

/// Two checkerboards on one lattice turned by 0.3 rad: the subject's
/// squares are single cells, the clip's blocks of 2 x 2 cells, each ring
/// through the lattice points of its outline only, about n vertices in the
/// subject and n / 2 in the clip. The squares of a board touch at their
/// corners; every clip edge lies on the outline of subject squares, and
/// both boards' vertices are the very same lattice points.
inline std::pair<Kve::cg::area, Kve::cg::area> RotatedCheckerboards(std::size_t n)
{
    const auto cells = static_cast<int>(2 * std::ceil(std::sqrt(static_cast<double>(n) / 2.0) / 2.0));
    const double c = std::cos(0.3), s = std::sin(0.3);
    const auto at = [&](int i, int j) -> Kve::vertex<double> {
        return {1000.0 + i * c - j * s, 2000.0 + i * s + j * c};
    };
    const auto block = [&](int i, int j, int size) {
        Kve::cg::area::edge ring;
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
    Kve::cg::area a, b;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            if ((i + j) % 2 == 0)
                a.rings.push_back(block(i, j, 1));
    for (int i = 0; i < cells; i += 2)
        for (int j = 0; j < cells; j += 2)
            if ((i / 2 + j / 2) % 2 == 0)
                b.rings.push_back(block(i, j, 2));
    return {a, b};
}
} // namespace bench
