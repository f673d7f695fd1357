#pragma once
// Closest approach of two points moving in straight lines and differences
// of velocity vectors. Courses and bearings in degrees from grid north.

/// Time of closest approach (negative when it lies in the past), the
/// distance then and both positions then. Outputs may be null.
double ClosestApproach(double x1, double y1, double speed1, double course1, double x2, double y2,
                       double speed2, double course2, double* time, double* distance, double* x1At,
                       double* y1At, double* x2At, double* y2At);
/// Difference of the velocity c along A (corrected by d) and the component
/// of e along B projected by the angle f; magnitude and bearing.
void VelocityDifference(double x0, double y0, double c, double A, double B, double d, double e,
                        double f, double* magnitude, double* bearing, bool relative);
/// As `VelocityDifference` with the projection factor 1.
void VelocityDifferenceDirect(double x0, double y0, double c, double A, double B, double d,
                              double e, double* magnitude, double* bearing, bool relative);
/// c along the rotated angle B minus a along A; magnitude and bearing.
void VelocityDifferenceRotated(double a, double A, double B, double d, double c, double f,
                               double* magnitude, double* bearing, bool relative);
