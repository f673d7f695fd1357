#!/usr/bin/python3
"""Convex hull of the points read from standard input (one "x y" per line),
by shapely: prints the hull's vertices, one "x y" per line, sorted, with
full precision.
"""
import sys
from shapely.geometry import MultiPoint

points = [tuple(map(float, line.split())) for line in sys.stdin if line.strip()]
hull = MultiPoint(points).convex_hull
coords = list(hull.exterior.coords)[:-1]
for x, y in sorted(coords):
    print(repr(x), repr(y))
