/*
 * Checks the readers of time-stamped observation records: the velocity lookup over a shared ring,
 * the container that picks members out of a raw record, and the attitude ring with its means and
 * delayed heave. The tests build the records byte by byte at fixed offsets, so they pin the binary
 * layout as well as the arithmetic. Times are offsets in seconds from one base time. The velocity
 * test depends on the order of its queries, since a lookup may fall back on the result of the one
 * before.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "core/ByteVectorArchive.h"
#include "core/TimeTexts.h"
#include "online/CFiredEvent.h"
#include "online/CSoundVelocityObs.h"
#include "online/QObsContainer.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"
#include "surveydb/CIpcBlockBuffer.h"

namespace {

constexpr double kT0 = 1.7e9;

// Builds a 56-byte record: time at 0, observation id at 16, value at 24, zeros elsewhere.
std::array<std::uint8_t, 56> Nav(double unixSeconds, double value, std::int32_t id = 5) {
  std::array<std::uint8_t, 56> r{};
  const SYSTEMTIME t = SystemTimeFromKveTime(CKVETime::FromUnixSeconds(unixSeconds));
  std::memcpy(r.data(), &t, 16);
  std::memcpy(r.data() + 16, &id, 4);
  std::memcpy(r.data() + 24, &value, 8);
  return r;
}

CKVETime T(double offset) { return CKVETime::FromUnixSeconds(kT0 + offset); }

TEST(SoundVelocityObs, BracketsFiltersAndKeepsTheLastVelocity) {
  const std::string name = KveTest::UniqueIpcName("svraw");
  struct Cleanup {
    std::string n;
    ~Cleanup() { Kve::Platform::RemoveIpcObjectsWithPrefix(n); }
  } cleanup{name};
  CIpcBlockBuffer owner(name, 1);
  ASSERT_TRUE(owner.Lock());
  // The ring is sized for sixteen records, so the four below all stay in it.
  owner.Buffer().AddRingBlock(86, 56 * 16, 56);
  for (auto [t, v] : std::vector<std::pair<double, double>>{{0, 1500}, {10, 1510}, {20, 9999}, {30, 1530}}) {
    auto r = Nav(kT0 + t, v);
    owner.Buffer().AddRingRecord(0, r.data(), 56);
  }
  owner.Unlock();

  sObsDef def{};
  def.nObsId = 5;
  def.dScale = 1;
  def.fStdDev = 2;
  // The name of the shared buffer sits at byte 190 of the definition. At most 49 characters are
  // copied into zeroed memory, so the text stays terminated.
  std::strncpy(reinterpret_cast<char*>(&def) + 190, name.c_str(), 49);
  CSoundVelocityObs sv;
  EXPECT_EQ(sv.GetVelocity(T(5)), 0);  // no observation yet
  sv.SetObservation(&def, 1.0);
  EXPECT_TRUE(sv.IsValid());
  EXPECT_EQ(sv.GetScaledValue(), 2);
  EXPECT_EQ(sv.GetVelocity(T(5)), 0);  // empty ring
  ASSERT_TRUE(sv.Update());
  // Halfway between 1500 at 0 s and 1510 at 10 s. The queries at 15 and 40 below both rest on the
  // 1510 found at 10; interpolating with the 9999 would give 5754.5 at 15.
  EXPECT_DOUBLE_EQ(sv.GetVelocity(T(5)), 1505);
  EXPECT_DOUBLE_EQ(sv.GetVelocity(T(10)), 1510);   // at a record: three found, the first pair
  EXPECT_DOUBLE_EQ(sv.GetVelocity(T(15)), 1510);   // 9999 is outside the limits: the bracket stays
  EXPECT_DOUBLE_EQ(sv.GetVelocity(T(40)), 1510);   // after the newest: the previous velocity
  EXPECT_DOUBLE_EQ(sv.GetVelocity(T(30)), 1530);
  sv.SetObservation(nullptr, 1.0);
  EXPECT_FALSE(sv.IsValid());
  EXPECT_FALSE(sv.Update());
}

TEST(QObsContainer, ReadOutsAndPayload) {
  std::vector<std::uint8_t> record(40, 0);
  QObsContainer empty(record.data(), 40, 87, 1);
  Kve::Event::CFiredEvent event;
  EXPECT_FALSE(empty.ReadObject(event));
  std::array<std::uint8_t, 40> out{};
  out.fill(0xAA);
  // A failed read of this member clears the output, as the 0xAA filling shows.
  EXPECT_EQ(empty.GetAs(36, out.data()), 0);
  EXPECT_EQ(out[0], 0);

  std::vector<char> payload;
  Kve::ByteVectorArchive ar(payload);
  event.m_GenEventEntry.EventId = 42;
  event.serialize_to(ar, 0);
  // The serialized event follows directly after the 40 header bytes.
  record.insert(record.end(), payload.begin(), payload.end());
  const QObsContainer withPayload(record.data(), static_cast<std::int32_t>(record.size()), 87, 2);
  Kve::Event::CFiredEvent back;
  EXPECT_TRUE(withPayload.ReadObject(back));
  EXPECT_EQ(back.GetEventId(), 42);
  EXPECT_EQ(withPayload.Item(), 2);
  auto cut = record;
  // Leaves 20 bytes of payload, too few for the event, so the read fails.
  cut.resize(60);
  EXPECT_FALSE(QObsContainer(cut.data(), 60, 87, 1).ReadObject(back));

  // Member 21: 16-bit count at 20, 152-byte elements from 28.
  std::vector<std::uint8_t> r21(28 + 2 * 152, 0);
  r21[20] = 2;
  r21[28 + 152] = 0x77;
  const QObsContainer c21(r21.data(), static_cast<std::int32_t>(r21.size()), 1, 1);
  std::vector<std::uint8_t> element(152, 0xAA);
  // Elements count from 0: index 1 is the second one, at 28 + 152 = 180. Index 2 equals the count,
  // so it fails and clears the output.
  EXPECT_EQ(c21.GetAs(21, element.data(), 1), 1);
  EXPECT_EQ(element[0], 0x77);
  EXPECT_EQ(c21.GetAs(21, element.data(), 2), 0);
  EXPECT_EQ(element[0], 0);
  // Member 24: 36-byte elements after the word array of member 23.
  std::vector<std::uint8_t> r24(112 + 3 * 4 + 2 * 36, 0);
  const std::int32_t words = 3, elements = 2;
  std::memcpy(r24.data() + 52, &words, 4);
  std::memcpy(r24.data() + 56, &elements, 4);
  // The three words end at 112 + 12 = 124, so element 1 starts at 160.
  r24[112 + 12 + 36] = 0x55;
  const QObsContainer c24(r24.data(), static_cast<std::int32_t>(r24.size()), 1, 1);
  std::vector<std::uint8_t> e24(36, 0);
  EXPECT_EQ(c24.GetAs(24, e24.data(), 1), 1);
  EXPECT_EQ(e24[0], 0x55);
  // A count larger than the bytes held never reads past them.
  const std::int32_t hugeWords = 0x7FFFFFFF;
  // Four times this count no longer fits in 32 bits, so an offset computed in that width would
  // wrap.
  std::memcpy(r24.data() + 52, &hugeWords, 4);
  const QObsContainer damaged(r24.data(), static_cast<std::int32_t>(r24.size()), 1, 1);
  EXPECT_EQ(damaged.GetAs(24, e24.data(), 1), 0);
  std::uint8_t word[4];
  // Word 100 is within the claimed count but would lie at byte 512 of a 196-byte record.
  EXPECT_EQ(damaged.GetAs(23, word, 100), 0);
  std::array<std::uint8_t, 32> noFill{};
  noFill.fill(0xAB);
  // Unlike the members above, this one leaves the output untouched when it fails.
  EXPECT_EQ(QObsContainer(r24.data(), 10, 1, 1).GetAs(27, noFill.data()), 0);
  EXPECT_EQ(noFill[0], 0xAB);
}

TEST(AttitudeRing, HeaveDelayAndMeans) {
  CVRURingBuffer ring(4, nullptr, 0, 0, nullptr);
  ring.SetAveragingWindow(10);
  // The angle goes in twice, at 24 and 40, heave at 56 and the presence flags at 68.
  auto record = [](double t, double pitch, double heave) {
    std::array<std::uint8_t, 120> r{};
    const SYSTEMTIME st = SystemTimeFromKveTime(CKVETime::FromUnixSeconds(kT0 + t));
    std::memcpy(r.data(), &st, 16);
    std::memcpy(r.data() + 24, &pitch, 8);
    std::memcpy(r.data() + 40, &pitch, 8);
    std::memcpy(r.data() + 56, &heave, 8);
    const std::int32_t present = 7;
    std::memcpy(r.data() + 68, &present, 4);
    return r;
  };
  // Angle i and heave 10 * i at second i: the mean angle is (0 + 1 + 2 + 3) / 4 = 1.5.
  for (int i = 0; i < 4; ++i) ring.AddRecord(record(i, i, 10.0 * i).data());
  double m1, m2, mh, window;
  EXPECT_EQ(ring.GetMeans(m1, m2, mh, window), 4);
  EXPECT_DOUBLE_EQ(m1, 1.5);
  EXPECT_EQ(mh, 0);  // the ring is full
  sObsDef def{};
  def.dScale = 1;
  CVRURingBuffer::Result r;
  ring.SetHeaveDelay(0.5);
  // The delay shifts heave only: the angle is read at 2 s, the heave at 1.5 s, which gives 15.
  ASSERT_TRUE(ring.Interpolate(T(2), &def, &def, &def, r));
  EXPECT_DOUBLE_EQ(r.angle1, 2);
  EXPECT_DOUBLE_EQ(r.heave, 15);  // taken at t - 0.5 s
  EXPECT_EQ(r.presentFlags, 7);
}

}  // namespace
