#pragma once
// Intersections of lines, segments and circles in the plane. Bearings in
// degrees clockwise from grid north.

/// Lines through P1 and P2 with the given bearings; false (outputs 0) for
/// parallel lines.
bool IntersectLinesByBearing(double x1, double y1, double bearing1, double x2, double y2,
                             double bearing2, double* x, double* y);
/// Infinite lines P1P2 and P3P4; false when |det| < 1e-6.
bool IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                    double y4, double* x, double* y);
/// As `IntersectLinesByBearing` with the bearings of P1P2 and P3P4. Either
/// output may be null.
bool IntersectLinesThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3,
                                 double x4, double y4, double* x, double* y);
/// As `IntersectLinesThroughPoints`, true only for a point strictly inside
/// both segments' x and y ranges (so an axis-parallel segment never meets).
bool IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3,
                       double x4, double y4, double* x, double* y);
/// The line P3P4 against the segment P1P2; `eastward` is 1 when the segment
/// runs with bearing in [0, 180].
bool IntersectLineWithSegment(double x1, double y1, double x2, double y2, double x3, double y3,
                              double x4, double y4, double* x, double* y, int* eastward);
/// The infinite line P1P2 and the circle (C, r): 0, 1 or 2 points; the
/// first pair gets the point further along P1 to P2. Outputs may be null.
int IntersectLineCircle(double x1, double y1, double x2, double y2, double cx, double cy,
                        double r, double* xa, double* ya, double* xb, double* yb);
/// Hit of a radial line P1P2 with an arc about C at an end bearing or within
/// its bearings; `quadrant` describes the arc's run for `ArcSideTest`.
bool ArcLineSpecialHit(double r, double startBearing, double endBearing, double cx, double cy,
                       double x1, double y1, double x2, double y2, double* x, double* y,
                       int* quadrant);
bool ArcSideTest(int quadrant, double px, double py, double x1, double y1, double x2, double y2);
