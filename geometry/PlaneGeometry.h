#pragma once
// Plane lengths, grid bearings and side tests. Points are (x, y) = (east,
// north); r is the signed radius of a circular arc (0 straight, positive
// turning clockwise). Bearings are clockwise from grid north.

double Length2D(double dx, double dy);
double Length3D(double dx, double dy, double dz);
/// Arc length for a radius that spans the chord, else the chord.
double SegmentLength(double x1, double y1, double x2, double y2, double r);
double SegmentLength3D(double x1, double y1, double z1, double x2, double y2, double z2, double r);
double SegmentLengthFromDeltas(double dx, double dy, double dz, double r);
/// Height of the arc over its chord; 0 for a straight segment or a radius
/// that cannot span the chord.
double Sagitta(double x1, double y1, double x2, double y2, double r);
double SagittaFromDeltas(double dx, double dy, double r);
/// Grid bearing in degrees [0, 360); 0 for a null vector.
double BearingFromDeltas(double dEast, double dNorth);
/// Grid bearing in radians [0, 2 pi).
double BearingRadFromDeltas(double dEast, double dNorth);
/// Bearing (radians) of the chord, or for an arc of the tangent at the start
/// or at the end.
double Bearing(double dEast, double dNorth, double r, bool atStart);
double BearingBetween(double x1, double y1, double x2, double y2, double r, bool atStart);
double BearingDeg(double x1, double y1, double x2, double y2, double r, bool atStart);
double BearingDegFromDeltas(double dEast, double dNorth, double r, bool atStart);
/// The point at a distance along a bearing (degrees).
void PointAtBearing(double x0, double y0, double distance, double bearingDeg, double* x,
                    double* y);
/// Perpendicular distance from the line P1 P2, positive on the right of the
/// direction P1 to P2.
double SignedOffsetFromLine(double x1, double y1, double x2, double y2, double x, double y);
/// Parameter t of the foot of P on P1 + t (P2 - P1); snapped to 0 and 1.
double ProjectionParameter(double x1, double y1, double x2, double y2, double x, double y);
/// 1 when P3 lies left of P1 to P2, -1 right, 0 on the line (exact).
int SideOfLine(double x1, double y1, double x2, double y2, double x3, double y3);
/// 1 when P3 lies right of P1 to P2, -1 left, 0 within 1e-10.
int SideOfLineTol(double x1, double y1, double x2, double y2, double x3, double y3);
/// Inside or (unless strict) on the boundary of triangle ABC.
bool PointInTriangle(double px, double py, double ax, double ay, double bx, double by,
                     double cx, double cy, bool strict);
/// Plane speed; a time difference below -12 h is taken as one that crossed
/// midnight.
double SpeedFromDelta(double dEast, double dNorth, double dt);
/// Difference of two velocity components along a reference bearing.
double ComponentDifference(double bearing1, double speed1, double bearing2, double speed2,
                           double referenceBearing);
