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
    const V X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    auto r = [&](const V& u) { return Rotate(Y, roll * D2R, u); };
    auto p = [&](const V& u) { return Rotate(X, pitch * D2R, u); };
    auto h = [&](const V& u) { return Rotate(Z, -heading * D2R, u); };
    switch (order) {
    case 0: return h(p(r(v)));
    case 1: return h(r(p(v)));
    case 2: return r(p(h(v)));
    default: return p(r(h(v)));
    }
}

void ExpectMatrixNear(const CRotMat3D& a, const CRotMat3D& b, double tol)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << j;
}
} // namespace

TEST(Attitude, MatchesAxisAngleConstructionInEveryOrder)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> small(-80, 80), any(0, 360);
    for (int n = 0; n < 200; ++n) {
        double r = small(rng), p = small(rng), h = any(rng);
        int order = n % 4;
        CAttMat3D m(r, p, h, order);
        CRotMat3D byProduct;
        byProduct.SetAttitudeByProduct(r, p, h, order);
        ExpectMatrixNear(m, byProduct, 1e-12);
        for (const V& v : {V{1, 0, 0}, V{0, 1, 0}, V{0.3, -0.5, 2}}) {
            V expected = ToWorld(r, p, h, order, v);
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
        ExpectMatrixNear(inv, t, 0);
    }
}

TEST(Attitude, SpecialDirections)
{
    CAttMat3D m(0, 0, 90);
    Kve::Point3D bow{0, 1, 0}, starboard{1, 0, 0};
    m.Rotate(bow);
    m.Rotate(starboard);
    EXPECT_NEAR(bow.x, 1, 1e-15);
    EXPECT_NEAR(starboard.y, -1, 1e-15);
    CRotMat3D a, b;
    a.SetAxisRotation(-3, 30);
    b.SetAxisRotationTransposed(3, 30);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_TRUE(a.SetAxisRotation(4, 30).IsEqual(CRotMat3D()));
    b = CRotMat3D();
    b.m[1][2] += 1e-13;
    EXPECT_TRUE(b.IsEqual(CRotMat3D()));
    b.m[1][2] += 1e-11;
    EXPECT_FALSE(b.IsEqual(CRotMat3D()));
}

TEST(Attitude, DerivativesMatchFiniteDifferences)
{
    const double r = 12, p = -7, h = 130, step = 1e-6;
    for (int order = 0; order < 4; ++order)
        for (int angle = 1; angle <= 3; ++angle) {
            CRotMat3D d, plus, minus;
            d.SetAttitudeDerivative(angle, r, p, h, order);
            double dr = angle == 2 ? step : 0, dp = angle == 1 ? step : 0, dh = angle == 3 ? step : 0;
            plus.SetAttitude(r * D2R + dr, p * D2R + dp, h * D2R + dh, order, true);
            minus.SetAttitude(r * D2R - dr, p * D2R - dp, h * D2R - dh, order, true);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(d.m[i][j], (plus.m[i][j] - minus.m[i][j]) / (2 * step), 1e-8)
                        << order << angle << i << j;
        }
}

TEST(Attitude, GimbalLockKeepsPreviousHeading)
{
    for (int order = 0; order < 4; ++order)
        for (double middle : {90.0, -90.0}) {
            bool pitchMiddle = order == 0 || order == 2;
            double r = pitchMiddle ? 20 : middle, p = pitchMiddle ? middle : 20;
            CAttMat3D m(r, p, 40, order);
            double rr = 0, pp = 0, hh = 40;
            m.ExtractAttitude(&rr, &pp, &hh, order);
            EXPECT_EQ(hh, 40);
            CAttMat3D back(rr, pp, hh, order);
            ExpectMatrixNear(back, m, 1e-7);
        }
}

TEST(Attitude, OrderConversionsKeepTheMatrixOrTheVertical)
{
    double r = 10, p = 20, h = 30;
    ConvertAttitudeOrder(&r, &p, &h, 0, 3);
    ExpectMatrixNear(CAttMat3D(r, p, h, 3), CAttMat3D(10, 20, 30, 0), 1e-12);
    r = 10, p = 20, h = 30;
    ConvertRollPitchOrder(&r, &p, &h, 1, 0);
    CAttMat3D a(r, p, h, 0), b(10, 20, 30, 1);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(a.m[2][j], b.m[2][j], 1e-12);
    EXPECT_NEAR(h, 30, 1e-12);
    double ref = 170 * D2R;
    double rr = 10 * D2R, pp = 20 * D2R, hh = 30 * D2R;
    PreferHeadingNear(&rr, &pp, &hh, ref, 0);
    EXPECT_NEAR(hh, 210 * D2R, 1e-12);
    ExpectMatrixNear(CAttMat3D(rr, pp, hh, 0, true), CAttMat3D(10, 20, 30), 1e-12);
}

TEST(Attitude, DriftAndLeverArms)
{
    CSkewMat3D s(2, 3, 90);
    EXPECT_NEAR(s.m_displacement[0], 6, 1e-12);
    EXPECT_NEAR(s.m_displacement[1], 0, 1e-12);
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
    LeverArmAtTime(out, &pos, {1, 0, 0}, 0, 2, 0, 1, 5, 0, 0, 0, 90);
    EXPECT_NEAR(pos.y, 210, 1e-12);
    EXPECT_NEAR(pos.z, 1, 1e-12);
    EXPECT_NEAR(out.x, 100, 1e-12);
    EXPECT_NEAR(out.y, 209, 1e-12);
    double tilt, dir;
    TiltOfMatrix(CAttMat3D(0, 10, 0), &tilt, &dir);
    EXPECT_NEAR(tilt, 10, 1e-12);
}
