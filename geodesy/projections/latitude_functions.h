#pragma once
// The latitude functions of the conformal and equal-area projections:
// Lambert's t, the isometric, conformal, authalic and geocentric latitudes
// and their inverses. e is the first eccentricity; angles in radians.

namespace Kve::geo2
{

/// tan(pi/4 - phi/2) ((1 + e sin phi)/(1 - e sin phi))^(e/2); 0 at and
/// beyond the north pole, a latitude below -pi/2 taken as -pi/2.
double lambert_t(double phi, double e);
/// One step of the inversion of lambert_t; the caller loops.
double lambert_phi_step(double phi, double e, double t);
/// cos phi / sqrt(1 - e^2 sin^2 phi); 0 at the poles.
double conformal_parallel_factor(double phi, double e);
/// The latitude whose conformal_parallel_factor is k0; 0 when k0 >= 1.
double parallel_of_scale(double k0, double e);
/// The same with the sign of `sign` (>= 0 positive).
double parallel_of_scale(double k0, double e, double sign);
double power_mean_1_5(double a, double b);

double isometric_latitude(double phi, double e);
double conformal_latitude(double phi, double e);
double authalic_latitude(double phi, double e);
double geocentric_latitude(double phi, double e);
/// On a sphere (e = 0) the limits: q = 2 sin phi, q at the pole 2.
double authalic_q(double phi, double e);
double authalic_q_of_sine(double sine, double e);
double authalic_q_pole(double e);
/// qP - q(phi) without the difference of two near-equal numbers, which next
/// to the north pole keeps only millimetres of a polar radius; qP + q(phi)
/// is its value at -phi.
double authalic_q_below_pole(double phi, double e);

double latitude_from_isometric(double psi, double e);
double latitude_from_conformal(double chi, double e);
/// On a sphere the authalic latitude is the latitude.
double latitude_from_authalic(double beta, double e);

} // namespace Kve::geo2
