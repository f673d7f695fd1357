// The line transformation over a survey's datum transformation on UTM zone
// 31 north (WGS 84): ellipsoidal lengths and true bearings against
// GeodSolve, WGS 84 positions against cs2cs.

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "core/tests/ExternalTool.h"
#include "geometry/CSurveyLine.h"
#include "session/CProjectSettings.h"
#include "session/CSurveyLineTransformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

using legacy_datum_test::Utm31North;

// Longitude and latitude of a UTM 31N grid point by cs2cs.
std::pair<double, double> Geographic(double e, double n)
{
    char input[128];
    std::snprintf(input, sizeof input, "%.6f %.6f", e, n);
    const auto lines = RunTool("cs2cs -f %.12f +proj=utm +zone=31 +datum=WGS84 +to +proj=longlat +datum=WGS84", {input});
    const auto v = lines.empty() ? std::vector<double>{} : Numbers(lines[0]);
    // A missing tool or unreadable output gives 0, 0 instead of an error; the test notices through
    // the distance, which is then not above zero.
    return v.size() >= 2 ? std::pair{v[0], v[1]} : std::pair{0.0, 0.0};
}

// GeodSolve's (azimuth, distance) between two grid points.
std::pair<double, double> GeodSolveInverse(double e1, double n1, double e2, double n2)
{
    const auto a = Geographic(e1, n1), b = Geographic(e2, n2);
    char input[256];
    // Geographic gives longitude first and GeodSolve takes latitude first, so second goes before
    // first.
    std::snprintf(input, sizeof input, "%.12f %.12f %.12f %.12f", a.second, a.first, b.second, b.first);
    const auto lines = RunTool("GeodSolve -i -p 9", {input});
    const auto v = lines.empty() ? std::vector<double>{} : Numbers(lines[0]); // azi1 azi2 s12
    return v.size() == 3 ? std::pair{v[0], v[2]} : std::pair{0.0, 0.0};
}

struct ChartDatumFixture : ::testing::Test
{
    // The datum is built from the address of setup, so setup has to be declared, and thus
    // initialised, before it.
    sDatumTrafoSetup setup = Utm31North();
    CDatumTrafo datum{&setup, 0, 0};
    CProjectSettings settings{0, 0};
};

} // namespace

TEST_F(ChartDatumFixture, LengthsAndBearingsAgreeWithGeodSolve)
{
    CSurveyLineTransformation transformation(datum, settings);
    ASSERT_TRUE(transformation.IsValid());
    CSurveyLine line("/l/a.pro", "Route", CSurveyLine::KindRoute, 1, 0);
    std::vector<SectionRecord> records(2);
    records[0] = {440000, 5760000, 0, 452000, 5775000, 0, 0, 0, 0, 0, 0};
    // Starts where the first section ends, so KPs can run on through the line.
    records[1] = {452000, 5775000, 0, 470000, 5771000, 0, 0, 0, 0, 0, 0};
    line.SetSections(&records);
    for (const CSection& s : line.Sections())
    {
        const auto [azimuth, distance] = GeodSolveInverse(s.StartX(), s.StartY(), s.EndX(), s.EndY());
        ASSERT_GT(distance, 0.0) << "GeodSolve and cs2cs are needed";
        EXPECT_NEAR(transformation.GetSectionEllipsoidalLength(s), distance, 1e-3);
        // GeodSolve gives azimuths from -180 to 180, the transformation gives bearings from 0 to
        // 360: -10 becomes 350.
        EXPECT_NEAR(transformation.GetSectionTrueBearing(s), azimuth < 0 ? azimuth + 360 : azimuth, 1e-6);
    }
    const auto whole = GeodSolveInverse(440000, 5760000, 470000, 5771000);
    // One geodesic from the first start to the last end, not a mean of the sections. The line runs
    // east, so the azimuth is positive and needs no turn.
    EXPECT_NEAR(transformation.GetTrueBearing(&line, 3), whole.first, 1e-6);

    settings.SetOption(6, 0);
    // UpdateLine leaves a line with user-scaled KPs alone, as the copy below shows, so the flag
    // has to be off for the lengths to be written.
    line.SetFlags(line.Flags() & ~(CSurveyLineTransformation::FlagUserScaledKp));
    ASSERT_TRUE(transformation.UpdateLine(&line, true));
    // KPs accumulate: the second section ends at the sum of both ellipsoidal lengths.
    EXPECT_NEAR(line.Sections()[1].KpEnd(),
                transformation.GetSectionEllipsoidalLength(line.Sections()[0]) +
                    transformation.GetSectionEllipsoidalLength(line.Sections()[1]),
                1e-6);
    EXPECT_NEAR(transformation.GetLength(&line, 3), line.Sections()[1].KpEnd(), 1e-6);

    CSurveyLine scaled = line;
    scaled.SetFlags(scaled.Flags() | CSurveyLineTransformation::FlagUserScaledKp);
    // An end KP of 6 is nowhere near the section's length of some 19 km, so an overwritten value
    // would show.
    scaled.SetSectionKps(0, 5, 6);
    EXPECT_FALSE(transformation.UpdateLine(&scaled, true));
    EXPECT_EQ(scaled.Sections()[0].KpEnd(), 6);
}

TEST_F(ChartDatumFixture, WgsPositionsToTheGridAndConvergence)
{
    CSurveyLineTransformation transformation;
    EXPECT_TRUE(transformation.SetChartDatum(&datum, &settings));
    const auto* helper = transformation.GetHelper();
    // Longitude, latitude, height. 4.5 degrees lies 1.5 degrees east of the zone's central
    // meridian at 3, so the convergence below is about 1.5 * sin 53.25 = 1.2 degrees.
    const auto converted = helper->ToGrid({4.5, 53.25, 10.0});
    ASSERT_TRUE(converted);
    const auto grid = *converted;
    const auto lines = RunTool("cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 +datum=WGS84",
                               {"4.5 53.25"});
    ASSERT_FALSE(lines.empty());
    const auto expected = Numbers(lines[0]);
    ASSERT_GE(expected.size(), 2u);
    EXPECT_NEAR(grid.X, expected[0], 1e-3);
    EXPECT_NEAR(grid.Y, expected[1], 1e-3);
    // Convergence of transverse Mercator: about Δλ sin φ, positive east of the central meridian.
    EXPECT_NEAR(helper->GetConvergence(grid.X, grid.Y), 1.5 * std::sin(53.25 * M_PI / 180), 0.01);

    // Both refusals come after a good datum was set; the last check makes sure that it does not
    // stay in use.
    CDatumTrafo empty;
    EXPECT_FALSE(transformation.SetChartDatum(&empty, &settings));
    EXPECT_FALSE(transformation.SetChartDatum(nullptr, &settings));
    EXPECT_FALSE(transformation.IsValid());
}
