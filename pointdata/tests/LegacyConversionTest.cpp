// Conversion of the flat point lists of older files into pings.

#include "pointdata/ywd2/CSystem.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Kve::YWD2;

namespace
{

CPointData Point(double t, int x, int z, std::uint32_t status = 0x40000)
{
    CPointData p;
    p.time = t;
    p.systemId = 3;
    p.transducerId = 1;
    p.rawX = p.validatedX = x;
    p.rawZ = z;
    // Raw and validated depth differ by 10 units, 0.10 after conversion, so a test can tell which
    // of them was used.
    p.validatedZ = z - 10;
    p.status = status;
    return p;
}

CTransducerData TransducerAt(double t, int z = -200)
{
    CTransducerData d;
    d.time = t;
    d.systemId = 3;
    // Differs from the id 1 that Point() sets, which shows whose id the converted transducer
    // takes.
    d.transducerId = 2;
    d.x = 1000;
    d.z = z;
    return d;
}

} // namespace

TEST(LegacyConversion, PingsGatherThePointsOfTheirTime)
{
    CSystem s;
    s.systemType = 1;
    s.transducerData = {TransducerAt(100.0), TransducerAt(101.0)};
    s.pointData = {Point(100.0, 1, -500), Point(100.0, 2, -510), Point(100.5, 3, -520),
                   Point(101.0, 4, -530), Point(102.0, 5, -540)};
    // Coordinates are stored in hundredths. Validated depths run from -510 to -550, which gives
    // -5.1 and -5.5.
    EXPECT_DOUBLE_EQ(s.MinValidatedPointZ(), -5.5);
    EXPECT_DOUBLE_EQ(s.MaxValidatedPointZ(), -5.1);
    double lo, hi;
    EXPECT_TRUE(s.GetPointTimeRange(lo, hi));
    EXPECT_EQ(hi, 102.0);
    ASSERT_TRUE(s.ConvertLegacyData());
    EXPECT_TRUE(s.transducerData.empty());
    EXPECT_TRUE(s.pointData.empty());
    ASSERT_EQ(s.transducers.size(), 1u);
    const CTransducer& t = *s.transducers[0];
    // The id comes from the transducer positions, not from the points, which carry 1.
    EXPECT_EQ(t.transducerId, 2);
    // Conversion leaves owner unset, so code that follows it must allow for null here.
    EXPECT_EQ(t.owner, nullptr);
    // One ping for each position, at 100.0 and 101.0. Points join the ping with their own time:
    // two at 100.0 and one at 101.0. Those at 100.5 and 102.0 match neither and end up in no ping.
    ASSERT_EQ(t.pings.size(), 2u);
    ASSERT_EQ(t.pings[0].beams.size(), 2u);
    ASSERT_EQ(t.pings[1].beams.size(), 1u);
    EXPECT_NEAR(t.pings[0].GetValidatedFootprintPosition(1).x, 0.02, 1e-9);
    EXPECT_NEAR(t.pings[1].GetRawFootprintPosition(0).z, -5.30, 1e-9);
    EXPECT_NEAR(t.pings[1].GetValidatedFootprintPosition(0).z, -5.40, 1e-9);
    EXPECT_EQ(t.pings[1].GetReferencePosition2().z, -2.0);
    EXPECT_EQ(s.systemType, 1);
    // The first conversion emptied both lists, and a second call reports that it did nothing.
    EXPECT_FALSE(s.ConvertLegacyData());
    CSystem none;
    // Without points the minimum is the largest double and the mean is 0.0. Neither is a real
    // depth, so callers need to know first whether there are points.
    EXPECT_EQ(none.MinValidatedPointZ(), std::numeric_limits<double>::max());
    EXPECT_EQ(none.MeanValidatedPointZ(), 0.0);
    EXPECT_FALSE(none.GetPointTimeRange(lo, hi));
}

TEST(LegacyConversion, PointsWithoutPositionsAndPositionsWithoutPoints)
{
    CSystem s;
    // Without positions, each of these three points, with times of their own, becomes a ping with
    // one beam. The ping's reference position takes its x from the point: 0.01, 0.02, 0.03.
    s.pointData = {Point(1, 1, -100), Point(2, 2, -100), Point(3, 3, -100)};
    ASSERT_TRUE(s.ConvertLegacyData());
    EXPECT_EQ(s.systemType, 4);
    const CTransducer& t = *s.transducers[0];
    ASSERT_EQ(t.pings.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j)
    {
        ASSERT_EQ(t.pings[j].beams.size(), 1u);
        EXPECT_NEAR(t.pings[j].GetReferencePosition1().x, 0.01 * static_cast<double>(j + 1), 1e-12);
    }

    CSystem empty;
    empty.systemType = 2;
    // The reverse case: both positions still become pings, but without beams, and the system type
    // drops from 2 to 0.
    empty.transducerData = {TransducerAt(5), TransducerAt(6)};
    ASSERT_TRUE(empty.ConvertLegacyData());
    EXPECT_EQ(empty.systemType, 0);
    EXPECT_TRUE(empty.transducers[0]->pings[1].beams.empty());

    CSystem many;
    many.transducerData = {TransducerAt(7), TransducerAt(8)};
    // Three more points than the ids 0 to 32766 and the top value 32767 need at index 32767 would
    // be too many for a signed 16-bit id: the last index is 32769.
    for (int i = 0; i < 32770; ++i)
        many.pointData.push_back(Point(7, i, -100));
    ASSERT_TRUE(many.ConvertLegacyData());
    const auto& beams = many.transducers[0]->pings[0].beams;
    ASSERT_EQ(beams.size(), 32770u);
    // Beam ids follow the index up to 32767 and stay there, so index 32769 also gets 32767. Ids
    // are therefore not unique in very large pings.
    EXPECT_EQ(beams[32766].beamId, 32766);
    EXPECT_EQ(beams[32769].beamId, 32767);
}

TEST(LegacyConversion, TideAppliedPointsKeepTheirValidatedDepth)
{
    CSystem s;
    s.systemType = 1;
    s.transducerData = {TransducerAt(10, -200), TransducerAt(11, -200)};
    // Validated depth is -700 - 10 = -710. The extra status bit 0x80000 marks the tide of 150 cm
    // as applied, and the ping takes over both.
    CPointData p = Point(10, 5, -700, 0x40000 | 0x80000);
    p.tideCm = 150;
    s.pointData = {p, Point(11, 6, -700)};
    ASSERT_TRUE(s.ConvertLegacyData());
    const CPing& q = s.transducers[0]->pings[0];
    EXPECT_TRUE(q.status & 0x80000);
    EXPECT_EQ(q.tideCm, 150);
    // The tide moves the second reference position only: -2.0 + 1.5 = -0.5. The first stays at
    // -2.0, and the validated footprint keeps the point's own -7.10.
    EXPECT_NEAR(q.GetReferencePosition2().z, -0.5, 1e-6);
    EXPECT_EQ(q.GetReferencePosition1().z, -2.0);
    EXPECT_NEAR(q.GetValidatedFootprintPosition(0).z, -7.10, 1e-6);
}
