# Reads "X Y Z" lines and writes X' Y' Z' of the Helmert matrix form 2
# (scale difference on the diagonal of the small-angle rotation matrix):
#   X' = T + [[1+s, rz, -ry], [-rz, 1+s, rx], [ry, -rx, 1+s]] X
# argv: tx ty tz rx ry rz s (metres, radians, unitless; coordinate frame).
import sys
import numpy as np

tx, ty, tz, rx, ry, rz, s = map(float, sys.argv[1:8])
m = np.array([[1 + s, rz, -ry], [-rz, 1 + s, rx], [ry, -rx, 1 + s]])
points = np.loadtxt(sys.stdin, ndmin=2)[:, :3]
out = points @ m.T + np.array([tx, ty, tz])
for row in out:
    print("%.6f %.6f %.6f" % tuple(row))
