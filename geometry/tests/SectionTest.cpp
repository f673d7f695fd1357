// Survey-line sections: position queries, KP, arcs, splitting, storage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "geometry/CSection.h"

namespace
{
// A section from (0, 0) due north to (0, 100), where KP changes by one for each unit of length.
// The two flags let it extend before its start and beyond its end.
CSection Straight(double kpStart = 1000, double kpEnd = 1100, bool before = false, bool beyond = false)
{
    return CSection(0, 0, 0, 0, 100, 0, kpStart, kpEnd, 0, 0, 0, before, beyond);
}
} // namespace

TEST(Section, StraightQueries)
{
    CSection s = Straight();
    EXPECT_NEAR(s.GetDistanceAlong(10, 50), 50, 1e-12);
    EXPECT_NEAR(s.GetOffset(10, 50), 10, 1e-12);
    EXPECT_NEAR(s.GetKp(10, 50), 1050, 1e-12);
    // The start lies 50 south and 10 west: 180 degrees plus atan(10 / 50), about 11.31.
    EXPECT_NEAR(s.GetBearingToStart(10, 50), 191.30993247402023, 1e-9);
    EXPECT_NEAR(s.GetOffset(-10, 50), -10, 1e-12);
    EXPECT_NEAR(s.GetDistanceRemaining(-10, 50), 50, 1e-12);
    EXPECT_EQ(s.GetSide(10, 50), 1);  // east of a north-running section
    EXPECT_EQ(s.GetSide(-10, 50), 2); // west
    EXPECT_EQ(s.GetSide(0, 50), 0);
    EXPECT_NEAR(s.GetBearingToTarget(0, 50), 0, 1e-12);
    // From y = 150 the end at y = 100 lies behind, so the bearing turns to south.
    EXPECT_NEAR(s.GetBearingToTarget(0, 150), 180, 1e-12);
}

TEST(Section, KpClampingFollowsExtensionFlags)
{
    // The point at y = 150 is 50 past the end: KP stops at 1100 unless the section extends beyond,
    // which gives 1150. The start works the same way with its own flag.
    struct { bool before, beyond; double y, kp; } table[] = {
        {false, false, 150, 1100}, {false, true, 150, 1150},
        {false, false, -20, 1000}, {true, false, -20, 980}};
    for (auto& c : table)
        EXPECT_NEAR(Straight(1000, 1100, c.before, c.beyond).GetKp(0, c.y), c.kp, 1e-12) << c.y;
    // KP falls along the section: 1100 - 30 = 1070. The KP offset takes its sign from the
    // direction of rising KP, so a point to the east gets -5.
    CSection down = Straight(1100, 1000);
    EXPECT_NEAR(down.GetKp(0, 30), 1070, 1e-12);
    EXPECT_NEAR(down.GetKpOffset(5, 30), -5, 1e-12);
}

TEST(Section, FirstQueryAtTheCachedPositionIsComputed)
{
    // A fresh section at the origin must not answer from the empty cache.
    CSection s(0, 0, 0, 0, 100, 0, 500, 600, 0, 0, 0, false, false);
    EXPECT_NEAR(s.GetKp(0, 0), 500, 1e-12);
    s.SetPoints(0, 0, 0, 0, 200, 0);
    // The KP range stays 500 to 600 while the length is now 200, so 100 along is half way, at 550.
    EXPECT_NEAR(s.GetKp(0, 100), 550, 1e-12);
}

TEST(Section, PointSectionMeasuresAlongTheReference)
{
    // Start and end coincide, so there is no direction of its own and the third query argument
    // supplies it. With 0, points to the south measure positive and points to the north negative.
    CSection p(5, 5, 0, 5, 5, 0, 10, 11, 0, 0, 0, false, false);
    EXPECT_NEAR(p.GetDistanceAlong(5, -5, 0), 10, 1e-12);
    EXPECT_NEAR(p.GetOffset(5, -5, 0), 0, 1e-12);
    EXPECT_NEAR(p.GetDistanceAlong(5, 15, 0), -10, 1e-12);
    // 10 + 10, not held at the end KP of 11 although both flags are off.
    EXPECT_NEAR(p.GetKp(5, -5), 20, 1e-12);
    EXPECT_EQ(p.GetSide(5, 15), 3);
}

TEST(Section, ClockwiseQuarterArc)
{
    // A quarter of the circumference of a circle with radius 100, used as the end KP so that KP
    // equals arc length.
    const double L = 50 * M_PI;
    CSection a(0, 0, 0, 100, 100, 0, 0, L, 100, 0, 0, false, false);
    ASSERT_TRUE(a.IsArc());
    EXPECT_NEAR(a.CentreX(), 100, 1e-9);
    EXPECT_NEAR(a.CentreY(), 0, 1e-9);
    // (50, 50) is about 70.71 from the centre, so it lies about 29.29 inside the arc, which is the
    // right-hand, positive side.
    EXPECT_NEAR(a.GetOffset(50, 50), 100 - std::sqrt(5000.0), 1e-9);
    EXPECT_NEAR(a.GetDistanceAlong(50, 50), L / 2, 1e-9);
    EXPECT_NEAR(a.GetBearingAt(50, 50), 45, 1e-9);
    // Past the end: measured along the end tangent (east).
    EXPECT_NEAR(a.GetDistanceAlong(120, 90), L + 20, 1e-9);
    EXPECT_NEAR(a.GetOffset(120, 90), 10, 1e-9);
    // KP to position and back, on the arc, before it and beyond it.
    for (double kp : {-30.0, 0.0, 20.0, L / 2, L, L + 25}) {
        double x, y, z;
        a.PointAtKp(kp, &x, &y, &z);
        // PointAtKp goes on past both ends, but GetKp stops there without the extension flags;
        // hence the clamp.
        EXPECT_NEAR(a.GetKp(x, y), std::clamp(kp, 0.0, L), 1e-7) << kp;
        double ox, oy;
        a.PointAtKpOffset(kp, 7, &ox, &oy, nullptr);
        if (kp > 0 && kp < L) {
            EXPECT_NEAR(a.GetOffset(ox, oy), 7, 1e-7) << kp;
        }
    }
}

TEST(Section, SmallRadiusIsStraight)
{
    CSection s(0, 0, 0, 0, 100, 0, 0, 100, 5, 0, 0, false, false);
    // No circle of radius 5 passes through two points 100 apart; it would take at least 50. The
    // length is then the straight distance.
    EXPECT_FALSE(s.IsArc());
    EXPECT_NEAR(s.Length(), 100, 1e-12);
    EXPECT_NEAR(s.Length3D(), 100, 1e-12);
    EXPECT_NEAR(s.StartTangent(), 270, 1e-9);
    double x, y;
    s.PointAtKp(10, &x, &y, nullptr);
    EXPECT_NEAR(x, -10, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
}

TEST(Section, SplitReverseAndOffsetCopies)
{
    CSection s(0, 0, 0, 0, 25, 5, 0, 25, 0, 0, 0, false, false);
    std::vector<CSection> pieces;
    // 25 / 10 = 2.5 gives three equal pieces, while 25 / 21 gives just one below, so a piece may
    // be longer than the length asked for. Each call replaces the old contents of pieces.
    ASSERT_TRUE(s.Split(pieces, 10));
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_NEAR(pieces[1].Length(), 25.0 / 3, 1e-12);
    EXPECT_NEAR(pieces[2].EndZ(), 5, 1e-12);
    ASSERT_TRUE(s.Split(pieces, 21));
    EXPECT_EQ(pieces.size(), 1u);
    CSection empty;
    // A section without length can't be split.
    EXPECT_FALSE(empty.Split(pieces, 10));

    CSection f = Straight(0, 100, true, false);
    // The ends change places, and the flag moves with its end.
    f.Reverse();
    EXPECT_EQ(f.Flags(), CSection::ExtendsBeyondEnd);
    EXPECT_EQ(f.StartY(), 100);
    CSection point(1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, true, false);
    // A point section keeps its flag, as neither end differs from the other.
    point.Reverse();
    EXPECT_EQ(point.Flags(), CSection::ExtendsBeforeStart);

    CSection copy;
    // 10 to the right, which is east here, and 5 forward along the section. The last argument set
    // to true puts the copy on the left instead.
    copy.SetOffsetCopy(Straight(), 10, 5, false);
    EXPECT_NEAR(copy.StartX(), 10, 1e-12);
    EXPECT_NEAR(copy.StartY(), 5, 1e-12);
    copy.SetOffsetCopy(Straight(), 10, 0, true);
    EXPECT_NEAR(copy.StartX(), -10, 1e-12);
    // Offset to the right of a clockwise arc: a tighter concentric arc.
    CSection arc(0, 0, 0, 100, 100, 0, 0, 100, 100, 0, 0, false, false);
    copy.SetOffsetCopy(arc, 10, 0, false);
    EXPECT_NEAR(copy.Radius(), 90, 1e-9);
    EXPECT_NEAR(copy.StartX(), 10, 1e-9);
    EXPECT_NEAR(copy.EndY(), 90, 1e-9);
}

TEST(Section, StoredFormIsNinetySixBytes)
{
    // Every number differs, so fields stored or read in the wrong order would show.
    CSection s(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, true, true);
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    s.serialize_to(out, 0);
    ASSERT_EQ(bytes.size(), 96u);
    std::int32_t version, flags;
    double radius;
    std::memcpy(&version, bytes.data(), 4);
    // Radius follows the six coordinates, 4 + 6 * 8 = 52, ahead of the KPs, unlike in the
    // constructor. The flags come after all eleven doubles, 4 + 11 * 8 = 92.
    std::memcpy(&radius, bytes.data() + 52, 8);
    std::memcpy(&flags, bytes.data() + 92, 4);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(radius, 9);
    EXPECT_EQ(flags, 3);
    CSection back;
    Kve::ByteVectorArchive in(bytes);
    back.serialize_from(in);
    SectionRecord r;
    back.GetRecord(r);
    EXPECT_EQ(r.kpEnd, 8);
    EXPECT_EQ(r.Attribute2, 11);
    EXPECT_EQ(back.Flags(), 3u);

    bytes[0] = 2;
    Kve::ByteVectorArchive bad(bytes);
    try {
        back.serialize_from(bad);
        FAIL() << "version 2 accepted";
    } catch (const Kve::IArchiveException& e) {
        EXPECT_EQ(e.code(), 7);
        EXPECT_NE(std::string(e.what()).find("Section"), std::string::npos);
        // Reading stops right after the four version bytes, before any field.
        EXPECT_EQ(bad.Position(), 4u);
    }
}

TEST(Section, Distances3DAndBisector)
{
    CSection s(0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, false, false);
    EXPECT_NEAR(s.Distance3D(5, 3, 4), 5, 1e-12);
    // The closest point is the end (10, 0, 0), not the line's extension: 3 along and 4 across give
    // 5.
    EXPECT_NEAR(s.Distance3D(13, 4, 0), 5, 1e-12);
    double x, y, z;
    s.ClosestPoint3D(-5, 1, 1, &x, &y, &z);
    EXPECT_EQ(x, 0);
    // This section turns left from east to north. The bisector lies midway between the right-hand
    // sides of the two, 180 and 90.
    CSection t(10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, false, false);
    EXPECT_NEAR(BisectorBearing(s, t), 135, 1e-9);
}
