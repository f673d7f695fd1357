#pragma once
// Circular arcs given by two end points and a signed radius (positive turns
// clockwise), circles through points, corner bisectors and chainage on a
// straight or circular segment. Bearings in degrees unless stated.

/// 2 r asin(c / 2r), or the chord for r = 0; no range check.
double ArcLength(double x1, double y1, double x2, double y2, double r);
/// The point halfway along the arc; returns the chord bearing (radians).
double ArcMidPoint(double x1, double y1, double x2, double y2, double r, double* x, double* y);
/// The arc's centre, from the start tangent or from the chord midpoint;
/// the centre of a clockwise arc lies right of the chord.
void ArcCentre(const double* x1, const double* y1, const double* x2, const double* y2,
               const double* r, double* cx, double* cy, bool fromStart);
/// Bearings from the centre to both ends, ordered so that end >= start;
/// true when they were swapped because the sweep exceeded 180 degrees.
bool ArcBearingsFromCentre(const double* x1, const double* y1, const double* x2, const double* y2,
                           const double* cx, const double* cy, double* start, double* end);
/// Angular step that divides the arc into at least `minimumPieces` pieces
/// no longer than `maximumLength`; at least 0.1 degrees.
double ArcAngleStep(const double* b1, const double* b2, const double* r, int minimumPieces,
                    double maximumLength);
/// Circumcentre of three points; returns the radius, or -1 for collinear
/// points (outputs untouched).
double CircleThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3,
                           double* cx, double* cy);
/// Bearing of the line bisecting the corner where P1P2 meets P3P4 (P2 must
/// equal P3); -1 otherwise.
double CornerBisector(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4);
/// True when a lies strictly inside the smaller angle between b and c.
bool IsAngleBetween(const double* a, const double* b, const double* c);
/// The point with chainage K on the segment from P1 (chainage k1) to P2 (k2);
/// returns the tangent bearing there (radians, direction P1 to P2).
double PointAtChainage(double K, double x1, double y1, double k1, double x2, double y2,
                       double k2, double r, double* x, double* y);
/// Along distance, remaining distance, offset (right positive), segment
/// length and bearing of P relative to the segment; returns the along
/// distance. Outputs may be null.
double StationOffset(double x1, double y1, double x2, double y2, double r, double px, double py,
                     double* along, double* remaining, double* offset, double* length,
                     double* bearing);
