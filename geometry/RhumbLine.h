#pragma once
// Rhumb-line (loxodrome) navigation on a sphere; units as in GreatCircle.h.
// Polar latitudes (beyond 89.99999999) fall back to great circles and the
// functions then return false.

/// ln(tan(45 + lat/2)) in degrees of longitude.
double MeridionalPart(double lat);
double MeridionalPartsDifference(double lat1, double lat2);
double LatitudeFromMeridionalPart(double psi);
bool RhumbLineDestination(double lat, double lon, double course, double distance, double* lat2,
                          double* lon2);
bool RhumbLineInverse(double lat1, double lon1, double lat2, double lon2, double* distance,
                      double* course);
bool RhumbLineMidpoint(double lat1, double lon1, double lat2, double lon2, double* lat,
                       double* lon);
/// Cross-track (positive right) and along-track (negative behind P1)
/// distance of P3 from the rhumb line P1 to P2; false for polar input.
bool RhumbCrossTrack(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3,
                     double* cross, double* along);
/// True when b lies within the tolerance of a (degrees, either side).
bool IsWithinAngle(double a, double b, double tolerance);
