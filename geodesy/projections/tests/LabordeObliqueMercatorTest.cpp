// Laborde oblique Mercator (Tananarive / Laborde Grid) against PROJ's labrd
// over Madagascar, and its own round trip.

#include "ProjectionOracle.h"
#include "geodesy/projections/laborde_oblique_mercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kve::geo2;
using namespace projection_oracle;

namespace
{

const laborde_oblique_mercator tananarive(datum_ellipsoid("International 1924", 6378388.0, 297.0),
                                          {46.4372291666667 * deg, -18.9 * deg}, {400000, 800000}, 0.9995,
                                          18.9 * deg);
const std::string labrd = "+proj=labrd +lat_0=-18.9 +lon_0=46.4372291666667 +azi=18.9 +k=0.9995 +x_0=400000 "
                          "+y_0=800000 +ellps=intl";

TEST(LabordeObliqueMercator, AgreesWithProjOverMadagascar)
{
    // The centre goes to the false origin.
    const vertex3d centre = tananarive.apply({46.4372291666667 * deg, -18.9 * deg, 3.0});
    EXPECT_NEAR(centre.x, 400000, 1e-6);
    EXPECT_NEAR(centre.y, 800000, 1e-6);
    // Within 2.3 degrees of the centre's meridian, from the south cape to
    // the north one: forward within a millimetre of PROJ. PROJ's reverse is
    // a coarser series that misses its own forward by up to 13 mm there
    // (83 mm at a sea corner of the area's box); ours meets it to 1e-11
    // degrees.
    CheckBothDirections(tananarive, labrd, {-25.7, -11.9, 44.1, 48.8, 9}, 1e-3, 1e-11, 0.014);
    // PROJ's labrd is a series in the longitude that stops at its fifth
    // power; the method's sphere is turned exactly. They part by up to
    // 14 mm at the island's eastern cape (50.5 E, 15.3 S), 5 mm at its
    // western coast, 18 mm at the sea corners of the area's box.
    CheckBothDirections(tananarive, labrd, {-25.7, -11.9, 43.1, 50.6, 9}, 0.018, 1e-11, 0.09);
}

TEST(LabordeObliqueMercator, RoundTripAndNames)
{
    const std::unique_ptr<transform> reverse(tananarive.create_inverse());
    for (double lat = -40; lat <= 0; lat += 5)
        for (double lon = 36; lon <= 58; lon += 2)
        {
            const vertex3d p{lon * deg, lat * deg, 1.5};
            const vertex3d back = reverse->apply(tananarive.apply(p));
            EXPECT_NEAR(back.x, p.x, 1e-12) << lon << " " << lat;
            EXPECT_NEAR(back.y, p.y, 1e-12) << lon << " " << lat;
            EXPECT_EQ(back.z, 1.5);
        }
    EXPECT_EQ(tananarive.method_code(), 9813);
    EXPECT_EQ(reverse->method_code(), -9813);
    EXPECT_EQ(static_cast<const transform&>(tananarive).name(), "Laborde Oblique Mercator");
    EXPECT_EQ(tananarive.tag(), make_tag("flab"));
    EXPECT_EQ(reverse->tag(), make_tag("rlab"));
    EXPECT_TRUE(tananarive.is_set(projection_azimuth));
}

} // namespace
