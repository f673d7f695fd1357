/*
 * Tests the block file class on small files in a temporary folder: an int32 block count, then
 * blocks made of an 8-byte header (type and size) and their data. Some tests build the bytes by
 * hand, so that counts and headers can be wrong; others write through CKVEFile and read the result
 * back. The expected positions and sizes are sums of these parts, so a change of the layout shows
 * up in several tests at once.
 */
#include <gtest/gtest.h>

#include "surveydb/CHisList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// Four blocks: 7 (raw), 33, 0 (unused), 33 again.
Bytes SampleFile() {
  Bytes f;
  f.put<std::int32_t>(4);
  f.block(7, Bytes().put<std::int32_t>(-1).put<std::int32_t>(42));
  f.block(33, Bytes().put<std::int32_t>(1));
  f.block(0, Bytes().zeros(5));
  f.block(33, Bytes().put<std::int32_t>(2).put<std::int32_t>(3));
  return f;
}

}  // namespace

TEST(BlockFile, LookupFindsFirstBlockAndPassesUnusedOnes) {
  TempDir dir;
  SampleFile().writeTo(dir / "a.db");
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "a.db", CKVEFile::modeReadWrite));
  EXPECT_EQ(f.ReadBlockCount(), 4);
  ASSERT_TRUE(f.SeekBlock(33));
  // The lookup stops at the block's header, not its data: 4 bytes of count plus block 7 with 8 of
  // header and 8 of data make 20.
  EXPECT_EQ(f.GetPosition(), 4u + 16u);
  EXPECT_FALSE(f.SeekBlock(12));
  EXPECT_EQ(f.GetPosition(), 0u);
  EXPECT_TRUE(f.IsBlockChainComplete());

  f.MarkBlocksUnused(33);
  EXPECT_FALSE(f.SeekBlock(33));

  std::vector<std::uint8_t> after;
  EXPECT_TRUE(f.ReadBlocksAfterEvents(after));
  // Everything behind block 7 is returned, headers included: 12 + 13 + 16 = 41 bytes, although
  // these blocks are now all unused.
  EXPECT_EQ(after.size(), 8u + 4 + 8 + 5 + 8 + 8);
}

TEST(BlockFile, DamagedCountsAndShortFiles) {
  TempDir dir;
  struct Case {
    const char* name;
    Bytes bytes;
    bool finds7;
    bool complete;
  };
  Bytes tooMany;
  tooMany.put<std::int32_t>(10001).block(7, Bytes().zeros(4));
  Bytes atLimit;
  atLimit.put<std::int32_t>(10000).block(7, Bytes().zeros(4));
  Bytes onlyCount;
  onlyCount.put<std::int32_t>(0);
  Bytes truncatedHeader;
  truncatedHeader.put<std::int32_t>(2).block(9, Bytes().zeros(2)).put<std::int32_t>(7);
  // Both large counts claim far more blocks than the one present; 10000 is still searched, 10001
  // finds nothing, and the chain counts as complete either way. The cut header has the type 7 but
  // no size, so it isn't found.
  Case cases[] = {
      {"count 10001", tooMany, false, true},
      {"count 10000", atLimit, true, true},
      {"count only", onlyCount, false, false},
      {"cut header", truncatedHeader, false, false},
  };
  for (auto& c : cases) {
    c.bytes.writeTo(dir / "x.db");
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "x.db", CKVEFile::modeReadWrite));
    EXPECT_EQ(f.SeekBlock(7), c.finds7) << c.name;
    EXPECT_EQ(f.IsBlockChainComplete(), c.complete) << c.name;
  }
}

TEST(BlockFile, RecountWritesTheBlocksReallyThere) {
  TempDir dir;
  Bytes f = SampleFile();
  f.writeTo(dir / "a.db");
  {
    // Claim 9 blocks where there are 4.
    CKVEFile file;
    ASSERT_TRUE(file.Open(dir / "a.db", CKVEFile::modeReadWrite));
    file.Seek(0);
    file.WriteValue(std::int32_t{9});
    file.RecountBlocks();
    EXPECT_EQ(file.ReadBlockCount(), 4);
    EXPECT_TRUE(file.IsBlockChainComplete());
  }
}

TEST(BlockFile, BeginEndAndCopyBlock) {
  TempDir dir;
  CKVEFile out;
  ASSERT_TRUE(out.Open(dir / "w.db", CKVEFile::modeCreate));
  out.WriteValue(std::int32_t{2});
  std::uint64_t start = out.BeginBlock();
  out.Write("abcdef", 6);
  out.EndBlock(start, out.GetPosition() - start, 26);
  // EndBlock fills in the header but must leave the position behind the data, where the next block
  // begins.
  EXPECT_EQ(out.GetPosition(), start + 6);
  start = out.BeginBlock();
  out.EndBlock(start, 0, 31);
  EXPECT_TRUE(out.IsBlockChainComplete());

  CKVEFile copy;
  ASSERT_TRUE(copy.Open(dir / "c.db", CKVEFile::modeCreate));
  copy.WriteValue(std::int32_t{2});
  EXPECT_TRUE(out.CopyBlock(&copy, 31));
  EXPECT_TRUE(out.CopyBlock(&copy, 26));
  EXPECT_FALSE(out.CopyBlock(&copy, 5));
  EXPECT_FALSE(out.CopyBlock(nullptr, 26));
  EXPECT_TRUE(copy.IsBlockChainComplete());
  ASSERT_TRUE(copy.SeekBlock(26));
  KveBlockHeader h;
  copy.ReadBlockHeader(h);
  char text[7] = {};
  copy.Read(text, 6);
  EXPECT_STREQ(text, "abcdef");
}

TEST(BlockFile, ChainedRecordsLinkForwardAndStopBefore2GiB) {
  TempDir dir;
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "r.db", CKVEFile::modeCreate));
  f.WriteValue(std::int32_t{1});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t first = -1, last = -1;
  const std::int32_t rec[3] = {-1, 149, 8};
  ASSERT_TRUE(f.AppendChainedRecord(rec, sizeof rec, first, last, base));
  ASSERT_TRUE(f.AppendChainedRecord(rec, sizeof rec, first, last, base));
  // Offsets count from the start of the block's data, so the second 12-byte record lies at 12;
  // appending it changed the first record's link from -1 to 12.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 12);
  f.Seek(base);
  std::int32_t link = 0;
  f.ReadValue(link);
  EXPECT_EQ(link, 12);

  // A record ending past 2 GiB could not be linked to with a signed 32-bit
  // offset; the block refuses to grow (no data is written at that point).
  f.Seek(base + 0x7FFFFFF8u);
  // 0x7FFFFFF8 + 12 = 0x80000004, just over the largest signed value 0x7FFFFFFF. The failed call
  // must leave last as it was.
  EXPECT_THROW(f.AppendChainedRecord(rec, sizeof rec, first, last, base), CKVEFileException);
  EXPECT_EQ(last, 12);
}

TEST(BlockFile, TypeNames) {
  EXPECT_EQ(BlockTypeName(45), "Unknown block type");
  EXPECT_EQ(BlockTypeName(-1), "Unknown block type");
  for (int id : {24, 25, 28, 30}) EXPECT_EQ(BlockTypeName(id), "Height Definitions (old)");
  EXPECT_EQ(BlockTypeName(7), "Observation Events");
  EXPECT_EQ(BlockTypeName(44), "Tide Definitions");
}

TEST(BlockFile, DumpListsBlocksAndHistory) {
  TempDir dir;
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "h.db", CKVEFile::modeCreate));
  f.WriteValue(std::int32_t{1});
  CHisList history;
  // SYSTEMTIME holds the day of the week before the day: 3 is the weekday and 8 the day of the
  // month.
  SYSTEMTIME t{2024, 5, 3, 8, 13, 14, 15, 250};
  // False sets the start time and true the end time of the same entry, as the dump lines below
  // show.
  history.AddEntry(4, 0, &t, false);
  history.AddEntry(4, 0, &t, true);
  history.SetUserAndComment(4, "anna", "upgrade");
  history.WriteBlock(f);
  std::vector<std::string> lines;
  f.DumpBlockFile(lines);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "---------- KVE File contains 1 blocks ----------");
  EXPECT_EQ(lines[1], " Block Id 35 'History Information' Offset 12 Size 11280");
  EXPECT_EQ(lines[3], "[5]: version 1, action 4, start time 13:14:15.250");
  EXPECT_EQ(lines[4], "       end time 13:14:15.250, user anna, comment upgrade");
  EXPECT_EQ(lines[5], "---------- KVE File end -------------------------");
}

TEST(BlockFile, OpenFailureNamesTheFile) {
  CKVEFile f;
  EXPECT_FALSE(f.Open("/nonexistent/folder/x.db", CKVEFile::modeRead));
  EXPECT_NE(f.GetLastError().find("/nonexistent/folder/x.db"), std::string::npos);
  // Reading from a file that failed to open throws instead of returning a count.
  EXPECT_THROW(f.ReadBlockCount(), CKVEFileException);
}
