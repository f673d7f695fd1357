// Rotation and attitude matrices against an axis-angle construction.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "geometry/AttitudeAngles.h"
#include "geometry/CAttMat3D.h"
#include "geometry/CSkewMat3D.h"

namespace
{
using V = std::array<double, 3>;
constexpr double D2R = M_PI / 180.0;

// Active right-handed rotation of v about the unit axis k (Rodrigues).
V Rotate(const V& k, double angle, const V& v)
{
    // With the axis z = (0, 0, 1), an angle of 90 degrees and v = (1, 0, 0), the cross product is
    // (0, 1, 0), so a positive angle turns x towards y. The formula holds only for a unit axis,
    // because k is never normalised here.
    double c = std::cos(angle), s = std::sin(angle);
    V kxv{k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    V r;
    for (int i = 0; i < 3; ++i)
        r[i] = v[i] * c + kxv[i] * s + k[i] * kv * (1 - c);
    return r;
}

// Vessel to world: roll turns starboard down about the forward axis, pitch
// lifts the bow about the starboard axis, heading turns clockwise about up.
V ToWorld(double roll, double pitch, double heading, int order, V v)
{
    // The body axes are x to starboard, y forward and z up. Heading is negated below because a
    // positive angle about z turns counter-clockwise, while headings count clockwise.
    const V X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    auto r = [&](const V& u) { return Rotate(Y, roll * D2R, u); };
    auto p = [&](const V& u) { return Rotate(X, pitch * D2R, u); };
    auto h = [&](const V& u) { return Rotate(Z, -heading * D2R, u); };
    // The innermost call acts first: order 0 rolls, then pitches, then turns to the heading. The
    // rotation in the middle is pitch for orders 0 and 2 and roll for 1 and 3, and several tests
    // below depend on that.
    switch (order) {
    case 0: return h(p(r(v)));
    case 1: return h(r(p(v)));
    case 2: return r(p(h(v)));
    default: return p(r(h(v)));
    }
}

// A tolerance of 0 demands equal elements. The failure message ends in row and column, so 12 means
// m[1][2].
void ExpectMatrixNear(const CRotMat3D& a, const CRotMat3D& b, double tol)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << j;
}
} // namespace

// Each random attitude is built directly, as a product of axis rotations and through ToWorld,
// which shares no code with the matrix classes. A sign or order error common to both matrix forms
// would still show against ToWorld.
TEST(Attitude, MatchesAxisAngleConstructionInEveryOrder)
{
    std::mt19937 rng(7);
    // Staying within 80 degrees keeps the middle angle clear of gimbal lock and leaves one
    // solution with both roll and pitch inside 90 degrees, so extraction can be compared with the
    // input.
    std::uniform_real_distribution<double> small(-80, 80), any(0, 360);
    for (int n = 0; n < 200; ++n) {
        double r = small(rng), p = small(rng), h = any(rng);
        int order = n % 4;
        CAttMat3D m(r, p, h, order);
        CRotMat3D byProduct;
        byProduct.SetAttitudeByProduct(r, p, h, order);
        ExpectMatrixNear(m, byProduct, 1e-12);
        // The three vectors are linearly independent, so agreement on them fixes the whole matrix,
        // including the z column that only the last one reaches.
        for (const V& v : {V{1, 0, 0}, V{0, 1, 0}, V{0.3, -0.5, 2}}) {
            V expected = ToWorld(r, p, h, order, v);
            // Rotate overwrites its arguments, so it gets copies and v stays intact.
            double x = v[0], y = v[1], z = v[2];
            m.Rotate(&x, &y, &z);
            EXPECT_NEAR(x, expected[0], 1e-12);
            EXPECT_NEAR(y, expected[1], 1e-12);
            EXPECT_NEAR(z, expected[2], 1e-12);
        }
        // Extraction gives the same angles back (outer angles within 90).
        double rr = 0, pp = 0, hh = 0;
        m.ExtractAttitude(&rr, &pp, &hh, order);
        EXPECT_NEAR(rr, r, 1e-9);
        EXPECT_NEAR(pp, p, 1e-9);
        EXPECT_NEAR(hh, h, 1e-9);
        CRotMat3D inv;
        inv.SetInverseAttitude(r, p, h, order);
        CRotMat3D t;
        t.SetTransposed(m);
        // The inverse has to match the transpose element for element, without any rounding
        // allowance.
        ExpectMatrixNear(inv, t, 0);
    }
}

TEST(Attitude, SpecialDirections)
{
    // At heading 90 the bow points east (+x) and starboard points south (-y).
    CAttMat3D m(0, 0, 90);
    Kve::Point3D bow{0, 1, 0}, starboard{1, 0, 0};
    m.Rotate(bow);
    m.Rotate(starboard);
    EXPECT_NEAR(bow.x, 1, 1e-15);
    EXPECT_NEAR(starboard.y, -1, 1e-15);
    CRotMat3D a, b;
    // Turning about the reversed axis is the inverse rotation, which for a rotation matrix is the
    // transpose; hence axis -3 must equal the transposed axis 3.
    a.SetAxisRotation(-3, 30);
    b.SetAxisRotationTransposed(3, 30);
    EXPECT_TRUE(a.IsEqual(b));
    // An axis number outside the valid set gives the identity, which is also what a
    // default-constructed matrix holds.
    EXPECT_TRUE(a.SetAxisRotation(4, 30).IsEqual(CRotMat3D()));
    b = CRotMat3D();
    // These two steps bracket the tolerance of IsEqual: a deviation of 1e-13 still counts as
    // equal, one of about 1e-11 does not.
    b.m[1][2] += 1e-13;
    EXPECT_TRUE(b.IsEqual(CRotMat3D()));
    b.m[1][2] += 1e-11;
    EXPECT_FALSE(b.IsEqual(CRotMat3D()));
}

TEST(Attitude, DerivativesMatchFiniteDifferences)
{
    // The angles are in degrees but the step is in radians. A central difference with this step
    // has a truncation error near 1e-12 and rounding near 1e-10, both well below the 1e-8 allowed.
    const double r = 12, p = -7, h = 130, step = 1e-6;
    for (int order = 0; order < 4; ++order)
        for (int angle = 1; angle <= 3; ++angle) {
            CRotMat3D d, plus, minus;
            // The angles go in as degrees, yet the derivative is per radian, as the division by a
            // radian step below requires.
            d.SetAttitudeDerivative(angle, r, p, h, order);
            // The angle number follows the rotation axis: 1 is pitch about x, 2 is roll about y
            // and 3 is heading about z.
            double dr = angle == 2 ? step : 0, dp = angle == 1 ? step : 0, dh = angle == 3 ? step : 0;
            plus.SetAttitude(r * D2R + dr, p * D2R + dp, h * D2R + dh, order, true);
            minus.SetAttitude(r * D2R - dr, p * D2R - dp, h * D2R - dh, order, true);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(d.m[i][j], (plus.m[i][j] - minus.m[i][j]) / (2 * step), 1e-8)
                        << order << angle << i << j;
        }
}

// With the middle angle at 90 degrees either way, the two outer rotations turn about the same line
// and only their combination is determined. Extraction resolves this by keeping the heading it is
// handed.
TEST(Attitude, GimbalLockKeepsPreviousHeading)
{
    for (int order = 0; order < 4; ++order)
        for (double middle : {90.0, -90.0}) {
            bool pitchMiddle = order == 0 || order == 2;
            double r = pitchMiddle ? 20 : middle, p = pitchMiddle ? middle : 20;
            CAttMat3D m(r, p, 40, order);
            // hh goes in as the previous heading and must come back exactly. Roll and pitch then
            // have to absorb the rest so that the rebuilt matrix still matches.
            double rr = 0, pp = 0, hh = 40;
            m.ExtractAttitude(&rr, &pp, &hh, order);
            EXPECT_EQ(hh, 40);
            CAttMat3D back(rr, pp, hh, order);
            // The tolerance is wider here because the sine is flat at 90 degrees: a rounding error
            // of 1e-16 in it can shift the angle by about 1e-8.
            ExpectMatrixNear(back, m, 1e-7);
        }
}

TEST(Attitude, OrderConversionsKeepTheMatrixOrTheVertical)
{
    double r = 10, p = 20, h = 30;
    // This conversion changes all three angles as needed to keep the full matrix, whereas
    // ConvertRollPitchOrder below keeps the heading and only the matrix's bottom row, the
    // vertical.
    ConvertAttitudeOrder(&r, &p, &h, 0, 3);
    ExpectMatrixNear(CAttMat3D(r, p, h, 3), CAttMat3D(10, 20, 30, 0), 1e-12);
    r = 10, p = 20, h = 30;
    ConvertRollPitchOrder(&r, &p, &h, 1, 0);
    CAttMat3D a(r, p, h, 0), b(10, 20, 30, 1);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(a.m[2][j], b.m[2][j], 1e-12);
    EXPECT_NEAR(h, 30, 1e-12);
    // Heading 30 lies 140 degrees from the reference 170, while the second solution at 210 lies
    // only 40 away, so the angles are switched to that one.
    double ref = 170 * D2R;
    double rr = 10 * D2R, pp = 20 * D2R, hh = 30 * D2R;
    PreferHeadingNear(&rr, &pp, &hh, ref, 0);
    EXPECT_NEAR(hh, 210 * D2R, 1e-12);
    ExpectMatrixNear(CAttMat3D(rr, pp, hh, 0, true), CAttMat3D(10, 20, 30), 1e-12);
}

TEST(Attitude, DriftAndLeverArms)
{
    // Time 2 at speed 3 towards 90 degrees gives a displacement of 6 to the east.
    CSkewMat3D s(2, 3, 90);
    EXPECT_NEAR(s.m_displacement[0], 6, 1e-12);
    EXPECT_NEAR(s.m_displacement[1], 0, 1e-12);
    // Changing the time leaves the displacement alone. At time 0 no speed can be derived, so speed
    // and direction read 0; at time 4 the same 6 units give 6 / 4 = 1.5.
    s.SetDriftTime(0);
    double t, v, d;
    s.GetDrift(&t, &v, &d);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(d, 0);
    s.SetDriftTime(4);
    s.GetDrift(&t, &v, &d);
    EXPECT_NEAR(v, 1.5, 1e-12);
    EXPECT_NEAR(d, 90, 1e-12);
    Kve::Point3D out, pos{100, 200, 0};
    // The position is updated in place, 10 north and 1 up. At heading 90 the starboard arm of
    // length 1 points south, so the output lies at 210 - 1 = 209.
    LeverArmAtTime(out, &pos, {1, 0, 0}, 0, 2, 0, 1, 5, 0, 0, 0, 90);
    EXPECT_NEAR(pos.y, 210, 1e-12);
    EXPECT_NEAR(pos.z, 1, 1e-12);
    EXPECT_NEAR(out.x, 100, 1e-12);
    EXPECT_NEAR(out.y, 209, 1e-12);
    double tilt, dir;
    TiltOfMatrix(CAttMat3D(0, 10, 0), &tilt, &dir);
    EXPECT_NEAR(tilt, 10, 1e-12);
}

// Two sets of angles describe each attitude: the outer angles shift by half a turn and the middle
// one becomes 180 degrees minus itself. The test checks that the flip, the Alternative functions
// and the Prefer functions agree on this.
TEST(Attitude, SecondSolutionGivesTheSameMatrix)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> angle(-170, 170), heading(0, 359);
    for (int order = 0; order < 4; ++order)
        for (int k = 0; k < 50; ++k) {
            // Roll may exceed 90 degrees here, but halving keeps pitch within 85.
            double r0 = angle(rng) * D2R, p0 = angle(rng) * D2R / 2, h0 = heading(rng) * D2R;
            double r = r0, p = p0, h = h0;
            EXPECT_EQ(FlipAttitude(&r, &p, &h, order), order);
            ExpectMatrixNear(CAttMat3D(r, p, h, order, true), CAttMat3D(r0, p0, h0, order, true),
                             1e-12);
            EXPECT_NEAR(r, AlternativeRoll(r0, order), 1e-12);
            EXPECT_NEAR(p, AlternativePitch(p0, order), 1e-12);
            EXPECT_NEAR(h, AlternativeHeading(h0, order), 1e-12);
            EXPECT_GT(r, -M_PI);
            EXPECT_LE(r, M_PI);
            EXPECT_GE(h, 0);
            EXPECT_LT(h, 2 * M_PI);
            // The flip only happens when it brings the angle nearer the
            // reference by more than 0.1 rad.
            double rr = r0, pp = p0, hh = h0;
            // With the present roll as reference there is nothing to gain, so the value must stay
            // bit for bit the same.
            PreferRollNear(&rr, &pp, &hh, r0, order);
            EXPECT_EQ(rr, r0);
            PreferRollNear(&rr, &pp, &hh, AlternativeRoll(r0, order), order);
            // The difference is wrapped to the shortest way round. Where roll is the middle angle,
            // 89 degrees has the alternative 91, only 0.035 rad away, and the original is kept.
            const bool rollsApart = std::fabs(std::remainder(r0 - AlternativeRoll(r0, order), 2 * M_PI)) > 0.1;
            EXPECT_NEAR(rr, rollsApart ? AlternativeRoll(r0, order) : r0, 1e-12);
            // The call above may have replaced all three angles, so they are reset before pitch is
            // tried.
            rr = r0, pp = p0, hh = h0;
            PreferPitchNear(&rr, &pp, &hh, AlternativePitch(p0, order), order);
            const bool pitchesApart = std::fabs(std::remainder(p0 - AlternativePitch(p0, order), 2 * M_PI)) > 0.1;
            EXPECT_NEAR(pp, pitchesApart ? AlternativePitch(p0, order) : p0, 1e-12);
        }
    // Beyond 90 degrees the outer angle is brought back by the flip.
    double r = 100 * D2R, p = 10 * D2R, h = 0;
    // In order 0 roll is an outer angle: 100 becomes 100 - 180 = -80, the middle pitch becomes 180
    // - 10 = 170 and the heading moves by half a turn.
    FlipIfRollBeyond90(&r, &p, &h, 0);
    EXPECT_NEAR(r, -80 * D2R, 1e-12);
    EXPECT_NEAR(p, 170 * D2R, 1e-12);
    EXPECT_NEAR(h, M_PI, 1e-12);
    r = 10 * D2R, p = 100 * D2R, h = 0;
    // Order 1 is used because pitch is an outer angle there; 100 comes back as -80, while 80 in
    // the next case is left alone.
    FlipIfPitchBeyond90(&r, &p, &h, 1);
    EXPECT_NEAR(p, -80 * D2R, 1e-12);
    r = 10 * D2R, p = 80 * D2R, h = 0;
    FlipIfPitchBeyond90(&r, &p, &h, 1);
    EXPECT_NEAR(p, 80 * D2R, 1e-12);
}

TEST(Attitude, FoldsAndSigns)
{
    // The rows pin down which end of each range is included: full-turn folds give 0 up to but not
    // including 360, half-turn folds exclude -180 and include 180.
    struct { void (*fold)(double*); double in, out; } table[] = {
        {FoldDegrees360, -30, 330}, {FoldDegrees360, 720, 0}, {FoldDegrees360, 359.5, 359.5},
        {FoldDegrees180, 180, 180}, {FoldDegrees180, -180, 180}, {FoldDegrees180, 190, -170},
        {FoldRadians2Pi, -M_PI / 2, 1.5 * M_PI}, {FoldRadiansPi, 1.5 * M_PI, -M_PI / 2},
        {FoldRadiansPi, -M_PI, M_PI}};
    for (auto& c : table) {
        double x = c.in;
        c.fold(&x);
        EXPECT_NEAR(x, c.out, 1e-12) << c.in;
    }
    double x = 270;
    // Axis 3 carries the heading and keeps the 0 to 360 range, so 270 stays; axis 1 folds to half
    // turns and gives -90.
    FoldAngleOfAxis(3, &x, false);
    EXPECT_EQ(x, 270);
    FoldAngleOfAxis(1, &x, false);
    EXPECT_EQ(x, -90);
    x = 3 * M_PI / 2;
    FoldHalfTurn(&x, true);
    EXPECT_NEAR(x, -M_PI / 2, 1e-12);
    double r = 190, p = -200, h = -10;
    // Roll and pitch fold to half turns and the heading to a full turn. FoldAttitudeHalfTurns
    // treats the heading like the others, hence 350 turns into -10.
    FoldAttitude(&r, &p, &h, false);
    EXPECT_EQ(r, -170);
    EXPECT_EQ(p, 160);
    EXPECT_EQ(h, 350);
    r = 190, p = -200, h = 350;
    FoldAttitudeHalfTurns(&r, &p, &h, false);
    EXPECT_EQ(h, -10);
    // Values within roughly 1e-4 of plus or minus one count as one; 0.999 is too far off and gives
    // 0. QuarterTurnSign applies a similar margin around a quarter turn in radians.
    EXPECT_EQ(UnitSign(1.00009), 1);
    EXPECT_EQ(UnitSign(-0.99991), -1);
    EXPECT_EQ(UnitSign(0.999), 0);
    EXPECT_EQ(QuarterTurnSign(M_PI / 2 + 5e-5), 1);
    EXPECT_EQ(QuarterTurnSign(-M_PI / 2), -1);
    EXPECT_EQ(QuarterTurnSign(1.5), 0);
}

TEST(Attitude, MatrixOperationsAndFrames)
{
    CRotMat3D a, b;
    a.SetAttitude(10, 20, 30, 1);
    b.SetAttitude(-5, 15, 200, 2);
    // The product forms agree with each other.
    CRotMat3D ab, bt, x;
    // The reference is a times b. PostMultiply puts its argument on the right and PreMultiply on
    // the left, so x starts from a in one case and from b in the other.
    ab.SetProduct(a, b);
    x = a;
    x.PostMultiply(b);
    EXPECT_TRUE(x.IsEqual(ab));
    x = b;
    x.PreMultiply(a);
    EXPECT_TRUE(x.IsEqual(ab));
    bt.SetTransposed(b);
    x = a;
    // The argument is transposed inside the call, so passing the transpose of b yields a times b
    // again.
    x.PostMultiplyTransposed(bt);
    EXPECT_TRUE(x.IsEqual(ab));
    CRotMat3D at;
    at.SetTransposed(a);
    x = b;
    x.PreMultiplyTransposed(at);
    EXPECT_TRUE(x.IsEqual(ab));
    x = a;
    // Transpose changes x itself and returns it, which allows the chain; a rotation's transpose
    // times the rotation is the identity.
    x.Transpose().PostMultiply(a);
    EXPECT_TRUE(x.IsEqual(CRotMat3D()));

    // The swap exchanges the first two components and negates the third, taking east-north-up to
    // north-east-down.
    x.SetAxisSwap();
    double e = 1, n = 2, u = 3;
    x.Rotate(&e, &n, &u);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(u, -3);
    x.SetOnes().Scale(2);
    EXPECT_EQ(x.m[1][2], 2);
    EXPECT_EQ(x.SetZero(1, 2, 3, 4), 0);
    x.SetZero();
    EXPECT_EQ(x.m[0][0], 0);
    // Elements are given row by row, so m[2][1] is the eighth; the transposed form fills columns
    // first and puts the sixth there.
    x.SetElements(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(x.m[2][1], 8);
    x.SetTransposed(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(x.m[2][1], 6);
    // The derivative of the transposed rotation is the transposed derivative.
    CRotMat3D d1, d2;
    for (int axis : {1, 2, 3, -2}) {
        d1.SetAxisRotationDerivative(axis, 25);
        d2.SetAxisRotationTransposedDerivative(axis, 25);
        d1.Transpose();
        EXPECT_TRUE(d1.IsEqual(d2)) << axis;
    }
    // An order outside 0..3 leaves the matrix as it was.
    x = a;
    x.SetAttitude(1, 2, 3, 7);
    EXPECT_TRUE(x.IsEqual(a));

    // Earth-centred to east-north-up at (0, 0): east is y, north z, up x.
    CRotMat3D enu;
    enu.SetEcefToEnu(0, 0);
    CRotMat3D expected;
    expected.SetElements(0, 1, 0, 0, 0, 1, 1, 0, 0);
    EXPECT_TRUE(enu.IsEqual(expected));
    // A local frame turned to bearing 90: its y axis is east.
    CRotMat3D local;
    local.SetEcefToLocal(30, 40, 90);
    enu.SetEcefToEnu(30, 40);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(local.m[1][j], enu.m[0][j], 1e-15);
        EXPECT_NEAR(local.m[2][j], enu.m[2][j], 1e-15);
    }
}

TEST(Attitude, WorldAndBodyRotationsInvertEachOther)
{
    for (int order = 0; order < 4; ++order) {
        CRotMat3D m;
        Kve::Point3D v{1.5, -2, 0.25};
        // The call both builds the matrix from the angles and rotates v in place. RotateToBody
        // then starts from that world vector and must restore the original.
        m.RotateToWorld(v, 12, -7, 250, order);
        V expected = ToWorld(12, -7, 250, order, {1.5, -2, 0.25});
        EXPECT_NEAR(v.x, expected[0], 1e-12);
        EXPECT_NEAR(v.y, expected[1], 1e-12);
        EXPECT_NEAR(v.z, expected[2], 1e-12);
        m.RotateToBody(v, 12, -7, 250, order);
        EXPECT_NEAR(v.x, 1.5, 1e-12);
        EXPECT_NEAR(v.y, -2, 1e-12);
        EXPECT_NEAR(v.z, 0.25, 1e-12);
        // The object keeps the transposed matrix: extracting as an inverse
        // gives the angles back.
        double r = 0, p = 0, h = 0;
        m.ExtractInverseAttitude(&r, &p, &h, nullptr, nullptr, nullptr, order);
        EXPECT_NEAR(r, 12, 1e-9) << order;
        EXPECT_NEAR(p, -7, 1e-9) << order;
        EXPECT_NEAR(h, 250, 1e-9) << order;
        CRotMat3D inv, invByProduct;
        inv.SetInverseAttitude(12, -7, 250, order);
        invByProduct.SetInverseAttitudeByProduct(12, -7, 250, order);
        EXPECT_TRUE(inv.IsEqual(invByProduct));
        CRotMat3D dInv, d;
        for (int angle = 1; angle <= 3; ++angle) {
            d.SetAttitudeDerivative(angle, 12, -7, 250, order);
            dInv.SetInverseAttitudeDerivative(angle, 12, -7, 250, order);
            // Transpose alters d, which is harmless because d is set afresh for each angle.
            EXPECT_TRUE(d.Transpose().IsEqual(dInv)) << order << angle;
        }
    }
    Kve::Point3D out;
    LeverArmToWorld(out, {100, 200, 5}, {0, 1, 0}, 0, 0, 90);
    EXPECT_NEAR(out.x, 101, 1e-12); // the bow points east
    EXPECT_NEAR(out.y, 200, 1e-12);
    EXPECT_NEAR(out.z, 5, 1e-12);
}

TEST(Attitude, DriftAppliedAndRemoved)
{
    CSkewMat3D s;
    Kve::Point3D p{1, 2, 3};
    // The displacement is 10 * 0.5 = 5 southwards, taking y from 2 to -3.
    s.SetAndApplyDrift(p, 10, 0.5, 180);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, -3, 1e-12);
    s.RemoveDrift(p);
    EXPECT_NEAR(p.y, 2, 1e-12);
    // The reverse drift is also what the object now stores: applying it to the origin moves y by
    // +5, and GetDrift reports a time of -10 with the direction still at 180 degrees.
    s.SetAndApplyReverseDrift(p, 10, 0.5, 180);
    EXPECT_NEAR(p.y, 7, 1e-12);
    double x = 0, y = 0, z = 0;
    s.ApplyDrift(&x, &y, &z);
    EXPECT_NEAR(y, 5, 1e-12);
    s.RemoveDrift(&x, &y, &z);
    EXPECT_NEAR(y, 0, 1e-12);
    double t, v, d;
    s.GetDrift(&t, &v, &d, true);
    EXPECT_EQ(t, -10);
    EXPECT_NEAR(d, M_PI, 1e-12);

    const double elements[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double displacement[3] = {-3, -4, 1};
    s.SetFromMatrixAndDisplacement(elements, displacement, -2);
    s.GetDrift(&t, &v, &d);
    // Speed is the horizontal length 5 over a time of magnitude 2; the vertical component of 1
    // does not count.
    EXPECT_NEAR(v, 2.5, 1e-12);
    EXPECT_NEAR(d, 180 + std::atan2(3, 4) / D2R, 1e-9);
    CSkewMat3D copy;
    copy = s;
    EXPECT_EQ(copy.m_displacement[2], 1);
    EXPECT_EQ(copy.m_speed, s.m_speed);
    // With zero time, speed and direction are set to 0 even though the displacement is not zero.
    s.SetFromMatrixAndDisplacement(elements, displacement, 0);
    EXPECT_EQ(s.m_speed, 0);
    EXPECT_EQ(s.m_direction, 0);
}

TEST(Attitude, ReferenceHeadingEntriesAndPointerDrift)
{
    // Angles with the heading near the reference come back unchanged; a
    // reference half a turn away picks the second solution.
    const double D = M_PI / 180;
    CAttMat3D m(10, 20, 30);
    double r = 0, p = 0, h = 0, ref = 30;
    m.ExtractAttitude(&r, &p, &h, &ref, 0);
    EXPECT_NEAR(h, 30, 1e-9);
    ref = 210;
    m.ExtractAttitude(&r, &p, &h, &ref, 0);
    EXPECT_NEAR(h, 210, 1e-9);
    ExpectMatrixNear(CAttMat3D(r, p, h), m, 1e-12);
    double rp = 10, pp = 20, hp = 30;
    // The overload without a reference supplies the heading in order 1; half a turn from it is
    // then exactly the second solution, so the next conversion has to pick that one.
    ConvertAttitudeOrder(&rp, &pp, &hp, 0, 1);
    r = 10, p = 20, h = 30, ref = hp + 180;
    ConvertAttitudeOrder(&r, &p, &h, &ref, 0, 1);
    EXPECT_NEAR(h, hp + 180, 1e-9);
    ExpectMatrixNear(CAttMat3D(r, p, h, 1), m, 1e-12);
    (void)D;

    CSkewMat3D s;
    double x = 1, y = 2, z = 3;
    // The drift adds 2 * 1 to x, from 1 to 3, and the reverse call with the same arguments takes
    // it off again.
    s.SetAndApplyDrift(&x, &y, &z, 2, 1, 90);
    EXPECT_NEAR(x, 3, 1e-12);
    s.SetAndApplyReverseDrift(&x, &y, &z, 2, 1, 90);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
}
