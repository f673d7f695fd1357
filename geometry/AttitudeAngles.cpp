/*
 * Works on roll, pitch and heading as plain numbers, mostly changed in place through pointers.
 * Every attitude has a second set of angles, and FlipAttitude switches to it; the functions that
 * prefer a reference or limit an angle to 90 degrees only decide whether to call it. The order
 * number says which angle sits in the middle of the rotation sequence, and that angle is mirrored
 * by a flip while the others gain half a turn. Conversion between orders goes through a CRotMat3D,
 * except for the roll and pitch exchange, which is done directly by trigonometry. Flipping and
 * choosing work in radians, so callers holding degrees must convert first.
 */
#include "geometry/AttitudeAngles.h"

#include <cmath>

#include "geometry/AngleFolding.h"
#include "geometry/CRotMat3D.h"
#include "geometry/MathConstants.h"

using namespace Kve::Geo;

namespace
{
double ToRad(double a, bool radians) { return radians ? a : a * RadPerDeg; }
double FromRad(double a, bool radians) { return radians ? a : a * DegPerRad; }
// Every order other than 0 and 2 is treated as having roll in the middle.
bool PitchInMiddle(int order) { return order == 0 || order == 2; }

// Into [0, turn): -30 becomes 330 and 360 becomes 0 for a turn of 360. Values already in range are
// returned untouched, without rounding.
double FloorFoldFull(double x, double turn)
{
    if (x < 0.0 || x >= turn)
        x -= std::floor(x / turn) * turn;
    return x;
}

// Into (-turn/2, turn/2]. Rounding the turns up from x - turn/2 (rather than
// down from x + turn/2) keeps -180 itself out of the interval: it folds to 180.
double FloorFoldHalf(double x, double turn)
{
    // With a turn of 360, 270 gives ceil(90 / 360) = 1 turn and becomes -90, while 540 gives
    // exactly 1 and becomes 180.
    if (x <= -turn / 2.0 || x > turn / 2.0)
        x -= std::ceil((x - turn / 2.0) / turn) * turn;
    return x;
}

void PreferNear(double* roll, double* pitch, double* heading, double current, double alternative,
                double reference, int order)
{
    // The differences are folded before they are compared, so the distance is measured the short
    // way round the circle.
    double a = NormalizeRadiansPi(current - reference);
    double b = NormalizeRadiansPi(alternative - reference);
    // The margin keeps the present solution when both are about equally far, so the choice does
    // not flicker. Heading 3.2 with reference 0 is about 3.08 away, its alternative only 0.06, so
    // it flips.
    if (std::fabs(a) - std::fabs(b) > 0.1)
        FlipAttitude(roll, pitch, heading, order);
}
} // namespace

// In order 0, roll 10, pitch 20, heading 30 degrees become 190, -200 and 210 before folding: the
// same rotation, with the middle angle mirrored.
int FlipAttitude(double* roll, double* pitch, double* heading, int order)
{
    if (PitchInMiddle(order)) {
        *roll += Pi;
        *pitch = -(*pitch + Pi);
    } else {
        *pitch += Pi;
        *roll = -(*roll + Pi);
    }
    *heading += Pi;
    *roll = NormalizeRadiansPi(*roll);
    *pitch = NormalizeRadiansPi(*pitch);
    *heading = NormalizeRadians2Pi(*heading);
    return order;
}

// The three Alternative functions repeat the formulas of FlipAttitude for one angle each. They
// must stay in step with it, or the Prefer functions would judge by an angle that the flip does
// not produce.
double AlternativeRoll(double roll, int order)
{
    double r = roll + Pi;
    return NormalizeRadiansPi(PitchInMiddle(order) ? r : -r);
}

double AlternativePitch(double pitch, int order)
{
    double p = pitch + Pi;
    return NormalizeRadiansPi(PitchInMiddle(order) ? -p : p);
}

double AlternativeHeading(double heading, int) { return NormalizeRadians2Pi(heading + Pi); }

void PreferRollNear(double* roll, double* pitch, double* heading, double reference, int order)
{
    PreferNear(roll, pitch, heading, *roll, AlternativeRoll(*roll, order), reference, order);
}

void PreferPitchNear(double* roll, double* pitch, double* heading, double reference, int order)
{
    PreferNear(roll, pitch, heading, *pitch, AlternativePitch(*pitch, order), reference, order);
}

void PreferHeadingNear(double* roll, double* pitch, double* heading, double reference, int order)
{
    PreferNear(roll, pitch, heading, *heading, AlternativeHeading(*heading, order), reference,
               order);
}

// Expects roll already folded to half a turn either way; 350 degrees given as such would flip
// although it means -10. Exactly 90 degrees stays.
void FlipIfRollBeyond90(double* roll, double* pitch, double* heading, int order)
{
    if (std::fabs(*roll) > HalfPi)
        FlipAttitude(roll, pitch, heading, order);
}

void FlipIfPitchBeyond90(double* roll, double* pitch, double* heading, int order)
{
    if (std::fabs(*pitch) > HalfPi)
        FlipAttitude(roll, pitch, heading, order);
}

void FoldDegrees360(double* x) { *x = FloorFoldFull(*x, 360.0); }
void FoldDegrees180(double* x) { *x = FloorFoldHalf(*x, 360.0); }
void FoldRadians2Pi(double* x) { *x = FloorFoldFull(*x, TwoPi); }
void FoldRadiansPi(double* x) { *x = FloorFoldHalf(*x, TwoPi); }

void FoldHalfTurn(double* x, bool radians)
{
    if (radians)
        FoldRadiansPi(x);
    else
        FoldDegrees180(x);
}

void FoldAngleOfAxis(int axis, double* x, bool radians)
{
    if (axis != 3)
        FoldHalfTurn(x, radians);
    else if (radians)
        FoldRadians2Pi(x);
    else
        FoldDegrees360(x);
}

void FoldAttitude(double* roll, double* pitch, double* heading, bool radians)
{
    FoldAngleOfAxis(2, roll, radians);
    FoldAngleOfAxis(1, pitch, radians);
    FoldAngleOfAxis(3, heading, radians);
}

// Unlike FoldAttitude, heading also ends in the half-turn range, so 270 degrees becomes -90.
void FoldAttitudeHalfTurns(double* roll, double* pitch, double* heading, bool radians)
{
    FoldHalfTurn(roll, radians);
    FoldHalfTurn(pitch, radians);
    FoldHalfTurn(heading, radians);
}

int UnitSign(double x)
{
    if (std::fabs(x - 1.0) < 1e-4)
        return 1;
    if (std::fabs(x + 1.0) < 1e-4)
        return -1;
    return 0;
}

int QuarterTurnSign(double x)
{
    if (std::fabs(x - HalfPi) < 1e-4)
        return 1;
    if (std::fabs(x + HalfPi) < 1e-4)
        return -1;
    return 0;
}

void TiltOfMatrix(const CRotMat3D& m, double* tilt, double* direction, bool radians)
{
    // Rounding can push the element slightly beyond 1, where acos would return NaN, hence the
    // clamp.
    double t = NormalizeRadiansPi(std::acos(std::fmax(-1.0, std::fmin(1.0, m.m[2][2]))));
    // The x component comes first, so the angle runs from the y axis towards the x axis. Without
    // tilt both components are zero and the direction carries no meaning.
    double d = NormalizeRadians2Pi(std::atan2(-m.m[0][2], -m.m[1][2]));
    *tilt = FromRad(t, radians);
    *direction = FromRad(d, radians);
}

void ConvertAttitudeOrder(double* roll, double* pitch, double* heading, int sourceOrder,
                          int targetOrder, bool radians)
{
    ConvertAttitudeOrder(roll, pitch, heading, nullptr, nullptr, nullptr, sourceOrder, targetOrder,
                         radians);
}

void ConvertAttitudeOrder(double* roll, double* pitch, double* heading, const double* refHeading,
                          int sourceOrder, int targetOrder, bool radians)
{
    ConvertAttitudeOrder(roll, pitch, heading, nullptr, nullptr, refHeading, sourceOrder,
                         targetOrder, radians);
}

void ConvertAttitudeOrder(double* roll, double* pitch, double* heading, const double* refRoll,
                          const double* refPitch, const double* refHeading, int sourceOrder,
                          int targetOrder, bool radians)
{
    // Equal orders leave the angles exactly as they are: not folded, and not moved towards the
    // references either.
    if (sourceOrder == targetOrder)
        return;
    CRotMat3D m;
    m.SetAttitude(*roll, *pitch, *heading, sourceOrder, radians);
    m.ExtractAttitude(roll, pitch, heading, refRoll, refPitch, refHeading, targetOrder, radians);
}

namespace
{
// Order 1 angles (outer a, inner b) to order 0, or order 0 to 1 with the
// roles exchanged: keeps the third row of the matrix.
void ExchangeMiddle(double* outer, double* inner)
{
    // Both inputs are copied because the results overwrite them.
    double a = *outer, b = *inner;
    // At a quarter turn of the outer angle, both arguments of the second atan2 below would vanish,
    // so the result is written out directly. A quarter turn of the inner angle, handled last,
    // leaves the outer one without effect on the third row, and it is set to 0.
    if (std::fabs(std::cos(a)) < 1e-4) {
        *outer = std::sin(a) > 0.0 ? HalfPi - b : b - HalfPi;
        *inner = HalfPi;
    } else if (std::fabs(std::cos(b)) >= 1e-4) {
        // The new outer value needs the new inner one, so this comes first. With both angles at 45
        // degrees, inner becomes 54.74 and outer 30.
        double b2 = std::atan2(std::sin(b), std::cos(a) * std::cos(b));
        *inner = b2;
        *outer = std::atan2(std::cos(b2) * std::sin(a), std::cos(a));
    } else {
        *inner = std::sin(b) >= 0.0 ? HalfPi : -HalfPi;
        *outer = 0.0;
    }
}
} // namespace

void ConvertRollPitchOrder(double* roll, double* pitch, double* heading, int sourceOrder,
                           int targetOrder, bool radians)
{
    double r = ToRad(*roll, radians), p = ToRad(*pitch, radians), h = ToRad(*heading, radians);
    if (sourceOrder == 1 && targetOrder == 0)
        ExchangeMiddle(&p, &r);
    else if (sourceOrder == 0 && targetOrder == 1)
        ExchangeMiddle(&r, &p);
    // Runs for every pair of orders, even those that exchanged nothing, and is the only step here
    // that can change the heading.
    FlipIfRollBeyond90(&r, &p, &h, targetOrder);
    *roll = FromRad(r, radians);
    *pitch = FromRad(p, radians);
    *heading = FromRad(h, radians);
}

void LeverArmToWorld(Kve::Point3D& out, const Kve::Point3D& position, const Kve::Point3D& lever,
                     double roll, double pitch, double heading, int order, bool radians)
{
    CRotMat3D m;
    m.SetAttitude(roll, pitch, heading, order, radians);
    // Rotated in place, so the caller's lever arm is copied first.
    Kve::Point3D v = lever;
    m.Rotate(v);
    out = {position.x + v.x, position.y + v.y, position.z + v.z};
}

// The move follows the course, not the heading, so a vessel may drift sideways. Since position is
// updated, the next call should start at this call's t1 and z1.
void LeverArmAtTime(Kve::Point3D& out, Kve::Point3D* position, const Kve::Point3D& lever,
                    double t0, double t1, double z0, double z1, double speed, double course,
                    double roll, double pitch, double heading, int order, bool radians)
{
    CRotMat3D c;
    c.SetAxisRotation(3, course, radians);
    // Course 0 runs along the y axis: 2 time units at speed 3 move 6 along y before the rotation.
    // A t1 before t0 moves backwards.
    Kve::Point3D move{0.0, (t1 - t0) * speed, 0.0};
    c.Rotate(move);
    position->x += move.x;
    position->y += move.y;
    position->z += z1 - z0;
    LeverArmToWorld(out, *position, lever, roll, pitch, heading, order, radians);
}
