// The point transforms of the transformation definitions against PROJ's cct
// (and numpy for the Helmert form PROJ has no equivalent of), each on 1000
// random points.

#include "core/tests/ExternalTool.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/projections/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>

using namespace Kve::geo2;

namespace
{

constexpr double deg = std::numbers::pi / 180.0;
constexpr double arcsec = deg / 3600.0;

std::vector<vertex3d> GeocentricPoints()
{
    // The fixed seed repeats the same points on each run with the same standard library, so the
    // index in a failure message can be looked up again.
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> lon(-180.0, 180.0), lat(-89.0, 89.0), h(-100.0, 9000.0);
    const ellipsoid wgs84(6378137.0, 298.257223563);
    const double e2 = wgs84.eccentricity_squared();
    std::vector<vertex3d> points;
    for (int i = 0; i < 1000; ++i)
    {
        const double l = lon(random) * deg, p = lat(random) * deg, z = h(random);
        // The radius of curvature in the prime vertical, which equals 6378137 at the equator and
        // grows towards the poles. The z axis uses n * (1 - e2) to allow for the flattening.
        const double n = 6378137.0 / std::sqrt(1 - e2 * std::sin(p) * std::sin(p));
        points.push_back({(n + z) * std::cos(p) * std::cos(l), (n + z) * std::cos(p) * std::sin(l),
                          (n * (1 - e2) + z) * std::sin(p)});
    }
    return points;
}

std::vector<vertex3d> GeographicPoints()
{
    std::mt19937 random(1812);
    // Longitude and latitude stay clear of 180 and 90 degrees. Results are compared without
    // wrapping, and the Molodensky longitude shift divides by the cosine of the latitude.
    std::uniform_real_distribution<double> lon(-179.0, 179.0), lat(-85.0, 85.0), h(-50.0, 5000.0);
    std::vector<vertex3d> points;
    for (int i = 0; i < 1000; ++i)
        points.push_back({lon(random) * deg, lat(random) * deg, h(random)});
    return points;
}

// Dividing by deg turns radians into the degrees cct reads, while 1.0 leaves metres as they are.
// The fourth column is the time coordinate, needed when rates are applied.
std::vector<std::string> Lines(const std::vector<vertex3d>& points, double angle_factor, double epoch)
{
    std::vector<std::string> lines;
    for (const vertex3d& p : points)
    {
        char line[160];
        // Twelve decimals of a degree are about 1.7e-14 rad, far below the tolerance of 1e-11, so
        // the printed text does not limit the comparison.
        std::snprintf(line, sizeof line, "%.12f %.12f %.6f %.3f", p.x / angle_factor, p.y / angle_factor, p.z,
                      epoch);
        lines.push_back(line);
    }
    return lines;
}

/// Geocentric points through the definition's transform and through the command.
void CheckGeocentric(const transformation& definition, const std::string& command, double epoch = 2000.0)
{
    const auto points = GeocentricPoints();
    const auto out = RunTool(command, Lines(points, 1.0, epoch));
    // A tool that is missing or fails shows up as a wrong number of lines. The check stops this
    // helper before out is indexed, but an ASSERT returns from the helper alone, so the calling
    // test goes on.
    ASSERT_EQ(out.size(), points.size()) << command << " must run (proj-bin, python3-numpy)";
    std::unique_ptr<transform> t(definition.create_transform());
    ASSERT_NE(t, nullptr);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto reference = Numbers(out[i]);
        ASSERT_GE(reference.size(), 3u) << out[i];
        // Both sides get the same point, but the tool reads it rounded to six decimals in z, still
        // well inside the 0.1 mm allowed.
        const vertex3d r = t->apply(points[i]);
        EXPECT_NEAR(r.x, reference[0], 1e-4) << command << " #" << i;
        EXPECT_NEAR(r.y, reference[1], 1e-4) << command << " #" << i;
        EXPECT_NEAR(r.z, reference[2], 1e-4) << command << " #" << i;
    }
}

void CheckGeographic(const transformation& definition, const std::string& command)
{
    const auto points = GeographicPoints();
    const auto out = RunTool(command, Lines(points, deg, 0.0));
    ASSERT_EQ(out.size(), points.size()) << command << " must run (proj-bin)";
    std::unique_ptr<transform> t(definition.create_transform());
    ASSERT_NE(t, nullptr);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto reference = Numbers(out[i]);
        ASSERT_GE(reference.size(), 3u) << out[i];
        const vertex3d r = t->apply(points[i]);
        // The reference comes back in degrees and has to be turned into radians. 1e-11 rad is
        // about 0.06 mm on the ground, in line with the 0.1 mm allowed for the height.
        EXPECT_NEAR(r.x, reference[0] * deg, 1e-11) << command << " #" << i;
        EXPECT_NEAR(r.y, reference[1] * deg, 1e-11) << command << " #" << i;
        EXPECT_NEAR(r.z, reference[2], 1e-4) << command << " #" << i;
    }
}

const vertex3d translation{-84.68, -19.42, 99.61};
const vertex3d rotation{-0.413, 5.4, -1.283};  // arcseconds
const double ppm = 4.21;
// The same seven numbers as the constants above, spelled as PROJ options. The two must change
// together, and so must the values written out in the per-axis test.
const char* const helmert_values = "+x=-84.68 +y=-19.42 +z=99.61 +rx=-0.413 +ry=5.4 +rz=-1.283 +s=4.21";

transformation_matrix Seven(std::int32_t convention, std::int32_t variant)
{
    return transformation_matrix(translation, rotation, ppm, unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                 unit_of_measure::part_per_million(), convention, variant);
}

} // namespace

TEST(TransformationOracle, HelmertBothConventionsExactAndSmallAngle)
{
    // Variant 0 is compared with +exact and variant 1 with the small-angle form. For 5.4" the two
    // differ by up to 2.618e-5 squared / 2 * 6378 km = 2.2 mm, about twenty times the tolerance,
    // so a mix-up would be noticed.
    const struct
    {
        std::int32_t convention;
        std::int32_t variant;
        const char* options;
    } cases[] = {
        {coordinate_frame_rotation, 0, "+convention=coordinate_frame +exact"},
        {position_vector_rotation, 1, "+convention=position_vector"},
        {coordinate_frame_rotation, 1, "+convention=coordinate_frame"},
    };
    for (const auto& c : cases)
        CheckGeocentric(Seven(c.convention, c.variant),
                        std::string("cct -d 8 +proj=helmert ") + helmert_values + " " + c.options);
}

// The exact position vector form negates the three angles of the frame
// form, R3(-rz) R2(-ry) R1(-rx); PROJ takes the transpose of the frame
// matrix, R1(-rx) R2(-ry) R3(-rz). The two orders differ by the products of
// two angles (a millimetre at 5"), so the exact position vector form is
// checked one axis at a time, with angles large enough to tell exact from
// small-angle rotations.
TEST(TransformationOracle, HelmertExactPositionVectorPerAxis)
{
    const char* const axes[] = {"rx", "ry", "rz"};
    for (int axis = 0; axis < 3; ++axis)
    {
        // The other two angles stay zero, so the order of the rotations has no effect. 150" is
        // 7.27e-4 rad, and the exact and small-angle results then differ by up to 1.7 m.
        vertex3d r{};
        (axis == 0 ? r.x : axis == 1 ? r.y : r.z) = 150.0;
        const transformation_matrix definition(translation, r, ppm, unit_of_measure::meter(),
                                               unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                               position_vector_rotation, 0);
        CheckGeocentric(definition, std::string("cct -d 8 +proj=helmert +x=-84.68 +y=-19.42 +z=99.61 +s=4.21 +") +
                                        axes[axis] + "=150 +convention=position_vector +exact");
    }
}

TEST(TransformationOracle, HelmertFormTwoAgainstNumpy)
{
    char args[256];
    // The script gets angles in radians and the scale as a plain fraction, 4.21e-6, not in the
    // units of the definition. Seventeen significant digits carry each double over without loss.
    std::snprintf(args, sizeof args, " %.17g %.17g %.17g %.17g %.17g %.17g %.17g", translation.x, translation.y,
                  translation.z, rotation.x * arcsec, rotation.y * arcsec, rotation.z * arcsec, ppm * 1e-6);
    const std::string command = std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR +
                                "/helmert_form2.py" + args;
    CheckGeocentric(Seven(coordinate_frame_rotation, 2), command);
}

TEST(TransformationOracle, RatesAtTheEffectiveEpoch)
{
    // From 2010 to 2023.5 are 13.5 years, so the x translation becomes -84.68 + 0.135 = -84.545,
    // the y angle 5.4 - 0.027 = 5.373 and the scale 4.21 + 0.675 = 4.885.
    const helmert_rates rates{{0.01, -0.02, 0.005}, {0.001, -0.002, 0.003}, 0.05};
    const transformation_matrix_epoch definition(epoch_types::fixed_epoch, 2010.0, 2023.5, translation, rotation,
                                                 {}, ppm, rates, unit_of_measure::meter(),
                                                 unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                                 position_vector_rotation, 1, false);
    // The definition receives 2023.5 in its constructor, but cct takes it from the time column of
    // each point. The last argument must therefore repeat the same epoch.
    CheckGeocentric(definition,
                    std::string("cct -d 8 +proj=helmert ") + helmert_values +
                        " +dx=0.01 +dy=-0.02 +dz=0.005 +drx=0.001 +dry=-0.002 +drz=0.003 +ds=0.05"
                        " +t_epoch=2010 +convention=position_vector",
                    2023.5);
    // With rates the position vector method reports 1053, not the 1033 of the static form.
    EXPECT_EQ(definition.get_method_code(), 1053);
}

TEST(TransformationOracle, MolodenskyBadekas)
{
    // The origin given here has to match +px, +py and +pz in the command. It is the point about
    // which rotation and scale act, so a mismatch would shift the results by a constant.
    const transformation_matrix definition(translation, rotation, {3790000.0, 200000.0, 5100000.0}, ppm,
                                           unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                           unit_of_measure::part_per_million(), coordinate_frame_rotation, 1);
    CheckGeocentric(definition, std::string("cct -d 8 +proj=molobadekas ") + helmert_values +
                                    " +px=3790000 +py=200000 +pz=5100000 +convention=coordinate_frame");
    EXPECT_EQ(definition.get_method_code(), 1034);
}

TEST(TransformationOracle, MolodenskyStandardAndAbridged)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    const datum_ellipsoid intl = datum_ellipsoid::international_1924();
    char base[256];
    // da and df are target minus source: for these ellipsoids 6378388 - 6378137 = 251 m and about
    // 1.419e-5. df is printed in exponent form because six fixed decimals would keep just two of
    // its digits.
    std::snprintf(base, sizeof base,
                  "cct -d 12 +proj=molodensky +ellps=WGS84 +dx=84.87 +dy=96.49 +dz=116.95 +da=%.6f +df=%.15e",
                  intl.semi_major_axis() - wgs84.semi_major_axis(), intl.flattening() - wgs84.flattening());
    CheckGeographic(transformation_geographic(wgs84, intl, 84.87, 96.49, 116.95, false, false), base);
    // The first flag selects the abridged formulas; the base command is reused with +abridged
    // added, so the shifts stay identical in both runs.
    CheckGeographic(transformation_geographic(wgs84, intl, 84.87, 96.49, 116.95, true, false),
                    std::string(base) + " +abridged");
}

TEST(TransformationOracle, GeographicOffsets)
{
    // The constructor takes longitude, latitude and height with the angles in radians, -5.86"
    // being about -2.841e-5, while geogoffset reads the same angles in arcseconds.
    const transformation_geographic definition(-5.86 * arcsec, 0.28 * arcsec, 2.55);
    CheckGeographic(definition, "cct -d 12 +proj=geogoffset +dlon=-5.86 +dlat=0.28 +dh=2.55");
}
