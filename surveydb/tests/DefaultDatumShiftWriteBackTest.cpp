// A survey with two datums and no shift between them: every reader's header
// upgrade gives the pair a zero shift that nobody gave. Written back, the
// file must still hold no shift, unless somebody changed that default.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/tests/IpcCleanup.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/tests/HeaderRecordBuilding.h"
#include "surveydb/tests/StoredBlock.h"

using namespace surveydb_test;
namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kShiftRecords[] = {206, 246, 188, 247};

// Two datums (ids 1 and 2) and no shift records, at database `version`.
void WriteTwoDatumDatabase(const fs::path& path, std::uint32_t version) {
  CHdrList header;
  header.SetVersion(700, version);
  std::vector<std::uint8_t> unit(48, 0);
  std::memcpy(unit.data(), "Meters", 6);
  Put(unit, 40, 1.0);
  header.AddRecord(153, 48, unit.data(), -1);
  for (const std::int32_t id : {1, 2}) {
    auto d = Record(13);
    Put(d, 0, id);
    std::memcpy(d.data() + 4, id == 1 ? "NZGD49" : "WGS84", id == 1 ? 6 : 5);
    Put(d, 48, id == 1 ? 6378388.0 : 6378137.0);
    Put(d, 56, 1.0);
    Put(d, 64, id == 1 ? 297.0 : 298.257223563);
    Add(header, 13, d);
  }
  header.AddRecord(149, 4, nullptr, -1);
  CSysDefList systems;
  CHisList history;
  history.AddEntry(1, 0, nullptr, false);
  CKVEFile f;
  ASSERT_TRUE(f.Open(path, CKVEFile::modeCreate));
  f.WriteValue(std::int32_t{5});
  const std::uint64_t base = f.BeginBlock();
  std::uint8_t heartbeat[24] = {};
  std::int32_t first = -1, last = -1;
  f.AppendChainedRecord(heartbeat, sizeof heartbeat, first, last, base);
  f.EndBlock(base, f.GetPosition() - base, 7);
  header.FindEntry(149, 1)->nLink = first;
  header.WriteBlock(f, false);
  systems.WriteBlock(f);
  history.WriteBlock(f);
  const std::uint64_t start = f.BeginBlock();
  f.EndBlock(start, 0, 34);
  f.Close();
}

// The header list as the file holds it, without the reader's upgrade.
CHdrList Stored(const fs::path& path) {
  CKVEFile f;
  EXPECT_TRUE(f.Open(path, CKVEFile::modeRead));
  CHdrList list;
  EXPECT_TRUE(list.ReadBlock(f, 0, 0)) << list.GetLastError();
  return list;
}

int StoredShiftRecords(const fs::path& path) {
  const CHdrList stored = Stored(path);
  int n = 0;
  for (const std::int32_t id : kShiftRecords) n += stored.CountRecords(id);
  return n;
}

// A program that read the list with the header upgrade and saves the
// survey's lists back to the same file.
bool LoadAndSave(const fs::path& db, std::uint32_t flags) {
  AllDatabaseLists l;
  CKVEDatabase reader, writer;
  return reader.Load(db.string(), false, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations,
                     &l.nodes, l.Definitions(), flags) &&
         writer.Save(db.string(), true, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations,
                     &l.nodes, l.Definitions());
}

// The controller shares the upgraded list, and a program that took it from
// the shared memory writes it into a database.
bool SharedAndWritten(const fs::path& db, const fs::path& out) {
  CHdrList read;
  {
    CKVEFile f;
    if (!f.Open(db, CKVEFile::modeRead) || !read.ReadBlock(f, 0, 1)) return false;
  }
  CIpcBlockBuffer owner(KveTest::UniqueIpcNameRemovedAtExit("KVE_TEST_default_shift"), 1);
  if (!owner.Lock()) return false;
  const std::int32_t id = 23;
  const std::uint32_t size = 1 << 16, item = 16;
  owner.AddBlocks(1, &id, &size, &item);
  read.SaveToIpc(owner, 1);
  // The image still says which records are the upgrade's (+25 of each).
  const std::vector<std::uint8_t> image = read.IpcImage();
  int marked = 0;
  for (std::size_t at = 0; at + 28 <= image.size(); at += 28 + Get<std::uint32_t>(image.data(), at + 8))
    marked += image[at + 25];
  EXPECT_EQ(marked, 4);
  CHdrList shared;
  const bool loaded = shared.LoadFromIpc(owner, 1);
  owner.RemoveBlocksFrom(1);
  owner.Unlock();
  if (!loaded) return false;
  for (const std::int32_t rec : kShiftRecords)
    EXPECT_TRUE(shared.FindEntry(rec, 1) && shared.FindEntry(rec, 1)->bUpgradeDefault) << rec;
  CKVEFile f;
  if (!f.Open(out, CKVEFile::modeCreate)) return false;
  f.WriteValue(std::int32_t{1});
  return shared.WriteBlock(f, false);
}

}  // namespace

// Every road that reads a database with the header upgrade and writes its
// header list back: the file goes on holding no shift, so every later
// reader knows nobody gave one.
TEST(DefaultDatumShift, WrittenBackTheSurveyStillHoldsNoShift) {
  struct Road {
    const char* name;
    std::uint32_t version;
    std::function<bool(const fs::path& db, const fs::path& out)> writeBack;
    bool sameHeaderBytes;
  };
  const Road roads[] = {
      {"loaded with the upgrade and saved", 18,
       [](const fs::path& db, const fs::path&) { return LoadAndSave(db, CKVEDatabase::kUpgradeMode1); }, true},
      {"loaded with the conditional upgrade and saved", 18,
       [](const fs::path& db, const fs::path&) { return LoadAndSave(db, CKVEDatabase::kUpgradeMode2); }, true},
      {"upgraded", 17,
       [](const fs::path& db, const fs::path&) { return CKVEDatabase::Upgrade(db.string(), CKVEDatabase::kUpgradeMode1); },
       false},
      {"definitions copied into a new database", 18,
       [](const fs::path& db, const fs::path& out) { return CopyDatabaseDefinitions(db.string(), out.string(), {}); },
       false},
      {"shared by the controller and written", 18, SharedAndWritten, false},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    TempDir dir;
    const fs::path db = dir / "survey.db", out = dir / "copy.db";
    WriteTwoDatumDatabase(db, road.version);
    const std::vector<std::uint8_t> before = StoredBlock(db, CHdrList::kBlockId);
    ASSERT_TRUE(road.writeBack(db, out));
    const fs::path written = fs::exists(out) ? out : db;
    EXPECT_EQ(StoredShiftRecords(written), 0);
    if (road.sameHeaderBytes) {
      EXPECT_EQ(StoredBlock(written, CHdrList::kBlockId), before);
    }
    // Read again, the survey gets the upgrade's default, nobody's, as before.
    CKVEFile f;
    ASSERT_TRUE(f.Open(written, CKVEFile::modeRead));
    CHdrList again;
    ASSERT_TRUE(again.ReadBlock(f, 0, 1));
    for (const std::int32_t id : kShiftRecords) {
      ASSERT_EQ(again.CountRecords(id), 1) << id;
      EXPECT_TRUE(again.FindEntry(id, 1)->bUpgradeDefault) << id;
    }
  }
}

// A default somebody changed is the survey's own shift: written whole (all
// four records) with what was given; one left as made, or only set again
// among its whole list unchanged, is not.
TEST(DefaultDatumShift, AChangedDefaultIsWrittenAsTheSurveysShift) {
  struct Edit {
    const char* name;
    std::function<void(CHdrList&)> apply;
    bool written;
    double dx;  // the written shift's first parameter
  };
  const Edit edits[] = {
      {"none", [](CHdrList&) {}, false, 0.0},
      {"its payload changed in place",
       [](CHdrList& h) {
         const double dx = 59.47;
         std::memcpy(h.GetRecord(206, 1) + 32, &dx, sizeof dx);
       },
       true, 59.47},
      {"its pivot changed in place",
       [](CHdrList& h) {
         const double x = 1.5;
         std::memcpy(h.GetRecord(188, 1) + 8, &x, sizeof x);
       },
       true, 0.0},
      {"set unchanged through the setter",
       [](CHdrList& h) {
         std::uint8_t* r = h.GetRecord(206, 1);
         const std::vector<std::uint8_t> same(r, r + h.FindEntry(206, 1)->nSize);
         h.SetRecordPayload(206, r, same.data(), static_cast<std::int32_t>(same.size()));
       },
       true, 0.0},
      {"its list replaced unchanged",
       [](CHdrList& h) { h.ReplaceRecords(CHdrSubList(206, h, 88), 206, 88); },
       false, 0.0},
      {"its list replaced with a new value",
       [](CHdrList& h) {
         CHdrSubList items(206, h, 88);
         const double dx = -87.0;
         std::memcpy(items.GetItem(0) + 32, &dx, sizeof dx);
         h.ReplaceRecords(items, 206, 88);
       },
       true, -87.0},
      {"the survey's epoch set", [](CHdrList& h) { h.SetEpoch(2020.5, true); }, false, 0.0},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    TempDir dir;
    WriteTwoDatumDatabase(dir / "survey.db", 18);
    CHdrList list;
    {
      CKVEFile f;
      ASSERT_TRUE(f.Open(dir / "survey.db", CKVEFile::modeRead));
      ASSERT_TRUE(list.ReadBlock(f, 0, 1));
    }
    ASSERT_EQ(list.CountRecords(206), 1);
    edit.apply(list);
    {
      CKVEFile f;
      ASSERT_TRUE(f.Open(dir / "out.db", CKVEFile::modeCreate));
      f.WriteValue(std::int32_t{5});
      list.WriteBlock(f, false);
    }
    const CHdrList stored = Stored(dir / "out.db");
    for (const std::int32_t id : kShiftRecords)
      EXPECT_EQ(stored.CountRecords(id), edit.written ? 1 : 0) << id;
    for (const std::int32_t id : kShiftRecords)
      EXPECT_EQ(list.FindEntry(id, 1)->bUpgradeDefault, !edit.written) << id;
    if (edit.written) {
      EXPECT_EQ(Get<std::int32_t>(stored.GetRecord(206, 1), 0), 1);
      EXPECT_EQ(Get<std::int32_t>(stored.GetRecord(206, 1), 4), 2);
      EXPECT_EQ(Get<double>(stored.GetRecord(206, 1), 32), edit.dx);
    }
  }
}
