/*
 * Checks that a time tag is read from a telegram and, when the second constructor argument is 1,
 * cut out in place so that only the payload remains. The first argument selects one of six tag
 * formats, and each is tried with a good telegram whose time and remaining bytes are known.
 * Refused telegrams cover times that are too early, missing line ends and lengths that promise
 * more than is there. The last test feeds mutated telegrams to every format and checks the length
 * that comes back.
 */
#include "online/C3RdPartyTimeTagDecoder.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/tests/MutationSupport.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }
std::string Text(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(TimeTagDecoder, KindOneUnixSecondsAndMicroseconds) {
  SYSTEMTIME t{};
  // The tag is the last two fields, seconds and microseconds: 250000 becomes 250 ms. The line end
  // stays behind the cut.
  auto telegram = Bytes("$GPGGA,x,1113013969,250000\r\n");
  EXPECT_TRUE(C3RdPartyTimeTagDecoder(1, 1).DecodeTimeTag(t, telegram));
  EXPECT_EQ(Text(telegram), "$GPGGA,x\r\n");
  EXPECT_EQ(t.wYear, 2005);
  EXPECT_EQ(t.wMonth, 4);
  EXPECT_EQ(t.wDay, 9);
  EXPECT_EQ(t.wMilliseconds, 250);
  // One second below the accepted value above: the lower limit lies exactly between the two. A
  // refused telegram is left as it was.
  auto early = Bytes("a,1113013968,0\r\n");
  EXPECT_FALSE(C3RdPartyTimeTagDecoder(1, 1).DecodeTimeTag(t, early));
  EXPECT_EQ(Text(early), "a,1113013968,0\r\n");
  auto noCr = Bytes("a,1113013969,0\n");
  EXPECT_FALSE(C3RdPartyTimeTagDecoder(1, 1).DecodeTimeTag(t, noCr));
  auto kept = Bytes("a,1113013969,0\r\n");
  // With 0 the time is still decoded, but the tag stays in the telegram.
  EXPECT_TRUE(C3RdPartyTimeTagDecoder(1, 0).DecodeTimeTag(t, kept));
  EXPECT_EQ(Text(kept), "a,1113013969,0\r\n");
}

TEST(TimeTagDecoder, BinaryAndFixedKinds) {
  SYSTEMTIME t{};
  auto rta = Bytes("RTA 05032024060708123") ;
  // The text has 21 characters. One zero byte pads it to 22, then comes the payload length, 3, low
  // byte first, so the payload starts at 24.
  rta.resize(22);
  rta.push_back(3);
  rta.push_back(0);
  for (char c : std::string("abc")) rta.push_back(static_cast<std::uint8_t>(c));
  EXPECT_TRUE(C3RdPartyTimeTagDecoder(2, 1).DecodeTimeTag(t, rta));
  EXPECT_EQ(Text(rta), "abc");
  EXPECT_EQ(t.wYear, 2024);
  EXPECT_EQ(t.wDay, 5);
  EXPECT_EQ(t.wMilliseconds, 123);
  auto longRest = Bytes(std::string("RTA 05032024060708123") + std::string(3, '\0') + "abc");
  // Claims four payload bytes where three follow.
  longRest[22] = 4;
  EXPECT_FALSE(C3RdPartyTimeTagDecoder(2, 1).DecodeTimeTag(t, longRest));

  std::vector<std::uint8_t> tdy(32, 0);
  std::memcpy(tdy.data(), "TDYRTA1", 7);
  // Hundredths of a millisecond: 12399 / 100 is cut to 123, not rounded to 124.
  const std::int32_t year = 2023, hundredths = 12399;
  std::memcpy(tdy.data() + 8, &year, 4);
  const std::uint16_t fields[] = {12, 31, 23, 59, 58};
  std::memcpy(tdy.data() + 12, fields, sizeof fields);
  std::memcpy(tdy.data() + 22, &hundredths, 4);
  const std::int32_t rest = 1;
  std::memcpy(tdy.data() + 27, &rest, 4);
  // The header alone, without the one payload byte it announces.
  auto tdy31 = std::vector<std::uint8_t>(tdy.begin(), tdy.begin() + 31);
  EXPECT_FALSE(C3RdPartyTimeTagDecoder(3, 1).DecodeTimeTag(t, tdy31));
  EXPECT_TRUE(C3RdPartyTimeTagDecoder(3, 1).DecodeTimeTag(t, tdy));
  EXPECT_EQ(tdy.size(), 1u);
  EXPECT_EQ(t.wMilliseconds, 123);
  EXPECT_EQ(t.wSecond, 58);

  std::vector<std::uint8_t> four(17, 0);
  four[0] = 2;
  const std::uint32_t seconds = 1700000000, micro = 500000;
  std::memcpy(four.data() + 8, &seconds, 4);
  std::memcpy(four.data() + 12, &micro, 4);
  auto odd = four;
  // A nonzero byte 7 is enough to have the header refused.
  odd[7] = 1;
  EXPECT_FALSE(C3RdPartyTimeTagDecoder(4, 1).DecodeTimeTag(t, odd));
  EXPECT_TRUE(C3RdPartyTimeTagDecoder(4, 1).DecodeTimeTag(t, four));
  EXPECT_EQ(four.size(), 1u);
  EXPECT_EQ(t.wMilliseconds, 500);

  // The tag takes 27 characters. Its fraction has five digits, 12345, of which the first three are
  // the milliseconds; "67" is payload.
  auto rrio = Bytes("RRIO1234050320240607081234567");
  EXPECT_TRUE(C3RdPartyTimeTagDecoder(5, 1).DecodeTimeTag(t, rrio));
  EXPECT_EQ(Text(rrio), "67");
  EXPECT_EQ(t.wYear, 2024);
  EXPECT_EQ(t.wHour, 6);
  EXPECT_EQ(t.wMilliseconds, 123);
}

TEST(TimeTagDecoder, KindSixLines) {
  SYSTEMTIME t{};
  // Tags are cut from each line that has one, the empty line is dropped, and the last line gains a
  // line feed in the room this frees.
  auto telegram = Bytes("POS 1000 first\n\nPOS 3600000 second\nplain");
  EXPECT_TRUE(C3RdPartyTimeTagDecoder(6, 1).DecodeTimeTag(t, telegram));
  EXPECT_EQ(Text(telegram), "first\nsecond\nplain\n");
  EXPECT_EQ(t.wMilliseconds, 0);
  // No tag and no final line feed: never a byte beyond the telegram.
  std::vector<std::uint8_t> buffer = Bytes("ab\ncd####");
  // Only five bytes belong to the telegram. With nothing cut there is no room for a final line
  // feed, and the # bytes show that none is written.
  std::int32_t length = 5;
  EXPECT_FALSE(C3RdPartyTimeTagDecoder(6, 1).DecodeTimeTag(t, buffer.data(), length));
  EXPECT_EQ(length, 5);
  EXPECT_EQ(Text(buffer), "ab\ncd####");
  auto withFeeds = Bytes("x\n\ny\n");
  // False means only that no tag was found: the empty line is dropped all the same.
  EXPECT_FALSE(C3RdPartyTimeTagDecoder(6, 1).DecodeTimeTag(t, withFeeds));
  EXPECT_EQ(Text(withFeeds), "x\ny\n");
}

TEST(TimeTagDecoder, DamagedTelegramsStayInside) {
  KveTest::Mutator mutator(222);
  const std::string seeds[] = {"a,1113013969,250000\r\n", "RTA 05032024060708123\x03\x00xyz",
                               "RRIO1234050320240607081234567", "POS 10 a\nPOS 20 b\n"};
  for (int i = 0; i < 4000; ++i) {
    const std::string damaged = mutator.Mutate(seeds[i % 4]);
    for (int kind = 1; kind <= 6; ++kind) {
      // Each format gets a fresh copy, since decoding edits in place, and the copy is no larger
      // than the telegram, so no spare bytes lie behind it.
      std::vector<std::uint8_t> exact(damaged.begin(), damaged.end());
      SYSTEMTIME t{};
      auto length = static_cast<std::int32_t>(exact.size());
      if (length == 0) continue;
      C3RdPartyTimeTagDecoder(kind, 1).DecodeTimeTag(t, exact.data(), length);
      // Decoding may shorten a telegram but never lengthen it.
      ASSERT_LE(length, static_cast<std::int32_t>(damaged.size()));
      ASSERT_GE(length, 0);
    }
  }
}

}  // namespace
