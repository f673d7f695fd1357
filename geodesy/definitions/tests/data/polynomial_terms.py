# Evaluates the polynomial sums on "U V" lines with numpy.
# argv: family (0 triangular, 11 square), degree, then the A and the B
# coefficients (equal counts). Triangular terms: by total degree t, then by
# falling power of U: U^i V^(t-i) for i = t .. 0. Square terms: U^i V^j at
# index i (d+1) + j.
import sys
import numpy as np

family, degree = int(sys.argv[1]), int(sys.argv[2])
values = np.array(list(map(float, sys.argv[3:])))
a, b = values[: len(values) // 2], values[len(values) // 2 :]
points = np.loadtxt(sys.stdin, ndmin=2)
u, v = points[:, 0], points[:, 1]
if family == 11:
    powers = [(i, j) for i in range(degree + 1) for j in range(degree + 1)]
else:
    powers = [(i, t - i) for t in range(degree + 1) for i in range(t, -1, -1)]
terms = np.stack([u**i * v**j for i, j in powers], axis=1)
for x, y in zip(terms @ a, terms @ b):
    print("%.17g %.17g" % (x, y))
