#pragma once
// 95 % confidence factors and error figures from covariances.
//
// Packed covariances: 2-D {xx, xy, yy}, 3-D {xx, xy, yy, xz, yz, zz} (lower
// triangle row by row); x east, y north, z up. Functions taking a pointer
// return 0 for a null pointer. The 95 % factors are those of the normal
// distribution for 1 to 4 dimensions, as stored results use them.

/// k(d): 1.959963984535437, 2.447746830681256, 2.795483482915533,
/// 3.080215745168463 for d = 1..4; 1 otherwise.
double GetConfidenceFactor95(unsigned dimension);
double GetInverseConfidenceFactor95(unsigned dimension);
double ConfidenceFactor95(double value, unsigned dimension);
double RemoveConfidenceFactor95(double value, unsigned dimension);

/// 1-sigma semi-major axis of the 2-D error ellipse.
double ErrorEllipseSemiMajor(const double* cov2);
double ErrorEllipseSemiMajor95(const double* cov2);
/// Vertical standard deviation sqrt(zz) of a 3-D covariance.
double StatisticsStdDev(const double* cov3);
double StatisticsStdDev95(const double* cov3);
double CovarianceSigmaX(const double* cov);
double CovarianceSigmaX95(const double* cov);
double CovarianceSigmaY(const double* cov);
double CovarianceSigmaY95(const double* cov);
/// Axis 1: sqrt(xx); axis 0: sqrt(yy); other axes 0.
double CovarianceAxisSigma(const double* cov2, int axis);
double CovarianceAxisSigma95(const double* cov2, int axis);
/// Axis 1: sqrt(yy); axis 0: sqrt(xx); other axes 0.
double CovarianceAxisSigmaSwapped(const double* cov2, int axis);
double CovarianceAxisSigmaSwapped95(const double* cov2, int axis);
double DistanceRms(const double* cov2);
double CircularErrorProbable(const double* cov2);
double SphericalRms(const double* cov3);
double SphericalErrorProbable(const double* cov3);
double DistanceRmsFromVariances(double a, double b);
double CircularErrorProbableFromVariances(double a, double b, double c);
double SphericalRmsFromVariances(double a, double b, double c);
double SphericalErrorProbableFromVariances(double a, double b, double c);
/// Sum of the squares of n doubles passed as further arguments.
double SumOfSquares(int n, ...);
double RootSumOfSquares(int n, ...);
