/*
 * Checks how header records are sized, read from block files, edited in memory and written back.
 * Entry and Database build files byte by byte, so CHdrList::ReadBlock is tested against a fixed
 * layout and not against its own writer. Entry sizes are compared with the catalogue behind
 * HeaderRecordSize, which is checked first for a whole range of ids. The last two tests exchange
 * header, system and history blocks with a Python script in both directions. Reading a unit record
 * can change the process-wide unit, so the test concerned sets it back to metres.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/HeaderRecordSize.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

TEST(HeaderRecordCatalogue, SizeTable) {
  // Every size group of the stored layouts, ids ascending.
  const std::map<std::int32_t, std::vector<std::int32_t>> groups = {
      {1, {135, 136, 137}}, {3, {74}},
      {4, {125, 126, 132, 133, 139, 143, 147, 149, 155, 157, 177, 187, 215, 272}},
      {8, {129, 131, 151}}, {12, {67, 127, 130, 134, 142, 154, 231, 269}},
      {16, {33, 141, 160}}, {20, {36, 75, 159, 161}}, {24, {81, 163, 185, 266}},
      {28, {24, 48, 50, 55, 60}}, {32, {53, 162, 171, 179, 189, 194, 213, 271}},
      {36, {57, 128}}, {40, {37, 42, 46, 140, 173, 188, 247}}, {44, {64}},
      {48, {51, 153, 214, 253}}, {52, {174, 202}}, {53, {3, 5, 6, 7, 8}},
      {56, {1, 4, 10, 18, 38, 54, 62, 184, 201}}, {60, {2, 43}}, {64, {12, 17, 68, 210}},
      {72, {13, 14, 21, 22, 34, 66, 73, 164, 195, 198, 241, 248, 260, 264}}, {75, {47}},
      {76, {56, 69, 79, 82, 267}},
      {80, {9, 16, 23, 29, 30, 31, 32, 44, 45, 49, 52, 58, 61, 70, 80, 249, 251}},
      {84, {11, 15, 39, 41, 71, 72, 77}}, {88, {19, 181, 182, 206, 229, 238, 240, 246, 254}},
      {96, {40, 63, 144, 257, 265}}, {100, {59, 138}},
      {104, {20, 65, 76, 78, 170, 197, 199, 237}}, {108, {183}},
      {112, {35, 200, 208, 212, 230, 262}}, {120, {176, 196}}, {128, {180}}, {136, {193}},
      {152, {256}}, {160, {192}}, {176, {234, 236}}, {180, {191}}, {184, {190}}, {200, {217}},
      {208, {243}}, {248, {218}}, {296, {209}}, {312, {226}}, {336, {221}}, {352, {219}},
      {360, {220}}, {368, {225}}, {376, {244}}, {400, {268}}, {552, {207}}, {664, {205}},
      {688, {204}}, {712, {258}}, {1184, {203}}, {1192, {228}}, {1280, {233}}, {1608, {245}},
      {2060, {270}}, {2864, {28}}, {2868, {27}}, {2872, {26}}, {2880, {25}}, {28064, {169}},
      {28068, {168}}, {28072, {167}}, {28080, {166}},
  };
  std::map<std::int32_t, std::int32_t> expected;
  for (const auto& [size, ids] : groups)
    for (auto id : ids) expected[id] = size;
  // An id entered under two sizes would overwrite itself in the map and lower this count, so the
  // check catches slips in the table itself.
  ASSERT_EQ(expected.size(), 202u);
  int sized = 0;
  // The range reaches past both ends of the catalogue, since unknown and negative ids must give 0
  // and not a neighbour's size.
  for (std::int32_t id = -5; id <= 400; ++id) {
    const auto it = expected.find(id);
    EXPECT_EQ(HeaderRecordSize(id), it == expected.end() ? 0 : it->second) << "id " << id;
    sized += HeaderRecordSize(id) > 0;
  }
  EXPECT_EQ(sized, 202);
}

namespace {

// An entry is the payload size, a flag byte, the record id, the payload and the link, which makes
// 13 bytes besides the payload. A payload of 5 bytes takes 18.
Bytes Entry(std::int32_t id, std::uint8_t flag, const Bytes& payload, std::int32_t link) {
  Bytes e;
  e.put<std::int32_t>(static_cast<std::int32_t>(payload.size())).put(flag).put(id);
  return e.raw(payload).put(link);
}

// The first number is the block count and must match what follows: 2 with the raw data block 7 in
// front of the header block 33, 1 without it.
Bytes Database(const Bytes& header, bool withRawData) {
  Bytes f;
  f.put<std::int32_t>(withRawData ? 2 : 1);
  if (withRawData) f.block(7, Bytes().zeros(16));
  return f.block(33, header);
}

}  // namespace

TEST(HeaderList, VersionsOfRecord151) {
  struct Case {
    std::uint32_t w0, w1;
    std::uint32_t program, database;
    const char* text;
  };
  // Two forms of the record are covered. In 6 and 20 the words are major and minor number, giving
  // 6 * 100 + 20 = 620 with database version 2. In 700 and 18 the first word is already the
  // program version and the second the database version.
  const Case cases[] = {{6, 20, 620, 2, "6.20.0002"}, {700, 18, 700, 18, "7.00.0018"},
                        {650, 14, 650, 14, "6.50.0014"}};
  for (const auto& c : cases) {
    CHdrList list;
    EXPECT_TRUE(list.SetVersion(c.w0, c.w1));
    // Setting the same version again returns false, as nothing changes.
    EXPECT_FALSE(list.SetVersion(c.w0, c.w1));
    EXPECT_EQ(list.GetProgramVersion(), c.program);
    EXPECT_EQ(list.GetDatabaseVersion(), c.database);
    EXPECT_EQ(list.GetVersionText(), c.text);
  }
  // A list without any record counts as current and reports 18. Once it has records but no 151
  // among them, it counts as older than 6.20 and reports 0.
  CHdrList empty;
  EXPECT_EQ(empty.GetDatabaseVersion(), 18u);
  EXPECT_EQ(empty.GetVersionText(), "7.00.0018");
  CHdrList noVersion;
  noVersion.AddRecord(139, 4, nullptr, -1);
  EXPECT_EQ(noVersion.GetDatabaseVersion(), 0u);
  EXPECT_EQ(noVersion.GetVersionText(), "< 6.20.0000");
  EXPECT_TRUE(noVersion.SetCurrentVersion(false));
  EXPECT_FALSE(noVersion.SetCurrentVersion(true));
}

TEST(HeaderList, ReadsEntriesLinksAndUnit) {
  TempDir dir;
  Bytes unit;
  const char name[40] = "US Feet";
  // The name takes 40 bytes, padded with zeros, and the factor 8 more. That is 48, the catalogue
  // size of record 153; any other length would be refused.
  unit.raw(name, 40).put(1200.0 / 3937.0);
  Bytes header = Entry(153, 3, unit, 16);
  header.raw(Entry(300, 0, Bytes().zeros(5), 8));  // raw-record ids take any size
  header.raw(Entry(139, 0, Bytes().put(17.0f), -1));
  // Both rounds write to the same path; the file object of the first is gone at the end of its
  // round, before the file is written again.
  for (bool raw : {true, false}) {
    Database(header, raw).writeTo(dir / "d.db");
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "d.db", CKVEFile::modeRead));
    CHdrList list;
    ASSERT_TRUE(list.ReadBlock(f, 0, 1)) << list.GetLastError();
    ASSERT_EQ(list.GetCount(), 3u);
    const sHdrEntry* e = list.FindEntry(153, 1);
    EXPECT_EQ(e->byFlag, 3);
    // Without raw data no link can point anywhere.
    EXPECT_EQ(e->nLink, raw ? 16 : -1);
    EXPECT_EQ(list.FindEntry(300, 1)->nSize, 5);
    EXPECT_DOUBLE_EQ(list.GetUtcToGps(), 17.0);
    EXPECT_DOUBLE_EQ(list.GetMetersPerUnit(), 1200.0 / 3937.0);
    EXPECT_EQ(list.GetSurveyUnitName(), "US Feet");
    // Reading the block has switched the unit of the whole process, not just that of the list.
    EXPECT_EQ(UnitLib::GetUnitConstant(), UnitLib::kUsSurveyFeet);
  }
  UnitLib::SetUnit(UnitLib::kMeters);
}

TEST(HeaderList, RefusesBadEntries) {
  TempDir dir;
  struct Case {
    const char* name;
    Bytes header;
    const char* message;
    std::size_t kept;
  };
  // The first entry is correct and the second is not: record 139 has 4 bytes in the catalogue and
  // is given 8. One entry is kept, so a failed read can leave a partly filled list.
  Bytes wrongSize = Entry(151, 0, Bytes().zeros(8), -1);
  wrongSize.raw(Entry(139, 0, Bytes().zeros(8), -1));
  Bytes hugeSize;
  // The size is 15 below the largest 32-bit integer, so adding a position to it can overflow; it
  // has to be compared with the bytes left. Id 300 is not in the catalogue, so only this check can
  // refuse the entry.
  hugeSize.put<std::int32_t>(0x7FFFFFF0).put<std::uint8_t>(0).put<std::int32_t>(300).zeros(8);
  Bytes negative;
  negative.put<std::int32_t>(-5).put<std::uint8_t>(0).put<std::int32_t>(300).zeros(8);
  Case cases[] = {
      {"size differs from catalogue", wrongSize, "Unsupported header record in file d.db", 1},
      {"size beyond block", hugeSize, "Damaged header record", 0},
      {"negative size", negative, "Damaged header record", 0},
  };
  for (auto& c : cases) {
    Database(c.header, true).writeTo(dir / "d.db");
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "d.db", CKVEFile::modeRead));
    CHdrList list;
    EXPECT_FALSE(list.ReadBlock(f, 0, 0)) << c.name;
    EXPECT_NE(list.GetLastError().find(c.message), std::string::npos) << list.GetLastError();
    EXPECT_EQ(list.GetCount(), c.kept) << c.name;
  }
  Bytes none;
  // The file is sound but has no header block, which must give a message of its own.
  none.put<std::int32_t>(1).block(7, Bytes());
  none.writeTo(dir / "d.db");
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "d.db", CKVEFile::modeRead));
  CHdrList list;
  EXPECT_FALSE(list.ReadBlock(f, 0, 0));
  EXPECT_EQ(list.GetLastError(), "No header records found in file d.db");
}

TEST(HeaderList, OldBlockReadsCatalogueSizes) {
  TempDir dir;
  Bytes old;
  // The old form is the id, the payload, the link and an index, with no size field. For 151 the
  // reader takes 8 bytes from the catalogue, so -1 is read as the link and 3 as the index.
  old.put<std::int32_t>(151).put<std::uint32_t>(6).put<std::uint32_t>(20).put<std::int32_t>(-1).put<std::int32_t>(3);
  Bytes f;
  f.put<std::int32_t>(1).block(1, old);
  f.writeTo(dir / "o.db");
  CKVEFile file;
  ASSERT_TRUE(file.Open(dir / "o.db", CKVEFile::modeRead));
  CHdrList list;
  ASSERT_TRUE(list.ReadBlock(file, 0, 0));
  EXPECT_EQ(list.GetVersionText(), "6.20.0002");
  EXPECT_EQ(list.FindEntry(151, 1)->nIndex, 3);

  Bytes bad;
  // Id 300 has no catalogue size, so in this form nothing tells where its payload ends and the
  // read must fail.
  bad.put<std::int32_t>(300).zeros(12);
  Bytes g;
  g.put<std::int32_t>(1).block(1, bad);
  g.writeTo(dir / "o.db");
  CKVEFile file2;
  ASSERT_TRUE(file2.Open(dir / "o.db", CKVEFile::modeRead));
  CHdrList list2;
  EXPECT_FALSE(list2.ReadBlock(file2, 0, 0));
}

TEST(HeaderList, RecordEditing) {
  CHdrList list;
  const std::int32_t a = 1, b = 2, c = 3;
  list.AddRecord(247, 40, nullptr, -1);
  list.AddRecord(13, 72, nullptr, 5);
  list.AddRecord(247, 40, nullptr, 7);
  // Records are numbered from 1 within their own id. With two records of 247, both 0 and 3 give
  // null, and the record 13 between them is not counted.
  EXPECT_EQ(list.GetRecord(247, 0), nullptr);
  EXPECT_EQ(list.GetRecord(247, 3), nullptr);
  std::int32_t link = 0;
  ASSERT_NE(list.GetRecordAndLink(247, 2, link), nullptr);
  EXPECT_EQ(link, 7);

  CHdrSubList items;
  std::uint8_t rec[40] = {};
  std::memcpy(rec, &a, 4);
  items.AddItem(rec, 40);
  std::memcpy(rec, &b, 4);
  items.AddItem(rec, 40);
  std::memcpy(rec, &c, 4);
  items.AddItem(rec, 40);
  // Two records are replaced by three: the first two are overwritten in place and the third is
  // added.
  ASSERT_TRUE(list.ReplaceRecords(items, 247, 40));
  ASSERT_EQ(list.CountRecords(247), 3);
  // Surviving entries keep their links; the new one has none.
  EXPECT_EQ(list.FindEntry(247, 2)->nLink, 7);
  EXPECT_EQ(list.FindEntry(247, 3)->nLink, -1);
  std::int32_t third;
  std::memcpy(&third, list.GetRecord(247, 3), 4);
  EXPECT_EQ(third, 3);

  // An empty list of items removes all records of the id and still counts as success; record 13 is
  // left alone.
  EXPECT_TRUE(list.ReplaceRecords(CHdrSubList(), 247, 40));
  EXPECT_EQ(list.CountRecords(247), 0);
  EXPECT_EQ(list.GetCount(), 1u);
  EXPECT_FALSE(list.RemoveRecord(247, 1));
}

TEST(HeaderList, SubListOfEmptyRecordsIsZeroFilled) {
  // A record stored without payload (a damaged or minimal file) gives a
  // zero item of the asked size.
  CHdrList list;
  list.AddRecord(193, 0, nullptr, -1);
  CHdrSubList items;
  // The requested 16 bytes decide the item size, although the stored record has none. Copying 16
  // bytes from it would read beyond its payload.
  items.Fill(193, list, 16);
  ASSERT_EQ(items.GetCount(), 1u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(items.GetItem(0)[i], 0) << i;
}

TEST(HeaderList, EpochOnlyReplacesUnsetDynamicEpochs) {
  CHdrList list;
  // Builds a record 247 of 40 bytes with the kind at offset 8 and the year as a double at offset
  // 32.
  auto epoch = [](std::int32_t kind, double year) {
    std::uint8_t r[40] = {};
    std::memcpy(r + 8, &kind, 4);
    std::memcpy(r + 32, &year, 8);
    return std::vector<std::uint8_t>(r, r + 40);
  };
  // The three records differ in what protects them: the first is kind 2 without a year, the second
  // has another kind, and the third already has a year.
  for (auto r : {epoch(2, 0.0), epoch(1, 0.0), epoch(2, 2010.5)}) list.AddRecord(247, 40, r.data(), -1);
  EXPECT_TRUE(list.SetEpoch(2020.25, false));
  auto year = [&](int n) {
    double y;
    std::memcpy(&y, list.GetRecord(247, n) + 32, 8);
    return y;
  };
  EXPECT_EQ(year(1), 2020.25);
  EXPECT_EQ(year(2), 0.0);
  EXPECT_EQ(year(3), 2010.5);
  // The year 1899 is refused even with the second argument true. That argument lifts only the
  // protection of years already set, as the third record shows next.
  EXPECT_FALSE(list.SetEpoch(1899.0, true));
  EXPECT_TRUE(list.SetEpoch(2021.0, true));
  EXPECT_EQ(year(3), 2021.0);
}

TEST(HeaderList, CheckIntegrityListsBadEntries) {
  TempDir dir;
  CHdrList list;
  list.AddRecord(151, 8, nullptr, -1);
  EXPECT_TRUE(list.CheckIntegrity((dir / "ok.txt").string()));
  // Each of the two has one error: the first has the id 0, the second a size of 0. The good entry
  // before them still counts, so the report numbers them 2 and 3.
  list.AddRecord(0, 4, nullptr, -1);
  list.AddRecord(300, 0, nullptr, -1);
  EXPECT_FALSE(list.CheckIntegrity((dir / "bad.txt").string()));
  const auto text = ReadFileBytes(dir / "bad.txt");
  EXPECT_EQ(std::string(text.begin(), text.end()),
            "pHdrEntry 2 Size 4 RecId 0 \npHdrEntry 3 Size 0 RecId 300 \n");
}

// The library and an independent reader written from the byte tables agree
// on block files, in both directions.
TEST(BlockFileInterchange, PythonReadsWhatWeWrite) {
  TempDir dir;
  CHdrList list;
  list.SetVersion(700, 18);
  const std::uint8_t odd[5] = {9, 8, 7, 6, 5};
  // The link 99 points at nothing, as no raw data block is written. The writer stores it all the
  // same; it is ReadBlock that drops such links.
  list.AddRecord(300, 5, odd, 99);
  list.FindEntry(300, 1)->byFlag = 4;
  CSysDefList systems;
  sSysDef s{};
  s.nSystemId = 12;
  s.nSystemType = 1;
  s.nDriverCode = 10007;
  s.nKey1 = 4;
  // The byte 0xB0 is the degree sign in Latin-1. The script returns text as UTF-8, which is why
  // 0xC2 0xB0 is expected below.
  std::strcpy(s.szName, "Echo \xb0");
  systems.Append(s);
  CHisList history;
  history.AddEntry(3, 5, nullptr, false);
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "w.db", CKVEFile::modeCreate));
    // Three blocks follow, and the reader's completeness check depends on this count.
    f.WriteValue(std::int32_t{3});
    list.WriteBlock(f, false);
    systems.WriteBlock(f);
    history.WriteBlock(f);
  }
  const Json::Value v = RunOracle("block_file_oracle.py", "read " + (dir / "w.db").string());
  // Stops here when the script could not run, so a missing Python is not mistaken for a wrong
  // file.
  ASSERT_TRUE(v.isObject()) << "python oracle gave no output";
  EXPECT_TRUE(v["complete"].asBool());
  ASSERT_EQ(v["header"].size(), 2u);
  EXPECT_EQ(v["header"][1]["id"].asInt(), 300);
  EXPECT_EQ(v["header"][1]["flag"].asInt(), 4);
  EXPECT_EQ(v["header"][1]["link"].asInt(), 99);
  EXPECT_EQ(v["header"][1]["payload"].asString(), "0908070605");
  ASSERT_EQ(v["systems"].size(), 1u);
  EXPECT_EQ(v["systems"][0]["size"].asInt(), 776);
  EXPECT_EQ(v["systems"][0]["version"].asInt(), 2);
  EXPECT_EQ(v["systems"][0]["driver"].asInt(), 10007);
  EXPECT_EQ(v["systems"][0]["name"].asString(), "Echo \xc2\xb0");
  EXPECT_EQ(v["history"][0]["reserved"].asInt(), 1);
  EXPECT_EQ(v["history"][3]["action"].asInt(), 3);
  EXPECT_EQ(v["history"][3]["reserved"].asInt(), 5);
}

TEST(BlockFileInterchange, WeReadWhatPythonWrites) {
  TempDir dir;
  RunCommand("/usr/bin/python3 " + std::string(KVE_TEST_DATA_DIR) +
             "/block_file_oracle.py write " + (dir / "p.db").string());
  CKVEFile f;
  // If the script wrote no file, the test ends at this open; the command's own result is not
  // looked at.
  ASSERT_TRUE(f.Open(dir / "p.db", CKVEFile::modeRead));
  EXPECT_TRUE(f.IsBlockChainComplete());
  CHdrList list;
  ASSERT_TRUE(list.ReadBlock(f, 0, 0)) << list.GetLastError();
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.GetVersionText(), "7.00.0018");
  EXPECT_EQ(list.GetSurveyUnitName(), "US Feet");
  EXPECT_EQ(list.FindEntry(153, 1)->byFlag, 7);
  EXPECT_EQ(list.FindEntry(300, 1)->nSize, 5);
  // No raw-data block: links cannot point anywhere.
  EXPECT_EQ(list.FindEntry(300, 1)->nLink, -1);

  CSysDefList systems;
  ASSERT_TRUE(systems.ReadBlock(f));
  ASSERT_EQ(systems.GetCount(), 2u);
  // The name is looked up with the single byte 0xB0, so system names keep their stored encoding
  // when read and are not converted to UTF-8.
  EXPECT_EQ(systems.SystemIdByName("GNSS \xb0 one"), 5);
  EXPECT_EQ(systems.FindSystem(9)->nDriverCode, 10007);

  CHisList history;
  EXPECT_EQ(history.ReadBlock(f), 35);
  EXPECT_EQ(history.GetCount(), 1);
  EXPECT_EQ(history.GetEntry(4).nReserved, 77);
  EXPECT_EQ(HistoryText(history.GetEntry(4).szUser), "anna");
}
