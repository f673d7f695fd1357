/*
 * Checks that a memory file grows the vector under it and trims it on detaching, that an object
 * saved to bytes loads back equal and is refused once its first byte changes, and that the PPS
 * time is the current UTC time. The tests share no state.
 */
#include <ctime>

#include <gtest/gtest.h>

#include "core/CKVETime.h"
#include "core/TimeTexts.h"
#include "online/CByteArrayFile.h"
#include "online/GetPpsTime.h"
#include "online/TemplateClassCollection.h"

namespace {

TEST(ByteArrayFile, GrowsThroughTheContainerAndDetachesToTheWrittenSize) {
  std::vector<std::uint8_t> bytes;
  CByteArrayFile file(bytes, 4096);
  EXPECT_EQ(file.Write("0123456789", 10), 10u);
  EXPECT_EQ(file.GetBufferSize(), 4096u);
  EXPECT_EQ(file.Detach(), &bytes);
  EXPECT_EQ(bytes.size(), 10u);

  std::vector<std::uint8_t> fixed{1, 2, 3};
  CByteArrayFile reader;
  // Attached with growth off. Asking for 8 bytes returns the 3 there and leaves the position at
  // the end, where a write would need to grow.
  reader.Attach(fixed, false);
  std::uint8_t out[8] = {};
  EXPECT_EQ(reader.Read(out, 8), 3u);
  EXPECT_THROW(reader.Write("x", 1), std::bad_alloc);  // at the end, may not grow
}

TEST(ByteArrayFile, ObjectsRoundTripThroughBytes) {
  Kve::Event::TemplateClassCollection classes;
  classes.Id = 3;
  classes.Classes.resize(2);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(SaveObjectToBytes(classes, bytes));
  Kve::Event::TemplateClassCollection back;
  ASSERT_TRUE(LoadObjectFromBytes(back, bytes));
  EXPECT_EQ(back.Id, 3);
  EXPECT_EQ(back.Classes, classes.Classes);
  bytes[0] = 5;
  EXPECT_FALSE(LoadObjectFromBytes(back, bytes));
}

TEST(PpsTime, IsTheCurrentUtcTimeInMilliseconds) {
  SYSTEMTIME pps{};
  const double before = static_cast<double>(std::time(nullptr));
  GetPpsTime(&pps);
  // std::time reads the coarse clock, which may lag the precise one by a
  // tick: a whole second of margin on top of the truncation.
  const double after = static_cast<double>(std::time(nullptr)) + 2;
  const CKVETime t = CKVETime::FromTimeRecord(TimeRecordFromSystemTime(pps));
  ASSERT_TRUE(t.IsValid());
  EXPECT_GE(t.ToUnixSeconds(), before);
  EXPECT_LE(t.ToUnixSeconds(), after);
  // A null target must be accepted: the call only has to return.
  GetPpsTime(nullptr);
}

}  // namespace
