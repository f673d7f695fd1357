#pragma once
// Operands of one or two rings through 3 to 8 random points of a 7 x 7
// lattice: they cross themselves and each other at shared vertices and
// along shared edges.
#include <random>

#include "geometry/Area.h"

inline Kve::cg::area SelfCrossingLatticeArea(std::mt19937& rng)
{
    std::uniform_int_distribution<int> coord(0, 6), count(3, 8), rings(1, 2);
    Kve::cg::area a;
    for (int r = rings(rng); r > 0; --r) {
        Kve::cg::area::edge ring;
        for (int n = count(rng); n > 0; --n)
            ring.vertices.push_back({double(coord(rng)), double(coord(rng))});
        a.rings.push_back(ring);
    }
    return a;
}
