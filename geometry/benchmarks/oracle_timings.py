#!/usr/bin/python3
"""Times scipy.spatial.Delaunay and GEOS (shapely) on the inputs of
TriangulationBench.cpp and AreaBooleanBench.cpp (same generator, same data),
and prints the results the C++ benchmarks report as counters (triangle
count, result area) so that the two runs can be checked against each other.

Usage: /usr/bin/python3 oracle_timings.py
"""
import math
import time

import numpy as np
from scipy.spatial import Delaunay
from shapely.geometry import Polygon

MASK = (1 << 64) - 1


class Lcg:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & MASK
        return (self.state >> 11) * (1.0 / 9007199254740992.0)


def random_points(n, seed):
    rng = Lcg(seed)
    pts = np.empty((n, 2))
    for i in range(n):
        pts[i, 0] = rng.next() * 1000.0
        pts[i, 1] = rng.next() * 1000.0
    return pts


def wavy(n, cx, cy, r, a, rng):
    ring = []
    for i in range(n):
        t = 2.0 * math.pi * i / n
        radius = r + a * math.sin(5.0 * t) + 0.001 * (rng.next() - 0.5)
        ring.append((cx + radius * math.cos(t), cy + radius * math.sin(t)))
    return ring


def ring_pair(n, seed):
    rng = Lcg(seed)
    outer = wavy(n, 0.0, 0.0, 80.0, 15.0, rng)
    hole = wavy(n // 4 + 3, 0.0, 0.0, 30.0, 5.0, rng)
    other = wavy(n, 50.0, 30.0, 80.0, 15.0, rng)
    return Polygon(outer, [hole]), Polygon(other)


def best_of(fn, repeats):
    best = float("inf")
    result = None
    for _ in range(repeats):
        t0 = time.perf_counter()
        result = fn()
        best = min(best, time.perf_counter() - t0)
    return best * 1000.0, result


def main():
    for n in (100000, 1000000):
        pts = random_points(n, 42)
        ms, tri = best_of(lambda: Delaunay(pts), 3)
        print(f"scipy Delaunay n={n}: {ms:.1f} ms, triangles={len(tri.simplices)}")
    ops = [("intersection", lambda a, b: a.intersection(b)),
           ("difference", lambda a, b: a.difference(b)),
           ("xor", lambda a, b: a.symmetric_difference(b)),
           ("union", lambda a, b: a.union(b))]
    for n in (1000, 10000, 100000):
        a, b = ring_pair(n, 7)
        for code, (name, op) in enumerate(ops):
            ms, r = best_of(lambda: op(a, b), 5)
            print(f"GEOS {name} (op {code}) n={n}: {ms:.2f} ms, area={r.area:.6f}")


if __name__ == "__main__":
    main()
