/*
 * Checks how tide settings are stored, compared, dumped and created by kind. A container stream is
 * a version, a counted list of strategies and a counted list of sources, where each record follows
 * its kind number and has a base part and a part of its own class, each with its own version.
 * Streams come from SampleSettings or are built by hand with ByteBuilder when they must be old,
 * damaged or of an unknown kind. ReadFailure gives the failure text, empty on success, and on
 * request a numeric code.
 */
#include "session/CTideSettingsContainer.h"
#include "session/SerializeToBytes.h"

#include "ByteBuilder.h"
#include "RecordTestSupport.h"
#include "TideSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace Kve::Tides;
using namespace TideSamples;

namespace
{
// A Closest strategy record of version 1: base, then the older layout.
ByteBuilder ClosestVersion1()
{
    ByteBuilder b;
    b.I32(1).Text32("Closest").U32(6);
    // The 9.0, the 99 and the three pairs with 123.0 exist only in this older layout. They take 4
    // + 4 + 3 * 5 = 23 bytes, which a reader must step over to reach the second integer 8 and the
    // source ids 10 and 11.
    b.I32(1).I32(3).F32(1.5f).F32(9.0f).I32(99).U8(1).F32(45.0f);
    for (int i = 0; i < 3; ++i)
        b.U8(1).F32(123.0f);
    b.U32(8).U32(2).U32(10).U32(11);
    return b;
}
} // namespace

TEST(TideSettings, EmptyContainerIsTwelveBytes)
{
    CTideSettingsContainer empty;
    std::vector<char> bytes;
    ASSERT_TRUE(Kve::serialize_to_bytes(empty, bytes));
    EXPECT_EQ(bytes, AsChars(ByteBuilder().I32(1).U32(0).U32(0).bytes));
    // Reading starts from a filled container to show that old records are dropped and not added
    // to.
    CTideSettingsContainer back = SampleSettings();
    ASSERT_TRUE(Kve::deserialize_from_bytes(bytes, back));
    EXPECT_EQ(back.GetStrategies().Count(), 0u);
    EXPECT_EQ(back.GetSources().Count(), 0u);
}

TEST(TideSettings, RoundTripAndIndependentReader)
{
    const auto settings = SampleSettings();
    const auto bytes = ToBytes(settings);
    CTideSettingsContainer back;
    ASSERT_TRUE(Kve::deserialize_from_bytes(bytes, back));
    ASSERT_EQ(back.GetStrategies().Count(), 4u);
    ASSERT_EQ(back.GetSources().Count(), 2u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(back.GetStrategies().GetAt(i)->IsEqual(*settings.GetStrategies().GetAt(i))) << i;
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(back.GetSources().GetAt(i)->IsEqual(*settings.GetSources().GetAt(i))) << i;
    // The finders return pointers to the container's own records, so comparing addresses proves
    // which record was found.
    EXPECT_EQ(back.GetSources().FindFileSourceByNode(7), back.GetSources().GetAt(1));
    EXPECT_EQ(back.GetSources().FindObservationSource(59), back.GetSources().GetAt(0));
    EXPECT_EQ(back.GetSources().FindObservationSource(7), nullptr);
    // Kind -1 is the disabled strategy, which SampleSettings adds last.
    EXPECT_EQ(back.GetStrategies().FindStrategyByKind(-1), back.GetStrategies().GetAt(3));

    // The separate decoder catches an error that the writer and reader make alike, which the round
    // trip above would hide. It also pins the defaults of settings that the sample leaves alone.
    EXPECT_EQ(DecodeWithPython("tide_settings", bytes),
              "version=1\n"
              "s0.kind=1\ns0.name=Gauge\ns0.id=1\ns0.version=2\ns0.integer=4\ns0.real=0.5\n"
              "s0.timeout_enabled=1\ns0.timeout=90.0\ns0.sources=[2, 1]\n"
              "s1.kind=2\ns1.name=\ns1.id=2\ns1.version=2\ns1.integer=-1\ns1.real=0.0\n"
              "s1.timeout_enabled=0\ns1.timeout=60.0\ns1.second_integer=77\ns1.sources=[]\n"
              "s2.kind=-3\ns2.name=\ns2.id=3\ns2.version=1\ns2.computed=[-1, 0.0, 10.0, 1, 0, 60.0, 9]\n"
              "s3.kind=-1\ns3.name=\ns3.id=4\ns3.version=1\n"
              "src0.kind=1\nsrc0.id=1\nsrc0.observation=59\nsrc0.clipping=[0, 1, -10.0, 10.0]\n"
              "src0.filtering=[2, 0, 2, 0.75]\n"
              "src1.kind=2\nsrc1.id=2\nsrc1.node=7\nsrc1.path=tide.zdr\n"
              "end\n");
}

TEST(TideSettings, RepeatedAndZeroIdsAreRenumbered)
{
    CTideSettingsContainer settings;
    // The first 5 keeps its id. The second is a repeat and becomes 1, the lowest free id, and the
    // 0 then becomes 2, as 1 is taken by that time.
    settings.GetStrategies().Add(Gauge(5, {}));
    settings.GetStrategies().Add(Gauge(5, {}));
    settings.GetStrategies().Add(Gauge(0, {}));
    CTideSettingsContainer back;
    ASSERT_TRUE(Kve::deserialize_from_bytes(ToBytes(settings), back));
    EXPECT_EQ(back.GetStrategies().GetAt(0)->GetId(), 5u);
    EXPECT_EQ(back.GetStrategies().GetAt(1)->GetId(), 1u);
    EXPECT_EQ(back.GetStrategies().GetAt(2)->GetId(), 2u);
}

TEST(TideSettings, NextFreeIdFillsTheFirstGap)
{
    CTideStrategiesContainer list;
    EXPECT_EQ(list.NextFreeId(), 1u);
    // Ids 1, 2 and 4 leave 3 as the first gap, so the answer is not the highest id plus one. An
    // empty list starts at 1, as 0 does not count as a usable id.
    for (std::uint32_t id : {1u, 2u, 4u})
        list.Add(Gauge(id, {}));
    EXPECT_EQ(list.NextFreeId(), 3u);
    EXPECT_EQ(list.FindById(4), list.GetAt(2));
}

TEST(TideSettings, ClosestVersion1IsReadAndRewrittenAsVersion2)
{
    CTideStrategyClosest closest;
    ASSERT_EQ(ReadFailure(ClosestVersion1().bytes, closest), "");
    EXPECT_EQ(closest.GetName(), "Closest");
    EXPECT_EQ(closest.GetIntegerSetting(), 3);
    EXPECT_EQ(closest.GetRealSetting(), 1.5f);
    EXPECT_TRUE(closest.GetTimeOutEnabled());
    EXPECT_EQ(closest.GetTimeOut(), 45.0f);
    EXPECT_EQ(closest.GetSecondIntegerSetting(), 8u);
    EXPECT_EQ(closest.GetSourceIds(), (std::vector<std::uint32_t>{10, 11}));

    // The same settings without the 23 bytes that only version 1 has; the base part stays at
    // version 1 while the class part moves to 2.
    ByteBuilder v2;
    v2.I32(1).Text32("Closest").U32(6).I32(2).I32(3).F32(1.5f).U8(1).F32(45.0f).U32(8).U32(2).U32(10).U32(11);
    EXPECT_EQ(ToBytes(closest), AsChars(v2.bytes));
}

TEST(TideSettings, ObservationVersions)
{
    ByteBuilder v1;
    // Base version 1, source id 3, then class version 1 and the observation id. Clipping and
    // filtering are not in the stream, so the reader has to supply their defaults.
    v1.I32(1).U32(3).I32(1).U32(59);
    CTideSourceObservation observation;
    observation.Clipping().enabled = true; // must return to its default on reading
    ASSERT_EQ(ReadFailure(v1.bytes, observation), "");
    EXPECT_EQ(observation.GetObservationId(), 59u);
    EXPECT_FALSE(observation.Clipping().enabled);
    EXPECT_EQ(observation.Clipping().lower, -10.0);
    EXPECT_EQ(observation.Clipping().upper, 10.0);
    EXPECT_EQ(observation.Filtering().integer, 2);
    EXPECT_EQ(observation.Filtering().real, 0.2);

    ByteBuilder v3;
    // Only the class version is raised to 3; the base part stays valid, so the refusal must come
    // from the observation's own check.
    v3.I32(1).U32(3).I32(3).U32(59);
    int code = 0;
    EXPECT_NE(ReadFailure(v3.bytes, observation, &code)
                  .find("Unsupported version in Kve::Tides::CTideSourceObservation::serialize_from"),
              std::string::npos);
    EXPECT_EQ(code, 7);
}

TEST(TideSettings, UnknownKindsAndShortStreamsFail)
{
    for (std::int32_t kind : {0, 3})
    {
        ByteBuilder b;
        // The stream ends right after the kind, so the failure comes from creating the strategy,
        // before any of its body is needed.
        b.I32(1).U32(1).I32(kind);
        CTideSettingsContainer settings;
        int code = 0;
        EXPECT_NE(ReadFailure(b.bytes, settings, &code)
                      .find("Failed to create CTideStrategyBase in Kve::Tides::CTideSettingsContainer::serialize_from"),
                  std::string::npos);
        EXPECT_EQ(code, 1);
    }
    // A stream cut inside the second strategy keeps the first one only.
    CTideSettingsContainer settings = SampleSettings();
    auto bytes = ToBytes(settings);
    // Version, strategy count and kind take 4 bytes each ahead of the first record. The 10 bytes
    // kept after it are the second strategy's kind and 6 bytes of its body, so that record starts
    // but cannot finish.
    const auto firstEnd = 4 + 4 + 4 + ToBytes(*settings.GetStrategies().GetAt(0)).size();
    bytes.resize(firstEnd + 10);
    CTideSettingsContainer back;
    EXPECT_FALSE(Kve::deserialize_from_bytes(bytes, back));
    EXPECT_EQ(back.GetStrategies().Count(), 1u);
    // A huge source-id count over a few bytes fails without allocating it.
    ByteBuilder huge;
    // Each field before the count is well formed, so the read gets as far as the count itself.
    // 0xFFFFFFF0 ids would need about 16 GiB, and just one id follows.
    huge.I32(1).U32(1).I32(1).I32(1).Text32("").U32(1).I32(2).I32(0).F32(0).U8(0).F32(0).U32(0xFFFFFFF0u).U32(1);
    EXPECT_FALSE(Kve::deserialize_from_bytes(AsChars(huge.bytes), back));
}

TEST(TideSettings, EqualityComparesOrderClassAndExactValues)
{
    EXPECT_FALSE(Gauge(1, {1, 2})->IsEqual(*Gauge(1, {2, 1})));
    EXPECT_TRUE(Gauge(1, {1, 2})->IsEqual(*Gauge(1, {1, 2})));
    // Id, name and the empty source list match the gauge, so only the class can make the two
    // differ.
    CTideStrategyFile file;
    file.SetId(1);
    file.SetName("Gauge");
    EXPECT_FALSE(Gauge(1, {})->IsEqual(file));
    auto a = Gauge(1, {});
    auto b = Gauge(1, {});
    // A NaN never equals itself, so a gauge holding one differs even from its own clone.
    a->SetRealSetting(std::nanf(""));
    b->SetRealSetting(std::nanf(""));
    EXPECT_FALSE(a->IsEqual(*b));
    EXPECT_TRUE(a->Clone()->IsNotEqual(*a));

    // IsSameSource ignores the filtering settings, while IsEqual takes them in.
    CTideSourceObservation o1, o2;
    o2.Filtering().enabled = true;
    EXPECT_TRUE(o1.IsSameSource(o2));
    EXPECT_FALSE(o1.IsEqual(o2));
}

TEST(TideSettings, DumpOfAFileSource)
{
    CTideSourceFile file;
    file.SetId(3);
    file.SetNodeId(7);
    file.SetFilePath("C:\\tide\\a.zdr");
    std::ostringstream out;
    file.Dump(out);
    // The base class block comes before the derived one, and the path is printed as it is: each
    // doubled backslash in this literal stands for one in the output.
    EXPECT_EQ(out.str(), "===================\nCTideSourceBase\n_id: 3\nCTideSourceFile\n_node_id: 7\n"
                         "_file_path: C:\\tide\\a.zdr\n");
}

TEST(TideSettings, FactoriesRefuseUnknownKinds)
{
    for (std::int32_t kind : {1, 2, -1, -2, -3, -9})
    {
        auto strategy = CreateTideStrategy(kind);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_TRUE(strategy) << kind;
        EXPECT_EQ(strategy->GetKind(), kind);
    }
    EXPECT_FALSE(CreateTideStrategy(0));
    EXPECT_FALSE(CreateTideSource(3));
    EXPECT_EQ(CreateTideSource(2)->GetKind(), 2);
    auto file = CreateTideStrategy(-2);
    // The cast relies on kind -2 creating a CTideStrategyFile. Its time-out starts at 300 seconds,
    // unlike the 60 of the closest strategy.
    EXPECT_EQ(static_cast<CTideStrategyFile&>(*file).GetTimeOut(), 300.0f);
}
