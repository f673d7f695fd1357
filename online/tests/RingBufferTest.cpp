/*
 * Puts time-stamped 56-byte records into navigation rings and reads them back through range
 * lookups, raw slot walks and interpolation, and also fills rings from blocks of an IPC buffer.
 * Nav() packs a record and ValueOf() reads its value back; in rings built by Filled() the value
 * equals the time offset, so it tells which record was found. The RingRefresh tests play the
 * writer: they lock the shared buffer, add blocks and records, and unlock before the ring or
 * FindInIpc() reads. The lever arm functions are checked on their own, without a ring.
 */
#include "online/CRingBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/TimeTexts.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"
#include "surveydb/CIpcBlockBuffer.h"

namespace {

constexpr double kT0 = 1.7e9;

// Time at 0, id at 16, value at 24 and quality at 32; the other bytes stay zero. The time is a
// SYSTEMTIME, so offsets finer than a millisecond are lost. A negative quality marks the record
// invalid, and the default id 7 is the one the Refresh() test asks for.
std::array<std::uint8_t, 56> Nav(double unixSeconds, double value, float quality = 1, std::int32_t id = 7) {
  std::array<std::uint8_t, 56> r{};
  const SYSTEMTIME t = SystemTimeFromKveTime(CKVETime::FromUnixSeconds(unixSeconds));
  std::memcpy(r.data(), &t, 16);
  std::memcpy(r.data() + 16, &id, 4);
  std::memcpy(r.data() + 24, &value, 8);
  std::memcpy(r.data() + 32, &quality, 4);
  return r;
}

double ValueOf(const std::uint8_t* r) {
  double v;
  std::memcpy(&v, r + 24, 8);
  return v;
}

CKVETime T(double offset) { return CKVETime::FromUnixSeconds(kT0 + offset); }

// The times must rise strictly, since AddRecord() has to accept each of them. With more times than
// capacity the oldest records are overwritten.
CNavRingBuffer Filled(std::initializer_list<double> times, int capacity = 8) {
  CNavRingBuffer ring(capacity, nullptr, 0, 0, nullptr);
  for (double t : times) EXPECT_TRUE(ring.AddRecord(Nav(kT0 + t, t).data()));
  return ring;
}

TEST(RingBuffer, RangesAndLookups) {
  const CNavRingBuffer ring = Filled({0, 1, 2, 3});
  std::vector<const std::uint8_t*> records;
  // A range is widened to the nearest record strictly outside each end. At 1.5 that gives records
  // 1 and 2, at 2 it gives 1, 2 and 3, and at -1, where nothing lies before, record 0 alone.
  EXPECT_EQ(ring.GetRecordsInRange(T(1.5), T(1.5), records, 15), 2);
  EXPECT_EQ(ValueOf(records[0]), 1);
  EXPECT_EQ(ring.GetRecordsInRange(T(2), T(2), records, 15), 3);
  EXPECT_EQ(ValueOf(records[1]), 2);
  EXPECT_EQ(ring.GetRecordsInRange(T(-1), T(-1), records, 15), 1);
  EXPECT_EQ(ValueOf(records[0]), 0);
  std::int32_t first, last;
  EXPECT_FALSE(ring.GetIndexRange(T(2), T(1), first, last, 3));
  std::int32_t index = -1;
  EXPECT_EQ(ring.FindIndex(T(3), index, CRingBuffer::After), CRingBuffer::NotFound);
  EXPECT_EQ(ring.FindIndex(T(3), index, CRingBuffer::AtOrBefore), CRingBuffer::FoundInside);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(ring.FindIndex(T(9), index, CRingBuffer::AtOrBefore), CRingBuffer::FoundAtEnd);
  EXPECT_EQ(ring.FindIndex(T(0), index, CRingBuffer::Before), CRingBuffer::NotFound);
  // A margin of 2 needs two records on both sides: 1.5 has 0 and 1 before it and 2 and 3 after it,
  // while 0.5 has just record 0 before it.
  EXPECT_TRUE(ring.HasMargin(T(1.5), 2));
  EXPECT_FALSE(ring.HasMargin(T(0.5), 2));
  std::array<std::uint8_t, 56> out{};
  CKVETime at = T(2.5);
  EXPECT_TRUE(ring.GetRecordAtOrBefore(out.data(), at));
  EXPECT_EQ(ValueOf(out.data()), 2);
  EXPECT_FALSE(ring.GetRecord(out.data(), 4));
}

TEST(RingBuffer, AppendingWrapsAndRestarts) {
  CNavRingBuffer ring = Filled({0, 1, 2, 3, 4, 5}, 4);
  EXPECT_EQ(ring.GetCount(), 4);
  EXPECT_EQ(ValueOf(ring.At(0)), 2);
  EXPECT_EQ(ValueOf(ring.At(3)), 5);
  EXPECT_FALSE(ring.AddRecord(Nav(kT0 + 5, 9).data()));  // not later than the newest
  // A false result does not mean that the ring is unchanged: the record with equal time above is
  // dropped, but this one becomes the newest, as the next check shows.
  EXPECT_FALSE(ring.AddRecord(Nav(kT0 + 6, 9, -1).data()));  // stored, but invalid
  EXPECT_EQ(ValueOf(ring.At(3)), 9);
  EXPECT_TRUE(ring.AddRecord(Nav(kT0 + 7, 7).data()));
  ring.SetFlags(0);
  EXPECT_TRUE(ring.AddRecord(Nav(kT0 - 10, 1).data()));  // earlier than the oldest: the ring restarts
  EXPECT_EQ(ring.GetCount(), 1);
}

// NextRawSlot() goes through the slots in storage order, not time order, and moves the cursor on
// by itself. Six records in four slots lie as 4 5 2 3 with the start index at 2, so cursor 0
// yields 4 and 5, and cursor 6 is taken back to 2 and yields all four.
TEST(RingBuffer, RawSlotWalksStopInsideTheRing) {
  struct Case {
    std::vector<double> times;
    int capacity;
    std::int32_t cursor;
    std::vector<double> values;  // of the slots walked, in walk order
  };
  const std::vector<Case> cases = {
      {{}, 4, 0, {}},                             // empty
      {{0}, 4, 0, {0}},                           // start 0: ends at the count
      {{0, 1, 2}, 8, 0, {0, 1, 2}},               // not yet wrapped (start index = count)
      {{0, 1, 2}, 8, 3, {}},                      // a slot without a record
      {{0, 1, 2, 3}, 4, 0, {0, 1, 2, 3}},         // full, start 0: ends at the count
      {{0, 1, 2, 3, 4, 5}, 4, 2, {2, 3, 4, 5}},   // wrapped (slots 4 5 2 3): once around from the start
      {{0, 1, 2, 3, 4, 5}, 4, 0, {4, 5}},         // ends at the start index
      {{0, 1, 2, 3, 4, 5}, 4, 6, {2, 3, 4, 5}},   // a cursor beyond the capacity is taken back
      {{0, 1, 2, 3, 4, 5}, 4, 8, {}},             // beyond one ring
      {{0, 1, 2, 3, 4, 5}, 4, -1, {}},            // the end of a walk
  };
  for (const Case& c : cases) {
    CNavRingBuffer ring(c.capacity, nullptr, 0, 0, nullptr);
    for (double t : c.times) ring.AddRecord(Nav(kT0 + t, t).data());
    std::vector<double> walked;
    std::int32_t cursor = c.cursor;
    // The limit turns a walk that never returns null into a failed comparison instead of a hang.
    for (int guard = 0; guard <= 2 * c.capacity; ++guard) {
      const std::uint8_t* slot = ring.NextRawSlot(cursor);
      if (!slot) break;
      walked.push_back(ValueOf(slot));
    }
    EXPECT_EQ(walked, c.values) << "capacity " << c.capacity << ", " << c.times.size() << " records, cursor "
                                << c.cursor;
  }
}

TEST(RingBuffer, InterpolationWrapsAndExtrapolates) {
  CNavRingBuffer ring(8, nullptr, 0, 0, nullptr);
  ring.SetRange(0, 360);
  ring.AddRecord(Nav(kT0, 359).data());
  ring.AddRecord(Nav(kT0 + 2, 1).data());
  double v = 0;
  ASSERT_TRUE(ring.Interpolate(T(1), nullptr, v));
  EXPECT_NEAR(v, 360, 1e-9);  // across 0, not through 180; the maximum itself is kept
  // From 359 to 1 across 0 is 2 in 2 s, so 1.5 s gives 360.5, which is above the maximum and comes
  // back as 0.5.
  ASSERT_TRUE(ring.Interpolate(T(1.5), nullptr, v));
  EXPECT_NEAR(v, 0.5, 1e-9);

  CNavRingBuffer line = Filled({0, 1});
  ASSERT_TRUE(line.Interpolate(T(5), nullptr, v));
  EXPECT_EQ(v, 1);  // held without extrapolation
  line.SetMaxExtrapolation(2);
  ASSERT_TRUE(line.Interpolate(T(2), nullptr, v));
  EXPECT_NEAR(v, 2, 1e-9);
  ASSERT_TRUE(line.Interpolate(T(9), nullptr, v));
  EXPECT_NEAR(v, 3, 1e-9);  // followed up to 2 s past the newest, then held
  line.SetTimeout(1);
  // 2.5 is 1.5 s past the newest record. That is within the 2 s of extrapolation but beyond the
  // timeout of 1 s, and the timeout wins.
  EXPECT_FALSE(line.Interpolate(T(2.5), nullptr, v));
}

TEST(RingBuffer, LeverArmFunctions) {
  const LeverArm arm{1, 2, 3};
  EXPECT_EQ(VerticalLeverArm(arm, 0, 0, 0), 0);
  EXPECT_EQ(VerticalLeverArm(arm, 0, 0, 1), 0);
  EXPECT_EQ(VerticalLeverArm(arm, 10, 20, 2), 0);
  for (int order : {0, 1}) {
    const double reduced = LeverArmReduce(arm, 12.5, true, 3, -4, order);
    // Restoring must undo reducing when given the same angles and order, so a change to one
    // function has to be mirrored in the other.
    EXPECT_NEAR(LeverArmRestore(arm, reduced, true, 3, -4, order), 12.5, 1e-12);
  }
  EXPECT_EQ(TiltChange(5, 0, 0), 0);
  EXPECT_NEAR(SlantToVertical(VerticalToSlant(10, true, 5, 6), true, 5, 6), 10, 1e-12);
  EXPECT_EQ(SlantToVertical(10, false, 0, 0), -10);
}

class RingRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    m_name = KveTest::UniqueIpcName("raw");
    m_owner = std::make_unique<CIpcBlockBuffer>(m_name, 1);
  }
  void TearDown() override { Kve::Platform::RemoveIpcObjectsWithPrefix(m_name); }
  std::string m_name;
  std::unique_ptr<CIpcBlockBuffer> m_owner;
};

TEST_F(RingRefresh, CopiesTheObservationsBlockKeepingTheNewestRecords) {
  ASSERT_TRUE(m_owner->Lock());
  auto& raw = m_owner->Buffer();
  raw.AddRingBlock(86, 56 * 4, 56);
  // This is the block to be found: the one before it holds just id 99, and the one after it has
  // 60-byte records. Its 12 slots keep records 3 to 14 of the 15 added, and the ring of 8 keeps 7
  // to 14 of those.
  const std::uint32_t other = raw.AddRingBlock(86, 56 * 12, 56);
  raw.AddRingBlock(86, 60 * 4, 60);
  auto wrongId = Nav(kT0, 1, 1, 99);
  raw.AddRingRecord(0, wrongId.data(), 56);
  for (int i = 0; i < 15; ++i) {
    auto r = Nav(kT0 + i, i);
    raw.AddRingRecord(other, r.data(), 56);
  }
  m_owner->Unlock();
  CNavRingBuffer ring(8, nullptr, 0, 0, nullptr);
  EXPECT_TRUE(ring.Refresh(7, *m_owner));
  ASSERT_EQ(ring.GetCount(), 8);
  EXPECT_EQ(ValueOf(ring.At(0)), 7);
  EXPECT_EQ(ValueOf(ring.At(7)), 14);
  EXPECT_FALSE(ring.Refresh(5, *m_owner));
  EXPECT_EQ(ring.GetCount(), 8);  // unchanged
  // A damaged count beyond the block reads only what the block holds.
  ASSERT_TRUE(m_owner->Lock());
  raw.GetDescriptor(other)->validCount = 100000;
  m_owner->Unlock();
  EXPECT_TRUE(ring.Refresh(7, *m_owner));
  EXPECT_EQ(ring.GetCount(), 8);
}

TEST_F(RingRefresh, SingleRecordsOfTheOtherKinds) {
  ASSERT_TRUE(m_owner->Lock());
  auto& raw = m_owner->Buffer();
  const std::uint32_t k48 = raw.AddBlock(48, 2 * 60, 60);
  const std::uint32_t k35 = raw.AddBlock(35, 184, 184);
  const std::uint32_t k11 = raw.AddBlock(11, 56, 56);
  // The match is put in the second slot, so the search has to go past the first. Kind 48 has its
  // id at 20, value at 40 and a double quality at 48; FindInIpc() returns them in the 56-byte
  // layout of Nav(), with the quality as a float.
  std::uint8_t* r48 = static_cast<std::uint8_t*>(raw.GetRecordData(k48, 1));
  const std::int32_t id48 = 12;
  const double v48 = 4.25, q48 = 0.5;
  std::memcpy(r48 + 20, &id48, 4);
  std::memcpy(r48 + 40, &v48, 8);
  std::memcpy(r48 + 48, &q48, 8);
  raw.SetRecordCount(k48, 2);
  std::uint8_t* r35 = static_cast<std::uint8_t*>(raw.GetRecordData(k35, 0));
  const std::int32_t id35 = 13;
  const double v35 = 8.5;
  std::memcpy(r35 + 48, &id35, 4);
  std::memcpy(r35 + 64, &id35, 4);
  std::memcpy(r35 + 72, &v35, 8);
  raw.SetRecordCount(k35, 1);
  auto nav = Nav(kT0, 3.5, 1, 14);
  std::memcpy(raw.GetRecordData(k11, 0), nav.data(), 56);
  raw.SetRecordCount(k11, 1);
  m_owner->Unlock();

  std::uint8_t entry[56];
  ASSERT_TRUE(FindInIpc(*m_owner, 48, 12, entry));
  EXPECT_EQ(ValueOf(entry), 4.25);
  float quality;
  std::memcpy(&quality, entry + 32, 4);
  EXPECT_EQ(quality, 0.5f);
  ASSERT_TRUE(FindInIpc(*m_owner, 35, 13, entry));
  EXPECT_EQ(ValueOf(entry), 8.5);
  EXPECT_FALSE(FindInIpc(*m_owner, 35, 99, entry));
  CNavRingBuffer ring(4, nullptr, 0, 0, nullptr);
  EXPECT_TRUE(ring.AddFromIpc(14, *m_owner, entry));
  EXPECT_EQ(ring.GetCount(), 1);
  EXPECT_EQ(ValueOf(ring.At(0)), 3.5);
}

TEST_F(RingRefresh, TheKind35ItemItselfIsItsFirst256Bytes) {
  ASSERT_TRUE(m_owner->Lock());
  auto& raw = m_owner->Buffer();
  const std::uint32_t small = raw.AddBlock(35, 184, 184);
  const std::uint32_t large = raw.AddBlock(35, 2 * 300, 300);
  // The pattern differs by slot, so a copy from the wrong record is noticed. The three places
  // where an id may stand, 32, 48 and 64, are cleared first, so that the id is found at idAt and
  // pattern bytes cannot pass for one.
  auto fill = [&](std::uint32_t block, std::uint32_t index, std::uint32_t size, std::size_t idAt, std::int32_t id) {
    auto* r = static_cast<std::uint8_t*>(raw.GetRecordData(block, index));
    for (std::uint32_t i = 0; i < size; ++i) r[i] = static_cast<std::uint8_t>(i * 7 + index + 1);
    std::memcpy(r + 32, "\0\0\0\0", 4);
    std::memcpy(r + 48, "\0\0\0\0", 4);
    std::memcpy(r + 64, "\0\0\0\0", 4);
    std::memcpy(r + idAt, &id, 4);
    return r;
  };
  const std::uint8_t* shortItem = fill(small, 0, 184, 48, 21);
  fill(large, 0, 300, 32, 22);
  const std::uint8_t* longItem = fill(large, 1, 300, 64, 23);
  raw.SetRecordCount(small, 1);
  raw.SetRecordCount(large, 2);
  // The expected bytes are copied while the lock is still held, because the pointers lead into the
  // shared buffer.
  const std::vector<std::uint8_t> shortCopy(shortItem, shortItem + 184), longCopy(longItem, longItem + 256);
  m_owner->Unlock();

  std::array<std::uint8_t, 256> item;
  ASSERT_TRUE(FindInIpc(*m_owner, 21, item));  // an item shorter than 256 bytes: the rest is zero
  EXPECT_TRUE(std::equal(shortCopy.begin(), shortCopy.end(), item.begin()));
  EXPECT_TRUE(std::all_of(item.begin() + 184, item.end(), [](std::uint8_t b) { return b == 0; }));
  ASSERT_TRUE(FindInIpc(*m_owner, 23, item));  // a longer item, in a later block and slot: its first 256 bytes
  EXPECT_TRUE(std::equal(longCopy.begin(), longCopy.end(), item.begin()));
  item.fill(0xEE);
  EXPECT_FALSE(FindInIpc(*m_owner, 99, item));
  EXPECT_EQ(item[0], 0xEE);  // untouched without a match
}

}  // namespace
