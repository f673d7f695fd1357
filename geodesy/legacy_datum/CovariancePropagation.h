#pragma once
// Rotation matrices and the propagation R·C·Rᵀ of covariances held as
// packed symmetric matrices (the lower triangle row by row: C00; C10, C11;
// C20, C21, C22; ...). Square matrices are n x n doubles in row order; the
// rotations are the identity with a 3 x 3 or 2 x 2 block in the top-left
// corner, so further axes pass unchanged. Angles are degrees unless a
// radians flag is set; geographic points carry radians. n is at most 16.

#include "geodesy/legacy_projections/GeoPoints.h"

class CProjection;

/// out = R · C · Rᵀ; `c` and `out` may be the same array.
void PropagateCovariance(int n, const double* rotation, const double* c, double* out);
/// Rows east, north, up at (φ, λ), or north, east, up when `northFirst`;
/// `exchangeColumns` takes the input in the order Y, X, Z.
void LocalRotationMatrix(double latitude, double longitude, double* out, int n,
                         bool exchangeColumns, bool northFirst, bool radians);
/// Block rows (c, −s), (s, c), columns or rows exchanged on request.
void PlaneRotationMatrix(double angle, double* out, int n, bool exchangeColumns,
                         bool exchangeRows, bool radians);
/// C into north, east, up at the point.
void RotateCovarianceToLocal(const sGeoPoint& point, const double* c, double* out, int n);
void CovarianceGeocentricToLocal(double latitude, double longitude, const double* c, double* out,
                                 int n, bool exchangeColumns, bool northFirst, bool radians);
/// C rotated by `angle` in its first two axes; with `exchangeColumns` (and
/// not `exchangeRows`) local north, east become grid easting, northing for
/// a convergence `angle`.
void RotateCovariance(double angle, const double* c, double* out, int n, bool exchangeColumns,
                      bool exchangeRows, bool radians);
void CovarianceGeocentricToGridByAngles(double latitude, double longitude, double convergence,
                                        const double* c, double* out, int n,
                                        bool exchangeColumns, bool exchangeRows, bool radians);
/// Local (north, east, up) at the point, then by the projection's
/// convergence there: easting, northing, up.
void CovarianceGeocentricToGrid(const sGeoPoint& point, const CProjection& projection,
                                const double* c, double* out, int n);
double DotProduct(int n, const double* a, const double* b);
void ScaleValues(double factor, int n, double* values);
/// Radius of the sphere with the ellipsoid's surface.
double AuthalicRadius(double a, double b);
/// ((k1^1.5 + k2^1.5) / 2)^(2/3).
double MeanScaleFactor(double k1, double k2);
