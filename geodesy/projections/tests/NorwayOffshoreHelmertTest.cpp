#include "geodesy/projections/NorwayOffshoreHelmert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

using namespace Kve::geo2;

namespace
{

constexpr double kArcSecondsPerRadian = 206264.80624709636;

struct StoredSet
{
    const affine* built;
    double tx, ty, tz, rx, ry, rz, ds;
};

// PROJ's cct applies the same seven parameters as an independent oracle:
// the stored rotations, reversed for the constructor, are the
// position-vector rotations of PROJ. PROJ composes its exact rotations as
// Rx Ry Rz, kind 0 as Rz Ry Rx; with rotations of a few microradians the
// two differ by second-order terms below 0.3 mm at the Earth's radius,
// while a wrong sign or convention is off by metres.
vertex3d WithCct(const StoredSet& s, const vertex3d& p)
{
    char command[1024];
    std::snprintf(command, sizeof command,
                  "echo '%.6f %.6f %.6f' | cct -d 6 +proj=helmert +x=%.17g +y=%.17g +z=%.17g +rx=%.17g "
                  "+ry=%.17g +rz=%.17g +s=%.17g +exact +convention=position_vector",
                  p.x, p.y, p.z, s.tx, s.ty, s.tz, s.rx * kArcSecondsPerRadian, s.ry * kArcSecondsPerRadian,
                  s.rz * kArcSecondsPerRadian, s.ds * 1e6);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command, "r"), ::pclose);
    vertex3d out{};
    if (!pipe || std::fscanf(pipe.get(), "%lf %lf %lf", &out.x, &out.y, &out.z) != 3)
        ADD_FAILURE() << "cct gave no point";
    return out;
}

} // namespace

TEST(NorwayOffshoreHelmert, SetsAgreeWithProj)
{
    if (std::system("command -v cct >/dev/null 2>&1") != 0)
        FAIL() << "cct (proj-bin) is not installed; the oracles come with scripts/setup.sh";
    const StoredSet sets[] = {
        {&norway_offshore_helmert_a, -1.51, -0.84, -3.5, -1.893e-06, -6.87e-07, -2.764e-06, 6.09e-07},
        {&norway_offshore_helmert_b, -116.641, -56.931, -110.559, 4.3294e-06, 4.4651e-06, -4.4457e-06, -3.52e-06},
        {&norway_offshore_helmert_c, -90.365, -101.13, -123.384, 1.6144e-06, 3.733e-07, 4.3342e-06, 1.994e-06},
        {&norway_offshore_helmert_d, -82.981, -99.719, -110.709, -5.076e-07, 1.503e-07, 3.898e-07, -3.143e-07},
    };
    // Geocentric points of the North Sea and the Norwegian Sea.
    const vertex3d points[] = {{3000000, 500000, 5500000}, {2700000, 300000, 5700000}, {2100000, 700000, 5900000}};
    for (const StoredSet& s : sets)
        for (const vertex3d& p : points)
        {
            const vertex3d ours = s.built->apply(p);
            const vertex3d proj = WithCct(s, p);
            EXPECT_NEAR(ours.x, proj.x, 1e-3) << s.tx;
            EXPECT_NEAR(ours.y, proj.y, 1e-3) << s.tx;
            EXPECT_NEAR(ours.z, proj.z, 1e-3) << s.tx;
        }
}

TEST(NorwayOffshoreHelmert, MatrixLayout)
{
    const affine identity;
    const vertex3d p = identity.apply({1, 2, 3});
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.z, 3);
    // A quarter turn about z: kind 0 rotates a column vector by -rz.
    const affine turn(10, 20, 30, 0, 0, 1.5707963267948966, 1.0, 0);
    const vertex3d q = turn.apply({1, 0, 0});
    EXPECT_NEAR(q.x, 10, 1e-12);
    EXPECT_NEAR(q.y, 20 - 2, 1e-12);
    EXPECT_NEAR(q.z, 30, 1e-12);
    EXPECT_EQ(turn.matrix()[12], 10);
    EXPECT_EQ(turn.matrix()[14], 30);
}
