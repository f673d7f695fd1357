/*
 * Checks that tide strategy and source results keep their stored byte layout, older versions
 * included, and that their containers find, compare and remove records by id. Expected streams are
 * put together field by field with ByteBuilder, so a mistake shared by a record's own writer and
 * reader still shows. ToBytes gives the written form, DecodeWithPython reads it with a separate
 * decoder, and ReadFailure returns an empty text when a read succeeds.
 */
#include "session/SerializeToBytes.h"
#include "session/TideResultsContainers.h"

#include "ByteBuilder.h"
#include "RecordTestSupport.h"
#include "TideSamples.h"

#include <gtest/gtest.h>

using namespace Kve::Tides;
using TideSamples::Time;

namespace
{
// Neighbouring fields get different values, so two that swap places in the stream change the
// bytes.
CTideStrategyResult SampleResult()
{
    CTideStrategyResult r;
    r.SetTime(Time(60000, 3600.5));
    r.SetNodeId(3);
    r.SetStrategyId(4);
    r.SetIntegerValue(5);
    r.SetStatus(6);
    r.SetReferenceLevel(1.25);
    r.SetTide(-0.5);
    r.SetThirdValue(2.0);
    r.SetClosestGauge(11);
    r.SetSecondGauge(12);
    for (int i = 0; i < 4; ++i)
        r.SetFurtherValue(i, 10.0 + i);
    r.SetSecondTime(Time(60001, 7.0));
    r.SetClosestGaugeSource(21);
    r.SetSecondGaugeSource(22);
    return r;
}

// Version 1 layout of SampleResult: 4 bytes of version, 12 of time, 16 of integers, 24 of reals, 8
// of gauges and 32 of further values, 96 in all. The second time and the two gauge sources are
// absent.
ByteBuilder ResultVersion1()
{
    ByteBuilder b;
    b.I32(1).I32(60000).F64(3600.5).U32(3).U32(4).I32(5).I32(6).F64(1.25).F64(-0.5).F64(2.0).I32(11).I32(12);
    b.F64(10).F64(11).F64(12).F64(13);
    return b;
}
} // namespace

TEST(TideStrategyResult, GoldenBytesOfVersion2)
{
    ByteBuilder expected = ResultVersion1();
    // Version 2 only appends to version 1, so changing the leading number and adding 12 + 4 + 4
    // bytes is enough: 96 + 20 = 116.
    std::memcpy(expected.bytes.data(), "\x02\0\0\0", 4);
    expected.I32(60001).F64(7.0).U32(21).U32(22);
    const auto bytes = ToBytes(SampleResult());
    ASSERT_EQ(bytes.size(), 116u);
    EXPECT_EQ(bytes, AsChars(expected.bytes));
    EXPECT_EQ(DecodeWithPython("strategy_result", bytes),
              "version=2\nday=60000\nseconds=3600.5\nnode=3\nstrategy=4\ninteger=5\nstatus=6\n"
              "reference=1.25\ntide=-0.5\nthird=2.0\nclosest=11\nsecond=12\n"
              "further=[10.0, 11.0, 12.0, 13.0]\nsecond_time=[60001, 7.0]\ngauge_sources=[21, 22]\nend\n");
}

TEST(TideStrategyResult, OlderAndNewerVersions)
{
    const auto v1 = ResultVersion1();
    ASSERT_EQ(v1.bytes.size(), 96u);
    CTideStrategyResult fresh;
    ASSERT_EQ(ReadFailure(v1.bytes, fresh), "");
    EXPECT_FALSE(fresh.GetSecondTime().IsValid());
    EXPECT_EQ(fresh.GetClosestGaugeSource(), 0u);
    EXPECT_EQ(fresh.GetFurtherValue(3), 13.0);

    // Version 0 over the same body must read without failure, while 3, one above the version
    // written, is refused.
    auto v0 = v1;
    std::memset(v0.bytes.data(), 0, 4);
    CTideStrategyResult zero;
    EXPECT_EQ(ReadFailure(v0.bytes, zero), "");

    auto v3 = v1;
    v3.bytes[0] = 3;
    CTideStrategyResult refused;
    EXPECT_NE(ReadFailure(v3.bytes, refused).find("Unsupported version in Kve::Tides::CTideStrategyResult::serialize_from"),
              std::string::npos);
}

TEST(TideStrategyResult, SecondsMinusOneReadAsInvalidTime)
{
    auto b = ResultVersion1();
    const double minusOne = -1.0;
    // Offset 8 lies past the version and the day, 4 bytes each. The -1 voids the whole time, so
    // Day() gives 0 and not the stored 60000.
    std::memcpy(b.bytes.data() + 8, &minusOne, 8); // day 60000 stays
    CTideStrategyResult r;
    ASSERT_EQ(ReadFailure(b.bytes, r), "");
    EXPECT_FALSE(r.GetTime().IsValid());
    EXPECT_EQ(r.GetTime().Day(), 0);
}

TEST(TideStrategyResult, EqualityAndContainerLookups)
{
    auto a = SampleResult();
    auto b = SampleResult();
    EXPECT_TRUE(a.IsEqual(b));
    // Only the last of the four further values changes, so a comparison that stopped short of it
    // would fail here.
    b.SetFurtherValue(3, 99.0);
    EXPECT_TRUE(a.IsNotEqual(b));

    CTideStrategyResultsContainer one, two;
    auto other = SampleResult();
    other.SetNodeId(8);
    one.Add(a.Clone());
    one.Add(other.Clone());
    two.Add(other.Clone());
    two.Add(a.Clone());
    EXPECT_TRUE(one.IsEqual(two)) << "order does not matter";
    CTideStrategyResultsContainer back;
    ASSERT_TRUE(Kve::deserialize_from_bytes(ToBytes(one), back));
    EXPECT_TRUE(back.IsEqual(one));
    // Node and strategy must both match: node 8 is present with strategy 4, so (8, 5) gives null.
    EXPECT_EQ(back.FindResult(8, 4), back.GetAt(1));
    EXPECT_EQ(back.FindResult(8, 5), nullptr);

    // The container writes version 1, the count and the bare records.
    const std::string decoded = DecodeWithPython("strategy_results", ToBytes(one));
    for (const char* line : {"version=1\n", "r0.version=2\n", "r0.node=3\n", "r0.size=116\n", "r1.node=8\n",
                             "r1.size=116\nend\n"})
        EXPECT_NE(decoded.find(line), std::string::npos) << line << decoded;
    two.Remove(8, 4);
    EXPECT_TRUE(one.IsDifferent(two));
}

TEST(TideSourceResult, VersionsValuesAndContainers)
{
    ByteBuilder v1;
    v1.I32(1).I32(60000).F64(10.0).I32(5).F64(1.5).F64(2.5).F32(0.5f).I32(2);
    CTideSourceResult r;
    ASSERT_EQ(ReadFailure(v1.bytes, r), "");
    // The stream's day 60000 does not reach GetTime(), which version 1 leaves invalid. Written
    // again, the record takes 60 bytes against the 44 read: 12 for one more time and 4 for one
    // more field.
    EXPECT_FALSE(r.GetTime().IsValid());
    EXPECT_EQ(r.GetSd(), 0.0f);
    EXPECT_EQ(r.GetSourceId(), 5);
    EXPECT_EQ(ToBytes(r).size(), 4u + 12 + 12 + 4 + 8 + 8 + 4 + 4 + 4);

    struct Case
    {
        std::int32_t status;
        double value;
        bool hasStatus;
    };
    // The status picks which stored real counts: 2 and 3 give 1.5, while 0, 1 and 4 give 2.5.
    for (const auto& c : {Case{0, 2.5, false}, Case{1, 2.5, true}, Case{2, 1.5, true}, Case{3, 1.5, true},
                          Case{4, 2.5, false}})
    {
        r.SetStatus(c.status);
        EXPECT_EQ(r.GetValue(), c.value) << c.status;
        EXPECT_EQ(r.HasStatus(), c.hasStatus) << c.status;
    }

    CTideSourceResultsContainer empty;
    EXPECT_EQ(ToBytes(empty), AsChars(ByteBuilder().I32(1).U32(0).bytes));

    CTideSourceResultsContainer results;
    // The copy keeps source id 5, so the list holds that id twice. The lookup returns the first,
    // and one Remove takes out both, which leaves the second Remove nothing to do.
    auto second = r.Clone();
    second->SetFirstValue(9.0);
    results.Add(r.Clone());
    results.Add(std::move(second));
    EXPECT_EQ(results.FindResult(5), results.GetAt(0));
    EXPECT_TRUE(results.Remove(5));
    EXPECT_EQ(results.Count(), 0u);
    EXPECT_FALSE(results.Remove(5));

    ByteBuilder v3;
    v3.I32(3);
    EXPECT_NE(ReadFailure(v3.bytes, r).find("Kve::Tides::CTideSourceResult::serialize_from"), std::string::npos);
}
