#pragma once
// Longitude and latitude normalisation. Each function wraps once: values
// more than one turn out stay out.

namespace Kve::geo2
{

inline constexpr double half_pi = 1.5707963267948966;
/// pi/2 - 2e-5: latitudes beyond take the polar branch of a formula.
inline constexpr double pole_limit = 1.5707763267948966;
/// 0.1 mm on the 6371007 m sphere: the stop of every latitude iteration.
inline constexpr double angular_tolerance = 1.5696105811844188e-11;
/// Below this an angle skips the logarithmic auxiliary latitudes.
inline constexpr double tiny_angle = 1e-8;
inline constexpr int max_iterations = 20;

double normalize_longitude_degrees(double x);
/// Bound pi + 1e-8.
double normalize_longitude(double x);
/// Bound pi exactly.
double normalize_longitude_strict(double x);
/// Folds a latitude beyond a pole back (longitude + 180), then wraps the longitude.
void normalize_geographic_degrees(double& lat, double& lon);
void normalize_geographic(double& lat, double& lon);

/// Into [0, 2 pi).
double angle_zero_to_two_pi(double a);
/// Into [-pi, pi).
double angle_minus_pi_to_pi(double a);

} // namespace Kve::geo2
