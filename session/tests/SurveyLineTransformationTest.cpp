// KP recomputation and the grid or ellipsoidal lengths and bearings of the
// survey-line transformation, over a helper whose answers the test knows.

#include "geometry/CSurveyLine.h"
#include "session/CProjectSettings.h"
#include "session/CSurveyLineTransformation.h"
#include "session/SurveyLineSegments.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Ellipsoidal distances are the grid chord times a scale; azimuths the grid
// bearing plus a fixed convergence.
class ScaledHelper final : public Kve::ITransformationHelper
{
public:
    ScaledHelper(double scale, double convergence, bool valid = true)
        : m_scale(scale), m_convergence(convergence), m_valid(valid)
    {
    }
    bool IsValid() const override { return m_valid; }
    // Passing dx first to atan2 measures clockwise from grid north: (100, 0) gives 90, and a
    // convergence of 1.5 makes it 91.5. Negative sums are brought back into the circle: (-100, 0)
    // gives -88.5 and returns 271.5.
    Inverse GetInverse(double x1, double y1, double x2, double y2) const override
    {
        if (!m_valid)
            return {};
        const double dx = x2 - x1, dy = y2 - y1;
        double azimuth = std::atan2(dx, dy) * 180.0 / M_PI + m_convergence;
        if (azimuth < 0)
            azimuth += 360.0;
        return {std::hypot(dx, dy) * m_scale, azimuth};
    }
    double GetConvergence(double, double) const override { return m_valid ? m_convergence : 0.0; }
    // Points pass through unchanged, so the tests' coordinates are grid coordinates already.
    std::optional<Point> ToGrid(const Point& p) const override
    {
        return m_valid ? std::optional<Point>(p) : std::nullopt;
    }

private:
    double m_scale, m_convergence;
    bool m_valid;
};

// Makes one section per pair of neighbouring points, with KPs running at twice the true length.
// From KP 50, two sections of 100 get 50 to 250 and 250 to 450, so a recompute that did nothing
// cannot pass for a correct one.
CSurveyLine Route(std::vector<std::pair<double, double>> points, double startKp = 0.0)
{
    CSurveyLine line("lines.bfz", "R1", CSurveyLine::KindRoute, 7, 0);
    std::vector<SectionRecord> records;
    double kp = startKp;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        SectionRecord r;
        r.startX = points[i - 1].first;
        r.startY = points[i - 1].second;
        r.endX = points[i].first;
        r.endY = points[i].second;
        r.kpStart = kp;
        kp += std::hypot(r.endX - r.startX, r.endY - r.startY) * 2; // a scale the recompute must undo
        r.kpEnd = kp;
        records.push_back(r);
    }
    // The sections must go in before the flags are cleared, since setting them is what raises the
    // flags. Left standing, the user-scaled flag would make UpdateLine refuse the line.
    line.SetSections(&records);
    // The doubled KPs above made the line count as scaled by the user.
    line.SetFlags(line.Flags() & ~(CSurveyLineTransformation::FlagUserScaledKp | CSurveyLineTransformation::FlagGridKp));
    return line;
}

// The transformation works with the address of `settings` and notices options changed later.
// Declaring `settings` first means it is destroyed last and outlives its user.
struct TransformationFixture : ::testing::Test
{
    CProjectSettings settings{0, 0};
    CSurveyLineTransformation transformation;
    void Use(double scale, double convergence = 0.0, bool valid = true)
    {
        transformation.SetHelper(std::make_unique<ScaledHelper>(scale, convergence, valid), &settings);
    }
};

} // namespace

TEST_F(TransformationFixture, ReversedLineWalksBackFromItsEndKp)
{
    Use(1.0);
    settings.SetOption(6, 1);
    CSurveyLine line = Route({{0, 0}, {100, 0}, {300, 0}});
    line.SetFlags(line.Flags() | CSurveyLineTransformation::FlagReversed | CSurveyLineTransformation::FlagKpIncreasing);
    // Only the end KP 1000 of the last section matters as the anchor. Walking back over lengths
    // 200 and 100 gives 800 and then 700 as the start of the line.
    line.SetSectionKps(1, 0, 1000);
    ASSERT_TRUE(transformation.UpdateLine(&line, true));
    EXPECT_NEAR(line.Sections()[1].KpStart(), 800, 1e-9);
    EXPECT_NEAR(line.Sections()[1].KpEnd(), 1000, 1e-9);
    EXPECT_NEAR(line.Sections()[0].KpStart(), 700, 1e-9);
    EXPECT_NEAR(line.Sections()[0].KpEnd(), 800, 1e-9);
    EXPECT_TRUE(line.Flags() & CSurveyLineTransformation::FlagGridKp);

    // KPs decreasing along the line, not reversed: the walk goes down from the start.
    CSurveyLine down = Route({{0, 0}, {100, 0}, {300, 0}});
    down.SetFlags(down.Flags() & ~CSurveyLineTransformation::FlagKpIncreasing);
    // The anchor is now the start KP 500: 500 - 100 - 200 leaves 200 at the end.
    down.SetSectionKps(0, 500, 0);
    ASSERT_TRUE(transformation.UpdateLine(&down, true));
    EXPECT_NEAR(down.Sections()[1].KpEnd(), 200, 1e-9);
}

TEST_F(TransformationFixture, GridThenEllipsoidalAndTheFlagsThatStopIt)
{
    Use(0.5);
    settings.SetOption(6, 1);
    CSurveyLine line = Route({{0, 0}, {0, 100}, {100, 100}}, 50);
    line.SetFlags(line.Flags() & ~CSurveyLineTransformation::FlagGridKp);
    // Grid lengths replace the doubled KPs but the start KP stays: 50, 150, 250. The helper's
    // scale of 0.5 plays no part while option 6 is 1.
    ASSERT_TRUE(transformation.UpdateLine(&line, false));
    EXPECT_NEAR(line.Sections()[1].KpEnd(), 250, 1e-9);
    EXPECT_FALSE(transformation.UpdateLine(&line, false)) << "already grid";
    // The second argument forces a recompute that would otherwise be skipped because the KPs are
    // already of the wanted kind.
    EXPECT_TRUE(transformation.UpdateLine(&line, true));

    settings.SetOption(6, 0);
    // Passing false only asks, so the change is still pending for the next call. Passing true also
    // marks it as seen, after which the answer is false.
    EXPECT_TRUE(transformation.DistanceKindChanged(false));
    EXPECT_TRUE(transformation.DistanceKindChanged(true));
    EXPECT_FALSE(transformation.DistanceKindChanged(false));
    ASSERT_TRUE(transformation.UpdateLine(&line, false));
    EXPECT_NEAR(line.Sections()[0].KpEnd(), 100, 1e-9);
    EXPECT_NEAR(line.Sections()[1].KpEnd(), 150, 1e-9);
    EXPECT_TRUE(line.Flags() & CSurveyLineTransformation::FlagEllipsoidalKp);
    EXPECT_FALSE(line.Flags() & CSurveyLineTransformation::FlagGridKp);
    // An index past the two sections stands for the whole line: 200 grid units at scale 0.5 make
    // 100.
    EXPECT_NEAR(transformation.GetLength(&line, 3), 100, 1e-9);

    // KPs scaled by the user are never overwritten, not even when forced and whichever distance
    // kind is chosen.
    CSurveyLine scaled = Route({{0, 0}, {0, 100}});
    scaled.SetFlags(scaled.Flags() | CSurveyLineTransformation::FlagUserScaledKp);
    const double before = scaled.Sections()[0].KpEnd();
    EXPECT_FALSE(transformation.UpdateLine(&scaled, true));
    settings.SetOption(6, 1);
    EXPECT_FALSE(transformation.UpdateLine(&scaled, true));
    EXPECT_EQ(scaled.Sections()[0].KpEnd(), before);
}

TEST_F(TransformationFixture, InvalidHelperGivesZerosAndRefuses)
{
    Use(1.0, 0.0, false);
    CSurveyLine line = Route({{0, 0}, {10, 10}});
    EXPECT_FALSE(transformation.IsValid());
    EXPECT_FALSE(transformation.UpdateLine(&line, true));
    EXPECT_EQ(transformation.GetEllipsoidalLength(&line, 3), 0.0);
    EXPECT_EQ(transformation.GetTrueBearing(&line, 0), 0.0);
    EXPECT_FALSE(transformation.SetGeo2Transformation("GEOGCS[", &settings)); // unreadable
    EXPECT_FALSE(transformation.IsValid());

    // No helper was ever set here, which is a different case from a helper that reports itself
    // invalid. Both give zeros.
    CSurveyLineTransformation empty;
    EXPECT_EQ(empty.GetSectionEllipsoidalLength(line.Sections()[0]), 0.0);
    EXPECT_EQ(empty.GetSectionTrueBearing(line.Sections()[0]), 0.0);
}

TEST_F(TransformationFixture, BearingsOfTheChosenKind)
{
    Use(1.0, 1.5);
    CSurveyLine line = Route({{0, 0}, {100, 0}, {100, -100}});
    // Option 7 chooses the kind of bearing: 0 gives true bearings with the convergence added, 1
    // gives grid bearings.
    settings.SetOption(7, 0);
    EXPECT_NEAR(transformation.GetBearing(&line, 0), 91.5, 1e-9);
    // Past the last section the bearing is that of the straight line from first to last point: (0,
    // 0) to (100, -100) is 135, plus 1.5. Index 2 further down is the second section, so sections
    // count from 1.
    EXPECT_NEAR(transformation.GetBearing(&line, 3), 136.5, 1e-9);
    settings.SetOption(7, 1);
    EXPECT_NEAR(transformation.GetBearing(&line, 2), 180.0, 1e-9);
    EXPECT_NEAR(transformation.GetBearingAt(&line, 100, -50), 180.0, 1e-9);
    EXPECT_TRUE(transformation.IsTrueBearing(true) == false);

    sPolylineSegment segment{};
    segment.EndX = 30;
    segment.EndY = 40;
    EXPECT_NEAR(transformation.GetSegmentGridLength(segment), 50, 1e-12);
    EXPECT_NEAR(transformation.GetSegmentEllipsoidalLength(segment), 50, 1e-12);
    EXPECT_NEAR(transformation.GetSegmentTrueBearing(segment),
                transformation.GetSegmentGridBearing(segment) + 1.5, 1e-9);
}

TEST_F(TransformationFixture, SegmentsRoundTripInKilometres)
{
    Use(0.5);
    settings.SetOption(6, 0);
    // Segments hold their KPs in kilometres while coordinates are in metres. Two lengths of 100 at
    // scale 0.5 therefore end at 0.05 and 0.1.
    sPolylineSegment segments[2] = {};
    segments[0] = {0, 0, 0, 0, 100, 0, 0, 0, 0.1, 0, 1, 2};
    segments[1] = {0, 100, 0, 0, 100, 100, 0, 0.1, 0.2, 0, 3, 4};
    ASSERT_TRUE(transformation.UpdateSegments(segments, 2, true));
    EXPECT_NEAR(segments[1].KpEndKm, 0.1, 1e-12);
    EXPECT_EQ(segments[1].Attribute1, 3);

    CSurveyLine line;
    sPolylineSegment withZero[2] = {segments[0], segments[0]};
    // The copy now starts and ends in the same point. Such a segment makes the result false, yet
    // the good one before it is kept, so false does not mean the line is empty.
    withZero[1].EndX = withZero[1].StartX;
    EXPECT_FALSE(ReadLineFromSegments(withZero, 2, line));
    EXPECT_EQ(line.GetSectionCount(), 1u);
    EXPECT_FALSE(ReadLineFromSegments(segments, 0, line));
}
