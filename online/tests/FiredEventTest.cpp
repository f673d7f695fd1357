/*
 * Checks fired events from their stored bytes up to the ring that passes them between processes.
 * The first tests build a version 1 record by hand and compare the converted event, then send a
 * current event through both archive types. The ring tests write events, or deliberately bad
 * bytes, into a shared block buffer under its lock and read them back through a CFiredEventReader.
 * A bad record or descriptor must cost no more than the events it holds.
 */
#include "online/CFiredEvent.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/ByteVectorArchive.h"
#include "core/CArchive.h"
#include "core/tests/MutationSupport.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"
#include "surveydb/CIpcBlockBuffer.h"

using Kve::Event::CFiredEvent;
using Kve::Event::CFiredEventReader;
using Kve::Tovra::Data::GenericEventData;
using Kve::Tovra::Data::GenericEventDataProperty;

namespace {

// Builds a version 1 record: the version, a 312-byte entry with fields at fixed offsets, two
// integers and seven doubles. The location starts at 28 and the length at 36, so a location has
// room for seven characters and its terminator.
std::vector<char> LegacyRecord(const char* comment, const char* location, float length, std::int32_t flags) {
  std::vector<char> bytes;
  Kve::ByteVectorArchive ar(bytes);
  ar.WriteInt32(1);
  std::uint8_t entry[312] = {};
  // The words follow the SYSTEMTIME order, where the third is the weekday. The record therefore
  // means 5 March 2024, 06:07:08.500, as the last expectation of the conversion test confirms.
  const std::uint16_t time[8] = {2024, 3, 0, 5, 6, 7, 8, 500};
  std::memcpy(entry, time, sizeof time);
  const std::int32_t id = 77, number = 3;
  std::memcpy(entry + 20, &id, 4);
  std::memcpy(entry + 24, &number, 4);
  std::strcpy(reinterpret_cast<char*>(entry + 28), location);
  std::memcpy(entry + 36, &length, 4);
  std::strcpy(reinterpret_cast<char*>(entry + 48), comment);
  std::memcpy(entry + 248, &flags, 4);
  const double a = 1.5, b = 2.5, c = 3.5;
  std::memcpy(entry + 256, &a, 8);
  std::memcpy(entry + 264, &b, 8);
  std::memcpy(entry + 272, &c, 8);
  ar.WriteBytes(entry, sizeof entry);
  ar.WriteInt32(11).WriteInt32(12);
  // Each double names its own position: 104.0 is the fifth and must arrive in Value5, 105.0 is the
  // sixth and must arrive in Latitude.
  for (int i = 0; i < 7; ++i) ar.WriteDouble(100.0 + i);
  return bytes;
}

CFiredEvent Read(const std::vector<char>& bytes) {
  CFiredEvent event;
  Kve::ByteVectorArchive ar(bytes);
  event.serialize_from(ar);
  return event;
}

// The id is worked into several fields, so events with different ids compare unequal and a mix-up
// in the ring shows.
CFiredEvent Sample(int id) {
  CFiredEvent e;
  e.m_GenEventEntry.EventId = id;
  e.m_GenEventEntry.DataId = 1000 + id;
  e.m_GenEventEntry.Time = CKVETime::FromUnixSeconds(1.7e9 + id);
  e.m_GenEventEntry.SetTextProperty(100, "comment " + std::to_string(id), true);
  e.m_GenEventEntry.SetNumberProperty(101, 2.5, true);
  e.Easting = 500000 + id;
  e.Value3 = 3;
  e.Value4 = 4;
  return e;
}

TEST(FiredEvent, LegacyEntryConversion) {
  const CFiredEvent e = Read(LegacyRecord("abc", "P1", 2.5f, 2));
  const auto& d = e.m_GenEventEntry;
  EXPECT_EQ(d.EventId, 77);
  EXPECT_EQ(d.EventNumber, 3);
  std::vector<std::pair<int, std::string>> props;
  for (const auto& p : d.Properties) {
    props.emplace_back(p.PropertyId, p.Value);
    EXPECT_FALSE(p.Flag);
    EXPECT_EQ(p.Type, p.PropertyId == 100 || p.PropertyId == 104 ? 1 : 3);
  }
  // The order matters here: the two texts come first, then the numbers, each written with fifteen
  // decimals.
  EXPECT_EQ(props, (std::vector<std::pair<int, std::string>>{{100, "abc"},
                                                            {104, "P1"},
                                                            {101, "2.500000000000000"},
                                                            {102, "0.000000000000000"},
                                                            {103, "0.000000000000000"}}));
  EXPECT_EQ(d.PositionKind, 2);
  EXPECT_EQ(d.Position1, 2.5);
  // The first of the three doubles, 1.5 at offset 256, ends up in Position2 and not in Position1.
  EXPECT_EQ(d.Position2, 1.5);
  EXPECT_EQ(e.Number1, 11);
  EXPECT_EQ(e.Value5, 104.0);
  EXPECT_EQ(e.Latitude, 105.0);
  // The old record has no source for Value3, so it stays zero.
  EXPECT_EQ(e.Value3, 0.0);
  // Flags 2 gave kind 2 above, but flags 3, with both low bits set, give kind 1. The flags are not
  // copied straight through.
  EXPECT_EQ(Read(LegacyRecord("", "", 0, 3)).m_GenEventEntry.PositionKind, 1);
  EXPECT_TRUE(Read(LegacyRecord("", "", 0, 0)).m_GenEventEntry.Properties.empty());
  EXPECT_EQ(d.Time.ToUnixSeconds(), CKVETime::FromDateTime(2024, 3, 5, 6, 7, 8.5).ToUnixSeconds());
}

TEST(FiredEvent, PropertyTexts) {
  GenericEventDataProperty p;
  p.Type = 2;
  p.Value = "12.7";
  // An integer property drops its fraction whatever number of decimals is asked for, while a
  // floating one is rounded: 1.23456 with three decimals gives 1.235.
  EXPECT_EQ(p.GetValueText(3), "12");
  p.Type = 3;
  p.Value = "1.23456";
  EXPECT_EQ(p.GetValueText(3), "1.235");
  p.Type = 0;
  EXPECT_EQ(p.GetValueText(3), "");
  GenericEventData d;
  d.SetTextProperty(1, "first", true);
  d.SetTextProperty(2, "hidden", false);
  d.SetTextProperty(3, "third", true);
  // The index counts shown properties from zero. With the second one hidden, index 1 is "third"
  // and index 2 is past the end, which gives an empty text.
  EXPECT_EQ(d.GetPropertyText(1, 3), "third");
  EXPECT_EQ(d.GetPropertyText(2, 3), "");
  // Setting an id that exists replaces its value in place, so the count stays at three.
  d.SetTextProperty(2, "again", true);
  EXPECT_EQ(d.Properties.size(), 3u);
  EXPECT_EQ(d.FindProperty(2)->Value, "again");
  EXPECT_EQ(d.FindProperty(9), nullptr);
}

TEST(FiredEvent, VersionTwoRoundTripsThroughBothArchives) {
  const CFiredEvent e = Sample(5);
  std::vector<char> bytes;
  Kve::ByteVectorArchive ar(bytes);
  e.serialize_to(ar, 0);
  EXPECT_EQ(Read(bytes), e);
  CArchive store;
  // Serialize works in both directions and so is not const. On a default-built archive it stores,
  // and on one built from bytes it loads.
  const_cast<CFiredEvent&>(e).Serialize(store);
  CArchive load(store.GetBytes(), "");
  CFiredEvent back;
  back.Serialize(load);
  EXPECT_EQ(back, e);
  // The record begins with its version number, so this turns version 2 into 3, which must be
  // refused.
  bytes[0] = 3;
  EXPECT_THROW(Read(bytes), Kve::IArchiveException);
}

class FiredEventRing : public ::testing::Test {
 protected:
  void SetUp() override {
    m_name = KveTest::UniqueIpcName("fired");
    m_owner = std::make_unique<CIpcBlockBuffer>(m_name, 1);
    ASSERT_TRUE(m_owner->Lock());
    // This makes a ring of eight records of 256 bytes each.
    m_owner->Buffer().AddRingBlock(1, 8 * 256, 256);
    m_owner->Unlock();
  }
  void TearDown() override { Kve::Platform::RemoveIpcObjectsWithPrefix(m_name); }
  void Write(const Kve::Tovra::Data::TovraData& e) {
    ASSERT_TRUE(m_owner->Lock());
    EXPECT_TRUE(Kve::Event::WriteRingObject(e, *m_owner, 1));
    m_owner->Unlock();
  }
  // Goes round WriteRingObject so that a test can store any bytes as an object. The 40-byte record
  // header carries the object's length at offset 32.
  void WriteBytes(const std::vector<char>& object) {
    ASSERT_TRUE(m_owner->Lock());
    std::uint8_t header[40] = {};
    const auto length = static_cast<std::uint32_t>(object.size());
    std::memcpy(header + 32, &length, 4);
    m_owner->Buffer().AddRingRecord(0, header, 40, object.data(), length);
    m_owner->Unlock();
  }
  std::string m_name;
  std::unique_ptr<CIpcBlockBuffer> m_owner;
};

TEST_F(FiredEventRing, ReaderCollectsNewEventsAndSkipsUnreadableOnes) {
  CFiredEventReader reader;
  EXPECT_TRUE(reader.ReadNew().empty());  // not open
  ASSERT_TRUE(reader.Open(m_name));
  EXPECT_TRUE(reader.ReadNew().empty());
  Write(Sample(1));
  std::vector<char> bad;
  Kve::ByteVectorArchive ar(bad);
  Sample(2).serialize_to(ar, 0);
  bad[0] = 9;  // unsupported version
  WriteBytes(bad);
  Write(Sample(3));
  auto events = reader.ReadNew();
  // The unreadable record between the two good ones is passed over and does not end the read.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], Sample(1));
  EXPECT_EQ(events[1], Sample(3));
  EXPECT_TRUE(reader.ReadNew().empty());  // unchanged snapshot
  // Ten writes into eight slots overwrite the first two, so events 12 to 19 remain.
  for (int i = 10; i < 20; ++i) Write(Sample(i));  // more than a turn: the ring keeps the newest 8
  events = reader.ReadNew();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), Sample(19));
  for (const auto& e : events) EXPECT_GE(e.GetEventId(), 10);
}

TEST_F(FiredEventRing, DamagedRecordsAndStatesNeverCrash) {
  Write(Sample(1));
  Write(Sample(2));
  CFiredEventReader reader;
  ASSERT_TRUE(reader.Open(m_name));
  // Damaged object bytes, seeded.
  std::vector<char> good;
  Kve::ByteVectorArchive ar(good);
  Sample(4).serialize_to(ar, 0);
  // The fixed seed makes a failing mutation repeatable.
  KveTest::Mutator mutator(211);
  for (int i = 0; i < 300; ++i) {
    const std::string damaged = mutator.Mutate(std::string(good.begin(), good.end()));
    // With the 40-byte header, an object of 200 bytes takes 240 and still fits a 256-byte slot.
    if (damaged.size() > 200) continue;
    WriteBytes(std::vector<char>(damaged.begin(), damaged.end()));
    reader.ReadNew();
  }
  // A damaged descriptor: next slot far outside the capacity.
  ASSERT_TRUE(m_owner->Lock());
  m_owner->Buffer().GetDescriptor(0)->nextSlot = 1000;
  // The change counter moves along with the slot number, so the ring also looks newly written.
  m_owner->Buffer().GetDescriptor(0)->modCount += 5;
  m_owner->Unlock();
  EXPECT_TRUE(reader.ReadNew().empty());
  ASSERT_TRUE(m_owner->Lock());
  // The slot number is back within the eight slots, which leaves the count of 1000 as the damaged
  // value.
  m_owner->Buffer().GetDescriptor(0)->nextSlot = 2;
  m_owner->Buffer().GetDescriptor(0)->validCount = 1000;
  m_owner->Unlock();
  EXPECT_TRUE(reader.ReadNew().empty());
}

}  // namespace
