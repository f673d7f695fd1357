#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "core/ColourTable.h"
#include "core/LittleEndian.h"
#include "grids/GridFile.h"
#include "surveydb/AnchorStatus.h"
#include "surveydb/CBatch.h"
#include "surveydb/OnlineRawObsRecords.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

TEST(OnlineRawObs, SizesFromCountsAreBoundedByTheBytesThere) {
  std::vector<std::uint8_t> r(400, 0);
  Kve::PutLE<std::int32_t>(r.data(), 104, -3);
  Kve::PutLE<std::int32_t>(r.data(), 100, 10);
  EXPECT_EQ(GetRawObsRecordSize(100, r.data(), r.size()), 310);
  // The same counts in a record of only 300 bytes: the peer lied.
  EXPECT_EQ(GetRawObsRecordSize(100, r.data(), 300), 0);
  // Negative and overflowing counts never give a size.
  Kve::PutLE<std::int32_t>(r.data(), 76, -2);
  EXPECT_EQ(GetRawObsRecordSize(55, r.data(), r.size()), 0);
  Kve::PutLE<std::int32_t>(r.data(), 52, 0x7FFFFFFF);
  EXPECT_EQ(GetRawObsRecordSize(123, r.data(), r.size()), 0);
  Kve::PutLE<std::int32_t>(r.data(), 56, 2);
  Kve::PutLE<std::int32_t>(r.data(), 52, 3);
  EXPECT_EQ(GetRawObsRecordSize(59, r.data(), r.size()), 112 + 4 * (18 + 3));
  // A record too short to hold its count field.
  EXPECT_EQ(GetRawObsRecordSize(84, r.data(), 20), 0);
  struct { int kind; std::int32_t size; } fixed[] = {
      {6, 240}, {7, 152}, {8, 32}, {9, 56}, {10, 160}, {23, 72}, {24, 64}, {41, 128}, {26, 20},
      {35, 256}, {39, 96}, {91, 120}, {48, 80}, {54, 232}, {64, 28}, {115, 176}, {117, 24}, {5, 0}};
  for (const auto& c : fixed) EXPECT_EQ(GetRawObsRecordSize(c.kind, r.data(), r.size()), c.size) << c.kind;
}

TEST(OnlineRawObs, KeysTimesCodesAndShifts) {
  std::vector<std::uint8_t> r(256, 0);
  EXPECT_EQ(GetRawObsSourceKey(6, r.data(), r.size(), 12), -1000012);
  EXPECT_EQ(GetSpecialSourceKey(6, 0, 12), -1000012);
  EXPECT_EQ(GetSpecialSourceKey(26, 7, 0), -7);
  Kve::PutLE<std::int32_t>(r.data(), 32, 101);
  Kve::PutLE<std::int32_t>(r.data(), 48, 102);
  Kve::PutLE<std::int32_t>(r.data(), 64, 103);
  std::set<std::int32_t> keys;
  AddRawObsSourceKeys(keys, 35, r.data(), r.size(), 0);
  EXPECT_EQ(keys, (std::set<std::int32_t>{101, 102, 103}));
  keys.clear();
  AddRawObsSourceKeys(keys, 5, r.data(), r.size(), 0);
  EXPECT_EQ(keys, (std::set<std::int32_t>{0}));
  EXPECT_EQ(GetRawObsSourceKey(35, r.data(), r.size(), 0), 101);

  EXPECT_EQ(RawObsCodeOfObservationType(89), 0);
  EXPECT_EQ(RawObsCodeOfObservationType(88), 11);
  EXPECT_EQ(RawObsCodeOfObservationType(16), 0);
  EXPECT_EQ(RawObsCodeOfObservationType(114), 0);
  EXPECT_EQ(RawObsCodeOfObservationType(44), 39);

  Kve::PutLE<std::int32_t>(r.data(), 2, 60000);
  Kve::PutLE<double>(r.data(), 10, 1234.5);
  const CKVETime t = GetRawObsTime(48, r.data(), r.size());
  EXPECT_EQ(t.Day(), 60000);
  EXPECT_DOUBLE_EQ(t.Seconds(), 1234.5);
  EXPECT_FALSE(GetRawObsTime(64, r.data(), r.size()).IsValid());
  EXPECT_FALSE(GetRawObsTime(48, r.data(), 10).IsValid());

  Kve::PutLE<std::int32_t>(r.data(), 20, 0x20);
  EXPECT_TRUE(IsRawObsFlagged(73, r.data(), r.size()));
  EXPECT_TRUE(HasRawObsKeyList(73, r.data(), r.size()));
  EXPECT_FALSE(HasRawObsKeyList(48, r.data(), r.size()));

  CKVETime base = CKVETime::FromTimeRecord(TimeRecord{60000, 0, 86399.0});
  CKVETime out;
  struct { void (*fn)(CKVETime&, int, const CKVETime&, double, double); int mode; double expect; } shifts[] = {
      {ShiftTimeBack, 2, 86399.0 + 1 - 4}, {ShiftTimeForward, 0, 86399.0 + 1 + 4},
      {ShiftTimeCentred, 1, 86399.0 + 1}, {ShiftTimeCentred, 7, 86399.0}};
  for (const auto& s : shifts) {
    s.fn(out, s.mode, base, 1.0, 2.0);
    EXPECT_EQ(out.Day(), 60000);  // never carried into the day
    EXPECT_DOUBLE_EQ(out.Seconds(), s.expect);
  }
}

namespace {

std::vector<std::uint8_t> Anchor(std::int32_t flags, const char* name = "A1",
                                 std::array<std::int32_t, 3> links = {0, 0, 0}) {
  std::vector<std::uint8_t> d(256, 0);
  std::strcpy(reinterpret_cast<char*>(d.data()), name);
  Kve::PutLE<std::int32_t>(d.data(), 80, flags);
  for (int i = 0; i < 3; ++i) Kve::PutLE<std::int32_t>(d.data(), 84 + 4 * i, links[i]);
  return d;
}

}  // namespace

TEST(AnchorStatus, TextsAndMessages) {
  struct Case {
    std::int32_t flags;
    std::array<std::int32_t, 3> links;
    const char* text;
    const char* message;
  } cases[] = {
      {0, {0, 0, 0}, "Free", "Anchor A1 is free. No winch node has been connected to this anchor"},
      {4 | 8, {0, 0, 0}, "Racked", "Anchor A1 is racked on Rig"},
      {1 | 2 | 16 | 1024 | 64, {0, 0, 0}, "Dropped (Deployed)",
       "Dropped anchor A1 is deployed by tug Tug to connect with rig Rig"},
      {1 | 2 | 16 | 1024, {0, 0, 0}, "Dropped (Hooked)", "Dropped anchor A1 is connected to tug Tug"},
      {1 | 1024, {5, 6, 7}, "Free (Connected)", "Dropped anchor A1 is connected to rig Rig"},
      {1 | 1024, {5, 0, 7}, "Free (Not Assigned)", "Anchor A1 is dropped on seabed but unconnected"},
      {1 | 8, {0, 0, 0}, "Transit (n/a)", ""},
      {1 | 4, {0, 0, 0}, "Not Assigned", "Anchor A1 is racked on Rig. No tug has been assigned to pick it up"},
      {256 | 4, {0, 0, 0}, "Racked", "Remote Anchor A1 is racked on Rig"},
      {1 | 2 | 8, {0, 0, 0}, "Transit",
       "Anchor A1 is on board Tug. Target for the tug: Planned Anchor location"},
  };
  for (const auto& c : cases) {
    const auto d = Anchor(c.flags, "A1", c.links);
    EXPECT_EQ(AnchorStatusText(d.data()), c.text) << c.flags;
    EXPECT_EQ(AnchorStatusMessage(d.data(), "Rig", "Tug"), c.message) << c.flags;
  }
  // A name with a format directive is text, not a format.
  const auto odd = Anchor(0, "%s%n");
  EXPECT_EQ(AnchorStatusMessage(odd.data(), "Rig", "Tug"),
            "Anchor %s%n is free. No winch node has been connected to this anchor");
}

TEST(AnchorStatus, FlagChangesColoursAndSpan) {
  std::int32_t f = 1 | 2 | 4 | 256 | 1024 | 64;
  ClearAnchorState(f);
  EXPECT_EQ(f, 1 | 256 | 1024);
  SetAnchorRacked(f);
  SetAnchorDeployed(f);
  EXPECT_EQ(f & (4 | 8 | 16 | 64), 16 | 64);
  SetAnchorDroppedUndeployed(f);
  EXPECT_EQ(f & (4 | 8 | 16 | 64), 16);
  SetAnchorInTransit(f);
  EXPECT_EQ(f & (4 | 8 | 16), 8);

  EXPECT_EQ(AnchorStatusColourIndex(4 | 8), 4);
  EXPECT_EQ(AnchorStatusColourIndex(16), 6);
  EXPECT_EQ(AnchorStatusColourIndex(0), 1);
  EXPECT_EQ(AnchorStatusColourIndex(4), 11);
  EXPECT_EQ(AnchorStatusColourIndex(1 | 4), 12);
  EXPECT_EQ(AnchorPlacedColour(16, 1), GetColourTableEntry(1, 1));

  // Text colour: contrasting entry 0 or 1, never the anchor colour itself.
  for (int index = 0; index < 24; ++index) {
    auto d = Anchor(0);
    Kve::PutLE<std::int32_t>(d.data(), 244, index);
    const COLORREF c = AnchorColour(d.data(), 1);
    const COLORREF text = AnchorTextColour(d.data(), 1);
    EXPECT_NE(text, c) << index;
    EXPECT_TRUE(text == GetColourTableEntry(0, 1) || text == GetColourTableEntry(1, 1));
  }

  sAnchorDef record{};
  std::strcpy(record.szName, "B2");
  record.nStatusBits = 1 | 2 | 16 | 1024 | 64;
  record.dSpanLength1 = 5.0;
  record.dSpanLength2 = 3.0;
  EXPECT_EQ(AnchorStatusText(record), "Dropped (Deployed)");
  double fromRecord = 0;
  EXPECT_TRUE(AnchorHorizontalSpan(record, fromRecord));
  EXPECT_EQ(fromRecord, 4.0);

  auto d = Anchor(0);
  Kve::PutLE<double>(d.data(), 200, 5.0);
  Kve::PutLE<double>(d.data(), 208, 3.0);
  double span = -1;
  EXPECT_TRUE(AnchorHorizontalSpan(d.data(), span));
  EXPECT_DOUBLE_EQ(span, 4.0);
  Kve::PutLE<double>(d.data(), 200, 3.0);
  Kve::PutLE<double>(d.data(), 208, 5.0);
  span = -1;
  EXPECT_FALSE(AnchorHorizontalSpan(d.data(), span));
  EXPECT_EQ(span, -1);
}

TEST(BatchList, LoadKeepsExistingPathsAndFallsBack) {
  TempDir dir;
  const auto db1 = (dir / "a.db").string(), db2 = (dir / "b.db").string();
  std::ofstream(db1) << "x";
  std::ofstream(db2) << "x";
  const auto list = (dir / "list.txt").string();
  std::ofstream(list, std::ios::binary) << "HEAD line\r\n" << db1 << "\r\n\r\n"
                                        << (dir / "gone.db").string() << "\n" << db2;
  Kve::db::CBatch batch(list, true);
  EXPECT_EQ(batch.GetFirstLine(), "HEAD line");
  ASSERT_EQ(batch.Databases().size(), 2u);
  EXPECT_EQ(batch[0], db1);
  EXPECT_EQ(batch[1], db2);
  ASSERT_TRUE(batch.Save());
  std::ifstream in(list, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(saved, "HEAD line\r\n" + db1 + "\r\n" + db2 + "\r\n");

  // A path that does not exist keeps the file already set.
  EXPECT_EQ(batch.LoadFrom((dir / "nothing.txt").string()), 2);

  // No default file: "Batch.txt" of the current folder.
  const auto data = dir / "data";
  std::filesystem::create_directories(data);
  setenv("KVE_DATA_HOME", data.c_str(), 1);
  const auto cwd = std::filesystem::current_path();
  const auto work = dir / "work";
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);
  Kve::db::CBatch fallback;
  EXPECT_THROW(fallback.Load(), CFileException);
  std::ofstream("Batch.txt") << "only\n";
  EXPECT_EQ(fallback.Load(), 0);
  EXPECT_EQ(fallback.GetFirstLine(), "only");
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(std::filesystem::is_directory(data / "KVE" / "Tovra"));
}
