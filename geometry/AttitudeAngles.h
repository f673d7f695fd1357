#pragma once
// Free functions over attitude angles: the second Euler solution, choosing
// the solution near a reference, folding, order conversion and lever arms.
// Angles in radians where the name or argument list says so; the functions
// with a radians flag take degrees unless it is set.

#include "geometry/Point3D.h"

class CRotMat3D;

/// The other Euler solution of the same matrix; returns the order.
int FlipAttitude(double* roll, double* pitch, double* heading, int order);
double AlternativeRoll(double roll, int order);
double AlternativePitch(double pitch, int order);
double AlternativeHeading(double heading, int order);
/// Flip when the alternative angle lies more than 0.1 rad nearer the
/// reference (radians).
void PreferRollNear(double* roll, double* pitch, double* heading, double reference, int order);
void PreferPitchNear(double* roll, double* pitch, double* heading, double reference, int order);
void PreferHeadingNear(double* roll, double* pitch, double* heading, double reference, int order);
void FlipIfRollBeyond90(double* roll, double* pitch, double* heading, int order);
void FlipIfPitchBeyond90(double* roll, double* pitch, double* heading, int order);

/// Folds by floor: [0, 360), (-180, 180], [0, 2 pi), (-pi, pi].
void FoldDegrees360(double* x);
void FoldDegrees180(double* x);
void FoldRadians2Pi(double* x);
void FoldRadiansPi(double* x);
void FoldHalfTurn(double* x, bool radians);
/// Axis 3 (heading) takes the full-turn fold, the others the half turn.
void FoldAngleOfAxis(int axis, double* x, bool radians);
void FoldAttitude(double* roll, double* pitch, double* heading, bool radians);
void FoldAttitudeHalfTurns(double* roll, double* pitch, double* heading, bool radians);
/// 1 near 1, -1 near -1 (within 1e-4), else 0.
int UnitSign(double x);
/// 1 near pi/2, -1 near -pi/2 (within 1e-4), else 0.
int QuarterTurnSign(double x);

/// Angle between vessel up and world up, and the direction it leans to.
void TiltOfMatrix(const CRotMat3D& m, double* tilt, double* direction, bool radians = false);
/// Angles that give the same matrix in the target order.
void ConvertAttitudeOrder(double* roll, double* pitch, double* heading, const double* refRoll,
                          const double* refPitch, const double* refHeading, int sourceOrder,
                          int targetOrder, bool radians = false);
void ConvertAttitudeOrder(double* roll, double* pitch, double* heading, int sourceOrder,
                          int targetOrder, bool radians = false);
/// With a reference heading only.
void ConvertAttitudeOrder(double* roll, double* pitch, double* heading, const double* refHeading,
                          int sourceOrder, int targetOrder, bool radians = false);
/// Between orders 0 and 1 only, keeping the heading and the vertical.
void ConvertRollPitchOrder(double* roll, double* pitch, double* heading, int sourceOrder,
                           int targetOrder, bool radians = false);

/// out = position + M lever arm.
void LeverArmToWorld(Kve::Point3D& out, const Kve::Point3D& position, const Kve::Point3D& leverArm,
                     double roll, double pitch, double heading, int order = 0,
                     bool radians = false);
/// Moves the position by (t1 - t0) speed along the course and by z1 - z0,
/// writes it back, then out = position + M lever arm.
void LeverArmAtTime(Kve::Point3D& out, Kve::Point3D* position, const Kve::Point3D& leverArm,
                    double t0, double t1, double z0, double z1, double speed, double course,
                    double roll, double pitch, double heading, int order = 0,
                    bool radians = false);
