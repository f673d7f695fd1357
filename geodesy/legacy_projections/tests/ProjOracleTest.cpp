// Every projection kind against PROJ's `proj` program on a lattice of points
// in the kind's domain: forward positions, round trips, and convergence and
// point scale from `proj -V`.

#include "core/tests/ExternalTool.h"
#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/ProjectionFactory.h"
#include "geodesy/legacy_projections/sEllipsoid.h"
#include "platform/UnitLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Radians per degree: multiply to enter the projection classes, divide to return to the degrees
// that PROJ and the tables use.
constexpr double kDeg = 0.017453292519943295;

// Semi-major axis in metres and inverse flattening, the same pair that is handed to sEllipsoid and
// to PROJ.
struct Ellipsoid
{
    const char* name;
    double a;
    double invF;
};

constexpr Ellipsoid kWgs84{"WGS 84", 6378137.0, 298.257223563};
// Same major axis as WGS 84; the inverse flattening differs so little that the polar axis changes
// by only about 0.1 mm.
constexpr Ellipsoid kGrs80{"GRS 1980", 6378137.0, 298.257222101};
constexpr Ellipsoid kAiry{"Airy 1830", 6377563.396, 299.3249646};
constexpr Ellipsoid kClarke66{"Clarke 1866", 6378206.4, 294.9786982139};
constexpr Ellipsoid kBessel{"Bessel 1841", 6377397.155, 299.1528128};
constexpr Ellipsoid kIntl{"International 1924", 6378388.0, 297.0};
constexpr Ellipsoid kKrass{"Krassowsky 1940", 6378245.0, 298.3};
constexpr Ellipsoid kEverestSS{"Everest 1830 (1967 Definition)", 6377298.556, 300.8017};
constexpr Ellipsoid kAustSA{"GRS 1967 Modified", 6378160.0, 298.25};

// One row of the comparison: the same projection stated twice, as factory parameters and as a PROJ
// definition, with the area to sample. A change to one statement must be repeated in the other, or
// the row compares two different grids.
struct OracleCase
{
    // Shown in failure messages and turned into the test's name, so labels must stay distinct
    // after their punctuation has become underscores.
    const char* label;
    int type;
    // P1..P5 with P1, P2 in degrees; P6, P7 as the kind reads them
    // (angles in degrees, anything else as is).
    double p[7];
    // Decide whether SetUp converts P6 and P7 to radians. The Lambert rows use them for standard
    // parallels, the Hotine rows for the two angles given to PROJ as alpha and gamma.
    bool p6IsAngle, p7IsAngle;
    Ellipsoid ellipsoid;
    const char* proj; // without the ellipsoid
    // Bounds of the sampled area in degrees, both ends included.
    double lat0, lat1, lon0, lon1;
    double tolerance;      // metres
    bool conformal;        // compare the point scale with `proj -V`
    // The sign multiplies PROJ's whole coordinate, false origin included. That is a pure mirror
    // image only where the false easting is 0, as in the west orientated row; the south orientated
    // row has 0 for both offsets.
    double xSign = 1;      // -1 where the grid counts westwards
    double ySign = 1;      // -1 where the grid counts southwards
};

std::string ProjString(const OracleCase& c)
{
    char ell[96];
    // The leading space separates this from the definition before it. Ten decimals keep the
    // longest inverse flattening in the table, 294.9786982139, unrounded. Rows that carry
    // +R=6371000 stay spherical, because PROJ lets +R override the axis and flattening added here.
    std::snprintf(ell, sizeof ell, " +a=%.4f +rf=%.10f", c.ellipsoid.a, c.ellipsoid.invF);
    return std::string(c.proj) + ell;
}

// Closed forms agree with PROJ to a millimetre everywhere in their domain;
// the third-order transverse Mercator series to a millimetre within 4
// degrees of the central meridian.
const std::vector<OracleCase>& Cases()
{
    // Read a row against its PROJ text: in "Lambert 1SP Jamaica" P1 = 18 is lat_0, P2 = -77 is
    // lon_0, P3 and P4 are the false origin, P5 = 1 is k_0 and P6 = 18 is lat_1. Some kinds read
    // them differently: in "Mercator 2SP" P1 = 42 is the latitude of true scale, and the Michigan
    // row passes 0.9996 while PROJ gets 1.0000382, the factor that kind uses whatever P5 says.
    static const std::vector<OracleCase> cases = {
        {"UTM 31 north", 1, {0, 3, 500000, 0, 0.9996, 0, 0}, false, false, kWgs84,
         "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0", 0, 80, -1, 7, 1e-3, true},
        {"UTM 33 south", 2, {0, 15, 500000, 10000000, 0.9996, 0, 0}, false, false, kWgs84,
         "+proj=tmerc +lat_0=0 +lon_0=15 +k=0.9996 +x_0=500000 +y_0=10000000", -80, 0, 11, 19,
         1e-3, true},
        {"British National Grid", 3, {49, -2, 400000, -100000, 0.9996012717, 0, 0}, false,
         false, kAiry,
         "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000", 49, 61,
         -6, 2, 1e-3, true},
        {"Gauss-Krueger 3 degree", 4, {0, 9, 3500000, 0, 1, 0, 0}, false, false, kBessel,
         "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0", 47, 55, 7.5, 10.5, 1e-3,
         true},
        {"TM south orientated", 23, {0, 29, 0, 0, 1, 0, 0}, false, false, kWgs84,
         "+proj=tmerc +lat_0=0 +lon_0=29 +k=1 +x_0=0 +y_0=0", -34, -22, 27, 31, 1e-3, true,
         -1, -1},
        {"Lambert 1SP Jamaica", 5, {18, -77, 250000, 150000, 1, 18, 0}, true, false, kClarke66,
         "+proj=lcc +lat_1=18 +lat_0=18 +lon_0=-77 +k_0=1 +x_0=250000 +y_0=150000", 17, 19,
         -79, -75, 1e-3, true},
        {"Lambert 1SP NTF", 5, {46.8, 2.337229167, 600000, 2200000, 0.99987742, 46.8, 0}, true,
         false, kClarke66,
         "+proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=2.337229167 +k_0=0.99987742 +x_0=600000 "
         "+y_0=2200000",
         42, 51, -5, 8, 1e-3, true},
        {"Lambert 2SP Texas", 6, {27.8333333333, -99, 609601.2192, 0, 1, 28.3833333333,
                                  30.2833333333},
         true, true, kClarke66,
         "+proj=lcc +lat_1=28.3833333333 +lat_2=30.2833333333 +lat_0=27.8333333333 +lon_0=-99 "
         "+x_0=609601.2192 +y_0=0",
         26, 32, -104, -94, 1e-3, true},
        {"Lambert 2SP southern cone", 6, {-32, 135, 1000000, 2000000, 1, -28, -36}, true, true,
         kGrs80,
         "+proj=lcc +lat_1=-28 +lat_2=-36 +lat_0=-32 +lon_0=135 +x_0=1000000 +y_0=2000000",
         -40, -20, 120, 150, 1e-3, true},
        {"Lambert 2SP Michigan", 22, {43.3166666667, -84.3333333333, 609601.2192, 0, 0.9996,
                                      44.1833333333, 45.7},
         true, true, kClarke66,
         "+proj=lcc +lat_1=44.1833333333 +lat_2=45.7 +lat_0=43.3166666667 +lon_0=-84.3333333333 "
         "+x_0=609601.2192 +y_0=0 +k_0=1.0000382",
         41, 48, -90, -82, 1e-3, true},
        {"Lambert 1SP west orientated", 20, {18, -77, 0, 150000, 1, 18, 0}, true, false,
         kClarke66, "+proj=lcc +lat_1=18 +lat_0=18 +lon_0=-77 +k_0=1 +x_0=0 +y_0=150000", 17,
         19, -79, -75, 1e-3, true, -1},
        {"Mercator 1SP", 7, {0, 110, 3900000, 900000, 0.997, 0, 0}, false, false, kBessel,
         "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +y_0=900000", -60, 60, 90, 130, 1e-3,
         true},
        {"Mercator 2SP", 7, {42, 51, 0, 0, 1, 0, 0}, false, false, kKrass,
         "+proj=merc +lat_ts=42 +lon_0=51 +x_0=0 +y_0=0", -70, 70, 0, 100, 1e-3, true},
        {"Cassini Trinidad", 8, {10.4416666667, -61.3333333333, 86501.46392052, 65379.0134283, 1,
                                 0, 0},
         false, false, kClarke66,
         "+proj=cass +lat_0=10.4416666667 +lon_0=-61.3333333333 +x_0=86501.46392052 "
         "+y_0=65379.0134283",
         9.5, 11.5, -62.5, -60, 1e-3, false},
        {"Hotine variant B Borneo", 9, {4, 115, 590476.87, 442857.65, 0.99984, 53.31582047222,
                                        53.13010236111},
         true, true, kEverestSS,
         "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.31582047222 +gamma=53.13010236111 "
         "+k=0.99984 +x_0=590476.87 +y_0=442857.65",
         1, 8, 109, 120, 1e-3, true},
        {"Hotine variant B Swiss, azimuth 90", 9, {46.9524055555556, 7.43958333333333, 2600000, 1200000, 1, 90, 90},
         true, true, kBessel,
         "+proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=2600000 +y_0=1200000", 45.5,
         48, 5.8, 10.6, 1e-3, true},
        {"Hotine variant A Borneo", 13, {4, 115, 0, 0, 0.99984, 53.31582047222, 53.13010236111},
         true, true, kEverestSS,
         "+proj=omerc +no_uoff +lat_0=4 +lonc=115 +alpha=53.31582047222 +gamma=53.13010236111 "
         "+k=0.99984 +x_0=0 +y_0=0",
         1, 8, 109, 120, 1e-3, true},
        {"Oblique stereographic RD", 10, {52.15616055555555, 5.38763888888889, 155000, 463000,
                                          0.9999079, 0, 0},
         false, false, kBessel,
         "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 "
         "+x_0=155000 +y_0=463000",
         50.5, 54, 3, 8, 1e-3, true},
        {"Polar stereographic north UPS", 10, {90, 0, 2000000, 2000000, 0.994, 90, 0}, true,
         false, kWgs84,
         "+proj=stere +lat_0=90 +lat_ts=90 +lon_0=0 +k=0.994 +x_0=2000000 +y_0=2000000", 60, 89,
         -180, 179, 1e-3, true},
        {"Polar stereographic south, true scale at 71S", 10, {-71, 70, 6000000, 6000000, 1, -71,
                                                              0},
         true, false, kWgs84,
         "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=70 +x_0=6000000 +y_0=6000000", -89, -60,
         -180, 179, 1e-3, true},
        {"New Zealand map grid", 11, {-41, 173, 2510000, 6023150, 1, 0, 0}, false, false, kIntl,
         "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150", -47, -34, 166, 179, 1e-3,
         true},
        {"Plate carree", 15, {0, 0, 0, 0, 1, 0, 0}, true, false, kWgs84,
         "+proj=eqc +lat_ts=0 +lat_0=0 +lon_0=0 +x_0=0 +y_0=0 +R=6371000", -80, 80, -170, 170,
         1e-3, false},
        {"Equirectangular", 16, {10, 5, 1000, 2000, 1, 30, 0}, true, false, kWgs84,
         "+proj=eqc +lat_ts=30 +lat_0=10 +lon_0=5 +x_0=1000 +y_0=2000 +R=6371000", -60, 60,
         -100, 100, 1e-3, false},
        {"American polyconic Brazil", 17, {0, -54, 5000000, 10000000, 1, 0, 0}, false, false,
         kAustSA, "+proj=poly +lat_0=0 +lon_0=-54 +x_0=5000000 +y_0=10000000", -30, 5, -70,
         -38, 1e-3, false},
        {"Lambert azimuthal equal-area Europe", 18, {52, 10, 4321000, 3210000, 1, 0, 0}, false,
         false, kGrs80, "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000", 30, 70,
         -20, 40, 1e-3, false},
        {"Lambert azimuthal equal-area north pole", 18, {90, 0, 0, 0, 1, 0, 0}, false, false,
         kWgs84, "+proj=laea +lat_0=90 +lon_0=0 +x_0=0 +y_0=0", 45, 89, -180, 179, 1e-3, false},
        {"Lambert azimuthal equal-area south pole", 18, {-90, 0, 0, 0, 1, 0, 0}, false, false,
         kWgs84, "+proj=laea +lat_0=-90 +lon_0=0 +x_0=0 +y_0=0", -89, -45, -180, 179, 1e-3,
         false},
        {"Albers CONUS", 19, {23, -96, 0, 0, 1, 29.5, 45.5}, true, true, kGrs80,
         "+proj=aea +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96 +x_0=0 +y_0=0", 20, 55, -125,
         -65, 1e-3, false},
    };
    return cases;
}

// Runs each test once per table row. SetUp builds the row's ellipsoid, projection and lattice, and
// the tests send the same lattice through the class and through PROJ.
class ProjOracle : public ::testing::TestWithParam<OracleCase>
{
protected:
    void SetUp() override
    {
        // The unit is a setting outside the fixture that other tests can change, so it is set
        // again before anything is built.
        UnitLib::SetUnit(UnitLib::kMeters);
        const OracleCase& c = GetParam();
        ellipsoid = sEllipsoid::FromInverseFlattening(c.ellipsoid.name, c.ellipsoid.a, 0,
                                                      c.ellipsoid.invF, 1.0, 1.0);
        // The factory takes radians. P1 and P2 are converted in every row, P6 and P7 only where
        // the row marks them as angles: 18 becomes 0.314159.
        ProjectionParameters p{c.p[0] * kDeg, c.p[1] * kDeg, c.p[2], c.p[3], c.p[4],
                               c.p6IsAngle ? c.p[5] * kDeg : c.p[5],
                               c.p7IsAngle ? c.p[6] * kDeg : c.p[6]};
        projection = CreateProjection(c.type, 0, 0, 0, p, LocalGridParameters{}, ellipsoid.get());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
        // projection without checking it.
        ASSERT_NE(projection, nullptr);
        // Nine steps each way give 81 points, with the edges of the area among them.
        const int n = 9;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
            {
                // The product is already a double when it is divided, so no fraction is lost. For
                // "UTM 31 north" the latitudes are 0, 10, ... 80 and the longitudes -1, 0, ... 7.
                lattice.push_back({c.lat0 + (c.lat1 - c.lat0) * i / (n - 1),
                                   c.lon0 + (c.lon1 - c.lon0) * j / (n - 1)});
            }
    }

    // Takes degrees, as the lattice stores them, and puts the point at height 0 on the row's
    // ellipsoid.
    sGeoPoint Geo(double latDeg, double lonDeg) const
    {
        sGeoPoint g(ellipsoid.get());
        g.Set(latDeg * kDeg, lonDeg * kDeg, 0);
        return g;
    }

    // Declared before the projection, which is built with a raw pointer to it: members are
    // destroyed in reverse order, so the ellipsoid goes last.
    std::unique_ptr<sEllipsoid> ellipsoid;
    std::unique_ptr<CProjection> projection;
    std::vector<std::pair<double, double>> lattice; // (lat, lon) in degrees
};

TEST_P(ProjOracle, ForwardAgreesWithProj)
{
    const OracleCase& c = GetParam();
    std::vector<std::string> input;
    for (auto [lat, lon] : lattice)
    {
        char line[96];
        // proj reads longitude first, the reverse of the lattice pair. Twelve decimals of a degree
        // are about 0.0001 mm on the ground, far below the tolerance.
        std::snprintf(line, sizeof line, "%.12f %.12f", lon, lat);
        input.push_back(line);
    }
    // The whole lattice goes through one run of the tool, and the answers are matched to the
    // points by position.
    const auto out = RunTool("proj -f %.6f " + ProjString(c), input);
    // Fatal, because the loop below indexes the output by lattice position.
    ASSERT_EQ(out.size(), lattice.size()) << "proj must be installed (scripts/setup.sh)";
    for (std::size_t i = 0; i < lattice.size(); ++i)
    {
        const auto xy = Numbers(out[i]);
        // proj answers a point it cannot project with asterisks; stopping here keeps such a line
        // from being read as coordinates.
        ASSERT_EQ(xy.size(), 2u) << out[i];
        sGridPoint grid(projection.get());
        projection->Forward(Geo(lattice[i].first, lattice[i].second), grid);
        // For the south orientated row a point south of the equator has a negative northing in
        // PROJ and a positive one in this grid; the sign brings the two together.
        EXPECT_NEAR(grid.easting, c.xSign * xy[0], c.tolerance)
            << c.label << " at " << input[i];
        EXPECT_NEAR(grid.northing, c.ySign * xy[1], c.tolerance)
            << c.label << " at " << input[i];
    }
}

// Needs no PROJ: each lattice point goes forward and back through the same object. An error that
// both directions share passes here, and the comparison with PROJ above is what catches it.
TEST_P(ProjOracle, InverseReturnsTheInput)
{
    for (auto [lat, lon] : lattice)
    {
        sGridPoint grid(projection.get());
        projection->Forward(Geo(lat, lon), grid);
        sGeoPoint back(ellipsoid.get());
        projection->Inverse(grid, back);
        // 1e-9 degrees is about 0.1 mm along the meridian.
        EXPECT_NEAR(back.latitude / kDeg, lat, 1e-9) << GetParam().label << " at " << lon;
        // All meridians meet at the pole, so the longitude that comes back there says nothing
        // about accuracy.
        if (std::fabs(lat) < 89.999)
        {
            // The remainder counts longitudes a full turn apart as equal: -180 sent in and 180
            // returned give 0, not 360.
            EXPECT_NEAR(std::remainder(back.longitude / kDeg - lon, 360.0), 0, 1e-9)
                << GetParam().label << " at " << lat << " " << lon;
        }
    }
}

TEST_P(ProjOracle, ConvergenceAndScaleAgreeWithProj)
{
    const OracleCase& c = GetParam();
    std::vector<std::string> input;
    // Filled in step with the input, since points are skipped and lattice positions no longer
    // match the output.
    std::vector<std::pair<double, double>> points;
    for (auto [lat, lon] : lattice)
    {
        // Leaves out the row at 89 degrees in the polar areas, so 72 of their 81 points are
        // compared.
        if (std::fabs(lat) > 88)
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "%.12f %.12f", lon, lat);
        input.push_back(line);
        points.push_back({lat, lon});
    }
    // With -V proj prints a block of several lines per point; only two lines of each block are
    // kept, recognised by how they begin.
    const auto out = RunTool("proj -V " + ProjString(c), input);
    std::vector<double> convergence, scale;
    for (const auto& line : out)
    {
        // The line gives the angle in degrees and minutes first and in decimal degrees inside the
        // brackets; the decimal form is read, and stod stops at the closing text.
        if (line.rfind("Convergence", 0) == 0)
            convergence.push_back(std::stod(line.substr(line.find('[') + 1)));
        if (line.rfind("Parallel scale (k)", 0) == 0)
            scale.push_back(std::stod(line.substr(line.find(':') + 1)));
    }
    // One missing value would shift all later ones to the wrong point, so the counts must match
    // before anything is compared.
    ASSERT_EQ(convergence.size(), points.size());
    ASSERT_EQ(scale.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const sGeoPoint g = Geo(points[i].first, points[i].second);
        // A grid counted westwards or southwards has the convergence of its
        // mirror image, which the plain case checks.
        if (c.xSign > 0 && c.ySign > 0)
        {
            // The class returns radians and PROJ degrees. The remainder again ignores whole turns,
            // which matter for polar grids, where the convergence follows the longitude.
            EXPECT_NEAR(std::remainder(projection->Convergence(g) / kDeg - convergence[i], 360.0),
                        0, 2e-5)
                << c.label << " at " << input[i];
        }
        // Only a conformal projection has the same scale in every direction. For the others PROJ's
        // scale along the parallel need not equal a single point scale.
        if (c.conformal)
        {
            EXPECT_NEAR(projection->PointScale(g), scale[i], 2e-7)
                << c.label << " at " << input[i];
        }
    }
}

// GoogleTest accepts only letters, digits and underscores in these names: "Hotine variant B Swiss,
// azimuth 90" becomes "Hotine_variant_B_Swiss__azimuth_90".
INSTANTIATE_TEST_SUITE_P(Kinds, ProjOracle, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OracleCase>& info) {
                             std::string name;
                             // The cast below matters because isalnum is undefined for negative
                             // char values.
                             for (char ch : std::string(info.param.label))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

} // namespace

// The series is kept as it stands far from the central meridian too; this
// records how far it moves from PROJ's exact form there (reported in the
// test log) and guards against it getting worse.
TEST(ProjOracleFar, TransverseMercatorSeriesAwayFromTheCentralMeridian)
{
    // This test has no fixture, so it sets the unit itself.
    UnitLib::SetUnit(UnitLib::kMeters);
    auto ellipsoid = sEllipsoid::FromInverseFlattening("WGS 84", kWgs84.a, 0, kWgs84.invF, 1.0, 1.0);
    // Must describe the same grid as the command line below: central meridian 0, false easting
    // 500000, scale 0.9996.
    ProjectionParameters p{0, 0, 500000, 0, 0.9996, 0, 0};
    auto projection = CreateProjection(1, 0, 0, 0, p, LocalGridParameters{}, ellipsoid.get());
    ASSERT_NE(projection, nullptr);
    // The limit rises with the distance from the central meridian: 1 mm at 10 and 20 degrees, 2 mm
    // at 30.
    const struct
    {
        double offset; // degrees from the central meridian
        double bound;  // metres
    } bands[] = {{10, 0.001}, {20, 0.001}, {30, 0.002}};
    for (const auto& band : bands)
    {
        std::vector<std::string> input;
        // Fifteen latitudes from 0 to 70. The comparison loop rebuilds each one as 5 times its
        // index, so step and start must change together in both places.
        for (int lat = 0; lat <= 70; lat += 5)
            input.push_back(std::to_string(band.offset) + " " + std::to_string(lat));
        const auto out = RunTool("proj -f %.6f +proj=tmerc +lon_0=0 +k=0.9996 +x_0=500000 +ellps=WGS84",
                                 input);
        ASSERT_EQ(out.size(), input.size());
        double worst = 0;
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            const auto xy = Numbers(out[i]);
            ASSERT_EQ(xy.size(), 2u);
            sGeoPoint g(ellipsoid.get());
            g.Set(5.0 * static_cast<double>(i) * kDeg, band.offset * kDeg, 0);
            sGridPoint grid(projection.get());
            projection->Forward(g, grid);
            // Keeps the larger of the two axis differences over the band, not the distance between
            // the points.
            worst = std::max({worst, std::fabs(grid.easting - xy[0]), std::fabs(grid.northing - xy[1])});
        }
        std::printf("transverse Mercator %2.0f deg from the central meridian: %.4f m from PROJ\n",
                    band.offset, worst);
        // Written to the test report in millimetres under a key such as "difference_at_10_deg_mm".
        RecordProperty("difference_at_" + std::to_string(static_cast<int>(band.offset)) + "_deg_mm",
                       std::to_string(worst * 1000));
        EXPECT_LT(worst, band.bound) << band.offset;
    }
}

// The polar aspects of the Lambert azimuthal equal-area next to their pole,
// where qP - q in double arithmetic kept millimetres only (3 mm 11 m from the
// south pole): against EPSG's formulas in decimal arithmetic (the geodesy
// library's method oracle), forward and reverse within 0.1 mm.
TEST(ProjOracleFar, LambertAzimuthalPolarNextToThePole)
{
    UnitLib::SetUnit(UnitLib::kMeters);
    auto ellipsoid = sEllipsoid::FromInverseFlattening("WGS 84", kWgs84.a, 0, kWgs84.invF, 1.0, 1.0);
    for (const double pole : {90.0, -90.0})
    {
        // P1 alone selects the polar form here: plus or minus 90 degrees as the latitude of
        // origin, with a false origin of 0.
        ProjectionParameters p{pole * kDeg, 0, 0, 0, 1, 0, 0};
        auto projection = CreateProjection(18, 0, 0, 0, p, LocalGridParameters{}, ellipsoid.get());
        ASSERT_NE(projection, nullptr);
        std::vector<std::pair<double, double>> points; // (lat, lon) in degrees
        std::vector<std::string> input;
        // From about 1.1 km down to 1.1 m from the pole, on three meridians: twelve points per
        // pole.
        for (const double away : {1e-2, 1e-3, 1e-4, 1e-5})
            for (const double lon : {0.0, 60.0, -123.0})
            {
                // Steps towards the equator from either pole: 89.99 in the north, -89.99 in the
                // south.
                points.push_back({pole > 0 ? pole - away : pole + away, lon});
                char line[96];
                // The script wants the pole's tag first, then longitude and latitude.
                std::snprintf(line, sizeof line, "%s %.12f %.12f", pole > 0 ? "pole:N" : "pole:S", lon,
                              points.back().first);
                input.push_back(line);
            }
        // The path is joined from adjacent literals while compiling, so KVE_SOURCE_DIR must be
        // defined as a string literal.
        const auto out =
            RunTool("/usr/bin/python3 " KVE_SOURCE_DIR "/geodesy/wkt/tests/data/epsg_method_oracle.py", input);
        ASSERT_EQ(out.size(), points.size()) << "python3-pyproj must be installed";
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const auto [lat, lon] = points[i];
            const auto xy = Numbers(out[i]);
            ASSERT_EQ(xy.size(), 2u) << out[i];
            sGeoPoint g(ellipsoid.get());
            g.Set(lat * kDeg, lon * kDeg, 0);
            sGridPoint grid(projection.get());
            projection->Forward(g, grid);
            EXPECT_NEAR(grid.easting, xy[0], 1e-4) << input[i];
            EXPECT_NEAR(grid.northing, xy[1], 1e-4) << input[i];
            // The inverse starts from the script's coordinates and not from Forward's result, so
            // errors of the two directions cannot cancel.
            grid.easting = xy[0];
            grid.northing = xy[1];
            sGeoPoint back(ellipsoid.get());
            projection->Inverse(grid, back);
            // A difference in radians times the major axis gives metres, so the limit is 0.1 mm on
            // the ground.
            EXPECT_NEAR((back.latitude - lat * kDeg) * kWgs84.a, 0, 1e-4) << input[i];
            // The cosine turns the longitude difference into a distance along the parallel. At 1.1
            // m from the pole, 0.1 mm allows about 0.005 degrees, which a limit in degrees would
            // have to be loosened for.
            EXPECT_NEAR(std::remainder(back.longitude / kDeg - lon, 360.0) * kDeg * kWgs84.a * std::cos(lat * kDeg), 0,
                        1e-4)
                << input[i];
        }
    }
}
