#!/usr/bin/python3
# Heights of a Delaunay triangle mesh at random positions, by scipy's linear
# interpolator over the same triangulation. Prints "v x y z" per vertex,
# "t a b c" per triangle and "q x y z" per query inside the hull.
import numpy as np
from scipy.interpolate import LinearNDInterpolator
from scipy.spatial import Delaunay

rng = np.random.default_rng(40)
xy = rng.uniform(0.0, 100.0, size=(60, 2)) + [500000.0, 6000000.0]
z = -10.0 - 0.05 * (xy[:, 0] - 500000.0) + 3.0 * np.sin((xy[:, 1] - 6000000.0) / 15.0)
tri = Delaunay(xy)
interpolate = LinearNDInterpolator(tri, z)
for (x, y), h in zip(xy, z):
    print("v %.17g %.17g %.17g" % (x, y, h))
for a, b, c in tri.simplices:
    print("t %d %d %d" % (a, b, c))
queries = rng.uniform(0.0, 100.0, size=(300, 2)) + [500000.0, 6000000.0]
for (x, y), h in zip(queries, interpolate(queries)):
    if np.isfinite(h):
        print("q %.17g %.17g %.17g" % (x, y, h))
