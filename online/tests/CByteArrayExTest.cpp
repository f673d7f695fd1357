/*
 * Pins the exact results of the byte array's searches, splits, hex text and archive form, of the
 * free helpers that copy byte and record containers, and of the locked queue. Short texts become
 * arrays through one helper, and split results become strings through another, so that
 * expectations read as plain text. The tests share no state, but within a test the steps often
 * build on one another: the split array is refilled by the next call, and the helper test lets one
 * vector grow from line to line.
 */
#include "online/CByteArrayEx.h"

#include <thread>

#include <gtest/gtest.h>

#include "core/CArchive.h"
#include "online/CByteArrayFifo.h"

namespace {

CByteArrayEx Bytes(std::string_view text) { return CByteArrayEx(text); }

std::vector<std::string> Parts(const CByteArrayExArray& parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.emplace_back(p.begin(), p.end());
  return out;
}

TEST(ByteArrayEx, Searches) {
  const CByteArrayEx ten = Bytes("abcdefghij");
  EXPECT_EQ(ten.Find('a', 5, true), 0);  // reverse ignores the start
  EXPECT_EQ(ten.Find('a', 5), -1);
  EXPECT_EQ(ten.Find('j', 10), -1);
  EXPECT_EQ(CByteArrayEx().Find('a'), -1);
  // The result is a position in the searched array, and the earliest one wins whatever the order
  // of the set: 'c' at 2 comes before 'j' at 9, although 'j' is listed first.
  EXPECT_EQ(ten.FindOneOf(Bytes("xjc"), 0), 2);
  EXPECT_EQ(ten.FindOneOf(Bytes(""), 0), -1);
  // A forward search returns the index of the last byte of the match, here 2 + 1 = 3. The reverse
  // search below returns the index of the first byte instead: the last "AB" starts at 3 and ends
  // at 4.
  EXPECT_EQ(Bytes("xxAB").FindSequence(Bytes("AB"), 0), 3);
  EXPECT_EQ(Bytes("ABxAB").FindSequence(Bytes("AB"), 0, -1, true), 3);
  EXPECT_EQ(Bytes("ABxAB").FindSequence(Bytes("AB"), 0, 2), 4);  // the first match ends too early
  EXPECT_EQ(Bytes("xA").FindSequence(Bytes("AB"), 0), -1);       // a match may not run past the end
}

TEST(ByteArrayEx, Splits) {
  CByteArrayExArray parts;
  // Empty parts are dropped, so leading, doubled and trailing separators add nothing to the count.
  // An empty source gives -1 and clears the array, while a source of separators alone gives 0.
  EXPECT_EQ(parts.Split(Bytes(",a,,bc"), ','), 2);
  EXPECT_EQ(Parts(parts), (std::vector<std::string>{"a", "bc"}));
  EXPECT_EQ(parts.Split(CByteArrayEx(), ','), -1);
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(parts.Split(Bytes(",,,"), ','), 0);
  EXPECT_EQ(parts.SplitAny(Bytes("a;b,c"), Bytes(",;")), 3);
  EXPECT_EQ(Parts(parts), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(parts.SplitSequence(Bytes("ab--cd"), Bytes("--")), 2);
  EXPECT_EQ(Parts(parts), (std::vector<std::string>{"ab", "cd"}));
  EXPECT_EQ(parts.SplitSequence(Bytes("----x"), Bytes("--")), 1);
  EXPECT_EQ(Parts(parts), (std::vector<std::string>{"x"}));
}

TEST(ByteArrayEx, HexText) {
  const std::uint8_t three[] = {0x01, 0xAB, 0xFF};
  std::string text;
  // Each row starts with its offset in decimal and then in hex. Both columns take their width from
  // the size of the whole array: one digit for 3 bytes, two for the 12 bytes further down, where
  // the decimal is padded with a space and the hex with a zero.
  CByteArrayEx(three, 3).ToHexString(text, 2, true);
  EXPECT_EQ(text, "0 0: 01 AB \n2 2: FF \n");
  CByteArrayEx(three, 3).ToHexString(text, 2, false);
  EXPECT_EQ(text, "01 AB \nFF \n");
  const std::uint8_t two[] = {0x00, 0x0F};
  CByteArrayEx(two, 2).ToHexString(text);
  EXPECT_EQ(text, "000F");
  CByteArrayEx twelve(std::string(12, 'A'));
  twelve.ToHexString(text, 8, true);
  EXPECT_EQ(text.substr(0, 7), " 0 00: ");
  EXPECT_NE(text.find("\n 8 08: 41 "), std::string::npos);

  CByteArrayEx parsed;
  // The text is read in pairs: "4G" stops at the bad digit and gives 0x04, "41" gives 0x41, and
  // the single "F" left over is dropped. A pair without a valid digit gives 0, as "zz" does below.
  parsed.FromHexString("4G41F");
  EXPECT_EQ(parsed, (CByteArrayEx(std::vector<std::uint8_t>{0x04, 0x41})));
  parsed.FromHexString("zz0a");
  EXPECT_EQ(parsed, (CByteArrayEx(std::vector<std::uint8_t>{0x00, 0x0A})));
}

TEST(ByteArrayEx, ArchiveFormAndDamagedCount) {
  CByteArrayEx bytes = Bytes("xyz");
  CArchive out;
  bytes.Serialize(out);
  EXPECT_EQ(out.GetBytes(), (std::vector<std::uint8_t>{3, 0, 'x', 'y', 'z'}));
  CArchive in(out.GetBytes(), "");
  CByteArrayEx back;
  back.Serialize(in);
  EXPECT_EQ(back, bytes);
  // Read as a 16-bit 0xFFFF followed by a 32-bit count, these bytes claim 0x7FFFFFFF elements with
  // a single byte behind them. The load has to end in an archive exception.
  CArchive damaged(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1}, "");
  EXPECT_THROW(back.Serialize(damaged), CArchiveException);
}

TEST(ByteArrayEx, Helpers) {
  std::vector<std::uint8_t> v{1, 2, 3};
  ReverseBytes(v);
  EXPECT_EQ(v, (std::vector<std::uint8_t>{3, 2, 1}));
  ReverseBytes(nullptr, 4);
  // A null source returns 0 and leaves the target alone: the next append still finds three bytes.
  EXPECT_EQ(SetByteArray(v, nullptr, 2), 0);
  EXPECT_EQ(AppendToByteArray(v, "ab", 0), 3);
  EXPECT_EQ(AppendToByteArray(v, "ab", 2), 5);
  std::vector<std::uint8_t> w;
  EXPECT_EQ(CopyByteArray(w, v), 5);
  std::vector<RecordBlock> records;
  records.emplace_back(new std::uint8_t[4]{1, 2, 3, 4});
  std::vector<RecordBlock> copies;
  // A record block does not know its own length, so the caller passes the size; with size 0 no
  // record is copied.
  EXPECT_EQ(CopyRecordArray(copies, records, 0), 0);
  EXPECT_EQ(CopyRecordArray(copies, records, 4), 1);
  records[0][0] = 9;
  EXPECT_EQ(copies[0][0], 1);  // a deep copy
  std::list<RecordBlock> list, listCopy;
  list.emplace_back(new std::uint8_t[2]{5, 6});
  EXPECT_EQ(CopyRecordList(listCopy, list, 2), 1);
  EXPECT_EQ(listCopy.front()[1], 6);
  std::map<std::uintptr_t, RecordBlock> map, mapCopy;
  map[3].reset(new std::uint8_t[1]{7});
  EXPECT_EQ(CopyRecordMap(mapCopy, map, 1), 1);
  EXPECT_EQ(mapCopy[3][0], 7);
  CByteArrayEx a = Bytes("ab");
  EXPECT_EQ(a.Append("c", 1), 3);
  EXPECT_EQ(a.Append("c", 0), 3);
}

TEST(ByteArrayFifoSync, QueuesAcrossThreads) {
  CByteArrayFifoSync fifo;
  EXPECT_THROW(fifo.PopHead(), std::invalid_argument);
  std::thread producer([&] {
    for (int i = 0; i < 1000; ++i) fifo.PushTail({static_cast<std::uint8_t>(i & 0xFF)});
  });
  // The join comes before the pops so that all 1000 entries are queued. With the one pushed at the
  // head there are 1001, and two pops leave 999; the tail holds the last value, 999 & 0xFF = 231.
  producer.join();
  fifo.PushHead({0xEE});
  EXPECT_EQ(fifo.PopHead()[0], 0xEE);
  EXPECT_EQ(fifo.PopTail()[0], 999 & 0xFF);
  EXPECT_EQ(fifo.Count(), 999u);
}

}  // namespace
