#pragma once
// Folding angles into intervals, angle differences, means and interpolation.
// Degrees unless the name says grads or radians. The modf folds take the
// fractional part of angle / turn and add one turn to a negative result.

/// [0, 360)
double NormalizeAngle360(double deg);
/// (-180, 180]
double NormalizeAngle180(double deg);
/// [0, 400)
double NormalizeGrads400(double grads);
/// (-200, 200]
double NormalizeGrads200(double grads);
/// [0, 2 pi)
double NormalizeRadians2Pi(double rad);
/// (-pi, pi]
double NormalizeRadiansPi(double rad);
/// fmod(x, 2 pi): (-2 pi, 2 pi) with the sign of x.
double FmodTwoPi(double rad);
/// a - b brought into [-180, 180] by one turn at most (inputs within a turn).
double AngleDifferenceDeg(double a, double b);

/// Mean of two directions the short way round, in (-180, 180].
double MeanAngle180(double a, double b);
/// The same mean in [0, 360).
double MeanAngle360(double a, double b);
/// a + t * (b - a) the short way round, in [0, 360).
double LerpAngle360(double t, double a, double b);
/// Interpolates between directions a1 at x1 and a2 at x2 the short way
/// round, clamped like `InterpolateClamped`; result in (-180, 180].
double InterpolateAngle180(double x1, double x2, double a1, double a2, double x);
/// The same in [0, 360).
double InterpolateAngle360(double x1, double x2, double a1, double a2, double x);
/// Rate of change from b to a over the duration, in (-180, 180]; 0 for a
/// zero duration.
double AngleRate180(double a, double b, double duration);
