/*
 * Pins the stored form and the rules of the monitor settings, the monitor results and the
 * collections that hold them. Expected streams are built by hand field by field and compared with
 * what the objects write, and damaged ones are read back for the text of the failure. A collection
 * writes a type number before each element, 6 for a moon pool and 7 for a seabed monitor, and
 * reading uses it to create the right class. The last test hands the same bytes to a separate
 * Python decoder, so an error shared by writer and reader would still show.
 */
#include "session/MonitorCollections.h"
#include "session/SerializeToBytes.h"

#include "ByteBuilder.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace Kve::Monitor;

namespace
{
// Hands over ownership, as the collection's Add takes a unique_ptr. An id of 0 leaves the choice
// of id to the collection.
std::unique_ptr<CDynamicMoonPoolSettings> MoonPool(std::int32_t id, const std::string& name)
{
    auto s = std::make_unique<CDynamicMoonPoolSettings>();
    s->SetId(id);
    s->SetName(name);
    return s;
}
} // namespace

TEST(MonitorSettings, MoonPoolGoldenBytesAndRepeatedKeys)
{
    auto pool = MoonPool(3, "Pool");
    pool->firstReferenceId = 8;
    pool->SetFilePath("C:\\m\\area.v1.txt");
    ByteBuilder empty;
    empty.I32(1).Text32("Pool").I32(3).I32(1).I32(8).I32(-1).Text32("C:\\m\\area.v1.txt").U32(0);
    EXPECT_EQ(ToBytes(*pool), AsChars(empty.bytes));
    // The folder is cut at the backslash and the name at its first dot, so "area.v1.txt" gives
    // "area" and not "area.v1".
    EXPECT_EQ(pool->GetFileName(), "area");

    ByteBuilder repeated;
    repeated.I32(1).Text32("P").I32(2).I32(1).I32(-1).I32(-1).Text32("").U32(3);
    // The pairs are (2, 5), (1, 4) and (2, 6). The later value replaces the earlier one for key 2
    // and the entries are ordered by key, which leaves (1, 4) and (2, 6).
    repeated.F64(2.0).F64(5.0).F64(1.0).F64(4.0).F64(2.0).F64(6.0);
    CDynamicMoonPoolSettings back;
    ASSERT_EQ(ReadFailure(repeated.bytes, back), "");
    ASSERT_EQ(back.GetEntryCount(), 2u);
    double key = 0, value = 0;
    ASSERT_TRUE(back.GetEntry(0, key, value));
    EXPECT_EQ(std::make_pair(key, value), std::make_pair(1.0, 4.0));
    ASSERT_TRUE(back.GetEntry(1, key, value));
    EXPECT_EQ(std::make_pair(key, value), std::make_pair(2.0, 6.0));
    EXPECT_FALSE(back.GetEntry(2, key, value));
    ByteBuilder rewritten;
    // Written again, the count is 2 instead of 3: a stream with repeated keys doesn't come back
    // byte for byte.
    rewritten.I32(1).Text32("P").I32(2).I32(1).I32(-1).I32(-1).Text32("").U32(2).F64(1.0).F64(4.0).F64(2.0).F64(6.0);
    EXPECT_EQ(ToBytes(back), AsChars(rewritten.bytes));
}

TEST(MonitorSettings, SeabedGoldenBytesAndCopies)
{
    CSeabedCollisionSettings seabed;
    seabed.SetId(4);
    seabed.SetName("Seabed");
    seabed.mode = 9;
    ByteBuilder expected;
    // The mode takes two bytes, unlike the 32-bit integers around it; 60.0 and the values of -1
    // are the defaults of a new object.
    expected.I32(1).Text32("Seabed").I32(4).I32(1).I32(-1).F64(60.0).Text32("").I32(-1).U16(9).I32(-1);
    EXPECT_EQ(ToBytes(seabed), AsChars(expected.bytes));

    CDynamicMoonPoolSettings pool;
    pool.firstReferenceId = 5;
    pool.SetEntry(1.0, 2.0);
    // False means that the source is of another class, not that nothing happened: the shared name
    // and id are taken over, while the reference falls back to -1 and the table is emptied.
    EXPECT_FALSE(pool.CopyFrom(seabed));
    EXPECT_EQ(pool.GetName(), "Seabed");
    EXPECT_EQ(pool.GetId(), 4);
    EXPECT_EQ(pool.firstReferenceId, -1);
    EXPECT_EQ(pool.GetEntryCount(), 0u);

    CSeabedCollisionSettings copy;
    EXPECT_TRUE(copy.CopyFrom(seabed));
    EXPECT_TRUE(copy.IsEqual(seabed));
    // Both carry the same name and id by now, so the difference lies in the class and its own
    // fields.
    EXPECT_TRUE(copy.IsNotEqual(pool));
}

TEST(MonitorSettingsCollection, IdsNamesOrderAndStreams)
{
    CMonitorSettingsCollection collection;
    // An id of 0 asks for the lowest free one. The empty collection gives 1; with 1, 2 and 4
    // taken, the next request gets 3. An id other than 0 is kept even when it's already in use, as
    // the second 4 shows.
    EXPECT_EQ(collection.Add(MoonPool(0, "New Monitor")), 1);
    collection.Add(MoonPool(2, "New Monitor 1"));
    collection.Add(MoonPool(4, "x"));
    EXPECT_EQ(collection.Add(MoonPool(0, "y")), 3);
    EXPECT_EQ(collection.Add(MoonPool(4, "same id kept")), 4);
    // The plain name and the one ending in 1 are taken, so the first free suffix is 2.
    EXPECT_EQ(collection.MakeUniqueName(), "New Monitor 2");

    CMonitorSettingsCollection lower;
    lower.Add(MoonPool(1, "new monitor"));
    // Names are compared with regard to case, so the lower-case one doesn't block "New Monitor".
    EXPECT_EQ(lower.MakeUniqueName(), "New Monitor");

    CMonitorSettingsCollection a, b;
    a.Add(MoonPool(1, "a"));
    a.Add(std::make_unique<CSeabedCollisionSettings>());
    b.Add(std::make_unique<CSeabedCollisionSettings>());
    b.Add(MoonPool(1, "a"));
    EXPECT_TRUE(a.IsDifferent(b)) << "order matters";
    CMonitorSettingsCollection copy;
    copy.CopyFrom(a);
    EXPECT_TRUE(copy.IsEqual(a));

    CMonitorSettingsCollection back;
    ASSERT_TRUE(Kve::deserialize_from_bytes(ToBytes(a), back));
    EXPECT_TRUE(back.IsEqual(a));
    EXPECT_TRUE(back.Remove(1));
    EXPECT_EQ(back.GetCount(), 1u);
    EXPECT_EQ(back.GetAt(1), nullptr);

    ByteBuilder version2;
    // The collection's version 1, one element of type 6, then version 2 for the element itself:
    // the failure has to name the element's class and not the collection.
    version2.I32(1).U32(1).I32(6).I32(2);
    EXPECT_NE(ReadFailure(version2.bytes, back).find("Unsupported version in Kve::Monitor::CMonitorSettings::serialize_from"),
              std::string::npos);
    ByteBuilder type5;
    // No monitor class belongs to type 5, so reading stops at the type number, before any field of
    // an element.
    type5.I32(1).U32(1).I32(5);
    EXPECT_NE(ReadFailure(type5.bytes, back)
                  .find("Unsupported object type in Kve::Monitor::CMonitorSettingsCollection::serialize_from"),
              std::string::npos);
}

TEST(MonitorResults, StatusAndColours)
{
    CSeabedCollisionResults r;
    EXPECT_EQ(r.GetStatus(), 0);
    EXPECT_EQ(r.GetStatusColour(), (std::array<float, 4>{0.0f, 0.5f, 0.0f, 1.0f}));
    // The messages pile up on one object, so the order of these steps matters: the alarm shows
    // red, the warning then turns it orange with status 2, and the error gives purple with status
    // 3.
    r.AddAlarm("a");
    EXPECT_EQ(r.GetStatusColour(), (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
    // The returned count leaves out the alarm added before.
    EXPECT_EQ(r.AddWarning("w"), 1u);
    EXPECT_EQ(r.GetStatus(), 2);
    EXPECT_EQ(r.GetStatusColour(), (std::array<float, 4>{1.0f, 0.647f, 0.0f, 1.0f}));
    r.AddError("e");
    EXPECT_EQ(r.GetStatus(), 3);
    EXPECT_EQ(r.GetStatusColour(), (std::array<float, 4>{0.5f, 0.0f, 0.5f, 1.0f}));
}

TEST(MonitorResults, ValuesOnlyWhileValid)
{
    CDynamicMoonPoolResults pool;
    pool.SetSecondPoint({3, 4});
    double distance = 99;
    EXPECT_FALSE(pool.GetDistanceToSafeArea(distance));
    pool.SetValid(true);
    EXPECT_FALSE(pool.GetDistanceToSafeArea(distance)) << "third point (0, 0) means none";
    // From (3, 4) to (0, 8) is the root of 9 + 16, which is 5. An alarm turns the sign, so the
    // same points then give -5.
    pool.SetThirdPoint({0, 8});
    ASSERT_TRUE(pool.GetDistanceToSafeArea(distance));
    EXPECT_EQ(distance, 5.0);
    pool.AddAlarm("inside");
    ASSERT_TRUE(pool.GetDistanceToSafeArea(distance));
    EXPECT_EQ(distance, -5.0);

    CSeabedCollisionResults seabed;
    seabed.SetAltitude(12.0);
    double altitude = -1;
    EXPECT_FALSE(seabed.GetAltitude(altitude));
    // A getter that returns false leaves the caller's variable untouched.
    EXPECT_EQ(altitude, -1);
}

TEST(MonitorResultsCollection, GoldenBytesAndStreams)
{
    auto pool = std::make_unique<CDynamicMoonPoolResults>();
    pool->SetMonitorId(3);
    pool->SetValid(true);
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wMilliseconds = 5;
    pool->SetTime(time);
    pool->AddWarning("w1");
    pool->SetFirstPoint({1, 2});
    ByteBuilder expected;
    expected.I32(1).U32(1).I32(6);
    // The time is a SYSTEMTIME of eight 16-bit fields: year, month, five zero fields in ten bytes,
    // then milliseconds. Three lists of texts follow, with the warnings first.
    expected.I32(1).I32(3).U8(1).U16(2026).U16(12).Zeros(10).U16(5).U32(1).Text32("w1").U32(0).U32(0);
    // The first point is followed by two unset points of two doubles each, 32 zero bytes, and an
    // empty safe area.
    expected.I32(1).F64(1).F64(2).Zeros(32).U32(0);
    CMonitorResultsCollection results;
    results.Add(std::move(pool));
    EXPECT_EQ(ToBytes(results), AsChars(expected.bytes));

    CMonitorResultsCollection back;
    ASSERT_TRUE(Kve::deserialize_from_bytes(ToBytes(results), back));
    auto* read = dynamic_cast<CDynamicMoonPoolResults*>(back.FindResult(3));
    ASSERT_NE(read, nullptr);
    std::vector<std::string> warnings;
    read->GetWarnings(warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{"w1"});
    EXPECT_EQ(read->GetTime().wMilliseconds, 5);

    ByteBuilder type5;
    type5.I32(1).U32(1).I32(5);
    EXPECT_NE(ReadFailure(type5.bytes, back)
                  .find("Unsupported object type in Kve::Monitor::CMonitorResultsCollection::serialize_from"),
              std::string::npos);
    // The collection held a result before this read, so a failed read leaves it empty instead of
    // keeping the old content.
    EXPECT_EQ(back.GetCount(), 0u);
    EXPECT_FALSE(CreateMonitorResults(5));
}

TEST(MonitoringTypes, Names)
{
    EXPECT_EQ(monitoring_type_name(1), "Total CPU usage");
    EXPECT_EQ(monitoring_type_name(7), "Seabed Collision Avoidance");
    EXPECT_EQ(monitoring_type_name(3), "Unknown");
    EXPECT_EQ(monitoring_type_codes(1), (std::vector<std::int32_t>{6, 7}));
    EXPECT_EQ(monitoring_type_names(0).back(), "Free space Database");
}

TEST(MonitorCollections, IndependentReaderDecodesBoth)
{
    CMonitorSettingsCollection settings;
    // The collection gives this one id 1 and the seabed monitor id 2, as the decoded text shows.
    auto pool = MoonPool(0, "Pool");
    pool->SetEntry(2.5, 7.0);
    pool->SetFilePath("a.txt");
    settings.Add(std::move(pool));
    auto seabed = std::make_unique<CSeabedCollisionSettings>();
    seabed->SetName("Bed");
    seabed->mode = 5;
    settings.Add(std::move(seabed));
    EXPECT_EQ(DecodeWithPython("monitor_settings", ToBytes(settings)),
              "m0.type=6\nm0.name=Pool\nm0.id=1\nm0.references=[-1, -1]\nm0.path=a.txt\nm0.table=[[2.5, 7.0]]\n"
              "m1.type=7\nm1.name=Bed\nm1.id=2\nm1.reference_real=[-1, 60.0]\nm1.path=\nm1.rest=[-1, 5, -1]\nend\n");

    CMonitorResultsCollection results;
    auto bed = std::make_unique<CSeabedCollisionResults>();
    bed->SetMonitorId(2);
    bed->AddError("e");
    bed->SetCollisionPosition({1, 2, 3});
    // The result was never set valid, yet the decoder finds 4.5: validity limits what the getter
    // gives out, not what is stored.
    bed->SetAltitude(4.5);
    results.Add(std::move(bed));
    // Results get no id from their collection, so this one is stored with 0.
    auto area = std::make_unique<CDynamicMoonPoolResults>();
    area->SetSafeArea({{1, 2}, {3, 4}});
    results.Add(std::move(area));
    EXPECT_EQ(DecodeWithPython("monitor_results", ToBytes(results)),
              "m0.type=7\nm0.id_valid=[2, 0]\nm0.time=[0, 0, 0, 0, 0, 0, 0, 0]\nm0.texts=[[], [], ['e']]\n"
              "m0.positions=[0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 3.0]\nm0.values=[0.0, 0.0, 4.5]\n"
              "m1.type=6\nm1.id_valid=[0, 0]\nm1.time=[0, 0, 0, 0, 0, 0, 0, 0]\nm1.texts=[[], [], []]\n"
              "m1.points=[0.0, 0.0, 0.0, 0.0, 0.0, 0.0]\nm1.area=[[1.0, 2.0], [3.0, 4.0]]\nend\n");
}
