/*
 * Checks a sound velocity profile: interpolation by depth, column statistics, sorting, the time
 * range, the stored form and the limits for plausible values. Most tests start from ThreeSamples
 * or single Sample records and compare with figures that can be worked out by hand. Stored streams
 * begin with a one-byte version, and the tests read versions 1 to 5 in part by hand-built bytes
 * and expect version 5 on writing.
 */
#include "session/CVelocityProfile.h"
#include "session/SerializeToBytes.h"

#include "ByteBuilder.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kve::Svp;

namespace
{
CVelocityProfileItem Sample(double depth, double velocity, double temperature = 10.0)
{
    CVelocityProfileItem s;
    s.flags = 3;
    s.depth = depth;
    s.velocity = velocity;
    s.temperature = temperature;
    return s;
}

// Depth rises while velocity and temperature fall, so sorting by temperature reverses the order
// and each statistic has a different answer.
CVelocityProfile ThreeSamples()
{
    CVelocityProfile p;
    for (auto s : {Sample(0, 1500, 12), Sample(10, 1490, 8), Sample(20, 1480, 4)})
        p.Samples().push_back(s);
    return p;
}
} // namespace

TEST(VelocityProfile, VelocityAtDepth)
{
    const auto p = ThreeSamples();
    struct Case
    {
        double depth, velocity;
        int segment;
    };
    // Between samples the velocity is linear: depth 5 lies halfway from 1500 to 1490, which gives
    // 1495. Outside the profile the nearest end value holds. A depth equal to a sample belongs to
    // the segment that ends there, so 10 gives segment 0, and past the end the segment is the last
    // sample's index, 2.
    for (const auto& c : {Case{-1, 1500, 0}, Case{0, 1500, 0}, Case{5, 1495, 0}, Case{10, 1490, 0},
                          Case{15, 1485, 1}, Case{25, 1480, 2}})
    {
        // A start value that no case expects, so a call that leaves the segment unset shows.
        int segment = -7;
        EXPECT_DOUBLE_EQ(p.GetVelocityAtDepth(c.depth, segment), c.velocity) << c.depth;
        EXPECT_EQ(segment, c.segment) << c.depth;
    }
    CVelocityProfile one;
    one.Samples().push_back(Sample(4, 1510));
    EXPECT_EQ(one.GetVelocityAtDepth(100), 1510);
    EXPECT_EQ(one.GetVelocityAtDepth(0), 1510);
    CVelocityProfile empty;
    // With no samples the result is 0 and the segment argument keeps the caller's value.
    int segment = 5;
    EXPECT_EQ(empty.GetVelocityAtDepth(3, segment), 0.0);
    EXPECT_EQ(segment, 5);
    EXPECT_EQ(empty.GetColumnStatistic(Velocity, 3), 0.0);
}

TEST(VelocityProfile, ColumnStatisticsAndSorting)
{
    auto p = ThreeSamples();
    // Statistic 1 is the minimum, 2 the maximum and 3 the mean: (1500 + 1490 + 1480) / 3 = 1490.
    EXPECT_EQ(p.GetColumnStatistic(Velocity, 1), 1480);
    EXPECT_EQ(p.GetColumnStatistic(Velocity, 2), 1500);
    EXPECT_EQ(p.GetColumnStatistic(Velocity, 3), 1490);
    EXPECT_EQ(p.GetColumnStatistic(Temperature, 9), 4) << "other statistics give the last sample";
    EXPECT_EQ(p.GetColumnStatistic(128, 2), 0.0) << "an unknown column counts as 0";
    // As min_element and max_element compare: a NaN they start from stays,
    // a later one is passed over.
    CVelocityProfile gaps;
    for (double v : {double(NAN), 1490.0, 1480.0, double(NAN)})
        gaps.Samples().push_back(Sample(0, v));
    EXPECT_TRUE(std::isnan(gaps.GetColumnStatistic(Velocity, 1)));
    EXPECT_TRUE(std::isnan(gaps.GetColumnStatistic(Velocity, 2)));
    // Now the list starts with a number and ends with the NaN. Minimum and maximum pass over it,
    // but the mean sums every value and so turns into NaN.
    gaps.Samples().erase(gaps.Samples().begin());
    EXPECT_EQ(gaps.GetColumnStatistic(Velocity, 1), 1480);
    EXPECT_EQ(gaps.GetColumnStatistic(Velocity, 2), 1490);
    EXPECT_TRUE(std::isnan(gaps.GetColumnStatistic(Velocity, 3)));
    p.SortByColumn(Temperature);
    EXPECT_EQ(p.Samples().front().depth, 20);
    p.Samples().push_back(Sample(5, NAN, NAN));
    // Column 1 is the depth, so the new sample at 5 moves between 0 and 10.
    p.SortByColumn(1);
    EXPECT_EQ(p.Samples()[0].depth, 0);
    EXPECT_EQ(p.Samples()[1].depth, 5);
    // A NaN compares false with every number, so the ordering needs a fixed place for it, which is
    // the end.
    p.SortByColumn(Velocity);
    EXPECT_TRUE(std::isnan(p.Samples().back().velocity));
}

TEST(VelocityProfile, TimeStaysInRange)
{
    CVelocityProfile p;
    for (double t : {-5.0, 3000000000.0})
    {
        // A valid time is set first to show that a bad one resets it to 0; it is neither ignored
        // nor cut to the nearest limit. The latest time itself is still accepted.
        p.SetTime(1000.0);
        p.SetTime(t);
        EXPECT_EQ(p.GetTime(), 0.0) << t;
    }
    p.SetTime(CVelocityProfile::kLatestTime);
    EXPECT_EQ(p.GetTime(), CVelocityProfile::kLatestTime);
}

TEST(VelocityProfile, WrittenFormAndIndependentReader)
{
    auto p = ThreeSamples();
    p.profileId = 12;
    p.SetTime(1700000000.0);
    p.latitude = 52.5;
    p.longitude = -4.25;
    p.integer1 = 3;
    p.name = std::string(300, 'n');
    p.secondText = "cast";
    const auto bytes = ToBytes(p);
    // The 300-character name takes the 0xFF and uint16 length prefix.
    const std::size_t nameAt = 1 + 4 + 5 * 8 + 2 * 4;
    EXPECT_EQ(static_cast<unsigned char>(bytes[nameAt]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[nameAt + 1]), 300 & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[nameAt + 2]), 300 >> 8);

    CVelocityProfile back;
    ASSERT_TRUE(Kve::deserialize_from_bytes(bytes, back));
    EXPECT_EQ(back.name, p.name);
    EXPECT_EQ(back.Samples(), p.Samples());
    EXPECT_EQ(back.secondText, "cast");
    // Never set in this test, so this is the default after a trip through the stream.
    EXPECT_EQ(back.real3, 43200.0);

    p.name = "CTD 1";
    const std::string decoded = DecodeWithPython("velocity_profile", ToBytes(p));
    // Each sample line starts with the item's own version, 1, and then the flags, 3, before its
    // seven reals.
    EXPECT_EQ(decoded, "version=5\nid=12\ntime_lat_lon=[1700000000.0, 52.5, -4.25]\nreals=[0.0, 0.0]\n"
                       "integers=[3, -1]\nname=CTD 1\nextras=[0.0, 0.0, 43200.0, 43200.0]\n"
                       "sample0=[1, 3, 0.0, 1500.0, 12.0, 0.0, 0.0, 0.0, 0.0]\n"
                       "sample1=[1, 3, 10.0, 1490.0, 8.0, 0.0, 0.0, 0.0, 0.0]\n"
                       "sample2=[1, 3, 20.0, 1480.0, 4.0, 0.0, 0.0, 0.0, 0.0]\n"
                       "second_text=cast\nend\n");
}

TEST(VelocityProfile, OlderVersionsKeepDefaults)
{
    ByteBuilder v2;
    // Version 2 goes from the two integers straight to the sample count, with no name or extra
    // reals. The time of -10 is out of range and must come out as 0.
    v2.U8(2).I32(4).F64(-10.0).F64(1.0).F64(2.0).F64(7.0).F64(8.0).I32(5).I32(6).I32(1);
    v2.U8(1).U8(3).F64(2.0).F64(1450.0).Zeros(40);
    // The target holds old samples, a name and a changed real, so anything the reader fails to
    // reset shows up below.
    CVelocityProfile p = ThreeSamples();
    p.name = "old";
    p.real3 = 1.0;
    ASSERT_EQ(ReadFailure(v2.bytes, p), "");
    EXPECT_EQ(p.profileId, 4);
    EXPECT_EQ(p.GetTime(), 0.0);
    EXPECT_EQ(p.real1, 7.0);
    EXPECT_EQ(p.integer2, 6);
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.real3, 43200.0);
    ASSERT_EQ(p.Samples().size(), 1u);
    EXPECT_EQ(p.Samples()[0].velocity, 1450.0);
}

TEST(VelocityProfile, RefusedStreams)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        const char* text;
    };
    // In order: a profile version above 5, an item version above 1, a negative count, and a count
    // that passes the sign check but has one byte of data behind it. A version 1 profile has its
    // count right after the three doubles.
    const Case cases[] = {
        {ByteBuilder().U8(6).bytes, "CVelocityProfile"},
        {ByteBuilder().U8(1).I32(1).F64(0).F64(0).F64(0).I32(1).U8(2).bytes, "CVelocityProfileItem"},
        {ByteBuilder().U8(1).I32(1).F64(0).F64(0).F64(0).I32(-1).bytes, "Invalid element count"},
        {ByteBuilder().U8(1).I32(1).F64(0).F64(0).F64(0).I32(0x7FFFFFFF).U8(1).bytes, "outside block"},
    };
    for (const auto& c : cases)
    {
        CVelocityProfile p;
        EXPECT_NE(ReadFailure(c.bytes, p).find(c.text), std::string::npos) << c.text;
    }
}

TEST(VelocityProfile, Limits)
{
    const CVelocityProfileLimits metres(1.0);
    // Both ends of a range count as inside, and NaN is never inside.
    EXPECT_TRUE(metres.Inside(1, 1200.0));
    EXPECT_TRUE(metres.Inside(1, 2200.0));
    EXPECT_FALSE(metres.Inside(1, 2200.001));
    EXPECT_FALSE(metres.Inside(1, NAN));
    // The argument is the length of one unit in metres, and metre limits are divided by it: 1200 /
    // 0.3048 = 3937.0 and 15000 / 0.3048 = 49212.6. The temperature range has no length in it and
    // stays the same.
    const CVelocityProfileLimits feet(0.3048);
    EXPECT_DOUBLE_EQ(feet.limits[1].first, 3937.007874015748);
    EXPECT_DOUBLE_EQ(feet.limits[1].second, 7217.847769028871);
    EXPECT_DOUBLE_EQ(feet.limits[0].second, 49212.59842519685);
    EXPECT_EQ(feet.limits[2], std::make_pair(-2.6, 40.0));
}
