#include <gtest/gtest.h>

#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/TarnikStrings.h"
#include "core/TextFields.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

// An export list whose observation index holds one heartbeat stream.
struct Streams {
  CRynexExportList list;
  explicit Streams(const std::filesystem::path& db, std::int32_t first) {
    sObsWrap w;
    w.kind = 58;
    w.recordType = 150;
    w.recordSize = 24;
    w.firstOffset = first;
    list.obsIndex = {w};
    list.rawObsMap.Init(&list.obsIndex);
    EXPECT_TRUE(list.rawObsMap.OpenDatabase(db.string()));
  }
  std::vector<double> Collect(int every) {
    std::vector<CKVETime> times;
    list.CollectObservationTimes(-1, every, times, 0);
    std::vector<double> seconds;
    for (const auto& t : times) seconds.push_back(t.Seconds());
    return seconds;
  }
};

// A search at each trigger in turn, half a second either way, and the
// record it gives (-1: none).
struct Step {
  double trigger;
  double expected;
};
template <std::size_t N>
void ExpectSearches(CRawObsDbMap& map, const RawSourceKey& key, const Step (&steps)[N]) {
  for (const Step& step : steps) {
    const CRawObsDb* found = map.ReadNearest(key, At(step.trigger), 0.5, 0.5);
    if (step.expected < 0) {
      EXPECT_EQ(found, nullptr) << step.trigger;
    } else {
      ASSERT_NE(found, nullptr) << step.trigger;
      EXPECT_NEAR(found->keptTime.Seconds(), step.expected, 1e-9) << step.trigger;
      // The record given is that record's own bytes.
      EXPECT_NEAR(RawObservationTime(found->entry.recordType, found->kept).Seconds(), step.expected, 1e-9)
          << step.trigger;
    }
  }
}

}  // namespace

TEST(ObservationTimes, EveryNthRecordFromTheFirst) {
  TempDir dir;
  const auto first = WriteHeartbeatChain(dir / "a.db", {1, 2, 3, 4, 5, 6, 7});
  Streams s(dir / "a.db", first);
  EXPECT_EQ(s.Collect(3), (std::vector<double>{1, 4, 7}));  // the last record (link -1) counts
  EXPECT_EQ(s.Collect(1).size(), 7u);
  std::vector<CKVETime> none;
  EXPECT_EQ(s.list.CollectObservationTimes(-1, 0, none, 0), 0);
  EXPECT_EQ(s.list.CollectObservationTimes(-2, 1, none, 0), 0);  // no fix stream
  EXPECT_TRUE(none.empty());
}

// A chain over several read windows, records lying across their ends:
// every record's time, and every third from the first.
TEST(ObservationTimes, AChainOverManyWindowsGivesEveryRecord) {
  TempDir dir;
  std::vector<double> seconds, third;
  for (int k = 0; k < 40000; ++k) seconds.push_back(1 + 0.25 * k);
  for (std::size_t k = 0; k < seconds.size(); k += 3) third.push_back(seconds[k]);
  Streams s(dir / "a.db", WriteHeartbeatChain(dir / "a.db", seconds));
  EXPECT_EQ(s.Collect(1), seconds);
  EXPECT_EQ(s.Collect(3), third);
}

TEST(ObservationTimes, DamagedChainsEndInsteadOfLoopingOrReadingPastTheBlock) {
  TempDir dir;
  struct Case {
    const char* name;
    int record;
    std::int32_t link;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"first record has link 0", 0, 0, {}},
      {"link to itself", 2, 2 * 24, {1, 2, 3}},
      {"link backwards", 3, 24, {1, 2, 3, 4}},
      {"link past the block", 1, 1 << 30, {1, 2}},
      {"link without room for a record", 1, 6 * 24 + 10, {1, 2}},
  };
  for (const Case& c : cases) {
    const auto first = WriteHeartbeatChain(dir / "d.db", {1, 2, 3, 4, 5, 6});
    PatchLink(dir / "d.db", c.record, 24, c.link);
    Streams s(dir / "d.db", first);
    EXPECT_EQ(s.Collect(1), c.expected) << c.name;
  }
}

TEST(RawObservationMap, NearestRecordWithinTheLimitsMovingForward) {
  TempDir dir;
  const auto first = WriteHeartbeatChain(dir / "a.db", {10.2, 11.2, 12.2, 13.2});
  Streams s(dir / "a.db", first);
  CRawObsDbMap& map = s.list.rawObsMap;
  ASSERT_NE(map.GetSource(0, 1, -1, 0, 0), nullptr);
  EXPECT_EQ(map.GetSource(0, 1, 5, 0, 0), nullptr);  // no stream of system 5
  const RawSourceKey key = CRawObsDbMap::MakeKey(0, 1, -1, 0, 0);
  EXPECT_EQ(map.ReadNearest(CRawObsDbMap::MakeKey(0, 2, -1, 0, 0), At(10), 0.5, 0.5), nullptr);
  // The first record is reachable from a trigger before it; a trigger
  // exactly at the record passed last takes it; records only move forward.
  const Step steps[] = {{10.0, 10.2}, {10.2, 10.2}, {11.0, 11.2}, {11.9, 12.2}, {12.5, 12.2}, {13.6, 13.2}, {20, -1}};
  ExpectSearches(map, key, steps);
}

// A search keeps the record it read last and serves it again while the
// stream stays there (most triggers find their stream's next record not
// yet due): misses before the first record, a record passed and delivered
// again, a walk over a record too old. A record kept from one opening of
// the block is not served from another file opened over it.
TEST(RawObservationMap, TheRecordReadLastServesTheSearchesThatStayThere) {
  TempDir dir;
  const auto first = WriteHeartbeatChain(dir / "a.db", {10.2, 11.2, 12.2, 13.2});
  Streams s(dir / "a.db", first);
  CRawObsDbMap& map = s.list.rawObsMap;
  ASSERT_NE(map.GetSource(0, 1, -1, 0, 0), nullptr);
  const RawSourceKey key = CRawObsDbMap::MakeKey(0, 1, -1, 0, 0);
  const Step steps[] = {{9.0, -1},    {9.5, -1},    {9.8, 10.2},  {10.5, 10.2},
                        {10.6, 10.2}, {10.75, 11.2}, {12.9, 13.2}, {14.0, -1}};
  ExpectSearches(map, key, steps);
  // The same offsets in another file: its own records count.
  Streams again(dir / "a.db", first);
  ASSERT_NE(again.list.rawObsMap.GetSource(0, 1, -1, 0, 0), nullptr);
  EXPECT_EQ(again.list.rawObsMap.ReadNearest(key, At(9.0), 0.5, 0.5), nullptr);
  WriteHeartbeatChain(dir / "b.db", {9.1, 9.6, 10.1, 10.6});
  ASSERT_TRUE(again.list.rawObsMap.OpenDatabase((dir / "b.db").string()));
  const CRawObsDb* other = again.list.rawObsMap.ReadNearest(key, At(9.0), 0.5, 0.5);
  ASSERT_NE(other, nullptr);
  EXPECT_NEAR(other->keptTime.Seconds(), 9.1, 1e-9);
}

TEST(RawObservationMap, ALoopingChainEndsTheSearch) {
  TempDir dir;
  const auto first = WriteHeartbeatChain(dir / "a.db", {1, 2, 3, 4});
  PatchLink(dir / "a.db", 1, 24, 0 + 24);  // record 2 links to itself
  Streams s(dir / "a.db", first);
  s.list.rawObsMap.GetSource(0, 0, -1, 0, 0);
  EXPECT_EQ(s.list.rawObsMap.ReadNearest(CRawObsDbMap::MakeKey(0, 0, -1, 0, 0), At(3.9), 0.5, 0.5), nullptr);
}

// A damaged chain that comes back to a record delivered gives it again
// as it is, and ends there.
TEST(RawObservationMap, ARecordLinkedToItselfIsGivenAgainWhole) {
  TempDir dir;
  const auto first = WriteHeartbeatChain(dir / "a.db", {1, 2, 3, 4});
  PatchLink(dir / "a.db", 1, 24, 0 + 24);  // record 2 links to itself
  Streams s(dir / "a.db", first);
  CRawObsDbMap& map = s.list.rawObsMap;
  ASSERT_NE(map.GetSource(0, 0, -1, 0, 0), nullptr);
  const Step steps[] = {{1.0, 1}, {2.0, 2}, {2.0, 2}, {2.0, 2}, {3.0, -1}, {4.0, -1}};
  ExpectSearches(map, CRawObsDbMap::MakeKey(0, 0, -1, 0, 0), steps);
}

// Streams moving side by side through one file read from each other's
// windows: what each finds is what it finds reading alone, whether the
// other runs inside its window, beyond it or behind, over many windows.
TEST(RawObservationMap, StreamsSideBySideFindWhatEachFindsAlone) {
  TempDir dir;
  constexpr int kRecords = 40000;  // 960 KB: several windows
  std::vector<double> seconds;
  for (int i = 0; i < kRecords; ++i) seconds.push_back(1.0 + 2.0 * i);
  const auto first = WriteHeartbeatChain(dir / "a.db", seconds);
  const auto streams = [&](std::int32_t secondFirst, bool both) {
    auto list = std::make_unique<CRynexExportList>();
    sObsWrap a;
    a.kind = 58;
    a.recordType = 150;
    a.recordSize = 24;
    a.firstOffset = first;
    sObsWrap b = a;
    b.kind = 34;
    b.firstOffset = secondFirst;
    list->obsIndex = both ? std::vector<sObsWrap>{a, b} : std::vector<sObsWrap>{b};
    list->rawObsMap.Init(&list->obsIndex);
    EXPECT_TRUE(list->rawObsMap.OpenDatabase((dir / "a.db").string()));
    return list;
  };
  for (const int ahead : {0, 3000, 12000, 39000}) {
    const std::int32_t secondFirst = first + ahead * 24;
    auto shared = streams(secondFirst, true);
    auto alone = streams(secondFirst, false);
    CRawObsDbMap& map = shared->rawObsMap;
    ASSERT_NE(map.GetSource(0, 0, -1, 0, 0), nullptr);
    ASSERT_NE(map.GetSource(0, 1, -2, 0, 0), nullptr);
    ASSERT_NE(alone->rawObsMap.GetSource(0, 1, -2, 0, 0), nullptr);
    const RawSourceKey a = CRawObsDbMap::MakeKey(0, 0, -1, 0, 0), b = CRawObsDbMap::MakeKey(0, 1, -2, 0, 0);
    int found = 0;
    for (int i = 0; i < kRecords; i += 7) {
      const double t = 1.0 + 2.0 * i + 0.25;
      const CRawObsDb* heartbeat = map.ReadNearest(a, At(t), 0.5, 0.5);
      ASSERT_NE(heartbeat, nullptr) << t;
      EXPECT_EQ(heartbeat->keptTime.Seconds(), t - 0.25);
      // The second stream as it runs alone, the same triggers.
      const CRawObsDb* second = map.ReadNearest(b, At(t + 2.0 * ahead), 0.5, 0.5);
      const CRawObsDb* reference = alone->rawObsMap.ReadNearest(b, At(t + 2.0 * ahead), 0.5, 0.5);
      ASSERT_EQ(second != nullptr, reference != nullptr) << ahead << " " << t;
      if (!second) continue;
      ++found;
      EXPECT_EQ(second->kept, reference->kept) << ahead << " " << t;
      EXPECT_EQ(second->keptTime.Seconds(), reference->keptTime.Seconds());
    }
    EXPECT_GT(found, 0) << ahead;
  }
}

// A database cut short while the export holds it open (another program
// rewrote it): the scan that meets the missing bytes tells the user once,
// closes the file and keeps what it had found.
TEST(RawDataReadError, ScansTellTheUserOnceAndCloseTheFile) {
  TempDir dir;
  const fs::path db = dir / "cut.db";
  struct Case {
    const char* name;
    bool nearest;  // the raw-observation search, else the observation-time scan
  };
  for (const Case c : {Case{"observation times", false}, Case{"nearest record", true}}) {
    const auto first = WriteHeartbeatChain(db, {1, 2, 3, 4, 5, 6});
    Streams s(db, first);
    std::vector<std::string> messages;
    s.list.rawObsMap.Block().SetReadErrorSink([&](const std::string& m) { messages.push_back(m); });
    fs::resize_file(db, fs::file_size(db) - 3 * 24 - 10);  // records 3 to 6 gone or cut
    if (c.nearest) {
      CRawObsDbMap& map = s.list.rawObsMap;
      ASSERT_NE(map.GetSource(0, 0, -1, 0, 0), nullptr) << c.name;
      EXPECT_EQ(map.ReadNearest(CRawObsDbMap::MakeKey(0, 0, -1, 0, 0), At(5), 0.5, 0.5), nullptr) << c.name;
      EXPECT_EQ(map.ReadNearest(CRawObsDbMap::MakeKey(0, 0, -1, 0, 0), At(6), 0.5, 0.5), nullptr) << c.name;
    } else {
      std::vector<CKVETime> times;
      EXPECT_EQ(s.list.CollectObservationTimes(-1, 1, times, 0), 0) << c.name;
      ASSERT_EQ(times.size(), 2u) << c.name;  // the times read before the error stay
      EXPECT_EQ(times[1].Seconds(), 2.0) << c.name;
      EXPECT_EQ(s.list.CollectObservationTimes(-1, 1, times, 0), 0) << c.name;  // closed: nothing more
    }
    EXPECT_FALSE(s.list.rawObsMap.Block().IsOpen()) << c.name;
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to read from database " + db.string()}) << c.name;
  }
}

TEST(TarnikStrings, ProgramTextsAndTheirArgument) {
  EXPECT_EQ(TarnikString(1100), "Generic Layout XML File Export");
  EXPECT_EQ(TarnikString(20115), LoadResourceString(20115));  // a library text
  EXPECT_EQ(TarnikString(-7), "");
  // The argument is never a format: its "%s" and "%%" stay as they are.
  EXPECT_EQ(FormatTarnikString(42752, "/data/a%s%%.db"), "Unable to read from database /data/a%s%%.db");
  EXPECT_EQ(FormatTarnikString(1100, "ignored"), "Generic Layout XML File Export");
}

// A database the map cannot open is told to the user with the file's error;
// one that opens but records no raw data has nothing to tell.
TEST(RawObservationMap, ADatabaseThatCannotBeOpenedIsTold) {
  TempDir dir;
  {
    CKVEFile empty;  // a database of one header value and no blocks
    ASSERT_TRUE(empty.Open(dir / "empty.db", CKVEFile::modeCreate));
    empty.WriteValue(std::int32_t{1});
  }
  struct Case {
    fs::path path;
    bool told;
  };
  for (const Case& c : {Case{dir / "missing.db", true}, Case{dir.path(), true}, Case{dir / "empty.db", false}}) {
    CRawObsDbMap map;
    std::vector<std::string> messages;
    map.Block().SetReadErrorSink([&](const std::string& m) { messages.push_back(m); });
    EXPECT_FALSE(map.OpenDatabase(c.path.string())) << c.path;
    EXPECT_FALSE(map.Block().IsOpen()) << c.path;
    ASSERT_EQ(messages.size(), c.told ? 1u : 0u) << c.path;
    if (c.told) {
      EXPECT_EQ(messages[0].rfind(c.path.string() + ": ", 0), 0u) << messages[0];
    }
  }
}
