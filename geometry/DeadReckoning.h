#pragma once
// Dead-reckoning steps and points placed from local offsets. Bearings in
// degrees clockwise from grid north; a positive rate of turn turns clockwise.
// The stepping functions return false and change nothing when the speed or
// the time step is 0.

bool AdvancePosition(double* east, double* north, double speed, double bearingDeg, double dt);
/// As `AdvancePosition` for positions in units of `metresPerUnitEast` and
/// `metresPerUnitNorth` (degrees, for example); false for a scale below 0.001.
bool AdvancePositionScaled(double* east, double* north, double speed, double bearingDeg,
                           double metresPerUnitEast, double metresPerUnitNorth, double dt);
/// Moves along a circular turn of `rateDegPerUnit` degrees per time unit.
bool AdvanceOnTurn(double* east, double* north, double speed, double bearingDeg,
                   double rateDegPerUnit, double dt);
bool AdvanceOnTurnScaled(double* east, double* north, double speed, double bearingDeg,
                         double rateDegPerUnit, double metresPerUnitEast,
                         double metresPerUnitNorth, double dt);

/// The point at a slant distance along a bearing and an elevation (degrees).
void PointAtBearing3D(double x0, double y0, double z0, double distance, double bearingDeg,
                      double elevationDeg, double* x, double* y, double* z);
/// A vessel-frame offset (across to the right, along forward) placed on the
/// grid for a heading in degrees.
void LocalToGrid(double x0, double y0, double across, double along, double headingDeg, double* x,
                 double* y);
/// Rotates P about O clockwise by the angle (degrees) and adds the result to
/// (x0, y0).
void RotateAndShift(double x0, double y0, double ox, double oy, double px, double py,
                    double angleDeg, double* x, double* y);
/// Distance of (x, y) from the origin; the first three arguments are unused.
double OriginDistance(double, double, double, double x, double y);

/// Chord of an arc of length L whose bearing turns from b1 to b2, and its
/// direction (the mean bearing); returns the chord.
double ArcChordAndDirection(double length, double b1, double b2, double* chord,
                            double* direction);
void ArcEndPoint(double x0, double y0, double length, double b1, double b2, double* x,
                 double* y);
/// The arc's end point moved by the offset to the right of the end bearing.
void ArcEndPointOffset(double x0, double y0, double offset, double length, double b1, double b2,
                       double* x, double* y);
/// From the point `offset1` right of the arc at arc distance s1 to the point
/// `offset2` right of it at s2.
void ArcOffsetTransfer(double x0, double y0, double offset1, double s1, double offset2, double s2,
                       double b1, double b2, double* x, double* y);
