// The line transformation over a coordinate-system text: ED50 / UTM zone 31N
// with its TOWGS84, WGS 84 positions against cs2cs, the convergence against
// proj and the ellipsoidal inverse against GeodSolve on International 1924.

#include "core/tests/ExternalTool.h"
#include "session/CProjectSettings.h"
#include "session/CSurveyLineTransformation.h"
#include "session/Geo2TransformationHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// The seven TOWGS84 numbers are three translations in metres, then three rotations and a scale
// difference, all four of which are zero here, so the datum shift is a plain geocentric
// translation. A later test erases that clause by its exact spelling, so reformatting it here
// breaks that test too.
const char* const kEd50Utm31 =
    R"(PROJCS["ED50 / UTM zone 31N",GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297,AUTHORITY["EPSG","7022"]],TOWGS84[-87,-98,-121,0,0,0,0],AUTHORITY["EPSG","6230"]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AUTHORITY["EPSG","4230"]],PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["metre",1,AUTHORITY["EPSG","9001"]],AXIS["Easting",EAST],AXIS["Northing",NORTH],AUTHORITY["EPSG","23031"]])";
// The same system in PROJ's terms: zone 31 implies the central meridian 3, the scale 0.9996 and
// the false easting 500000 that the text above spells out. The shift must stay equal in both, or
// the comparisons compare two different datums.
const char* const kUtm = "+proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121,0,0,0,0";

// Parses just the first line of output and gives an empty vector when the tool printed nothing, so
// callers assert the size before they index.
std::vector<double> FirstNumbers(const std::string& command, const std::string& input)
{
    const auto lines = RunTool(command, {input});
    return lines.empty() ? std::vector<double>{} : Numbers(lines[0]);
}

} // namespace

TEST(Geo2Transformation, Ed50Utm31AgreesWithProj)
{
    Kve::Geo2TransformationHelper helper(kEd50Utm31);
    ASSERT_TRUE(helper.IsValid());
    struct Case
    {
        double lon, lat;
    };
    // Two points lie east of the central meridian 3 and one, at 1.2, lies west of it, so the
    // convergence is checked with both signs.
    for (const Case c : {Case{4.5, 53.25}, Case{1.2, 51.9}, Case{5.9, 43.1}})
    {
        char input[64];
        std::snprintf(input, sizeof input, "%.9f %.9f 0", c.lon, c.lat);
        SCOPED_TRACE(input);
        const auto grid = helper.ToGrid({c.lon, c.lat, 0.0});
        ASSERT_TRUE(grid);
        // Six decimals keep the rounding of the printed metres far below the tolerance of one
        // millimetre.
        const auto expected =
            FirstNumbers(std::string("cs2cs -f %.6f +proj=longlat +datum=WGS84 +to ") + kUtm, input);
        ASSERT_GE(expected.size(), 2u);
        EXPECT_NEAR(grid->X, expected[0], 1e-3);
        EXPECT_NEAR(grid->Y, expected[1], 1e-3);

        // Convergence at the grid point: proj's at the ED50 position.
        const auto ed50 = FirstNumbers(std::string("cs2cs -f %.12f +proj=utm +zone=31 +ellps=intl +to "
                                                   "+proj=longlat +ellps=intl"),
                                       std::to_string(grid->X) + " " + std::to_string(grid->Y));
        // Neither side of that command names a shift and both use the same ellipsoid, so cs2cs
        // just undoes the projection and the position stays on ED50.
        ASSERT_GE(ed50.size(), 2u);
        const auto verbose = RunTool("proj -V +proj=utm +zone=31 +ellps=intl",
                                     {std::to_string(ed50[0]) + " " + std::to_string(ed50[1])});
        // NAN compares as not near anything, so the check fails if proj prints no convergence
        // line; a start value of zero could pass by chance close to the central meridian.
        double convergence = NAN;
        // proj prints the angle in degrees, minutes and seconds, and again as decimal degrees in
        // square brackets; the number after the bracket is the one that is read.
        for (const std::string& line : verbose)
            if (line.rfind("Convergence", 0) == 0)
                convergence = std::stod(line.substr(line.find('[') + 1));
        EXPECT_NEAR(helper.GetConvergence(grid->X, grid->Y), convergence, 1e-6);
    }

    // The inverse between two grid points on International 1924.
    const double e1 = 440000, n1 = 5760000, e2 = 452000, n2 = 5775000;
    const auto a = FirstNumbers("cs2cs -f %.12f +proj=utm +zone=31 +ellps=intl +to +proj=longlat +ellps=intl",
                                std::to_string(e1) + " " + std::to_string(n1));
    const auto b = FirstNumbers("cs2cs -f %.12f +proj=utm +zone=31 +ellps=intl +to +proj=longlat +ellps=intl",
                                std::to_string(e2) + " " + std::to_string(n2));
    ASSERT_GE(a.size(), 2u);
    ASSERT_GE(b.size(), 2u);
    char line[256];
    // cs2cs gave longitude before latitude, while GeodSolve expects latitude first, hence the
    // swapped indices.
    std::snprintf(line, sizeof line, "%.12f %.12f %.12f %.12f", a[1], a[0], b[1], b[0]);
    const auto solved = FirstNumbers("GeodSolve -i -p 9 -e 6378388 1/297", line); // azi1 azi2 s12
    ASSERT_EQ(solved.size(), 3u);
    const auto inverse = helper.GetInverse(e1, n1, e2, n2);
    EXPECT_NEAR(inverse.Distance, solved[2], 1e-3);
    // GeodSolve gives azimuths from -180 to 180 and the helper is expected to count from 0 to 360,
    // so -90 would become 270. This line runs north-east, so its azimuth is already positive.
    EXPECT_NEAR(inverse.Azimuth, solved[0] < 0 ? solved[0] + 360 : solved[0], 1e-7);
}

// Without its TOWGS84 the text links ED50 to WGS 84 by nothing: the helper
// is invalid instead of taking a null shift (about 100 m here).
TEST(Geo2Transformation, ADatumWithoutAShiftToWgs84LeavesAnInvalidHelper)
{
    std::string text = kEd50Utm31;
    const std::string clause = "TOWGS84[-87,-98,-121,0,0,0,0],";
    // The erase throws std::out_of_range if the clause isn't found, so the test can't go on with
    // an unchanged text.
    text.erase(text.find(clause), clause.size());
    Kve::Geo2TransformationHelper helper(text);
    EXPECT_FALSE(helper.IsValid());
    EXPECT_FALSE(helper.ToGrid({4.5, 53.25, 0.0}));
    CProjectSettings settings(0, 0);
    CSurveyLineTransformation transformation;
    EXPECT_FALSE(transformation.SetGeo2Transformation(text, &settings));
}

TEST(Geo2Transformation, AnUnreadableTextLeavesAnInvalidHelper)
{
    for (const char* text : {"", "PROJCS[", "not a coordinate system"})
    {
        Kve::Geo2TransformationHelper helper(text);
        EXPECT_FALSE(helper.IsValid()) << text;
        EXPECT_FALSE(helper.ToGrid({4.5, 53.25, 0.0})) << text;
        // The queries without an optional result answer zero on an invalid helper, so a caller can
        // tell that from a true zero only through IsValid.
        EXPECT_EQ(helper.GetConvergence(500000, 5800000), 0.0);
        EXPECT_EQ(helper.GetInverse(0, 0, 10, 10).Distance, 0.0);
    }
    CProjectSettings settings(0, 0);
    CSurveyLineTransformation transformation;
    // A good text comes first, to show that an earlier success doesn't let a later unreadable text
    // through.
    EXPECT_TRUE(transformation.SetGeo2Transformation(kEd50Utm31, &settings));
    EXPECT_FALSE(transformation.SetGeo2Transformation("x", &settings));
}
