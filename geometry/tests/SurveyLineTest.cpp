// Survey lines: building, section search, KP, derived lines and storage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "geometry/CRealPolygon.h"
#include "geometry/CSurveyLine.h"
#include "geometry/LineTypeNames.h"

namespace
{
// Builds a straight-sided line from its corner points, so n points give n - 1 sections. KPs come
// out as the plan distance from the first point, which lets the tests below read expected values
// straight from the coordinates: in {0, 0}, {0, 100}, {100, 100} the corner is at KP 100 and the
// end at 200.
CSurveyLine Route(std::initializer_list<std::pair<double, double>> points)
{
    CSurveyLine line;
    for (auto [x, y] : points)
        line.AddPoint(x, y, 0, 0, 0);
    return line;
}

// Straight east, a clockwise half circle down to the south, straight west,
// then a counter-clockwise quarter: KP 0 at the start, one unit per metre.
CSurveyLine MixedRoute()
{
    // The seventh number is the signed radius: 0 for a straight section, positive for a clockwise
    // arc, negative for a counter-clockwise one. The two KPs after it stay 0 so that they are
    // generated from the lengths. The whole route measures 100 + 50 pi + 50 + 25 pi, about 385.6.
    std::vector<SectionRecord> r = {
        {0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0},
        {100, 0, 0, 100, -100, 0, 50, 0, 0, 0, 0},
        {100, -100, 0, 50, -100, 0, 0, 0, 0, 0, 0},
        {50, -100, 0, 0, -150, 0, -50, 0, 0, 0, 0},
    };
    CSurveyLine line;
    line.SetSections(&r);
    return line;
}

// Writes the line into a fresh byte vector, so that a test can cut or alter the stored form before
// reading it back.
std::vector<char> Store(const CSurveyLine& line)
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    line.serialize_to(out, 0);
    return bytes;
}
} // namespace

TEST(SurveyLine, EmptyAndSingleSectionLines)
{
    CSurveyLine empty;
    // With no sections the search answers -1 while the figures answer 0, so a caller can tell an
    // empty line from KP 0 only by the search.
    EXPECT_EQ(empty.FindSection(1, 2), -1);
    EXPECT_EQ(empty.GetKp(1, 2), 0);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetKpScale(), 0);
    EXPECT_FALSE(empty.PointAtKpOffset(1, 0, nullptr, nullptr, nullptr));
    CSurveyLine one;
    one.SetSingleSection(0, 0, 0, 0, 100, 0, 0, 100, 0, 0, 0);
    // With a single section there is nothing to choose between, so even a far position belongs to
    // it.
    EXPECT_EQ(one.FindSection(5000, -7000), 0);
}

TEST(SurveyLine, AppendPointBuildsRoutes)
{
    CSurveyLine line;
    // The first point only fixes where the line starts. A section exists from the second point on,
    // with its KP end taken from the length.
    line.AppendPoint(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(line.GetKind(), CSurveyLine::KindPoint);
    line.AppendPoint(100, 0, 0, 0, 0, 0);
    ASSERT_EQ(line.GetSectionCount(), 1u);
    EXPECT_EQ(line.GetKind(), CSurveyLine::KindSingle);
    EXPECT_EQ(line.GetSectionKpStart(0), 0);
    EXPECT_EQ(line.GetSectionKpEnd(0), 100);
    EXPECT_TRUE(line.Flags() & CSurveyLine::FlagKpUnit);
    EXPECT_TRUE(line.Flags() & CSurveyLine::FlagKpIncreasing);
    line.AppendPoint(100, 100, 0, 0, 0, 0);
    EXPECT_EQ(line.GetKind(), CSurveyLine::KindRoute);
    // Code 2 means the last section and not index 2, which this line of two sections does not
    // have.
    EXPECT_EQ(line.GetSectionKpStart(2), 100);
    EXPECT_EQ(line.GetSectionKpEnd(2), 200);
    // Only the outer ends are open: the first section reaches back before the start and the last
    // one beyond the end. The flags are compared whole, so neither section carries the other's
    // flag.
    EXPECT_EQ(line.Sections()[0].Flags(), CSection::ExtendsBeforeStart);
    EXPECT_EQ(line.Sections()[1].Flags(), CSection::ExtendsBeyondEnd);
}

TEST(SurveyLine, NarrowSearchKeepsTheCurrentSection)
{
    CSurveyLine line = Route({{0, 0}, {0, 1000}, {100, 1000}});
    // Without the full search the result depends on the current section left by the call before,
    // so these three calls must stay in this order.
    line.SetFlags(line.Flags() & ~CSurveyLine::FlagFullSearch);
    EXPECT_EQ(line.FindSection(0, 10), 0);
    EXPECT_EQ(line.FindSection(0, 900), 0);
    EXPECT_EQ(line.FindSection(50, 1010), 1);
    CSurveyLine full = Route({{0, 0}, {0, 1000}, {100, 1000}});
    EXPECT_EQ(full.FindSection(50, 1010), 1);
    EXPECT_EQ(full.FindSection(-30, 500), 0);
    // Past the end of the route: the last section.
    EXPECT_EQ(full.FindSection(300, 1000), 1);
    EXPECT_NEAR(full.GetKp(50, 1010), 1050, 1e-9);
    // Offsets are negative to the left of travel. The second section runs east at y = 1000, so a
    // position 10 north of it is at -10, and 50 along it gives KP 1000 + 50.
    EXPECT_NEAR(full.GetOffset(50, 1010), -10, 1e-9);
    EXPECT_NEAR(full.GetDistanceAlong(50, 1010), 1050, 1e-9);
    EXPECT_NEAR(full.GetDistanceRemaining(50, 1010), 50, 1e-9);
}

TEST(SurveyLine, KpsFollowTheRouteBothWays)
{
    CSurveyLine line = Route({{0, 0}, {0, 100}, {100, 100}});
    EXPECT_NEAR(line.GetKp(10, 50), 50, 1e-9);
    // Unset KPs (all 0) are generated from the lengths, running down when
    // the line's KPs were decreasing.
    std::vector<SectionRecord> zero = {{0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0},
                                       {0, 100, 0, 100, 100, 0, 0, 0, 0, 0, 0}};
    CSurveyLine up;
    up.SetSections(&zero);
    EXPECT_NEAR(up.Sections()[1].KpEnd(), 200, 1e-9);
    CSurveyLine down;
    // The direction has to be set before the sections, because the KPs are generated while
    // SetSections runs.
    down.SetFlags(down.Flags() & ~CSurveyLine::FlagKpIncreasing);
    down.SetSections(&zero);
    EXPECT_NEAR(down.Sections()[1].KpStart(), -100, 1e-9);
    EXPECT_NEAR(down.Sections()[1].KpEnd(), -200, 1e-9);

    CSurveyLine r = Route({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    // The search makes section 0 current, which the next checks need.
    r.FindSection(0, 10);
    ASSERT_EQ(r.CurrentSection(), 0);
    r.Reverse(true);
    // The same piece of ground stays current: index 0 of three sections becomes 3 - 1 - 0 = 2.
    EXPECT_EQ(r.CurrentSection(), 2);
    EXPECT_TRUE(r.Flags() & CSurveyLine::FlagReversed);
    // With true, the KPs stay with the ground instead of the direction, so the reversed line
    // starts at 300, runs down to 0, and (0, 10) keeps KP 10.
    EXPECT_EQ(r.GetSectionKpStart(0), 300);
    EXPECT_EQ(r.GetSectionKpEnd(2), 0);
    EXPECT_NEAR(r.GetKp(0, 10), 10, 1e-9);
}

TEST(SurveyLine, RemoveSections)
{
    CSurveyLine r = Route({{0, 0}, {0, 100}, {100, 100}});
    CSurveyLine copy = r;
    // Taking the section at the start leaves a count of 2, while the call for the section at the
    // end brings it down to 1. The second call builds on the result of the first.
    EXPECT_TRUE(r.RemoveSections(0, 1, false));
    EXPECT_EQ(r.GetSectionCount(), 2u);
    EXPECT_TRUE(r.RemoveSections(1, 1, false));
    EXPECT_EQ(r.GetSectionCount(), 1u);
    // A negative start and a second argument of 0 are both refused.
    EXPECT_FALSE(r.RemoveSections(-1, 1, false));
    EXPECT_FALSE(r.RemoveSections(0, 0, false));

    CSurveyLine four = Route({{0, 0}, {0, 100}, {100, 100}, {100, 200}, {100, 300}});
    // Sections 1 and 2 give way to one straight section from (0, 100) to (100, 200), about 141.42
    // long. With true the KPs behind it are renumbered, so the last section runs from 241.42 to
    // 341.42.
    ASSERT_TRUE(four.RemoveSections(1, 2, true));
    ASSERT_EQ(four.GetSectionCount(), 3u);
    double joined = std::hypot(100.0, 100.0);
    EXPECT_NEAR(four.Sections()[1].KpEnd(), 100 + joined, 1e-9);
    EXPECT_NEAR(four.Sections()[2].KpStart(), 100 + joined, 1e-9);
    EXPECT_NEAR(four.Sections()[2].KpEnd(), 200 + joined, 1e-9);
    EXPECT_EQ(four.Sections()[1].Attribute1(), 0);
}

TEST(SurveyLine, KpPositionRoundTripAlongMixedRoute)
{
    CSurveyLine line = MixedRoute();
    ASSERT_EQ(line.GetSectionCount(), 4u);
    ASSERT_TRUE(line.Sections()[1].IsArc());
    const double L = line.GetLength();
    // Generated KPs equal the distance along the route, so the third section ends where the length
    // of the fourth is still to go.
    EXPECT_NEAR(line.Sections()[2].KpEnd(), L - line.Sections()[3].Length(), 1e-9);
    EXPECT_NEAR(line.GetSectionKpEnd(2), L, 1e-9); // code 2: the last section
    std::mt19937 rng(11);
    // Offsets up to 20 stay well inside the radius of 50. At the centre of an arc each point of
    // the arc is equally near and the KP could not be recovered.
    std::uniform_real_distribution<double> kp(0.5, L - 0.5), off(-20, 20);
    for (int i = 0; i < 300; ++i) {
        double k = kp(rng), o = off(rng), x, y;
        ASSERT_TRUE(line.PointAtKpOffset(k, o, &x, &y, nullptr));
        EXPECT_NEAR(line.GetKp(x, y), k, 1e-6) << k << " " << o;
        EXPECT_NEAR(line.GetOffset(x, y), o, 1e-6) << k << " " << o;
    }
    // Monotonic along the route.
    double previous = -1;
    // The 400 steps cross the joints between straight sections and arcs, where a search that picks
    // the wrong neighbour would make the KP jump back.
    for (double k = 0; k <= L; k += L / 400) {
        double x, y;
        line.PointAtKpOffset(k, 0, &x, &y, nullptr);
        double back = line.GetKp(x, y);
        EXPECT_GE(back, previous - 1e-9) << k;
        previous = back;
    }
}

TEST(SurveyLine, BargetrackLines)
{
    CSurveyLine source = Route({{0, 0}, {0, 100}, {100, 100}});
    CSurveyLine track;
    // The track starts 25 to the right of the source and 10 behind its start. The source heads
    // north from (0, 0), which puts the start at (25, -10).
    EXPECT_EQ(track.MakeBargetrackLine(&source, 25, -10, 0, 50, 0, 0), 1);
    EXPECT_EQ(track.LineName(), "Bargetrack (-10, 25)");
    EXPECT_EQ(track.LineNumber(), 26);
    EXPECT_NEAR(track.Sections()[0].StartX(), 25, 1e-9);
    EXPECT_NEAR(track.Sections()[0].StartY(), -10, 1e-9);
    // Both sections are shifted sideways, so at the corner they have to be brought to one common
    // point.
    EXPECT_NEAR(track.Sections()[1].StartX(), track.Sections()[0].EndX(), 1e-12);
    // The answer is 1 when the track was built, 0 when the request is too close to the last one to
    // need it, and -1 without a source. A change of 0.001 in the offset counts as no change, so
    // this relies on the call above.
    EXPECT_EQ(track.MakeBargetrackLine(&source, 25.001, -10, 0, 50, 0, 0), 0);
    // With 150 as the last argument the track lies on the other side, at x = -25, so the same
    // offsets still lead to a new track.
    EXPECT_EQ(track.MakeBargetrackLine(&source, 25, -10, 0, 50, 0, 150), 1);
    EXPECT_NEAR(track.Sections()[0].StartX(), -25, 1e-9);
    EXPECT_EQ(track.MakeBargetrackLine(nullptr, 25, -10, 0, 50, 0, 0), -1);
}

TEST(SurveyLine, LabelsNamesAndPolygons)
{
    std::string a, b;
    GetLabelsForKind(0, &a, &b, true);
    EXPECT_EQ(a, "DtP");
    EXPECT_EQ(b, "BtP");
    GetLabelsForKind(0, &a, &b, false);
    // The unit follows the label only when the last argument is false. It is a single byte, the
    // degree sign in Latin-1, not UTF-8.
    EXPECT_EQ(b, "BtP (\xB0)");
    GetLabelsForKind(7, &a, &b, false);
    // An unknown kind gets the labels of kind 0.
    EXPECT_EQ(a, "DtP");
    struct { const char* name; bool bfz; } files[] = {
        {"lines.bfz", true}, {"dir.x/lines.bfzx", true}, {"lines.BFZ", false}, {"", false}, {"bfz", false}};
    for (auto& f : files)
        EXPECT_EQ(CSurveyLine(f.name, "", 1, 0, 0).IsBfzFile(), f.bfz) << f.name;
    CRealPolygon p;
    Route({{0, 0}, {0, 100}, {100, 100}}).ToPolygon(p, true);
    // Three route points give four polygon points here.
    EXPECT_EQ(p.GetCount(), 4u);
}

TEST(SurveyLine, ArcsBecomeChordsAndSplits)
{
    // A clockwise quarter circle of radius 100 around (100, 0).
    std::vector<SectionRecord> r = {{0, 0, 0, 100, 100, 0, 100, 0, 0, 0, 0}};
    CSurveyLine arc;
    arc.SetSections(&r);
    CSurveyLine chords;
    ASSERT_TRUE(arc.ArcsToChords(chords, 10));
    // Chords of at most 10 degrees divide the 90 degrees into nine, and each chord end must lie on
    // the circle.
    ASSERT_EQ(chords.GetSectionCount(), 9u);
    double previous = -1;
    for (const CSection& s : chords.Sections()) {
        EXPECT_NEAR(std::hypot(s.EndX() - 100, s.EndY()), 100, 1e-9);
        EXPECT_GT(s.KpEnd(), previous);
        previous = s.KpEnd();
    }
    // The same quarter travelled the other way, with a negative radius.
    std::vector<SectionRecord> ccw = {{100, 100, 0, 0, 0, 0, -100, 0, 0, 0, 0}};
    arc.SetSections(&ccw);
    ASSERT_TRUE(arc.ArcsToChords(chords, 10));
    // The first chord turns 10 degrees from the top of the circle towards the west, so it ends at
    // x = 100 - 17.36 = 82.64.
    EXPECT_NEAR(chords.Sections()[0].EndX(), 100 - 100 * std::sin(10 * M_PI / 180), 1e-9);
    EXPECT_LT(chords.Sections()[0].KpStart(), chords.Sections()[1].KpStart());

    CSurveyLine split;
    ASSERT_TRUE(Route({{0, 0}, {0, 25}, {10, 25}}).SplitInto(split, 10));
    // The 25 takes three pieces of at most 10 and the 10 exactly one, and the total length is
    // unchanged.
    EXPECT_EQ(split.GetSectionCount(), 4u);
    EXPECT_NEAR(split.GetLength(), 35, 1e-9);
}

TEST(SurveyLine, StorageVersionsAndDamagedCounts)
{
    CSurveyLine line = MixedRoute();
    line.Init("a.bfz", "Main", 2, 7, 99);
    std::vector<SectionRecord> recs(1, SectionRecord{0, 0, 0, 0, 50, 0, 0, 0, 0, 1, 2});
    line.SetSections(&recs);
    line.SetSearchDistance(33);
    std::vector<char> bytes = Store(line);
    // The stored form is a version of 4 bytes, the two texts with one byte more than their
    // letters, five integers of 4 bytes, 96 bytes for each section and the search distance in the
    // last 8. For this line that makes 139 bytes.
    ASSERT_EQ(bytes.size(), 4u + 6 + 5 + 5 * 4 + 96 + 8);
    CSurveyLine back;
    Kve::ByteVectorArchive in(bytes);
    back.serialize_from(in);
    EXPECT_TRUE(back == line);
    EXPECT_EQ(back.LineName(), "Main");

    // Version 4 has no search distance and keeps the reader's.
    std::vector<char> v4(bytes.begin(), bytes.end() - 8);
    // The version is stored low byte first, so changing the first byte is enough.
    v4[0] = 4;
    CSurveyLine old;
    old.SetSearchDistance(12);
    Kve::ByteVectorArchive in4(v4);
    old.serialize_from(in4);
    EXPECT_EQ(old.SearchDistance(), 12);

    // The bytes come in by value, so each case damages its own copy. A refused stream must raise
    // code 7 and leave the fresh line without sections.
    auto expectRejected = [](std::vector<char> data, const char* text) {
        CSurveyLine l;
        Kve::ByteVectorArchive a(data);
        try {
            l.serialize_from(a);
            // This records the failure and goes on, so the section count below is still checked.
            ADD_FAILURE() << text;
        } catch (const Kve::IArchiveException& e) {
            EXPECT_EQ(e.code(), 7) << text;
        }
        EXPECT_EQ(l.GetSectionCount(), 0u) << text;
    };
    std::vector<char> v6 = bytes;
    v6[0] = 6;
    expectRejected(v6, "version 6");
    // The section count is the last of the five integers, so it starts after the version, both
    // texts and four integers, at byte 31.
    const size_t countAt = 4 + 6 + 5 + 16;
    std::vector<char> negative = bytes;
    std::int32_t minus = -5;
    std::memcpy(negative.data() + countAt, &minus, 4);
    expectRejected(negative, "negative count");
    std::vector<char> huge = bytes;
    // At 96 bytes a section this count would ask for some 206 GB, while the data holds one
    // section. It has to be held against the bytes left before sections are read.
    std::int32_t big = 0x7FFFFFFF;
    std::memcpy(huge.data() + countAt, &big, 4);
    expectRejected(huge, "count beyond the data");
}

TEST(SurveyLine, ApproachAndPositionValues)
{
    CSurveyLine line = Route({{0, 0}, {0, 100}, {100, 100}});
    double along, across, ttg;
    // The speed is 2 towards the north, straight along the first section. With mode 0 the time
    // runs to the end of the line, 150 / 2 = 75; with mode 1 to the end of the section, 50 / 2 =
    // 25.
    ASSERT_TRUE(line.GetApproach(0, 50, 2, 0, &along, &across, &ttg, 0));
    EXPECT_NEAR(along, 2, 1e-12);
    EXPECT_NEAR(ttg, 75, 1e-9);
    ASSERT_TRUE(line.GetApproach(0, 50, 2, 0, &along, &across, &ttg, 1));
    EXPECT_NEAR(ttg, 25, 1e-9);
    double v1, v2, x, y;
    EXPECT_EQ(line.GetPositionValues(5, 50, &v1, &v2), 2);
    // The first value is the KP in thousands and the second the offset in plain units, so KP 50
    // reads 0.05. PositionFromValues takes the same pair back to the position.
    EXPECT_NEAR(v1, 0.05, 1e-12);
    EXPECT_NEAR(v2, 5, 1e-12);
    line.PositionFromValues(0.05, 5, &x, &y);
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 50, 1e-9);
}

namespace
{
// North 100 m rising 10 m, east 100 m level, south 100 m falling back;
// attributes (1, 2), (3, 4), (5, 6); KPs generated from 0.
CSurveyLine Hook()
{
    // The rise of 10 over 100 makes the first and last sections sqrt(10100), about 100.5, long in
    // three dimensions, while their plan length and KPs stay at 100 each.
    std::vector<SectionRecord> r = {
        {0, 0, 0, 0, 100, 10, 0, 0, 0, 1, 2},
        {0, 100, 10, 100, 100, 10, 0, 0, 0, 3, 4},
        {100, 100, 10, 100, 0, 0, 0, 0, 0, 5, 6},
    };
    CSurveyLine line("lines.txt", "Hook", 2, 7, 0);
    line.SetSections(&r);
    return line;
}
} // namespace

TEST(SurveyLine, SectionReadersByCodeAndByPosition)
{
    CSurveyLine line = Hook();
    ASSERT_EQ(line.GetSectionCount(), 3u);
    // Without a current section code 1 falls back to the first section.
    EXPECT_EQ(line.ResolveSectionCode(1), 0);
    EXPECT_EQ(line.ResolveSectionCode(2), 2);
    // Codes above the known ones also resolve to the last section.
    EXPECT_EQ(line.ResolveSectionCode(9), 2);
    // Code 3 means the whole line. No single section answers to it, but the lengths below add up
    // all three.
    EXPECT_EQ(line.GetSectionByCode(3), nullptr);
    EXPECT_EQ(line.GetSectionLength(3), 300);
    EXPECT_NEAR(line.GetSectionLength3D(3), 100 + 2 * std::sqrt(10100.0), 1e-9);
    EXPECT_NEAR(line.GetLength3D(), 100 + 2 * std::sqrt(10100.0), 1e-9);
    EXPECT_EQ(line.GetSectionKpScale(3), 1);
    EXPECT_EQ(line.GetSectionKpStart(2), 200);
    EXPECT_EQ(line.GetSectionKpEnd(2), 300);
    EXPECT_EQ(line.GetSectionKmEnd(2), 0.3);
    EXPECT_EQ(line.GetSectionAttribute1(2), 5);
    EXPECT_EQ(line.GetSectionAttribute2(0), 2);
    EXPECT_EQ(line.GetSectionRadius(0), 0);
    EXPECT_FALSE(line.IsSectionArc(0));
    EXPECT_EQ(line.GetSectionEndTangent(0), 0);
    double x, y, z;
    line.GetSectionEnd(0, &x, &y, &z);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(z, 10);

    // A position north of the middle section.
    EXPECT_EQ(line.FindSection(40, 110), 1);
    EXPECT_EQ(line.GetSectionByCode(1), &line.Sections()[1]);
    EXPECT_EQ(line.GetSectionAt(40, 110), &line.Sections()[1]);
    EXPECT_EQ(line.GetSectionLengthAt(40, 110), 100);
    EXPECT_EQ(line.GetSectionStartTangentAt(40, 110), 90);
    EXPECT_EQ(line.GetSectionKpStartAt(40, 110), 100);
    EXPECT_EQ(line.GetSectionKmEndAt(40, 110), 0.2);
    line.GetSectionStartAt(40, 110, &x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100);
    EXPECT_FALSE(line.IsSectionArcAt(40, 110));

    double kp, a1, a2;
    // The middle is taken halfway between both ends in each figure: z between 10 and 0 is 5, and
    // the KP between 200 and 300 is 250.
    EXPECT_TRUE(line.GetSectionMid(2, &x, &y, &z, &kp, &a1, &a2));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(z, 5);
    EXPECT_EQ(kp, 250);
    EXPECT_EQ(a1, 5);
    // The number here is an index and not a code, so 3 lies past the end instead of meaning the
    // whole line.
    EXPECT_FALSE(line.GetSectionMid(3, &x, &y, &z, &kp, &a1, &a2));
    double ex, ey, ez, k1, k2;
    // Outputs that are not wanted may be null.
    EXPECT_TRUE(line.GetSection(1, &x, &y, nullptr, &ex, &ey, &ez, &k1, &k2, nullptr, &a2));
    EXPECT_EQ(ex, 100);
    EXPECT_EQ(k2, 200);
    EXPECT_EQ(a2, 4);
    EXPECT_FALSE(line.GetSection(-1, &x, &y, &z, &ex, &ey, &ez, &k1, &k2, &a1, &a2));
    SectionRecord record;
    EXPECT_TRUE(line.GetSectionRecord(2, record));
    EXPECT_EQ(record.startZ, 10);
    EXPECT_EQ(record.kpStart, 200);
    EXPECT_FALSE(line.GetSectionRecord(3, record));
}

TEST(SurveyLine, PositionQuestionsOnARoute)
{
    CSurveyLine line = Hook();
    const double x = 40, y = 110; // 10 m left of the middle section
    EXPECT_NEAR(line.GetOffset(x, y), -10, 1e-12);
    EXPECT_EQ(line.GetKp(x, y), 140);
    EXPECT_NEAR(line.GetKpOffset(x, y), -10, 1e-12);
    EXPECT_EQ(line.GetDistanceAlong(x, y), 140);
    EXPECT_EQ(line.GetDistanceRemaining(x, y), 160);
    EXPECT_EQ(line.GetDistanceAlongByKp(x, y), 140);
    EXPECT_EQ(line.GetDistanceRemainingByKp(x, y), 160);
    EXPECT_NEAR(line.GetDistanceToStart(x, y), std::hypot(40, 110), 1e-12);
    EXPECT_NEAR(line.GetDistanceToFirstPoint(x, y), std::hypot(40, 110), 1e-12);
    EXPECT_NEAR(line.GetDistanceToEnd(x, y), std::hypot(60, 110), 1e-12);
    EXPECT_NEAR(line.GetDistanceToSectionStart(x, y), std::hypot(40, 10), 1e-12);
    EXPECT_NEAR(line.GetDistanceToSectionEnd(x, y), std::hypot(60, 10), 1e-12);
    // The start lies 40 west and 110 south of the position, so the bearing is 180 + 19.98 degrees.
    // The end lies 60 east and 110 south, which gives 180 - 28.61.
    EXPECT_NEAR(line.GetBearingToStart(x, y), 180 + std::atan2(40, 110) * 180 / M_PI, 1e-9);
    EXPECT_NEAR(line.GetBearingToEnd(x, y), 180 - std::atan2(60, 110) * 180 / M_PI, 1e-9);
    // Within the section: steer for its end point.
    EXPECT_NEAR(line.GetBearingToSail(x, y), 90 + std::atan2(10, 60) * 180 / M_PI, 1e-9);
    EXPECT_EQ(line.GetBearingAt(x, y), 90);
    EXPECT_EQ(line.GetBearingAtKp(x, y), 90);
    EXPECT_EQ(line.GetCurrentBearing(), 90);
    EXPECT_EQ(line.GetSide(x, y), 3); // north of an eastward section
    // The difference is the given height minus that of the line, 15 - 10.
    EXPECT_EQ(line.GetDz(x, y, 15), 5);
    // This is the bearing from the first point to the last, (0, 0) to (100, 0), whatever the route
    // does between them.
    EXPECT_EQ(line.GetOverallBearing(), 90);

    double nx, ny, nz;
    // The nearest point is (40, 100, 10), 10 away in plan and 40 in height.
    EXPECT_NEAR(line.GetNearest3D(40, 110, 50, &nx, &ny, &nz), std::hypot(10, 40), 1e-12);
    EXPECT_EQ(nx, 40);
    EXPECT_EQ(ny, 100);
    EXPECT_EQ(nz, 10);

    // Letting go of the current section only happens without full search.
    line.ReleaseIfOffLine(x, y, 5);
    EXPECT_EQ(line.CurrentSection(), 1);
    // The offset is 10. With the full search off, a limit of 20 keeps the section and a limit of 5
    // lets it go.
    line.SetFlags(line.Flags() & ~CSurveyLine::FlagFullSearch);
    line.ReleaseIfOffLine(x, y, 20);
    EXPECT_EQ(line.CurrentSection(), 1);
    line.ReleaseIfOffLine(x, y, 5);
    EXPECT_EQ(line.CurrentSection(), -1);

    // Scaled KPs: the distance by KP divides the scale out again.
    line.SetKpRange(1000, 1600);
    EXPECT_TRUE(line.Flags() & CSurveyLine::FlagKpScaled);
    EXPECT_FALSE(line.Flags() & CSurveyLine::FlagKpUnit);
    EXPECT_EQ(line.GetKpScale(), 2);
    EXPECT_EQ(line.GetKp(x, y), 1280);
    EXPECT_EQ(line.GetDistanceAlongByKp(x, y), 140);
    // KPs counting down from 500 when the line's KP runs backwards.
    line.SetFlags(line.Flags() & ~CSurveyLine::FlagKpIncreasing);
    line.SetStartKp(500);
    EXPECT_TRUE(line.Flags() & CSurveyLine::FlagKpUnit);
    EXPECT_EQ(line.GetSectionKpEnd(2), 200);
    EXPECT_EQ(line.GetKp(x, y), 360);
    // The side is now seen in the direction of rising KP, which is west here. That turns the sign
    // of the offset and the bearing by 180 degrees.
    EXPECT_NEAR(line.GetKpOffset(x, y), 10, 1e-12); // right of the direction of increasing KP
    EXPECT_EQ(line.GetCurrentBearingKp(), 270);
    EXPECT_EQ(line.GetBearingAtKp(x, y), 270);
}

TEST(SurveyLine, SingleSectionBuildersAndIdentity)
{
    CSurveyLine line("a.bfz", "Single", 1, 3, 9);
    line.SetSingleSection(10, 20, 1, 50, 60, 1, 0, 0, 0, 7, 8);
    ASSERT_EQ(line.GetSectionCount(), 1u);
    // The new section runs north and is centred on the old start point: y goes from 20 - 50 to 20
    // + 50, while x, the height and the attributes are kept.
    line.SetNorthSection(100);
    double sx, sy, sz, ex, ey, ez;
    line.GetSection(0, &sx, &sy, &sz, &ex, &ey, &ez, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(sx, 10);
    EXPECT_EQ(sy, -30);
    EXPECT_EQ(ey, 70);
    EXPECT_EQ(sz, 1);
    EXPECT_EQ(line.GetSectionAttribute1(0), 7);
    // The extension is a second section that carries on from the end at y = 70 to 120 and takes
    // over the attributes.
    line.ExtendAlongBearing(50);
    ASSERT_EQ(line.GetSectionCount(), 2u);
    EXPECT_EQ(line.GetKind(), CSurveyLine::KindRoute);
    line.GetSectionEnd(2, &ex, &ey, &ez);
    EXPECT_NEAR(ex, 10, 1e-12);
    EXPECT_NEAR(ey, 120, 1e-12);
    EXPECT_EQ(line.GetSectionAttribute2(2), 8);
    line.ExtendAlongBearing(50); // only a line of one section grows
    EXPECT_EQ(line.GetSectionCount(), 2u);
    line.SetNorthSection(10);
    EXPECT_EQ(line.GetSectionEndTangent(2), 0);
    EXPECT_EQ(line.GetSectionCount(), 2u);

    CSurveyLine copy;
    copy.Assign(line);
    EXPECT_TRUE(copy == line);
    EXPECT_TRUE(copy.IsSame(line, false));
    // A search moves only the caches of the copy. IsSame takes them into account when its second
    // argument is true.
    copy.FindSection(0, 0);
    EXPECT_FALSE(copy.IsSame(line, true)); // the line's caches differ
    copy.SetAttributes("b.txt", "Renamed", 4, 5);
    EXPECT_EQ(copy.LineName(), "Renamed");
    EXPECT_EQ(copy.GetSectionCount(), 2u);
    EXPECT_FALSE(copy == line);
    // Clearing the flags first shows that ResetSections puts the default flags back.
    // RemoveAllSections below leaves the flags as they were, and the file name survives the reset.
    copy.SetFlags(0);
    copy.ResetSections();
    EXPECT_EQ(copy.GetSectionCount(), 0u);
    EXPECT_EQ(copy.Flags(), 0x0Du);
    EXPECT_EQ(copy.FileName(), "b.txt");
    line.SetFlags(0x1234);
    line.RemoveAllSections();
    EXPECT_EQ(line.Flags(), 0x1234u);
    EXPECT_EQ(line.CurrentSection(), -1);
}

TEST(SurveyLine, DamagedStreamLeavesTheLineAsItWas)
{
    CSurveyLine line = MixedRoute();
    line.Init("a.bfz", "Main", 2, 7, 99);
    std::vector<SectionRecord> recs(2, SectionRecord{0, 0, 0, 0, 50, 0, 0, 0, 0, 1, 2});
    recs[1] = {0, 50, 0, 50, 50, 0, 0, 0, 0, 3, 4};
    line.SetSections(&recs);
    std::vector<char> bytes = Store(line);

    CSurveyLine target = Hook();
    target.SetSearchDistance(44);
    const CSurveyLine before = target;
    // Cut inside the second section: names, numbers and the first section
    // were read when the stream ran out.
    std::vector<char> cut(bytes.begin(), bytes.end() - 8 - 50);
    Kve::ByteVectorArchive in(cut);
    // Nothing may reach the line until the whole stream has been read, so the names, sections and
    // search distance must still be those of the target.
    EXPECT_THROW(target.serialize_from(in), Kve::IArchiveException);
    EXPECT_EQ(target.LineName(), "Hook");
    EXPECT_EQ(target.FileName(), "lines.txt");
    EXPECT_EQ(target.GetSectionCount(), 3u);
    EXPECT_EQ(target.SearchDistance(), 44);
    // The caches are left out of the comparison; only the stored content has to be unchanged.
    EXPECT_TRUE(target.IsSame(before, false));
}

TEST(SurveyLine, LineTypeNamesAndCurrentSection)
{
    EXPECT_EQ(GetLineTypeName(0), "Point");
    EXPECT_EQ(GetLineTypeName(1), "Single Line");
    EXPECT_EQ(GetLineTypeName(2), "Route");
    EXPECT_EQ(GetLineTypeName(5), "Unknown");
    CSurveyLine line("r.lin", "Route", CSurveyLine::KindRoute, 1, 0);
    line.SetCurrentSection(3);
    EXPECT_EQ(line.CurrentSection(), -1); // no sections
    std::vector<SectionRecord> sections(2);
    sections[0] = {0, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0};
    sections[1] = {0, 100, 0, 100, 100, 0, 0, 100, 200, 0, 0};
    line.SetSections(&sections);
    line.SetCurrentSection(7);
    // An index past the end is held at the last section, and a negative one lets go of the current
    // section.
    EXPECT_EQ(line.CurrentSection(), 1);
    line.SetCurrentSection(-4);
    EXPECT_EQ(line.CurrentSection(), -1);
}
