#pragma once
// Small differences of latitude and longitude as metres on an ellipsoid of
// semi-major axis a and inverse flattening invf (0 for a sphere of radius a).
// Latitudes and differences in degrees.

/// Meridian (M) and prime-vertical (N) radii of curvature.
void EllipsoidRadii(double latitude, double* M, double* N, double a, double invf);
void DegreeDifferencesToMetres(double latitude, double dLat, double dLon, double* east,
                               double* north, double a, double invf);
void DegreeDifferencesToMetresRadii(double latitude, double dLat, double dLon, double* east,
                                    double* north, double M, double N, double height);
/// Geodetic latitude (from the surface approximation atan2(z, (1-e^2) p))
/// and longitude of an earth-centred point; radians unless `inDegrees`.
void GeocentricToLatLon(double x, double y, double z, double* latitude, double* longitude,
                        double invf, bool inDegrees);
