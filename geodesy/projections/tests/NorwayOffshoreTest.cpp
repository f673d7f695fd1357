// The Norway offshore transformations: the Helmert branches against the
// steps of PROJ's EPSG:1612 and EPSG:1613, the latitude branches and the
// round trips.

#include "ProjectionOracle.h"
#include "geodesy/projections/norway_offshore.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;
using projection_oracle::deg;

namespace
{

const geographic_to_geocentric& Ed50()
{
    static const geographic_to_geocentric converter(ellipsoid(6378388.0, 297.0));
    return converter;
}

vertex3d At(double lat, double lon) { return Ed50().apply({lon * deg, lat * deg, 50.0}); }

vertex3d WithProj(const std::string& helmert, const vertex3d& p)
{
    char line[128];
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f 0", p.x, p.y, p.z);
    const auto out = RunTool("cct -d 6 " + helmert, {line});
    if (out.size() != 1)
        return {};
    const auto v = Numbers(out[0]);
    return {v[0], v[1], v[2]};
}

void ExpectNear(const vertex3d& a, const vertex3d& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The Helmert steps of projinfo -k operation EPSG:1612 (north of 62) and
// EPSG:1613 (south of 62, the approximation).
const char* const epsg1612 = "+proj=helmert +x=-116.641 +y=-56.931 +z=-110.559 +rx=0.893 +ry=0.921 +rz=-0.917 "
                             "+s=-3.52 +convention=position_vector";
const char* const epsg1613 = "+proj=helmert +x=-90.365 +y=-101.13 +z=-123.384 +rx=0.333 +ry=0.077 +rz=0.894 "
                             "+s=1.994 +convention=position_vector";

TEST(NorwayOffshore2001, HelmertBranchesAgreeWithProj)
{
    const norway_offshore_2001 approximation(3);
    for (const auto& [lat, lon] : {std::pair{62.5, 2.0}, std::pair{70.0, 20.0}, std::pair{64.0, 5.5}})
        ExpectNear(approximation.apply(At(lat, lon)), WithProj(epsg1612, At(lat, lon)), 1e-3);
    for (const auto& [lat, lon] : {std::pair{56.0, 3.0}, std::pair{60.0, 2.0}, std::pair{61.9, 4.0}})
        ExpectNear(approximation.apply(At(lat, lon)), WithProj(epsg1613, At(lat, lon)), 1e-3);
    // The recommendation takes the polynomial and set B south of 62.
    const norway_offshore_2001 recommendation(2);
    const vertex3d south = At(58.0, 2.0);
    const vertex3d viaPolynomial =
        affine(-82.981, -99.719, -110.709, 5.076e-07, -1.503e-07, -3.898e-07, -3.143e-07, 0)
            .apply(Ed50().apply(polynomial_correction(geocentric_to_geographic(ellipsoid(6378388.0, 297.0)).apply(south), true)));
    ExpectNear(recommendation.apply(south), viaPolynomial, 1e-6);
}

TEST(NorwayOffshore, BranchesAtSixtyTwoAndSixtyFive)
{
    const geocentric_to_geographic toGeographic(ellipsoid(6378388.0, 297.0));
    const norway_offshore_2001 approximation(3);
    const norway_offshore_1991 interpolation(0);
    const norway_offshore_1991 polynomialOnly(1);
    // Exactly 62 degrees: the polynomial in both recipes (C only north of it).
    const vertex3d at62 = Ed50().apply({3 * deg, 1.0821041362364843, 0.0});
    ExpectNear(interpolation.apply(at62), polynomialOnly.apply(at62), 1e-6);
    EXPECT_GT(std::fabs(approximation.apply(at62).x - WithProj(epsg1612, at62).x) +
                  std::fabs(approximation.apply(at62).z - WithProj(epsg1612, at62).z),
              0.01);
    // From 65 degrees on the 1991 recipe takes set A, then set B.
    const vertex3d at66 = At(66.0, 8.0);
    const vertex3d expected = affine(-82.981, -99.719, -110.709, 5.076e-07, -1.503e-07, -3.898e-07, -3.143e-07, 0)
                                  .apply(affine(-1.51, -0.84, -3.5, 1.893e-06, 6.87e-07, 2.764e-06, 6.09e-07, 0)
                                             .apply(at66));
    ExpectNear(interpolation.apply(at66), expected, 1e-6);
    // Within the band the result moves continuously from one recipe to the other.
    const vertex3d below = interpolation.apply(At(62.0001, 4.0));
    const vertex3d above = interpolation.apply(At(62.0, 4.0));
    EXPECT_NEAR(below.z - above.z, At(62.0001, 4.0).z - At(62.0, 4.0).z, 0.01);
    (void)toGeographic;
}

TEST(NorwayOffshore, RoundTripsAndIdentities)
{
    for (int variant = 0; variant <= 3; ++variant)
    {
        std::unique_ptr<transform> forward(variant < 2 ? static_cast<transform*>(new norway_offshore_1991(variant))
                                                       : new norway_offshore_2001(variant));
        std::unique_ptr<transform> reverse(forward->create_inverse());
        EXPECT_EQ(reverse->method_code(), -forward->method_code());
        EXPECT_EQ(forward->input_kind(), kind_geocentric);
        for (const auto& [lat, lon] : {std::pair{56.0, 3.0}, std::pair{63.5, 5.0}, std::pair{68.0, 12.0}})
        {
            const vertex3d p = At(lat, lon);
            // The reverse polynomial is evaluated at the corrected point
            // (no iteration): a round trip closes to a few millimetres.
            ExpectNear(reverse->apply(forward->apply(p)), p, 0.02);
        }
    }
    EXPECT_EQ(norway_offshore_1991(0).tag(), make_tag("fnor"));
    EXPECT_EQ(reverse_norway_offshore_2001(2).tag(), make_tag("rno1"));
    EXPECT_EQ(norway_offshore_2001(2).name(), "Norway Offshore 2001");
    std::unique_ptr<transform> copy(norway_offshore_1991(1).clone());
    EXPECT_EQ(dynamic_cast<norway_offshore_base&>(*copy).variant(), 1);
}

} // namespace
