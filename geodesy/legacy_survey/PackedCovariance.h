#pragma once
// Packed symmetric covariance (the lower triangle row by row, n at most 4)
// to and from a full 4 x 4 matrix. `swap` exchanges the first two axes.

void UnpackCovariance(int n, double full[4][4], const double* packed, bool swap);
void PackCovariance(int n, double* packed, const double full[4][4], bool swap);
