#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/RecordedTimeRanges.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// What the range reads leave: the fix numbers and the times.
struct Ends {
  std::int32_t firstFix = -7, lastFix = -7;
  SYSTEMTIME first{}, last{};
  bool operator==(const Ends& o) const {
    return firstFix == o.firstFix && lastFix == o.lastFix && std::memcmp(&first, &o.first, sizeof first) == 0 &&
           std::memcmp(&last, &o.last, sizeof last) == 0;
  }
};

std::string Describe(const Ends& e) {
  return std::to_string(e.firstFix) + ".." + std::to_string(e.lastFix) + " " + std::to_string(e.first.wMinute) + ":" +
         std::to_string(e.first.wSecond) + ".." + std::to_string(e.last.wMinute) + ":" + std::to_string(e.last.wSecond);
}

// A damage to the recorded chains: the record's link (by chain and number)
// set to a value, or a chain left out of the header.
struct Case {
  const char* name;
  int heartbeatRecord = -1;  // -1: none changed
  std::int64_t heartbeatLink = 0;
  int fixRecord = -1;
  std::int64_t fixLink = 0;
  bool withFixes = true, withHeartbeats = true;
  // The header's first link of each chain; 0: the chain's own.
  std::int32_t heartbeatStart = 0, fixStart = 0;
};

// Fixes every fifth second among heartbeats every second, the two chains
// interleaved in one block as a recording writes them.
void WriteRecording(const std::string& path, CHdrList& header, const Case& c) {
  CKVEFile f;
  ASSERT_TRUE(f.Open(path, CKVEFile::modeCreate));
  f.WriteValue(std::int32_t{2});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t firstBeat = -1, lastBeat = -1, firstFix = -1, lastFix = -1;
  std::vector<std::uint64_t> beats, fixes;
  for (int second = 0; second < 40; ++second) {
    std::uint8_t hb[24] = {};
    const std::int32_t end = -1;
    std::memcpy(hb, &end, 4);
    SetRawRecordTime(150, hb, CKVETime::FromTimeRecord(TimeRecord{60000, 0, 100.0 + second}));
    beats.push_back(f.GetPosition() - base);
    f.AppendChainedRecord(hb, sizeof hb, firstBeat, lastBeat, base);
    if (second % 5 != 2) continue;
    std::uint8_t fix[56] = {};
    std::memcpy(fix, &end, 4);
    const std::int32_t number = 1000 + second;
    std::memcpy(fix + 4, &number, 4);
    const TimeRecord time{60000, 0, 100.5 + second};
    std::memcpy(fix + 32, &time, sizeof time);
    fixes.push_back(f.GetPosition() - base);
    f.AppendChainedRecord(fix, sizeof fix, firstFix, lastFix, base);
  }
  const std::uint64_t size = f.GetPosition() - base;
  f.EndBlock(base, size, 7);
  const auto patch = [&](const std::vector<std::uint64_t>& offsets, int record, std::int64_t link) {
    if (record < 0) return;
    f.Seek(base + offsets[static_cast<std::size_t>(record)]);
    f.WriteValue(static_cast<std::int32_t>(link == -100 ? static_cast<std::int64_t>(size) + 8 : link));
  };
  patch(beats, c.heartbeatRecord, c.heartbeatLink);
  patch(fixes, c.fixRecord, c.fixLink);
  header.AddRecord(149, 4, nullptr, -1);
  header.AddRecord(215, 4, nullptr, -1);
  header.FindEntry(149, 1)->nLink = !c.withHeartbeats ? -1 : c.heartbeatStart ? c.heartbeatStart : firstBeat;
  header.FindEntry(215, 1)->nLink = !c.withFixes ? -1 : c.fixStart ? c.fixStart : firstFix;
  header.WriteBlock(f, false);
}

}  // namespace

// The one-pass read of the fix numbers and the heartbeat times leaves what
// the fix range and then the heartbeat range leave, for intact chains and
// for every kind of damage the walks stop or skip at: a link back, a link
// of 0, a link past the block, a negative link, a chain missing, a chain
// whose first link in the header is negative (an offset near 2^64 that
// must not wrap into the block).
TEST(RecordedTimeRanges, OnePassReadEqualsTheFixThenTheHeartbeatRange) {
  const Case cases[] = {
      {"intact"},
      {"heartbeat links back", 7, 0},
      {"heartbeat link 0 on the last", 39, 0},
      {"heartbeat link past the block", 12, -100},
      {"heartbeat link negative", 3, -5},
      {"fix links back", -1, 0, 3, 0},
      {"fix link 0 on the last", -1, 0, 7, 0},
      {"fix link past the block", -1, 0, 2, -100},
      {"fix link negative", -1, 0, 1, -9},
      {"both damaged", 20, 4, 4, 0},
      {"no fixes", -1, 0, -1, 0, false, true},
      {"no heartbeats", -1, 0, -1, 0, true, false},
      {"neither", -1, 0, -1, 0, false, false},
      {"heartbeat chain starts at a negative link", -1, 0, -1, 0, true, true, -12},
      {"fix chain starts at a negative link", -1, 0, -1, 0, true, true, 0, -20},
      {"both chains start at negative links", -1, 0, -1, 0, true, true, -24, -4},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHdrList header;
    const std::string path = (dir / (std::string(c.name) + ".db")).string();
    WriteRecording(path, header, c);
    CKVEFile f;
    ASSERT_TRUE(f.Open(path, CKVEFile::modeRead));
    Ends apart, together;
    ReadFixRange(f, header, &apart.firstFix, &apart.first, &apart.lastFix, &apart.last);
    ReadHeartbeatRange(f, header, &apart.first, &apart.last);
    HeartbeatChainBreak cut;
    ReadFixNumbersAndHeartbeatRange(f, header, &together.firstFix, &together.lastFix, &together.first, &together.last,
                                    &cut);
    EXPECT_TRUE(together == apart) << Describe(together) << " against " << Describe(apart);
    // Stepped through reads of the caller's own (as the export reads the
    // block beside its count), the walk gives the same ends and break.
    ASSERT_TRUE(f.SeekBlock(7));
    KveBlockHeader block;
    ASSERT_TRUE(f.ReadBlockHeader(block));
    const std::uint64_t payload = f.GetPosition();
    int reads = 0;
    RecordedRangeWalk walk(header, block.size, [&](std::uint64_t offset, std::uint8_t* out, std::size_t size) {
      ++reads;
      f.Seek(payload + offset);
      return f.Read(out, size) == size;
    });
    while (!walk.Started()) walk.Step();
    Ends started, stepped;
    walk.Report(&started.firstFix, &started.lastFix, &started.first, &started.last, nullptr);
    EXPECT_EQ(started.firstFix, together.firstFix);
    EXPECT_EQ(std::memcmp(&started.first, &together.first, sizeof started.first), 0);
    EXPECT_LE(reads, 2) << "the start needs the chains' first records alone";
    while (!walk.Done()) walk.Step();
    HeartbeatChainBreak steppedCut;
    walk.Report(&stepped.firstFix, &stepped.lastFix, &stepped.first, &stepped.last, &steppedCut);
    EXPECT_TRUE(stepped == together) << Describe(stepped) << " against " << Describe(together);
    EXPECT_EQ(steppedCut.broken, cut.broken);
    EXPECT_EQ(steppedCut.offset, cut.offset);
    EXPECT_EQ(steppedCut.lastFixTime.TotalSeconds(), cut.lastFixTime.TotalSeconds());
  }
  // The intact recording's ends themselves.
  CHdrList header;
  WriteRecording((dir / "ends.db").string(), header, cases[0]);
  CKVEFile f;
  ASSERT_TRUE(f.Open((dir / "ends.db").string(), CKVEFile::modeRead));
  Ends ends;
  ReadFixNumbersAndHeartbeatRange(f, header, &ends.firstFix, &ends.lastFix, &ends.first, &ends.last);
  EXPECT_EQ(ends.firstFix, 1002);
  EXPECT_EQ(ends.lastFix, 1037);
  EXPECT_EQ(ends.first.wMinute * 60 + ends.first.wSecond, 100);
  EXPECT_EQ(ends.last.wMinute * 60 + ends.last.wSecond, 139);
}
