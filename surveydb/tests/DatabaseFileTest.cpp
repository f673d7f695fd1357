/*
 * Builds small synthetic survey databases on disk and checks how CKVEDatabase reads, saves,
 * upgrades and copies them. MakeDatabase writes the file and returns its heartbeat times. A test
 * then loads it into a MainDatabaseLists through ReadAll, saves it through SaveAll or a
 * CKVEDatabase call, and loads it again to compare the lists. Two checks recur after a rewrite:
 * the raw data block must hold the same bytes, and Heartbeats must walk its chain to the same
 * times. The helpers use a new CKVEDatabase for each call, so what passes from a save to the next
 * read is the file itself.
 */
#include <gtest/gtest.h>

#include <boost/signals2.hpp>
#include <cstring>

#include "core/Klog.h"
#include "core/MessageNotifier.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/MainDatabaseLists.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/tests/StoredBlock.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// A recorded database as the recorder leaves it: a block before the raw
// data, the raw data (heartbeats), then the definitions.
std::vector<double> MakeDatabase(const std::filesystem::path& path, std::uint32_t version) {
  CHdrList header;
  // Versions from 3 up are stored as the second number beside 700. Below 3 the argument itself is
  // not stored: the header gets the pair 6 and 20, so a test asking for version 2 must not expect
  // to find a 2 in the file.
  header.SetVersion(version >= 3 ? 700 : 6, version >= 3 ? version : 20);
  std::vector<std::uint8_t> unit(48, 0);
  std::memcpy(unit.data(), "Meters", 6);
  // The double fills bytes 40 to 47, the end of the 48-byte record. The zeros behind "Meters" end
  // the name, which memcpy copies without a terminator; the object and node names below rely on
  // the zero fill in the same way.
  Put(unit, 40, 1.0);
  header.AddRecord(153, 48, unit.data(), -1);
  std::vector<std::uint8_t> object(28080, 0);
  Put<std::int32_t>(object, 40, 1);
  std::memcpy(object.data() + 4, "Survey Ship", 11);
  header.AddRecord(166, 28080, object.data(), -1);
  std::vector<std::uint8_t> refPoint(104, 0);
  Put<std::int32_t>(refPoint, 0, 1);
  Put<std::int32_t>(refPoint, 4, 10);
  header.AddRecord(197, 104, refPoint.data(), -1);
  // After a read, numbers 1 and 2 turn up as nodes 40001 and 40002, which the tests look up by
  // those ids.
  for (std::int32_t number : {1, 2}) {
    std::vector<std::uint8_t> node(56, 0);
    Put<std::int32_t>(node, 0, number);  // the record number the map keys on
    Put<std::int32_t>(node, 4, number);
    std::memcpy(node.data() + 8, number == 1 ? "CRP" : "Antenna", number == 1 ? 3 : 7);
    Put<std::int32_t>(node, 28, 1);
    Put<float>(node, 32, number == 1 ? 0.0f : 2.0f);
    header.AddRecord(201, 56, node.data(), -1);
  }
  std::vector<std::uint8_t> position(712, 0);
  // These four integers, 12, 7, 2 and 1, are the same numbers the system definition below carries
  // as its type and its three keys. Change them together.
  Put<std::int32_t>(position, 4, 12);
  Put<std::int32_t>(position, 8, 7);
  Put<std::int32_t>(position, 12, 2);
  Put<std::int32_t>(position, 16, 1);
  header.AddRecord(258, 712, position.data(), -1);
  // The entry for the heartbeat chain. Its link is still open here, because the position of the
  // first heartbeat is known only once the raw data has been written.
  header.AddRecord(149, 4, nullptr, -1);

  CSysDefList systems;
  // Value-initialised, so fields not set below are zero.
  sSysDef gnss{};
  gnss.nSystemId = 12;
  gnss.nSystemType = 12;
  gnss.nKey1 = 7;
  gnss.nKey2 = 2;
  gnss.nKey3 = 1;
  std::strcpy(gnss.szName, "DGNSS");
  systems.Append(gnss);
  CHisList history;
  history.AddEntry(1, 0, nullptr, false);

  CKVEFile f;
  EXPECT_TRUE(f.Open(path, CKVEFile::modeCreate));
  // The block count leads the file and is written before any block exists, so it has to match what
  // follows by hand: 36, the raw data 7, the header, the systems, the history and 34 make six. A
  // block added to this fixture changes this number and the count of 6 that a later test expects.
  f.WriteValue(std::int32_t{6});
  std::uint64_t start = f.BeginBlock();
  f.Write("old-def", 7);
  f.EndBlock(start, 7, 36);
  const std::uint64_t base = f.BeginBlock();
  // -1 stands for no record yet. The append call moves both on, and afterwards first is the start
  // of the chain that goes into the header entry.
  std::int32_t first = -1, last = -1;
  std::vector<double> times;
  for (int i = 0; i < 50; ++i) {
    std::uint8_t hb[24] = {};
    // A record starts with its link, and -1 marks it as the end of the chain until another one is
    // appended.
    const std::int32_t end = -1;
    std::memcpy(hb, &end, 4);
    // Heartbeats lie ten seconds apart on day 60000, from 0 to 490 seconds. The header tests rely
    // on the last one falling at 8 minutes 10 seconds.
    SetRawRecordTime(150, hb, CKVETime::FromTimeRecord(TimeRecord{60000, 0, 10.0 * i}));
    f.AppendChainedRecord(hb, sizeof hb, first, last, base);
    times.push_back(10.0 * i);
  }
  // The length is taken from the write position, so it follows the number of heartbeats, unlike
  // the fixed lengths 7 and 18 of the two text blocks.
  f.EndBlock(base, f.GetPosition() - base, 7);
  // Must come before the header is written in the next step; otherwise the file would keep the
  // link of -1 and the chain could not be found from the header.
  header.FindEntry(149, 1)->nLink = first;
  header.WriteBlock(f, false);
  systems.WriteBlock(f);
  history.WriteBlock(f);
  start = f.BeginBlock();
  f.Write("adjustment-section", 18);
  f.EndBlock(start, 18, 34);
  return times;
}

// The block of the recorded data, which no rewrite may change.
constexpr std::int32_t kRawDataBlock = 7;

// Walks the heartbeat chain from the entry in l.header, so l must have been read from the same
// file. The result can be compared directly with what MakeDatabase returned.
std::vector<double> Heartbeats(const std::filesystem::path& path, MainDatabaseLists& l) {
  CKVEFile f;
  EXPECT_TRUE(f.Open(path, CKVEFile::modeRead));
  CDbIterator it(f, l.header, 149, 1);
  std::vector<double> times;
  while (it.Next(true)) times.push_back(it.GetTime().Seconds());
  // Next also ends the loop when it fails, so the error is checked to tell a broken chain from one
  // that was read to its end.
  EXPECT_EQ(it.GetError(), 0);
  return times;
}

// A report of 0 asks no version question, which lets tests read older databases without a message
// handler. A failed read comes back as false and is left to the caller to judge, since some tests
// expect it.
bool ReadAll(const std::filesystem::path& path, MainDatabaseLists& l, int report = 0) {
  CKVEDatabase db;
  return db.ReadMain(path.string(), false, report, &l.header, &l.history, &l.systems, &l.objects,
                     &l.observations, &l.nodes, 0);
}

bool SaveAll(const std::filesystem::path& path, MainDatabaseLists& l, std::string* message = nullptr) {
  CKVEDatabase db;
  const bool ok = db.Save(path.string(), true, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations,
                          &l.nodes);
  // Fetched while db still exists, since the message belongs to that object and would be gone
  // after the return.
  if (message) *message = db.GetLastMessage();
  return ok;
}

std::int32_t BlockCount(const std::filesystem::path& path) {
  CKVEFile f;
  EXPECT_TRUE(f.Open(path, CKVEFile::modeRead));
  return f.ReadBlockCount();
}

// The file as earlier versions left a survey saved some 800 times: empty
// blocks behind its definitions, counted, 10002 blocks in all.
void PadPastTheGuard(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), 4);
  // With a guard of 10000 this gives 10002. For a file counting 6 blocks, 9996 empty ones are
  // added at eight zero bytes each, 79968 bytes in all. The file must count fewer blocks than
  // this, because the difference is cast to an unsigned size.
  const std::int32_t padded = CKVEFile::kMaxBlocks + 2;
  bytes.resize(bytes.size() + 8 * static_cast<std::size_t>(padded - count), 0);
  // The count in the first four bytes has to agree with the blocks appended, or a reader would not
  // take the padding for blocks.
  std::memcpy(bytes.data(), &padded, 4);
  Bytes().raw(bytes.data(), bytes.size()).writeTo(path);
}

}  // namespace

// The fixture stores one system and no observation, object or node list, so the rest of what is
// checked here has been derived by ReadMain from the header records.
TEST(SurveyDatabase, ReadsAndDerivesDefinitions) {
  TempDir dir;
  MakeDatabase(dir / "s.db", 18);
  MainDatabaseLists l;
  ASSERT_TRUE(ReadAll(dir / "s.db", l));
  EXPECT_EQ(l.header.GetDatabaseVersion(), 18u);
  ASSERT_EQ(l.objects.GetCount(), 1u);
  // The 10 is the second integer of the 197 record; the object's own 166 record does not contain
  // it.
  EXPECT_EQ(l.objects.GetAt(0)->nObjectType, 10);
  ASSERT_NE(l.nodes.FindNode(40001), nullptr);
  EXPECT_EQ(l.objects.GetAt(0)->nRefNodeId, 40001);
  const sObsDef* lat = l.observations.FindObservation(30000120);
  ASSERT_NE(lat, nullptr);
  // The name is put together from the quantity and the system's szName, "DGNSS".
  EXPECT_STREQ(lat->szName, "Latitude DGNSS");
  EXPECT_NE(l.observations.FindObservation(30000121), nullptr);
  EXPECT_NE(l.observations.FindObservation(30000122), nullptr);
  EXPECT_EQ(lat->nFromNodeId, 40002);
  // Offsets of the antenna from the reference node, on the offset system.
  EXPECT_NE(l.observations.FindObservation(37000020), nullptr);
  EXPECT_NE(l.systems.FindOffsetSystemOfObject(1), nullptr);
  EXPECT_NE(l.systems.FindComputedAttitudeSystemOfObject(1), nullptr);
  EXPECT_NE(l.objects.GetAt(0)->aSettings332[3], 0);  // computed roll
}

TEST(SurveyDatabase, RewriteKeepsRawDataAndCarriesOtherBlocks) {
  TempDir dir;
  const std::vector<double> times = MakeDatabase(dir / "s.db", 18);
  // Taken before the first save, as the reference for the byte comparison after the last one.
  const std::vector<std::uint8_t> rawBefore = StoredBlock(dir / "s.db", kRawDataBlock);
  MainDatabaseLists l;
  ASSERT_TRUE(ReadAll(dir / "s.db", l));
  l.history.SetUserAndComment(3, "surveyor", "edited");
  // Each round saves over the result of the one before, so a block lost or a leftover added by a
  // save would carry into the next. The size limit at the end allows four object records of 28080
  // bytes plus 20000, which is 132320 bytes beyond the raw block.
  for (int round = 0; round < 3; ++round) {
    CKVEDatabase db;
    ASSERT_TRUE(db.Save((dir / "s.db").string(), true, 0, &l.header, &l.history, &l.systems,
                        &l.objects, &l.observations, &l.nodes))
        << db.GetLastMessage();
  }
  EXPECT_EQ(StoredBlock(dir / "s.db", kRawDataBlock), rawBefore);
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "s.db", CKVEFile::modeRead));
  EXPECT_TRUE(f.IsBlockChainComplete());
  // None of the lists holds block 34, so it can only be here if the save copied it from the old
  // file. SeekBlock stops at the block's header, which has to be read first to reach the 18 bytes
  // of content.
  ASSERT_TRUE(f.SeekBlock(34));
  KveBlockHeader h;
  f.ReadBlockHeader(h);
  char carried[19] = {};
  f.Read(carried, 18);
  EXPECT_STREQ(carried, "adjustment-section");
  EXPECT_TRUE(f.SeekBlock(36));  // a block before the raw data is carried too

  MainDatabaseLists back;
  ASSERT_TRUE(ReadAll(dir / "s.db", back));
  EXPECT_EQ(back.systems.Compare(l.systems), 0);
  EXPECT_EQ(back.objects.Compare(l.objects), 0);
  EXPECT_EQ(back.observations.Compare(l.observations), 0);
  EXPECT_EQ(back.nodes.Compare(l.nodes), 0);
  EXPECT_EQ(back.header.GetCount(), l.header.GetCount());
  EXPECT_EQ(HistoryText(back.history.GetEntry(3).szComment), "edited");
  EXPECT_EQ(Heartbeats(dir / "s.db", back), times);
  // The rewrite does not grow the file from round to round.
  EXPECT_LT(std::filesystem::file_size(dir / "s.db"), rawBefore.size() + 4 * 28080 + 20000);
}

// Each database of the table saved with its n-th write failing (as a save
// killed there leaves it): as recorded, saved once, and saved so often by
// earlier versions that its padding counted past the readers' guard.
TEST(SurveyDatabase, InterruptedWriteLeavesAReadableDatabase) {
  // A directory in memory on Linux; the loops below write 3 times 40 working copies.
  TempDir dir("/dev/shm");
  const std::vector<double> times = MakeDatabase(dir / "recorded.db", 18);
  {
    MainDatabaseLists recorded;
    ASSERT_TRUE(ReadAll(dir / "recorded.db", recorded));
    std::filesystem::copy_file(dir / "recorded.db", dir / "saved.db");
    ASSERT_TRUE(SaveAll(dir / "saved.db", recorded));
  }
  std::filesystem::copy_file(dir / "saved.db", dir / "padded.db");
  PadPastTheGuard(dir / "padded.db");
  for (const char* base : {"recorded.db", "saved.db", "padded.db"}) {
    MainDatabaseLists l;
    // Read once from the intact file. It serves as the data to save and as the expected result for
    // all 40 points of failure.
    ASSERT_TRUE(ReadAll(dir / base, l));
    int failures = 0;
    for (int n = 1; n <= 40; ++n) {
      std::filesystem::copy_file(dir / base, dir / "w.db", std::filesystem::copy_options::overwrite_existing);
      CKVEDatabase db;
      ASSERT_TRUE(db.Open((dir / "w.db").string(), false, true, 0));
      db.AttachMainLists(&l.header, &l.history, &l.systems, &l.objects, &l.observations, &l.nodes);
      // Set after Open and right before Write, so that n counts the writes of the save.
      db.FailWriteAfter(n);
      // Failure is counted and not required: once n exceeds the number of writes a save needs, the
      // save completes, and the checks below must hold in that case too.
      failures += !db.Write(0);
      MainDatabaseLists back;
      // db has not been destroyed yet, so this reads the file as the broken save left it, with no
      // cleanup by a destructor in between.
      ASSERT_TRUE(ReadAll(dir / "w.db", back)) << base << ": write failing at write " << n;
      EXPECT_EQ(back.systems.Compare(l.systems), 0) << base << " " << n;
      EXPECT_EQ(Heartbeats(dir / "w.db", back), times) << base << " " << n;
    }
    // Without this floor the loop would also pass if no write had ever failed.
    EXPECT_GT(failures, 10) << base;  // the hook did interrupt writes at many points
  }
}

// Saves of earlier versions counted the empty blocks that pad a save's
// switch, and copied them along, so that each save of a survey grew its
// block count: after some 800 saves it passed what a reader takes and no
// program could read the survey. A thousand saves now leave the count of
// the first (the blocks kept, the new ones, and one unused block in front
// of them where the new ones did not fit into the space of the old), the
// survey whole after each.
TEST(SurveyDatabase, AThousandSavesKeepTheBlockCountOfTheFirst) {
  TempDir dir("/dev/shm");
  const std::filesystem::path path = dir / "s.db";
  const std::vector<double> times = MakeDatabase(path, 18);
  const std::vector<std::uint8_t> raw = StoredBlock(path, kRawDataBlock);
  MainDatabaseLists l;
  ASSERT_TRUE(ReadAll(path, l));
  ASSERT_TRUE(SaveAll(path, l));
  // The first save sets the measure, not the recorded file, whose block layout still differs from
  // that of a saved one.
  const std::int32_t first = BlockCount(path);
  const std::uintmax_t firstSize = std::filesystem::file_size(path);
  // The same lists are saved each time, so any growth comes from the saving and not from the data.
  // The assertions stop at the first bad save and name its number.
  for (int save = 2; save <= 1000; ++save) {
    std::string message;
    ASSERT_TRUE(SaveAll(path, l, &message)) << save << ": " << message;
    const std::int32_t count = BlockCount(path);
    // One block of difference is allowed, for the unused block that may or may not stand in front
    // of the new ones.
    ASSERT_LE(std::abs(count - first), 1) << "save " << save << " left " << count << " blocks, the first " << first;
    ASSERT_LT(std::filesystem::file_size(path), 2 * firstSize) << save;
    MainDatabaseLists back;
    ASSERT_TRUE(ReadAll(path, back)) << save;
    ASSERT_EQ(back.header.GetCount(), l.header.GetCount()) << save;
    ASSERT_EQ(back.systems.Compare(l.systems), 0) << save;
  }
  CKVEFile f;
  ASSERT_TRUE(f.Open(path, CKVEFile::modeRead));
  EXPECT_TRUE(f.IsBlockChainComplete());
  EXPECT_EQ(StoredBlock(path, kRawDataBlock), raw);
  MainDatabaseLists back;
  ASSERT_TRUE(ReadAll(path, back));
  EXPECT_EQ(Heartbeats(path, back), times);
}

// A save whose steps would count more blocks than a reader takes (here a
// survey with thousands of unused blocks before its recorded data) fails,
// naming the file, and leaves it byte for byte as it was.
TEST(SurveyDatabase, ASaveThatWouldPassTheReadersGuardLeavesTheFileAsItWas) {
  TempDir dir;
  const std::filesystem::path path = dir / "g.db";
  MakeDatabase(path, 18);
  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), 4);
  // Leaves room for just two more blocks: with 6 in the file, 9992 are added and the count becomes
  // 9998. That is still within the guard, so the read below succeeds, while the steps of a save go
  // past it.
  const std::int32_t unused = CKVEFile::kMaxBlocks - 2 - count;
  // Inserted behind the four-byte count, ahead of the first block, where they are not padding at
  // the end that a save could drop.
  bytes.insert(bytes.begin() + 4, 8 * static_cast<std::size_t>(unused), 0);
  count += unused;
  std::memcpy(bytes.data(), &count, 4);
  Bytes().raw(bytes.data(), bytes.size()).writeTo(path);
  MainDatabaseLists l;
  ASSERT_TRUE(ReadAll(path, l));
  std::string message;
  EXPECT_FALSE(SaveAll(path, l, &message));
  EXPECT_NE(message.find("Unable to save database"), std::string::npos) << message;
  EXPECT_NE(message.find(path.string() + ": the save would count"), std::string::npos) << message;
  EXPECT_NE(message.find("more than the 10000 a reader takes"), std::string::npos) << message;
  // bytes already includes the unused blocks, so it is the file exactly as it stood before the
  // refused save.
  EXPECT_TRUE(ReadFileBytes(path) == bytes);
  MainDatabaseLists back;
  EXPECT_TRUE(ReadAll(path, back));
}

// A survey that earlier versions saved past the guard (its padding counted
// behind the definitions, 10002 blocks that fill the file) reads again,
// and its next save brings the count back to that of one save.
TEST(SurveyDatabase, ASurveySavedPastTheGuardReadsAndASaveRepairsIt) {
  TempDir dir;
  const std::filesystem::path path = dir / "p.db";
  const std::vector<double> times = MakeDatabase(path, 18);
  MainDatabaseLists l;
  ASSERT_TRUE(ReadAll(path, l));
  ASSERT_TRUE(SaveAll(path, l));
  // The copy is made before the padding. Resaving it gives the block count that a healthy file
  // reaches by the same steps, and the padded file must come to that count within one block.
  std::filesystem::copy_file(path, dir / "q.db");
  ASSERT_TRUE(CKVEDatabase::Resave((dir / "q.db").string(), nullptr));
  const std::int32_t resaved = BlockCount(dir / "q.db");
  PadPastTheGuard(path);
  // Makes sure the padding really passed the guard; otherwise the read below would prove nothing.
  ASSERT_GT(BlockCount(path), CKVEFile::kMaxBlocks);
  MainDatabaseLists padded;
  ASSERT_TRUE(ReadAll(path, padded));
  EXPECT_EQ(padded.systems.Compare(l.systems), 0);
  EXPECT_EQ(Heartbeats(path, padded), times);
  ASSERT_TRUE(CKVEDatabase::Resave(path.string(), nullptr));
  EXPECT_LE(std::abs(BlockCount(path) - resaved), 1);
  CKVEFile f;
  ASSERT_TRUE(f.Open(path, CKVEFile::modeRead));
  EXPECT_TRUE(f.IsBlockChainComplete());
  MainDatabaseLists back;
  ASSERT_TRUE(ReadAll(path, back));
  EXPECT_EQ(Heartbeats(path, back), times);
}

TEST(SurveyDatabase, VersionsAndReports) {
  TempDir dir;
  struct Case { std::uint32_t version; int report; bool accepted; };
  // Version 18 is the current one. 17 is read at report 1 but refused at 2, where a question
  // stands in between, and 19 is refused even at report 0. The case 2 is stored as 6 and 20 and is
  // still accepted as old.
  const Case cases[] = {{18, 2, true}, {17, 1, true}, {17, 2, false}, {19, 0, false}, {2, 0, true}};
  for (const auto& c : cases) {
    MakeDatabase(dir / "v.db", c.version);
    MainDatabaseLists l;
    EXPECT_EQ(ReadAll(dir / "v.db", l, c.report), c.accepted) << c.version << " " << c.report;
  }
  MakeDatabase(dir / "n.db", 19);
  EXPECT_TRUE(CKVEDatabase::IsNewerFormat((dir / "n.db").string()));
  MakeDatabase(dir / "o.db", 14);
  EXPECT_TRUE(CKVEDatabase::IsOlderFormat((dir / "o.db").string()));
  EXPECT_FALSE(CKVEDatabase::IsCurrentFormat((dir / "o.db").string()));
  // Kind 2 is a database with recorded data and 0 a file that does not exist. A copy holding
  // definitions without raw data gives 1, as a later test shows.
  EXPECT_EQ(CKVEDatabase::GetDatabaseKind((dir / "o.db").string()), 2);
  EXPECT_EQ(CKVEDatabase::GetDatabaseKind((dir / "missing.db").string()), 0);
}

TEST(SurveyDatabase, UpgradeBacksUpAndKeepsRawData) {
  TempDir dir;
  for (std::uint32_t version : {2u, 8u, 14u, 17u, 18u}) {
    const std::string name = "v" + std::to_string(version) + ".db";
    const std::vector<double> times = MakeDatabase(dir / name, version);
    const std::vector<std::uint8_t> raw = StoredBlock(dir / name, kRawDataBlock);
    // Starts at -1 so that the 0 expected below shows the call has set it.
    int code = -1;
    ASSERT_TRUE(CKVEDatabase::Upgrade((dir / name).string(), 0, code)) << version << " code " << code;
    EXPECT_EQ(code, 0);
    // A backup is made only when there is something to upgrade: v17.db leaves
    // Backup/v17.db_backup, while v18.db is current and leaves none.
    EXPECT_EQ(std::filesystem::exists(dir / "Backup" / ("v" + std::to_string(version) + ".db_backup")),
              version < 18)
        << version;
    EXPECT_TRUE(CKVEDatabase::IsCurrentFormat((dir / name).string())) << version;
    EXPECT_EQ(StoredBlock(dir / name, kRawDataBlock), raw) << version;
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / name, CKVEFile::modeRead));
    EXPECT_TRUE(f.IsBlockChainComplete()) << version;
    MainDatabaseLists l;
    ASSERT_TRUE(ReadAll(dir / name, l));
    EXPECT_NE(l.observations.FindObservation(30000120), nullptr) << version;
    EXPECT_EQ(Heartbeats(dir / name, l), times) << version;
  }
  int code = -1;
  MakeDatabase(dir / "new.db", 19);
  EXPECT_FALSE(CKVEDatabase::Upgrade((dir / "new.db").string(), 0, code));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(UpgradeErrorText(code), "Unable to load database");
}

TEST(SurveyDatabase, HistoryStampAndDefinitionCopy) {
  TempDir dir;
  MakeDatabase(dir / "s.db", 18);
  const std::vector<std::uint8_t> raw = StoredBlock(dir / "s.db", kRawDataBlock);
  ASSERT_TRUE(StampHistory((dir / "s.db").string(), 5, 9));
  MainDatabaseLists l;
  ASSERT_TRUE(ReadAll(dir / "s.db", l));
  EXPECT_EQ(l.history.GetEntry(5).nReserved, 9);
  EXPECT_EQ(StoredBlock(dir / "s.db", kRawDataBlock), raw);
  EXPECT_EQ(ReadSurveyUnitName((dir / "s.db").string()), "Meters");

  // Copying onto itself (another name for the same file) is refused.
  std::filesystem::create_hard_link(dir / "s.db", dir / "alias.db");
  // The hard link has a different path but is the same file, so comparing the names would not be
  // enough to notice it. The unchanged raw block below shows that the refusal comes before
  // anything is written to the target.
  EXPECT_FALSE(CopyDatabaseDefinitions((dir / "s.db").string(), (dir / "alias.db").string(), {34}));
  EXPECT_EQ(StoredBlock(dir / "s.db", kRawDataBlock), raw);
  // The list names the further blocks to carry over. The raw data block 7 is not among them and
  // must be absent from the copy.
  ASSERT_TRUE(CopyDatabaseDefinitions((dir / "s.db").string(), (dir / "t.db").string(), {34, 36}));
  CKVEFile t;
  ASSERT_TRUE(t.Open(dir / "t.db", CKVEFile::modeRead));
  EXPECT_TRUE(t.IsBlockChainComplete());
  EXPECT_FALSE(t.SeekBlock(7));
  EXPECT_TRUE(t.SeekBlock(34));
  EXPECT_TRUE(t.SeekBlock(36));
  EXPECT_EQ(CKVEDatabase::GetDatabaseKind((dir / "t.db").string()), 1);
}

TEST(SurveyDatabase, HeaderReadGivesRecordedTimes) {
  TempDir dir;
  MakeDatabase(dir / "t.db", 18);
  CKVEDatabase db;
  ASSERT_TRUE(db.Open((dir / "t.db").string(), true, false, 0));
  SYSTEMTIME first{}, last{};
  std::int32_t blocks = 0;
  std::uint32_t version = 0;
  int kind = 0;
  // This form works on the file opened above. Outputs that are not wanted are passed as null, and
  // the last argument asks for the heartbeat range that fills first and last.
  ASSERT_TRUE(db.ReadHeader(0, nullptr, nullptr, nullptr, nullptr, &first, &last, nullptr, nullptr, &blocks,
                            &version, &kind, CKVEDatabase::kReadHeartbeatRange));
  EXPECT_EQ(version, 18u);
  EXPECT_EQ(kind, 2);
  EXPECT_GT(blocks, 0);
  EXPECT_EQ(first.wYear, 2023);  // day 60000
  EXPECT_EQ(first.wMinute, 0);
  EXPECT_EQ(last.wMinute, 8);  // 490 seconds
  EXPECT_EQ(last.wSecond, 10);

  // Path form without outputs: the object keeps the times itself.
  CKVEDatabase own;
  ASSERT_TRUE(own.ReadHeader((dir / "t.db").string(), false, 0, CKVEDatabase::kReadHeartbeatRange));
  EXPECT_EQ(own.GetLastTime().wSecond, 10);
}

TEST(SurveyDatabase, PathFormsKeepAFileOpenOnEntryOpen) {
  TempDir dir;
  MakeDatabase(dir / "p.db", 18);
  const std::string path = (dir / "p.db").string();
  CKVEDatabase db;
  ASSERT_TRUE(db.Open(path, true, false, 0));
  SYSTEMTIME first{}, last{};
  // The fix numbers start at 5 so that a zero afterwards can only come from the call.
  std::int32_t firstFix = 5, lastFix = 5, blocks = 0;
  std::uint32_t version = 0;
  int kind = 0;
  CHdrList header;
  ASSERT_TRUE(db.ReadHeader(path, false, 0, &header, nullptr, nullptr, nullptr, &first, &last, &firstFix,
                            &lastFix, &blocks, &version, &kind, CKVEDatabase::kReadHeartbeatRange));
  EXPECT_TRUE(db.IsOpen());
  EXPECT_EQ(version, 18u);
  EXPECT_EQ(kind, 2);
  // The six blocks the fixture counts at the start of its file.
  EXPECT_EQ(blocks, 6);
  EXPECT_EQ(first.wMinute, 0);
  EXPECT_EQ(last.wMinute, 8);
  EXPECT_EQ(firstFix, 0);  // no fix chain: zeroed
  EXPECT_GT(header.GetCount(), 0u);
  EXPECT_EQ(db.GetVersion(), 18u);

  MainDatabaseLists l;
  ASSERT_TRUE(db.ReadMain(path, false, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations,
                          &l.nodes, 0));
  EXPECT_TRUE(db.IsOpen());
  EXPECT_NE(l.observations.FindObservation(30000120), nullptr);
  CHdrList only;
  ASSERT_TRUE(db.ReadHeaderList(path, &only, 0)) << db.GetLastMessage();
  EXPECT_TRUE(db.IsOpen());
  EXPECT_EQ(only.GetDatabaseVersion(), 18u);
  db.Close();
  // Closed on entry: closed afterwards.
  ASSERT_TRUE(db.ReadHeaderList(path, &only, 0));
  EXPECT_FALSE(db.IsOpen());
}

TEST(SurveyDatabase, VersionQuestionsGoThroughTheNotifier) {
  TempDir dir;
  // The setting outlives the test, so it is kept here and put back at the end, like the message
  // handler.
  const bool boxes = Klog::MessageBoxesEnabled();
  std::vector<std::string> asked;
  // Captured by reference in the handler, so the value set for each case decides what the next
  // question is answered with.
  int answer = 6;  // Yes
  Kve::MessageHandler previous = Kve::SetMessageHandler([&](const std::string& text, const std::string&, int type) {
    if ((type & 0xF) != 4) return 1;  // not a question: an error's message box (the fixture's damaged block)
    asked.push_back(text);
    EXPECT_EQ(type & 0xF0, 0x20);  // the question icon
    return answer;
  });
  struct Case { std::uint32_t version; bool messageBoxes; int answer; int report; bool read; const char* question; };
  // For example, version 17 with boxes on, answer 7 (No) and report 2 asks about the upgrade and
  // the read fails; with answer 6 the same file is read. Version 2 gets a different question, and
  // with boxes off the answer counts as No.
  const Case cases[] = {
      {17, true, 6, 2, true, "Database format needs to be upgraded"},
      {17, true, 7, 2, false, "Database format needs to be upgraded"},
      {2, true, 6, 2, true, "Old settings have been encountered"},
      {2, true, 7, 2, false, "Old settings have been encountered"},
      {17, false, 6, 2, false, nullptr},  // nobody to ask: No
      {17, false, 6, 1, true, nullptr},   // report 1 asks nothing
      {18, true, 7, 2, true, nullptr},    // the current version is never asked about
  };
  for (const Case& c : cases) {
    MakeDatabase(dir / "q.db", c.version);
    CKVEDatabase::SetLogMessageBoxes(c.messageBoxes);
    asked.clear();
    answer = c.answer;
    MainDatabaseLists l;
    EXPECT_EQ(ReadAll(dir / "q.db", l, c.report), c.read) << c.version << " " << c.answer;
    if (c.question) {
      ASSERT_EQ(asked.size(), 1u) << c.version;
      // rfind with position 0 matches only at the start of the text, so the question has to begin
      // with these words.
      EXPECT_EQ(asked[0].rfind(c.question, 0), 0u) << asked[0];
      EXPECT_NE(asked[0].find("q.db]"), std::string::npos);
    } else {
      EXPECT_TRUE(asked.empty()) << c.version;
    }
  }
  Kve::SetMessageHandler(previous);
  CKVEDatabase::SetLogMessageBoxes(boxes);
}

TEST(SurveyDatabase, UpgradeFormsWithoutCodeAndWithMessage) {
  TempDir dir;
  MakeDatabase(dir / "a.db", 14);
  EXPECT_TRUE(CKVEDatabase::Upgrade((dir / "a.db").string(), 0));
  EXPECT_TRUE(CKVEDatabase::IsCurrentFormat((dir / "a.db").string()));
  // Filled beforehand to show that a successful upgrade clears the message instead of leaving it
  // alone.
  std::string message = "stale";
  MakeDatabase(dir / "b.db", 17);
  EXPECT_TRUE(CKVEDatabase::Upgrade((dir / "b.db").string(), 0, message));
  EXPECT_EQ(message, "");
  MakeDatabase(dir / "c.db", 19);
  EXPECT_FALSE(CKVEDatabase::Upgrade((dir / "c.db").string(), 0, message));
  EXPECT_EQ(message, "Unable to load database");
  EXPECT_FALSE(CKVEDatabase::Upgrade((dir / "missing.db").string(), 0));
}

// The database's failures reach the program log and, while the log shows
// message boxes, a box; a report level of 0 keeps quiet.
TEST(SurveyDatabase, FailuresGoToTheProgramLogAndAMessageBox) {
  TempDir dir;
  const std::string missing = (dir / "missing.db").string();
  const std::int32_t oldFlags = Klog::SetFlags(8 | 2);
  const std::int32_t oldLevel = Klog::SetLevel(5);
  std::string logged, boxed;
  // The scoped connection ends with the test, so the log does not call the lambda after the
  // strings it refers to are gone.
  boost::signals2::scoped_connection listening = Klog::GetSubscribers().connect(
      [&](const CKVETime&, Klog::eSeverity severity, const std::string& text) {
        if (severity == Klog::Error) logged += text + "\n";
      });
  Kve::MessageHandler previous = Kve::SetMessageHandler([&](const std::string& text, const std::string&, int) {
    boxed += text;
    return 1;
  });
  // The quiet case has to run first, because logged is never cleared. The exact comparison of
  // boxed at the end covers it too: a box shown here would add to that text.
  CKVEDatabase quiet;
  EXPECT_FALSE(quiet.Open(missing, true, false, 0));
  EXPECT_TRUE(logged.empty()) << logged;
  CKVEDatabase db;
  EXPECT_FALSE(db.Open(missing, true, false, 1));
  EXPECT_NE(logged.find("Unable to open database"), std::string::npos) << logged;
  EXPECT_NE(logged.find(missing), std::string::npos) << logged;
  EXPECT_EQ(boxed, "Unable to open database\n\n[" + missing + "]");
  Kve::SetMessageHandler(previous);
  Klog::SetFlags(oldFlags);
  Klog::SetLevel(oldLevel);
}
