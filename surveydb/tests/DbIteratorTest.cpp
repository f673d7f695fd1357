/*
 * Writes small databases with chained raw records, damages some of their links or lengths, and
 * checks what the chain walk, the record code tables and the heartbeat and fix range readers make
 * of them. A raw record starts with the offset of the next record of its chain, counted from the
 * start of the block's data, and -1 ends the chain; the header entry holds the offset of the
 * first. A test writes the block, stores the first offsets in the header list, writes that list,
 * then gives file and header to an iterator or a range reader. Next returns 0 at a normal end and
 * at damage alike, so the error code has to tell the two apart.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/RecordedTimeRanges.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// The seconds of day written to each chain, in chain order, so a walk can be compared with them
// directly.
struct Recorded {
  std::vector<double> heartbeats;
  std::vector<double> fixes;
};

// A database whose block 7 interleaves heartbeat (150) and fix (216) raw
// records, chained from header records 149 and 215, as a recorder writes it.
Recorded WriteDatabase(const std::filesystem::path& path, double start, int count) {
  // The header entries start with link -1, no data, because the offsets of the first records are
  // known only once the block has been written.
  Recorded rec;
  CHdrList header;
  header.SetVersion(700, 18);
  header.AddRecord(149, 4, nullptr, -1);
  header.AddRecord(215, 4, nullptr, -1);
  CKVEFile f;
  EXPECT_TRUE(f.Open(path, CKVEFile::modeCreate));
  f.WriteValue(std::int32_t{2});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t hbFirst = -1, hbLast = -1, fxFirst = -1, fxLast = -1;
  for (int i = 0; i < count; ++i) {
    // A heartbeat takes 24 bytes. Its first word is the link, set to -1 so that the record ends
    // the chain until another one follows it.
    std::uint8_t hb[24] = {};
    const std::int32_t minusOne = -1;
    std::memcpy(hb, &minusOne, 4);
    SetRawRecordTime(150, hb, CKVETime::FromTimeRecord(TimeRecord{60000, 0, start + i}));
    f.AppendChainedRecord(hb, sizeof hb, hbFirst, hbLast, base);
    rec.heartbeats.push_back(start + i);
    // Every third heartbeat is followed by a fix half a second later. With start 100 and count 10
    // the fixes are at 100.5, 103.5, 106.5 and 109.5.
    if (i % 3 == 0) {
      std::uint8_t fx[56] = {};
      std::memcpy(fx, &minusOne, 4);
      SetRawRecordTime(216, fx, CKVETime::FromTimeRecord(TimeRecord{60000, 0, start + i + 0.5}));
      f.AppendChainedRecord(fx, sizeof fx, fxFirst, fxLast, base);
      rec.fixes.push_back(start + i + 0.5);
    }
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  // The first offsets must be in the header entries before WriteBlock; otherwise the stored header
  // would hold -1 and readers would find no chain.
  header.FindEntry(149, 1)->nLink = hbFirst;
  header.FindEntry(215, 1)->nLink = fxFirst;
  header.WriteBlock(f, false);
  return rec;
}

// Stops at the end of the data and at damage without distinction, so callers that care check
// GetError afterwards.
std::vector<double> Walk(CDbIterator& it) {
  std::vector<double> times;
  while (it.Next(true)) times.push_back(it.GetTime().Seconds());
  return times;
}

}  // namespace

TEST(DbIterator, WalksHeartbeatsAndFixesAcrossTwoDatabases) {
  TempDir dir;
  const Recorded a = WriteDatabase(dir / "a.db", 100, 10);
  const Recorded b = WriteDatabase(dir / "b.db", 500, 7);
  CKVEFile fa, fb;
  ASSERT_TRUE(fa.Open(dir / "a.db", CKVEFile::modeRead));
  ASSERT_TRUE(fb.Open(dir / "b.db", CKVEFile::modeRead));
  CHdrList ha, hb;
  ASSERT_TRUE(ha.ReadBlock(fa, 0, 0));
  ASSERT_TRUE(hb.ReadBlock(fb, 0, 0));

  // The two chains share one block but differ in record size, 24 against 56 bytes, and the records
  // of one lie between those of the other.
  for (std::int32_t id : {149, 215}) {
    CDbIterator it;
    ASSERT_EQ(it.AddFile(ha.FindEntry(id, 1), &fa, true, false), 1);
    ASSERT_EQ(it.AddFile(hb.FindEntry(id, 1), &fb, false, false), 1);
    ASSERT_EQ(it.Rewind(), 1);
    // The databases are expected in the order they were added, the second continuing where the
    // first ends: 10 and 7 heartbeats, or 4 and 3 fixes.
    std::vector<double> expected = id == 149 ? a.heartbeats : a.fixes;
    const auto& second = id == 149 ? b.heartbeats : b.fixes;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Walk(it), expected) << id;
    EXPECT_EQ(it.GetError(), 0);
    // Running off the end leaves the iterator on the last record of the last file: progress is
    // complete, the file name is the second one, and Reread can still deliver that record.
    EXPECT_EQ(it.GetProgress(), 100);
    EXPECT_EQ(it.GetFileName(), "b.db");
    EXPECT_EQ(it.Reread(true), 1);  // the last record again
    EXPECT_DOUBLE_EQ(it.GetTime().Seconds(), expected.back());
  }
}

// The link is patched in the file itself, so the test first has to find where the chosen record
// lies. It walks the intact chain twice, once for the record after it and once for the record
// itself.
TEST(DbIterator, DamagedChainsEndWithAnErrorNotAHang) {
  TempDir dir;
  struct Case {
    const char* name;
    std::int32_t patchRecord;  // which heartbeat's link is rewritten
    std::int32_t link;         // new link; -2: the record's own offset
  };
  // Records count from 0. Heartbeats of 24 and fixes of 56 bytes put heartbeat 3 at offset 128 and
  // heartbeat 4 at 208, so link 56 leads back from the latter, while 1 << 30 lies far beyond the
  // block.
  const Case cases[] = {
      {"link to itself", 3, -2},
      {"link backwards", 4, 0 + 24 * 0 + 56},  // an earlier record
      {"link past the block", 2, 1 << 30},
  };
  for (const auto& c : cases) {
    WriteDatabase(dir / "d.db", 0, 8);
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "d.db", CKVEFile::modeReadWrite));
    CHdrList h;
    ASSERT_TRUE(h.ReadBlock(f, 0, 0));
    // Find the patched record's offset by walking the intact chain.
    CDbIterator walk(f, h, 149, 1);
    // After patchRecord + 1 steps the entry points at the following record: for patchRecord 3,
    // four calls of Next leave the offset of heartbeat 4.
    std::uint64_t offset = 0;
    for (int i = 0; i <= c.patchRecord; ++i) {
      ASSERT_EQ(walk.Next(true), 1);
      offset = walk.Entries()[0].position;  // position of the next record
    }
    ASSERT_TRUE(f.SeekBlock(7));
    // SeekBlock stops at the block's 8-byte header, while links count from the data behind it.
    const std::uint64_t dataStart = f.GetPosition() + 8;
    const std::uint64_t recordAt = offset;  // the record after the patched one
    std::int32_t previousLink;
    // Patch the link word of the record that pointed at `recordAt`.
    CDbIterator again(f, h, 149, 1);
    std::uint64_t patchAt = 0;
    for (int i = 0; i <= c.patchRecord; ++i) {
      // Taken before Next, the position is that of the record about to be delivered, so after the
      // loop patchAt and GetRecord belong to the same record.
      patchAt = again.Entries()[0].position;
      again.Next(true);
    }
    std::memcpy(&previousLink, again.GetRecord().data(), 4);
    // Proves that the two walks agree and that dataStart is the right origin before anything is
    // overwritten.
    ASSERT_EQ(dataStart + static_cast<std::uint32_t>(previousLink), recordAt);
    const std::int32_t link = c.link == -2 ? static_cast<std::int32_t>(patchAt - dataStart) : c.link;
    f.Seek(patchAt);
    f.WriteValue(link);

    CDbIterator it(f, h, 149, 1);
    // The bound of 1000, far above the 8 heartbeats written, turns an endless walk into a failed
    // expectation.
    int n = 0;
    while (it.Next(true) && n < 1000) ++n;
    EXPECT_LT(n, 1000) << c.name;
    EXPECT_EQ(it.GetError(), CDbIterator::kDamaged) << c.name;
    EXPECT_EQ(it.Next(true), 0) << c.name;
  }
}

// The length of a record 158 depends on a count stored inside it, which must not carry the reader
// outside the block or below the fixed size.
TEST(DbIterator, VariableTailsAreCheckedAgainstTheBlock) {
  TempDir dir;
  CHdrList header;
  header.AddRecord(157, 4, nullptr, -1);  // raw data: records 158 with a tail
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "v.db", CKVEFile::modeCreate));
  f.WriteValue(std::int32_t{2});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t first = -1, last = -1;
  for (std::int32_t tail : {5, -40, 1 << 28}) {
    Bytes r;
    // Link at 0, day at 8, seconds at 16 and tail length at 24 make up a fixed part of 32 bytes.
    // With the tail of 5 the record is 37 bytes long.
    r.put<std::int32_t>(-1).zeros(4).put<std::int32_t>(60000).zeros(4).put(1.0).put(tail).zeros(4);
    // The other two records claim a tail but are written without one.
    r.zeros(tail == 5 ? 5 : 0);
    f.AppendChainedRecord(r.data().data(), static_cast<std::uint32_t>(r.size()), first, last, base);
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  header.FindEntry(157, 1)->nLink = first;
  header.WriteBlock(f, false);
  CDbIterator it(f, header, 157, 1);
  ASSERT_EQ(it.Next(true), 1);
  EXPECT_EQ(it.GetRecord().size(), 37u);
  EXPECT_EQ(it.Next(true), 0);  // a negative tail length is damage
  EXPECT_EQ(it.GetError(), CDbIterator::kDamaged);
}

// A refused AddFile leaves the iterator as empty as a new one, so the queries give their neutral
// answers: progress 0, name "none", nothing to reread.
TEST(DbIterator, MissingDataAndEmptyIterators) {
  TempDir dir;
  WriteDatabase(dir / "a.db", 0, 2);
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "a.db", CKVEFile::modeRead));
  CHdrList h;
  ASSERT_TRUE(h.ReadBlock(f, 0, 0));
  CDbIterator it;
  EXPECT_EQ(it.AddFile(h.FindEntry(151, 1), &f, true, false), 0);  // version record without chain
  EXPECT_EQ(it.GetError(), CDbIterator::kNoRawData);
  EXPECT_EQ(it.Next(true), 0);
  EXPECT_EQ(it.GetProgress(), 0);
  EXPECT_EQ(it.GetFileName(), "none");
  EXPECT_EQ(it.Reread(true), 0);
  // Header entry 149 has a valid chain here, so the refusal can only be about the file, which was
  // never opened.
  CKVEFile closed;
  EXPECT_EQ(it.AddFile(h.FindEntry(149, 1), &closed, true, false), 0);
  EXPECT_EQ(it.GetError(), CDbIterator::kFileNotOpen);
}

TEST(RawRecordCodes, TablesAndLabels) {
  EXPECT_EQ(RecordIdName(273, true), "Unsupported (273)");
  EXPECT_EQ(RecordIdName(-1, false), "Unsupported (-1)");
  EXPECT_EQ(RecordIdName(0, true), "undef");
  EXPECT_EQ(RecordIdName(153, true), "iH0021");
  EXPECT_EQ(RecordIdName(266, true), "iQ9005n");
  // One type leads to different raw records depending on the second argument, and their fixed
  // sizes can differ too: type 65 gives record 152 with 48 bytes for 60, but record 94 with 40
  // bytes for 30.
  EXPECT_EQ(RawRecordIdForType(258, 0), 165);
  EXPECT_EQ(RawRecordIdForType(258, -1), 98);
  EXPECT_EQ(RawRecordIdForType(258, 2), 259);
  EXPECT_EQ(RawRecordIdForType(65, 60), 152);
  EXPECT_EQ(RawRecordFixedSize(152), 48);
  EXPECT_EQ(RawRecordIdForType(65, 30), 94);
  EXPECT_EQ(RawRecordFixedSize(94), 40);
  std::uint8_t r145[40] = {};
  // The beam count is a 16-bit value at offset 20. Three beams of 32 bytes after the fixed 40 make
  // 40 + 96 = 136.
  const std::uint16_t three = 3;
  std::memcpy(r145 + 20, &three, 2);
  EXPECT_EQ(RawRecordTotalSize(145, r145), 136);
  EXPECT_EQ(RecordVariantLabel(245, 0, 1), "0 (Suffix)");
  EXPECT_EQ(RecordVariantLabel(245, -1, -1), "Initial (-1)");
  EXPECT_EQ(RecordVariantLabel(100, 7, 1), "7");
  EXPECT_EQ(HeaderRecordCaption(149, nullptr, 0), "--- Heartbeat");
  EXPECT_EQ(HeaderRecordCaption(12, nullptr, 0), "iH0101");
  std::int32_t k1 = 0, k2 = 0, k3 = 0;
  // The keys start at byte 8, so the five words give 4 as the first key and 6 as the third. A
  // payload of 12 bytes ends after the first key, and the second becomes -1.
  const std::int32_t p258[5] = {0, 0, 4, 5, 6};
  HeaderRecordKeys(258, reinterpret_cast<const std::uint8_t*>(p258), sizeof p258, &k1, &k2, &k3);
  EXPECT_EQ(k1, 4);
  EXPECT_EQ(k3, 6);
  HeaderRecordKeys(258, reinterpret_cast<const std::uint8_t*>(p258), 12, &k1, &k2, &k3);
  EXPECT_EQ(k2, -1);  // past the payload: no key
}

TEST(RecordedTimeRanges, HeartbeatRangeAndGaps) {
  TempDir dir;
  CHdrList header;
  header.AddRecord(149, 4, nullptr, -1);
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "g.db", CKVEFile::modeCreate));
  f.WriteValue(std::int32_t{2});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t first = -1, last = -1;
  // With a limit of 2.0 seconds the step from 10 to 11 is no gap, while the 4 seconds from 11 to
  // 15 are one, bounded by the heartbeats on either side.
  for (double t : {10.0, 11.0, 15.0}) {
    std::uint8_t hb[24] = {};
    const std::int32_t end = -1;
    std::memcpy(hb, &end, 4);
    SetRawRecordTime(150, hb, CKVETime::FromTimeRecord(TimeRecord{60000, 0, t}));
    f.AppendChainedRecord(hb, sizeof hb, first, last, base);
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  header.FindEntry(149, 1)->nLink = first;
  header.WriteBlock(f, false);

  CKVETime a, b;
  std::vector<std::pair<CKVETime, CKVETime>> gaps;
  ASSERT_TRUE(FindHeartbeatGaps(f, header, a, b, gaps, 2.0));
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_EQ(gaps[0].first.Seconds(), 11.0);
  EXPECT_EQ(gaps[0].second.Seconds(), 15.0);
  SYSTEMTIME s{}, e{};
  EXPECT_TRUE(ReadHeartbeatRange(f, header, &s, &e));
  EXPECT_EQ(s.wSecond, 10);
  EXPECT_EQ(e.wSecond, 15);
  // A backward link ends the range with what was found so far.
  f.Seek(base + 24);  // the second heartbeat now links back to the first
  f.WriteValue(std::int32_t{0});
  EXPECT_FALSE(ReadHeartbeatRange(f, header, &s, &e));
  EXPECT_EQ(s.wSecond, 10);
}

TEST(DbIterator, HeaderLinksOutsideTheBlockEndWithErrorFourAndNoRecords) {
  TempDir dir;
  WriteDatabase(dir / "l.db", 0, 4);
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "l.db", CKVEFile::modeRead));
  CHdrList h;
  ASSERT_TRUE(h.ReadBlock(f, 0, 0));
  ASSERT_TRUE(f.SeekBlock(7));
  KveBlockHeader block;
  ASSERT_TRUE(f.ReadBlockHeader(block));
  // -1 alone means no chain, so other negative links are damage. The last two links point at the
  // end of the block or four bytes before it, where no whole record fits.
  for (std::int32_t link : {-2, -5, static_cast<std::int32_t>(block.size),
                            static_cast<std::int32_t>(block.size) - 4}) {
    h.FindEntry(149, 1)->nLink = link;
    CDbIterator it(f, h, 149, 1);
    EXPECT_EQ(it.GetError(), CDbIterator::kDamaged) << link;
    EXPECT_EQ(it.Next(true), 0) << link;
    EXPECT_EQ(it.GetError(), CDbIterator::kDamaged) << link;
    EXPECT_EQ(it.Next(true), 0) << link;
    EXPECT_EQ(it.GetError(), CDbIterator::kDamaged) << link;

    // The version chain collector reports the damage instead of success.
    h.FindEntry(151, 1)->nLink = link;
    // Starts with a stale entry to show that a failed collection empties the caller's vector.
    std::vector<std::vector<std::uint8_t>> records{{1, 2, 3}};
    EXPECT_FALSE(CollectVersionRecords(f, h, records)) << link;
    EXPECT_TRUE(records.empty()) << link;
  }
  // An intact chain still ends without error.
  h.FindEntry(149, 1)->nLink = 0;
  CDbIterator intact(f, h, 149, 1);
  EXPECT_EQ(Walk(intact).size(), 4u);
  EXPECT_EQ(intact.GetError(), 0);
  EXPECT_EQ(intact.Next(true), 0);
  EXPECT_EQ(intact.GetError(), 0);
}

TEST(RecordedTimeRanges, DamagedSecondLinkKeepsTheFirstRecord) {
  TempDir dir;
  const Recorded rec = WriteDatabase(dir / "r.db", 100, 7);  // fixes at 0, 3, 6 (+100.5)
  // 0 links the first fix back to the heartbeat at the start of the block and that heartbeat to
  // itself; -7 is neither an offset nor the end mark.
  for (std::int32_t damaged : {0, -7}) {
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "r.db", CKVEFile::modeReadWrite));
    CHdrList h;
    ASSERT_TRUE(h.ReadBlock(f, 0, 0));
    ASSERT_TRUE(f.SeekBlock(7));
    const std::uint64_t dataStart = f.GetPosition() + 8;
    for (std::int32_t id : {215, 149}) {
      f.Seek(dataStart + static_cast<std::uint32_t>(h.FindEntry(id, 1)->nLink));
      f.WriteValue(damaged);
    }
    // Preset to 9 so that the 0 expected in lastFix shows that the reader wrote it and did not
    // leave it untouched.
    std::int32_t firstFix = 9, lastFix = 9;
    SYSTEMTIME first{}, last{};
    EXPECT_FALSE(ReadFixRange(f, h, &firstFix, &first, &lastFix, &last)) << damaged;
    EXPECT_EQ(first.wSecond, 40) << damaged;  // 100.5 s into the minute of day 60000
    EXPECT_EQ(first.wMilliseconds, 500) << damaged;
    EXPECT_EQ(last.wSecond, 0) << damaged;
    EXPECT_EQ(lastFix, 0) << damaged;

    SYSTEMTIME hbFirst{}, hbLast{};
    EXPECT_FALSE(ReadHeartbeatRange(f, h, &hbFirst, &hbLast)) << damaged;
    EXPECT_EQ(hbFirst.wSecond, 40) << damaged;
    EXPECT_EQ(hbLast.wSecond, 0) << damaged;
    // The file has to be closed before it is written anew, and the next damaged link needs intact
    // chains to start from.
    f.Close();
    WriteDatabase(dir / "r.db", 100, 7);
  }
  (void)rec;
}
