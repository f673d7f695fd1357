/*
 * Checks how survey databases are loaded into containers, one at a time or as a collection sorted
 * by the end of recording, and how their lists are saved again. MakeDatabase writes a small real
 * file with chained heartbeats, a header, systems and a history; the tests then load such files
 * and compare counts, paths and times. The history decides the order and, on request, which files
 * belong together, while CDbIterator follows the header's link into the raw data. A single
 * container's database has to be open for such a walk, since a load by itself closes the file
 * again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "surveydb/CDbIterator.h"
#include "surveydb/CKVEContainer.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// The date is the same for all times, so only hours and minutes tell them apart.
SYSTEMTIME At(int hour, int minute = 0) {
  SYSTEMTIME t{};
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 5;
  t.wHour = static_cast<std::uint16_t>(hour);
  t.wMinute = static_cast<std::uint16_t>(minute);
  return t;
}

// A recorded database whose history entry 3 ends at `end` (all zero for
// none) and whose entry 2 starts at `start2`; block 7 holds `count`
// heartbeats from `first` seconds on.
void MakeDatabase(const std::filesystem::path& path, const SYSTEMTIME& end,
                  const SYSTEMTIME& start2, double first = 0, int count = 3) {
  CHdrList header;
  header.SetVersion(700, 18);
  std::vector<std::uint8_t> unit(48, 0);
  std::memcpy(unit.data(), "Meters", 6);
  const double one = 1.0;
  std::memcpy(unit.data() + 40, &one, 8);
  header.AddRecord(153, 48, unit.data(), -1);
  // Added without a link, because the chain it starts does not exist yet; the link is filled in
  // after block 7 is written.
  header.AddRecord(149, 4, nullptr, -1);
  CSysDefList systems;
  CHisList history;
  history.AddEntry(2, 0, &start2, false);
  // Gives entry 3 its start, 01:00, which the sorting test reads back as 3600 seconds; the later
  // call with true sets its end.
  const SYSTEMTIME startOfRecording = At(1);
  history.AddEntry(3, 0, &startOfRecording, false);
  history.AddEntry(3, 0, &end, true);
  CKVEFile f;
  ASSERT_TRUE(f.Open(path, CKVEFile::modeCreate));
  // Four blocks follow: raw data, header, systems and history.
  f.WriteValue(std::int32_t{4});
  const std::uint64_t base = f.BeginBlock();
  std::int32_t head = -1, tail = -1;
  for (int i = 0; i < count; ++i) {
    std::uint8_t hb[24] = {};
    const std::int32_t none = -1;
    std::memcpy(hb, &none, 4);
    // One heartbeat a second: `first` 1000 and `count` 3 give 1000, 1001 and 1002.
    SetRawRecordTime(150, hb, CKVETime::FromTimeRecord(TimeRecord{60000, 0, first + i}));
    f.AppendChainedRecord(hb, sizeof hb, head, tail, base);
  }
  f.EndBlock(base, f.GetPosition() - base, 7);
  // `head` is known only now, and the header must have it before WriteBlock; with -1 stored, an
  // iterator would find no heartbeats.
  header.FindEntry(149, 1)->nLink = head;
  header.WriteBlock(f, false);
  systems.WriteBlock(f);
  history.WriteBlock(f);
}

}  // namespace

TEST(ContainerCollection, SortedByRecordingEndAndRejected) {
  TempDir dir;
  const SYSTEMTIME zero{};
  const auto p12 = (dir / "a.db").string(), p10 = (dir / "b.db").string(),
             p11 = (dir / "c.db").string(), p11b = (dir / "d.db").string(),
             undated = (dir / "e.db").string(), missing = (dir / "none.db").string();
  // Each file's heartbeats start at a different second, 1200 here for the one ending at 12:00, so
  // the walk below shows which file a time came from.
  MakeDatabase(p12, At(12), At(0), 1200);
  MakeDatabase(p10, At(10), At(0), 1000);
  MakeDatabase(p11, At(11), At(0), 1100);
  MakeDatabase(p11b, At(11), At(0), 1150);
  MakeDatabase(undated, zero, At(0));

  CKVEContainerCollection c;
  EXPECT_FALSE(c.Load({}, false, false, 0));
  EXPECT_EQ(c.GetCount(), 0u);

  // False tells that some path was rejected, not that nothing was loaded: four of the six are
  // there.
  EXPECT_FALSE(c.Load({p12, p10, p11, p11b, undated, missing}, true, false, 0));
  ASSERT_EQ(c.GetCount(), 4u);
  EXPECT_EQ(c.GetAt(0).m_database.GetPath(), p10);
  EXPECT_EQ(c.GetAt(1).m_database.GetPath(), p11);
  EXPECT_EQ(c.GetAt(2).m_database.GetPath(), p11b);  // equal end times keep the path order
  EXPECT_EQ(c.GetAt(3).m_database.GetPath(), p12);
  EXPECT_EQ(c.RejectedPaths(), (std::vector<std::string>{undated, missing}));
  EXPECT_THROW(c.GetAt(4), std::invalid_argument);
  EXPECT_EQ(c.GetStartTime().Seconds(), 3600.0);

  // The heartbeats of all four, file after file, in that order.
  CDbIterator it(c, 149, 1);
  std::vector<double> times;
  while (it.Next(true)) times.push_back(it.GetTime().Seconds());
  EXPECT_EQ(it.GetError(), 0);
  EXPECT_EQ(times, (std::vector<double>{1000, 1001, 1002, 1100, 1101, 1102, 1150, 1151, 1152, 1200,
                                        1201, 1202}));

  // A second load replaces the first.
  EXPECT_TRUE(c.Load({p12}, false, false, 0));
  EXPECT_EQ(c.GetCount(), 1u);
  EXPECT_TRUE(c.RejectedPaths().empty());
}

TEST(ContainerCollection, MatchingHistoryStarts) {
  TempDir dir;
  const SYSTEMTIME zero{};
  const auto failed = (dir / "failed.db").string();
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // Load reads it.
  std::ofstream(failed) << "not a database";
  const auto a = (dir / "a.db").string(), b = (dir / "b.db").string(),
             noStart = (dir / "n.db").string();
  MakeDatabase(a, At(10), At(5));
  MakeDatabase(b, At(11), At(6));
  MakeDatabase(noStart, At(12), zero);
  CKVEContainerCollection c;
  // A database with no entry-2 start sets no reference (and passes, two
  // invalid times being equal); the next one sets it, and a third with
  // another start is rejected.
  EXPECT_FALSE(c.Load({failed, noStart, b, a}, false, true, 0));
  // Of the two kept, `b` ends at 11:00 and `noStart` at 12:00, so sorting turns round the order in
  // which they were given.
  ASSERT_EQ(c.GetCount(), 2u);
  EXPECT_EQ(c.GetAt(0).m_database.GetPath(), b);
  EXPECT_EQ(c.GetAt(1).m_database.GetPath(), noStart);
  EXPECT_EQ(c.RejectedPaths(), (std::vector<std::string>{failed, a}));
  // The iterator over an empty collection.
  CKVEContainerCollection empty;
  CDbIterator it(empty, 149, 1);
  EXPECT_EQ(it.Next(true), 0);
  EXPECT_EQ(it.GetProgress(), 0);
  EXPECT_EQ(it.GetFileName(), "none");
  CDbIterator byObs(empty, 30000001, false);
  EXPECT_EQ(byObs.Next(true), 0);
}

TEST(ContainerCollection, ContainerReadHeaderKeepsTheOpenState) {
  TempDir dir;
  const auto a = (dir / "a.db").string();
  MakeDatabase(a, At(10), At(5));
  CKVEContainer k;
  // ReadHeader on a closed container leaves the file closed again; after an explicit Open, Load
  // leaves it open.
  ASSERT_TRUE(k.ReadHeader(a, CKVEContainer::kReadLists));
  EXPECT_FALSE(k.m_database.IsOpen());
  EXPECT_TRUE(k.RecordingEnd().IsValid());
  k.Clear();
  EXPECT_FALSE(k.RecordingEnd().IsValid());
  ASSERT_TRUE(k.Open(a));
  ASSERT_TRUE(k.Load(a, 0));
  EXPECT_TRUE(k.m_database.IsOpen());
  EXPECT_EQ(k.m_header.CountRecords(149), 1);
}

TEST(ContainerCollection, ContainerSavesAndLoadsEveryList) {
  TempDir dir;
  const auto a = (dir / "a.db").string();
  MakeDatabase(a, At(10), At(5), 0, 5);
  CKVEContainer k;
  ASSERT_TRUE(k.LoadAll(a, true));
  auto setup = std::make_unique<CAdjustDef>(4, "Main");
  k.m_computations.Append(std::move(setup));
  sAnchorDef anchor{};
  anchor.nAnchorId = 3;
  k.m_anchors.Append(anchor);
  std::strcpy(k.m_lineInfo.szName, "Line 7");
  ASSERT_TRUE(k.SaveAll(a, true));
  EXPECT_EQ(k.m_computations.GetCount(), 0u);  // cleared after the save
  // The save emptied the computations, so the set-up counted below can only come from the file.
  ASSERT_TRUE(k.LoadAll(a, true));
  EXPECT_EQ(k.m_computations.GetCount(), 1u);
  EXPECT_EQ(k.m_anchors.GetCount(), 1u);
  EXPECT_STREQ(k.m_lineInfo.szName, "Line 7");
  EXPECT_TRUE(k.RecordingEnd().IsValid());
  // Flags choose the lists: without 256 the further lists stay empty.
  CKVEContainer plain;
  ASSERT_TRUE(plain.Load(a, 0));
  EXPECT_EQ(plain.m_computations.GetCount(), 0u);
  CKVEContainer withSetups;
  ASSERT_TRUE(withSetups.Load(a, CKVEContainer::kComputations | CKVEContainer::kOutputsAndResults));
  EXPECT_EQ(withSetups.m_computations.GetCount(), 1u);
  EXPECT_EQ(withSetups.m_anchors.GetCount(), 1u);
  // The raw data stayed where it was.
  CDbIterator it(k.m_database, k.m_header, 149, 1);
  EXPECT_EQ(it.Next(true), 0);  // the file is closed after a load
  ASSERT_TRUE(k.Open(a));
  CDbIterator walk(k.m_database, k.m_header, 149, 1);
  int n = 0;
  while (walk.Next(true)) ++n;
  // The header's link is an offset into block 7, so five heartbeats in a row mean that SaveAll
  // rewrote the lists without disturbing the chain.
  EXPECT_EQ(n, 5);
}
