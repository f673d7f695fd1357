#pragma once
// Interpolation between two samples (x1, y1) and (x2, y2), means of arrays
// and a few small numeric helpers. Pure functions.
//
// The common core of the interpolations, applied in this order:
// |y2 - y1| < 1e-10 gives y1; |x2 - x1| < 1e-10 gives the mean of y1 and y2;
// otherwise y1 + (x - x1) / (x2 - x1) * (y2 - y1).

#include <cstdint>

/// (b - a) * t + a, no checks.
double Lerp(double t, double a, double b);
/// The core, not limited.
double InterpolateUnclamped(double x1, double x2, double y1, double y2, double x);
/// The core, limited to [min(y1, y2), max(y1, y2)].
double InterpolateClamped(double x1, double x2, double y1, double y2, double x);
/// The core; limited as `InterpolateClamped` unless extrapolation is allowed.
double InterpolateLinear(double x1, double x2, double y1, double y2, double x,
                         bool allowExtrapolation);
/// The core with x within 1e-10 of x1 or x2 giving y1 or y2 exactly. The
/// value is always written; true when it lies within the range of y1, y2.
bool InterpolateBounded(double x1, double x2, double y1, double y2, double x,
                        double* value);
/// False without writing when x lies outside [min(x1,x2), max(x1,x2)];
/// otherwise `InterpolateBounded`.
bool InterpolateInRange(double x1, double x2, double y1, double y2, double x,
                        double* value);
/// Interpolates a direction in a unit of `degreesPerUnit` degrees (0 means
/// degrees) across the shorter way round; -1 marks a missing sample. The
/// result is not folded.
double InterpolateCyclic(double x1, double x2, double y1, double y2, double x,
                         double degreesPerUnit);
/// Cosine-weighted blend from y1 at x1 to y2 at x2, held at the ends.
double InterpolateCosine(double x1, double x2, double y1, double y2, double x);
/// 1 at distance 0 falling to 0 at `width` along half a cosine; 0.5 for a
/// zero width.
double CosineTaper(double width, double distance);

double MeanOf2(double a, double b);
double Difference(double a, double b);
/// (a + 4 b + c) / 6.
double SimpsonMean(double a, double b, double c);
/// Sum / count; 0 for a count below 1.
double Mean(std::int32_t count, const double* values);
/// Weighted mean; a negative or NaN weight counts as 1, no array means
/// weight 1 everywhere. 0 for an empty array or a zero weighted sum.
double WeightedMean(std::int32_t count, const double* values, const double* weights);
/// Mean with weights 1 / sigma^2 (1 for sigma <= 0); the standard error is
/// 1 / sqrt(total weight). Either output may be null; returns the mean.
double InverseVarianceMean(std::int32_t count, const double* values, const double* sigmas,
                           double* mean, double* standardError);

/// One period added below 0, then one subtracted at or above the period.
double WrapIntoRange(double value, double period);
/// Brings a value lying at most one window span outside [start, end) (or
/// (start, end] for a negative start) into the window; else the default.
double WrapIntoWindow(double value, double start, double end, double defaultValue);
/// Radius of an ellipse with semi-axis c at angle 0 and b at 90 degrees.
double EllipseRadius(double angleDeg, double b, double c);
/// Scales the vector to unit length and returns its former length; 0 (and
/// no change) below 1e-6. A single element is returned and set to 1.
/// A count below 1 returns 0 and touches nothing.
double NormalizeVector(double* values, std::int32_t count);
/// Approximately normal noise: sigma * (sum of 12 draws of rand()/32767 - 6).
double GaussianNoise(double sigma);
