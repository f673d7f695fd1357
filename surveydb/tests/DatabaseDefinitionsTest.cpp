// Every definition list of a survey database through a write and a read:
// block 34 with its sections, the blocks after it, and the older forms of
// block 34 that the reader still accepts.
#include <gtest/gtest.h>

#include <cstring>

#include "core/ISerializable.h"
#include "session/CMonitorSettings.h"
#include "session/CTideSettingsContainer.h"
#include "session/MonitorCollections.h"
#include "session/SerializeToBytes.h"
#include "session/TideStrategy.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CDbMetaInformation.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CFiltDefList.h"
#include "surveydb/CFixDef.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHeightDefList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CObsFiltDefList.h"
#include "surveydb/COutputDefList.h"
#include "surveydb/CSnippetSettings.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/LineInfo.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// Every list, read and written as a whole.
struct AllLists : AllDatabaseLists {
  // Each call works through its own CKVEDatabase, so nothing passes from a save to a later load
  // except the file and the lists themselves. Definitions() hands over the lists beyond the six
  // main ones.
  bool Load(const std::filesystem::path& path) {
    CKVEDatabase db;
    return db.Load(path.string(), false, 0, &header, &history, &systems, &objects, &observations, &nodes,
                   Definitions(), 0);
  }
  bool Save(const std::filesystem::path& path) {
    CKVEDatabase db;
    return db.Save(path.string(), false, 0, &header, &history, &systems, &objects, &observations, &nodes,
                   Definitions());
  }
  // The main lists alone, as a database is first made.
  bool SaveMain(const std::filesystem::path& path) {
    // Leaving out the Definitions() argument is what makes this a save without definitions: the
    // database object is told of the six main lists and nothing else.
    CKVEDatabase db;
    return db.Save(path.string(), false, 0, &header, &history, &systems, &objects, &observations, &nodes);
  }
};

// A set-up of one vessel with a GNSS system that measures latitude and
// longitude at its antenna node.
void MakeMainLists(AllLists& l, std::uint32_t version) {
  // Only header records, one system and one history entry are made here. Objects, observations and
  // nodes are not appended; they appear when the saved file is loaded, which is why StartDatabase
  // loads before it fills the definitions.
  l.header.SetVersion(700, version);
  // The records are raw byte buffers and Put writes a value at a byte offset. Zero filling matters
  // for the texts too: "Meters" is copied as 6 bytes without its terminator, and the zero behind
  // it comes from the buffer.
  std::vector<std::uint8_t> unit(48, 0);
  std::memcpy(unit.data(), "Meters", 6);
  Put(unit, 40, 1.0);
  l.header.AddRecord(153, 48, unit.data(), -1);
  std::vector<std::uint8_t> object(28080, 0);
  Put<std::int32_t>(object, 40, 1);
  std::memcpy(object.data() + 4, "Survey Ship", 11);
  l.header.AddRecord(166, 28080, object.data(), -1);
  std::vector<std::uint8_t> node(56, 0);
  Put<std::int32_t>(node, 0, 1);
  Put<std::int32_t>(node, 4, 1);
  std::memcpy(node.data() + 8, "Antenna", 7);
  Put<std::int32_t>(node, 28, 1);
  l.header.AddRecord(201, 56, node.data(), -1);
  std::vector<std::uint8_t> position(712, 0);
  // The values 12, 7, 2 and 1 written here are the same as nSystemId, nKey1, nKey2 and nKey3 of
  // the system appended below. Keep the two places in step when changing either.
  Put<std::int32_t>(position, 4, 12);
  Put<std::int32_t>(position, 8, 7);
  Put<std::int32_t>(position, 12, 2);
  Put<std::int32_t>(position, 16, 1);
  l.header.AddRecord(258, 712, position.data(), -1);
  sSysDef gnss{};
  gnss.nSystemId = 12;
  gnss.nSystemType = 12;
  gnss.nKey1 = 7;
  gnss.nKey2 = 2;
  gnss.nKey3 = 1;
  std::strcpy(gnss.szName, "DGNSS");
  l.systems.Append(gnss);
  l.history.AddEntry(1, 0, nullptr, false);
}

// Needs lists that have been loaded, since the set-up gets its entries from the observations. The
// function returns void because ASSERT_GT returns from the function it stands in; the caller has
// to ask for a fatal failure itself.
void FillDefinitions(AllLists& l) {
  ASSERT_GT(l.observations.GetCount(), 0u);
  auto setup = std::make_unique<CAdjustDef>(3, "Main");
  setup->Setup().nPriority = 0;
  setup->Setup().nState = 0;
  ValidateAdjSetup(setup->Setup());
  for (const auto& o : l.observations) {
    // The entry must be created before it can be looked up by the observation's id. Its two ends
    // are then looked up by id in the nodes of the same AllLists, so lists of different databases
    // must not be mixed here.
    setup->CreateEntry(o.get(), nullptr);
    sAdjObs* e = setup->FindEntry(o->nObsId);
    e->nState = 0;
    e->pFromNode = l.nodes.FindNode(o->nFromNodeId);
    e->pToNode = l.nodes.FindNode(o->nToNodeId);
  }
  // The list takes over the set-up, and `setup` is empty from here on, so changes to it belong
  // above this line.
  l.computations.Append(std::move(setup));

  sFiltDef filter{};
  // The filter refers to the set-up with id 3 made above. Its version and flags are not set here,
  // yet the independent reader expects version 3, 1 and flags 0x2200 in the file.
  filter.adjustmentId = 3;
  filter.objectId = 1;
  InitFiltDef(&filter);
  l.filters.Append(filter);
  sObsFiltDef obsFilter;
  obsFilter.bytes[0] = 1;
  obsFilter.bytes[4] = 2;
  l.observationFilters.Append(obsFilter);
  sEsDtmDef sounder;
  // The initialiser runs before the fields are set, so that it cannot overwrite them. The id 12 is
  // that of the GNSS system, and the upgrade test finds the echosounder again by it.
  InitEsDtmDef(sounder);
  sounder.nSystemId = 12;
  sounder.dScale1 = 2.0;
  sounder.dScale2 = 0.25;
  l.echosounders.Append(sounder);
  CSnippetSettings snippet;
  snippet.keyId = 12;
  snippet.text2 = "snippets";
  l.snippets.Add(snippet);
  // Unlike values in the height and output records show up a swapped field: the independent reader
  // looks for 12 at index 2 here and for 4 at index 3 of the output.
  l.heights.Append(sHeightDef{16, 1, 12, 2});
  sAnchorDef anchor{};
  anchor.nAnchorId = 5;
  std::strcpy(anchor.szName, "Bow");
  l.anchors.Append(anchor);
  l.outputs.Add({1, 2, 3, 4});
  l.fix.nMode = 3;
  l.fix.dInterval = 25.0;
  std::strcpy(l.lineInfo.szPath, "/lines/a.lin");
  // The array starts at value 5, so index 2 is value 7; the independent reader finds this 7.5
  // under "value7".
  l.lineInfo.dValues5to8[2] = 7.5;
  Kve::Adcp::AdcpSettingsRecord adcp{};
  adcp.bytes[20] = 4;
  // The key repeats the 4 stored in byte 20 of the record. The whole containers are compared
  // later, so key and record both have to survive the file.
  l.adcp[4] = adcp;
  l.monitors.Add(Kve::Monitor::CreateMonitorSettings(6));
  auto strategy = Kve::Tides::CreateTideStrategy(-1);
  // The name is set first because the next line moves the strategy into the list and leaves the
  // pointer empty.
  strategy->SetName("Off");
  l.tides.GetStrategies().AddNumbered(std::move(strategy));
}

// Objects are completed from block 34 when read, so only lists that were
// both read compare equal in their objects.
void ExpectSame(AllLists& a, AllLists& b, bool bothRead = true) {
  // The lists report equality in two ways: Compare and IsDifferent give 0 for equal, IsEqual gives
  // true. Check which one a new list offers before adding it here. Header and history are not part
  // of the comparison.
  if (bothRead) {
    EXPECT_EQ(a.objects.Compare(b.objects), 0);
  }
  EXPECT_EQ(a.observations.Compare(b.observations), 0);
  EXPECT_EQ(a.nodes.Compare(b.nodes), 0);
  EXPECT_EQ(a.systems.Compare(b.systems), 0);
  EXPECT_EQ(a.computations.Compare(b.computations), 0);
  EXPECT_EQ(a.filters.Compare(b.filters), 0);
  EXPECT_EQ(a.observationFilters.Compare(b.observationFilters), 0);
  EXPECT_EQ(a.echosounders.Compare(b.echosounders), 0);
  EXPECT_EQ(a.snippets, b.snippets);
  EXPECT_EQ(a.heights.Compare(b.heights), 0);
  EXPECT_TRUE(a.anchors.IsEqual(b.anchors));
  EXPECT_TRUE(a.outputs.IsEqual(b.outputs));
  EXPECT_EQ(a.fix.IsDifferent(b.fix), 0);
  // This compares raw memory, including the bytes behind the end of the path text, so the whole
  // structure has to come back from the file and not just the visible string.
  EXPECT_EQ(std::memcmp(&a.lineInfo, &b.lineInfo, sizeof(sLineInfo)), 0);
  EXPECT_EQ(a.adcp, b.adcp);
  EXPECT_TRUE(a.monitors.IsEqual(b.monitors));
  std::vector<char> ta, tb;
  // The tide settings are compared through their serialized bytes. A failing ASSERT leaves
  // ExpectSame but not the calling test, which is why the loops further down ask HasFailure
  // afterwards.
  ASSERT_TRUE(Kve::serialize_to_bytes(a.tides, ta));
  ASSERT_TRUE(Kve::serialize_to_bytes(b.tides, tb));
  EXPECT_EQ(ta, tb);
}

// The main lists of `version` saved to `path` and read back, then every
// definition list filled (not yet saved).
bool StartDatabase(AllLists& a, const std::filesystem::path& path, std::uint32_t version) {
  MakeMainLists(a, version);
  // The load runs only if the save succeeded. On success the file holds the main lists alone while
  // `a` also has the definitions; the test of cut saves uses exactly this difference.
  if (!a.SaveMain(path) || !a.Load(path)) return false;
  FillDefinitions(a);
  // An ASSERT in FillDefinitions ends only that function, so its failure has to be turned into a
  // return value here.
  return !::testing::Test::HasFatalFailure();
}

}  // namespace

// Three states are compared: `a` as built in memory, `b` as read from its save, and `c` as read
// after `b` was saved over the same file. The second save therefore meets a file that already has
// its definition blocks.
TEST(SurveyDatabaseDefinitions, ReadWriteReadKeepsEveryList) {
  TempDir dir;
  const auto path = dir / "all.db";
  AllLists a;
  ASSERT_TRUE(StartDatabase(a, path, 18));
  ASSERT_TRUE(a.Save(path));

  AllLists b;
  ASSERT_TRUE(b.Load(path));
  EXPECT_EQ(b.computations.GetCount(), 1u);
  // FillDefinitions made one entry for each observation, so the two counts must agree.
  EXPECT_EQ(b.computations.GetAt(0)->GetEntryCount(), a.observations.GetCount());
  EXPECT_EQ(b.fix.nMode, 3);
  EXPECT_STREQ(b.lineInfo.szPath, "/lines/a.lin");
  ExpectSame(a, b, false);

  // The line information must also be reachable without the lists: ReadHeader gets null for the
  // six list pointers and still fills the structure.
  sLineInfo headerLine{};
  CKVEDatabase headerOnly;
  ASSERT_TRUE(headerOnly.Open(path.string(), true, false, 0));
  ASSERT_TRUE(headerOnly.ReadHeader(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &headerLine));
  EXPECT_STREQ(headerLine.szPath, "/lines/a.lin");

  ASSERT_TRUE(b.Save(path));
  AllLists c;
  ASSERT_TRUE(c.Load(path));
  ExpectSame(b, c);

  // Every definition block appears once: the old ones were retired.
  CKVEFile f;
  ASSERT_TRUE(f.Open(path, CKVEFile::modeRead));
  std::vector<std::int32_t> ids;
  f.Seek(4);
  KveBlockHeader h;
  // The block count takes the first four bytes, so the first block header starts at offset 4. The
  // first pass seeks there again because reading the count may have moved the position; later
  // passes go on from where the last skip ended.
  for (std::int32_t i = 0, n = f.ReadBlockCount(); i < n; ++i) {
    f.Seek(i == 0 ? 4 : f.GetPosition());
    if (!f.ReadBlockHeader(h)) break;
    // A retired block keeps its place in the file and in the count, but has the id 0. Several of
    // them may exist, so they are left out before the search for duplicates.
    if (h.id != 0) ids.push_back(h.id);
    // The size in the header covers the payload alone, so skipping it from behind the header lands
    // on the next block.
    f.SeekRelative(h.size);
  }
  // Sorting is needed twice: adjacent_find sees only neighbouring duplicates, and binary_search
  // requires ordered input.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  for (std::int32_t id : {19, 23, 31, 32, 33, 34, 35, 36, 39, 41, 42, 43, 44})
    EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), id)) << "block " << id;
}

TEST(SurveyDatabaseDefinitions, MainListsAloneCarryTheDefinitionBlocks) {
  TempDir dir;
  const auto path = dir / "carry.db";
  AllLists a;
  ASSERT_TRUE(StartDatabase(a, path, 18));
  ASSERT_TRUE(a.Save(path));
  AllLists before;
  ASSERT_TRUE(before.Load(path));

  AllLists main;
  CKVEDatabase db;
  ASSERT_TRUE(db.ReadMain(path.string(), false, 0, &main.header, &main.history, &main.systems,
                          &main.objects, &main.observations, &main.nodes, 0));
  // A second database object does the saving, so the definition blocks cannot survive through
  // anything the reading object remembered. The caller passes no definitions, and the save must
  // keep those in the file.
  CKVEDatabase again;
  ASSERT_TRUE(again.Save(path.string(), false, 0, &main.header, &main.history, &main.systems,
                         &main.objects, &main.observations, &main.nodes));
  AllLists b;
  ASSERT_TRUE(b.Load(path));
  ExpectSame(before, b);
}

TEST(SurveyDatabaseDefinitions, OlderBlock34FormsAndReferenceConversion) {
  TempDir dir;
  const auto path = dir / "v8.db";
  AllLists a;
  MakeMainLists(a, 8);
  ASSERT_TRUE(a.SaveMain(path));
  ASSERT_TRUE(a.Load(path));
  ASSERT_EQ(a.objects.GetCount(), 1u);
  const sObsDef* anyObs = a.observations.GetAt(0);
  const std::int32_t objectId = a.objects.GetAt(0)->nObjectId;

  // Version 8: block 34 without its format byte, the set-up list of version
  // 6, the fix section with its version byte, outputs, objects of section
  // version 5 with a true-bearing reference, then the object order and no
  // line information.
  Bytes payload;
  payload.put(std::uint8_t{6}).put(std::int32_t{0});
  payload.put(std::uint8_t{1}).put(std::int32_t{2}).put(5.0f).put(10.0f).put(5.0f);
  // Port and flags take one byte each in this section; they come back as port 7 and
  // FIX_BEEP_ON_FIX.
  payload.put(std::int32_t{200}).put(std::int32_t{1}).put(std::uint8_t{7}).put(std::uint8_t{0x10}).zeros(2);
  payload.put(std::uint8_t{2}).put(std::int32_t{0});
  payload.put(std::uint8_t{5}).put(std::int32_t{1}).put(objectId);
  // The zeroed entry is 328 bytes long: 160 + 16 + 16 + 20 + 40 + 44 + 32. Only its first four
  // bytes are given a value.
  std::vector<std::uint8_t> entry(40 * 4 + 16 + 16 + 20 + 40 + 44 + 32, 0);
  // The old reference names an observation: an id of 5 would give 11000005. After loading,
  // nSetting252 is expected to hold the id of the first node instead.
  Put<std::int32_t>(entry, 0, 11000000 + (anyObs->nObsId % 1000000));
  payload.raw(entry.data(), entry.size());
  payload.put(std::int32_t{1}).put(std::int32_t{0}).put(a.nodes.GetAt(0)->nNodeId);
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(path, CKVEFile::modeReadWrite));
    ASSERT_TRUE(f.SeekToEnd());
    // BeginBlock gives the start that EndBlock needs to complete the header with size and id once
    // the payload is written.
    const std::uint64_t start = f.BeginBlock();
    f.Write(payload.data().data(), payload.size());
    f.EndBlock(start, payload.size(), 34);
    f.Seek(0);
    // The appended block has to be included in the count at the start of the file. Reading the
    // count moves the position, hence the second seek before writing. The scope then ends the file
    // object before Load opens the same path.
    const std::int32_t count = f.ReadBlockCount() + 1;
    f.Seek(0);
    f.WriteValue(count);
  }
  AllLists b;
  ASSERT_TRUE(b.Load(path));
  EXPECT_EQ(b.fix.nMode, 2);
  EXPECT_EQ(b.fix.nPortNumber, 7);
  EXPECT_EQ(b.fix.dwFlags, FIX_BEEP_ON_FIX);
  const sObjDef* o = b.objects.FindObject(objectId);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->nOrderIndex, 0);
  EXPECT_EQ(o->nSetting252, a.nodes.GetAt(0)->nNodeId);
  EXPECT_EQ(b.lineInfo.szPath[0], 0) << "no line information: zeros";
}

TEST(SurveyDatabaseDefinitions, DamagedComputationBlockLeavesTheDatabaseReadable) {
  TempDir dir;
  const auto path = dir / "bad34.db";
  AllLists a;
  MakeMainLists(a, 18);
  ASSERT_TRUE(a.SaveMain(path));
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(path, CKVEFile::modeReadWrite));
    ASSERT_TRUE(f.SeekToEnd());
    const std::uint64_t start = f.BeginBlock();
    Bytes bad;
    // Format byte 2 and set-up list version 6 are what a current block begins with, but the count
    // announces 1000000 set-ups and the payload ends there, after 6 bytes. Load must still
    // succeed, with no set-ups and with its observations.
    bad.put(std::uint8_t{2}).put(std::uint8_t{6}).put(std::int32_t{1000000});
    f.Write(bad.data().data(), bad.size());
    f.EndBlock(start, bad.size(), 34);
    f.Seek(0);
    const std::int32_t count = f.ReadBlockCount() + 1;
    f.Seek(0);
    f.WriteValue(count);
  }
  AllLists b;
  EXPECT_TRUE(b.Load(path));
  EXPECT_EQ(b.computations.GetCount(), 0u);
  EXPECT_GT(b.observations.GetCount(), 0u);
}

TEST(SurveyDatabaseDefinitions, BlocksBehindAMissingComputationBlockStillRead) {
  TempDir dir;
  const auto path = dir / "no34.db";
  AllLists a;
  ASSERT_TRUE(StartDatabase(a, path, 18));
  ASSERT_TRUE(a.Save(path));
  {
    // Retire block 34: the database now lacks it.
    CKVEFile f;
    ASSERT_TRUE(f.Open(path, CKVEFile::modeReadWrite));
    // SeekBlock stops at the block header, whose first field is the id. Overwriting these four
    // bytes with 0 retires the block, while its size stays valid so that the blocks behind it can
    // still be reached.
    ASSERT_TRUE(f.SeekBlock(34));
    f.WriteValue(std::int32_t{0});
  }
  AllLists b;
  ASSERT_TRUE(b.Load(path));
  EXPECT_EQ(b.computations.GetCount(), 0u);
  EXPECT_EQ(b.echosounders.Compare(a.echosounders), 0);
  EXPECT_TRUE(b.anchors.IsEqual(a.anchors));
  EXPECT_EQ(b.heights.Compare(a.heights), 0);
  // Saving again keeps them.
  ASSERT_TRUE(b.Save(path));
  AllLists c;
  ASSERT_TRUE(c.Load(path));
  EXPECT_EQ(c.echosounders.Compare(a.echosounders), 0);
}

TEST(SurveyDatabaseDefinitions, UpgradeRewritesOldEchosounderRecordsInTheWideForm) {
  TempDir dir;
  const auto path = dir / "v14.db";
  AllLists a;
  ASSERT_TRUE(StartDatabase(a, path, 14));
  a.echosounders.GetAt(0)->nFlags = 1u << 13;
  ASSERT_TRUE(a.Save(path));  // version 14: the 568-byte records
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(path, CKVEFile::modeRead));
    ASSERT_TRUE(f.SeekBlock(23));
    KveBlockHeader h;
    f.ReadBlockHeader(h);
    // The block holds bare records without a count, so with a single echosounder its size equals
    // the record size.
    EXPECT_EQ(h.size, 568u);
  }
  // `a` stays in memory as the state before the upgrade, and the upgraded file is compared with it
  // below. The start value -1 shows in the failure message if Upgrade sets no code.
  int code = -1;
  ASSERT_TRUE(CKVEDatabase::Upgrade(path.string(), 0, code)) << code;
  AllLists b;
  ASSERT_TRUE(b.Load(path));
  ASSERT_EQ(b.echosounders.GetCount(), 1u);
  const sEsDtmDef* e = b.echosounders.FindEchosounder(12);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->nRecordSize, 768);
  EXPECT_EQ(e->nFlags, 1u << 13);
  EXPECT_DOUBLE_EQ(e->dScale1, 2.0);
  EXPECT_EQ(b.computations.Compare(a.computations), 0);
  EXPECT_EQ(b.fix.IsDifferent(a.fix), 0);
}

TEST(DatabaseMetaInformation, MetaDataRecordOfANewObject) {
  CDbMetaInformation info;
  EXPECT_FALSE(info.GetTime1().IsValid());
  EXPECT_EQ(info.GetTime1().Day(), 0);
  ASSERT_TRUE(info.ReadOsVersion(true));
  // 156 is the size of the Windows structure with a text of 128 single-byte characters: 5 * 4 +
  // 128 + 3 * 2 + 2 * 1.
  EXPECT_EQ(info.osVersion.dwOSVersionInfoSize, 156u);
  OSVERSIONINFOEX out{};
  ASSERT_TRUE(info.GetOsVersion(out));
  EXPECT_EQ(out.dwMajorVersion, info.osVersion.dwMajorVersion);
  EXPECT_TRUE(info.IsOsVersion(out.dwMajorVersion, out.dwMinorVersion, 0));
  std::string text;
  info.installedVersion = "9.1.2";
  EXPECT_TRUE(info.GetInstalledVersionText(text));
  EXPECT_EQ(text, "9.1.2");

  // The filler 0xEE makes untouched bytes recognisable, so the checks below can tell a written
  // zero from a byte left alone.
  std::vector<std::uint8_t> record(1280, 0xEE);
  info.FillMetaDataRecord(record.data());
  // A time takes 16 bytes, the day at its start and the seconds 8 bytes further on: the one at 16
  // has its seconds at 24. A time that was never set is written as day 0 and seconds -1.0.
  for (std::size_t at : {16u, 32u, 56u, 72u}) {
    std::int32_t day;
    double seconds;
    std::memcpy(&day, record.data() + at, 4);
    std::memcpy(&seconds, record.data() + at + 8, 8);
    EXPECT_EQ(day, 0);
    EXPECT_DOUBLE_EQ(seconds, -1.0);
  }
  EXPECT_EQ(record[88], 0);
  // The string is read up to its first zero byte. With the filler around it, this passes only if
  // the terminator was written too.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 608)), "9.1.2");
  std::uint32_t size;
  std::memcpy(&size, record.data() + 868, 4);
  EXPECT_EQ(size, 156u);
  EXPECT_EQ(record[0], 0xEE) << "bytes outside the facts stay";

  EXPECT_EQ(info.Clear(), info.notAdministrator);
  EXPECT_TRUE(info.installedVersion.empty());
  EXPECT_EQ(info.osVersion.dwMajorVersion, 0u);
}

TEST(DatabaseMetaInformation, DefinitionCopyFillsTheMetaDataRecord) {
  TempDir dir;
  AllLists a;
  MakeMainLists(a, 18);
  // The source record is all zeros, so the 156 and the -1.0 found in the copy must have been
  // filled in on the way there. Offset 24 is the seconds of the first time, at 16 + 8.
  std::vector<std::uint8_t> meta(1280, 0);
  a.header.AddRecord(233, 1280, meta.data(), -1);
  ASSERT_TRUE(a.SaveMain(dir / "src.db"));
  ASSERT_TRUE(CopyDatabaseDefinitions((dir / "src.db").string(), (dir / "copy.db").string(), {}));
  CHdrList header;
  CKVEDatabase db;
  ASSERT_TRUE(db.ReadHeaderList((dir / "copy.db").string(), &header, 0));
  const std::uint8_t* r = header.GetRecord(233, 1);
  ASSERT_NE(r, nullptr);
  std::uint32_t size;
  std::memcpy(&size, r + 868, 4);
  EXPECT_EQ(size, 156u);
  double seconds;
  std::memcpy(&seconds, r + 24, 8);
  EXPECT_DOUBLE_EQ(seconds, -1.0);
}

// The blocks as an independent reader written from the byte tables sees them.
TEST(SurveyDatabaseDefinitions, IndependentReaderSeesTheWrittenBlocks) {
  TempDir dir;
  const auto path = dir / "oracle.db";
  AllLists a;
  ASSERT_TRUE(StartDatabase(a, path, 18));
  // Both values are too large for their one-byte fields on purpose: 300 is stored as 300 - 256 =
  // 44, and of the flags only the low byte, 4, remains. The file thus differs from `a` here, and
  // the expectations below give the stored values.
  a.fix.nPortNumber = 300;
  a.fix.dwFlags = FIX_GENERATE_ON_RECORD | 0x100;
  ASSERT_TRUE(a.Save(path));

  const Json::Value v = RunOracle("definition_blocks_oracle.py", path.string());
  ASSERT_TRUE(v.isObject()) << "oracle failed";
  const Json::Value& b34 = v["block34"];
  EXPECT_EQ(b34["format"].asInt(), 2);
  EXPECT_EQ(b34["adjustment_version"].asInt(), 6);
  ASSERT_EQ(b34["setups"].size(), 1u);
  EXPECT_EQ(b34["setups"][0]["name"].asString(), "Main");
  EXPECT_EQ(b34["setups"][0]["id"].asInt(), 3);
  EXPECT_EQ(b34["setups"][0]["entries"].size(), a.observations.GetCount());
  EXPECT_EQ(b34["setups"][0]["entries"][0]["obs"].asInt(), a.observations.GetAt(0)->nObsId);
  EXPECT_EQ(b34["fix"]["version"].asInt(), 1);
  EXPECT_EQ(b34["fix"]["mode"].asInt(), 3);
  EXPECT_DOUBLE_EQ(b34["fix"]["interval"].asDouble(), 25.0);
  EXPECT_EQ(b34["fix"]["port"].asInt(), 44);
  EXPECT_EQ(b34["fix"]["flags"].asInt(), 4);
  EXPECT_EQ(b34["outputs"]["version"].asInt(), 2);
  EXPECT_EQ(b34["outputs"]["items"][0][3].asInt(), 4);
  EXPECT_EQ(b34["objects"]["version"].asInt(), 5);
  EXPECT_EQ(b34["objects"]["ids"].size(), a.objects.GetCount());
  EXPECT_EQ(b34["line"]["path"].asString(), "/lines/a.lin");
  EXPECT_DOUBLE_EQ(b34["line"]["value7"].asDouble(), 7.5);
  EXPECT_EQ(b34["rest"].asInt(), 0) << "nothing follows the line information";
  EXPECT_EQ(v["echosounders"][0]["size"].asInt(), 768);
  EXPECT_EQ(v["echosounders"][0]["system"].asInt(), 12);
  EXPECT_DOUBLE_EQ(v["echosounders"][0]["scale1"].asDouble(), 2.0);
  EXPECT_EQ(v["heights"][0][2].asInt(), 12);
  EXPECT_EQ(v["anchors"][0]["name"].asString(), "Bow");
  EXPECT_EQ(v["snippets"][0]["text2"].asString(), "snippets");
  EXPECT_EQ(v["filters"][0]["version"][0].asInt(), 3);
  EXPECT_EQ(v["filters"][0]["version"][1].asInt(), 1);
  EXPECT_EQ(v["filters"][0]["flags2"].asUInt(), 0x2200u);
  EXPECT_EQ(v["observation_filters"].asInt(), 1);
  for (const char* key : {"settings41", "settings42", "settings44"})
    EXPECT_EQ(v[key]["version"].asInt(), 1) << key;
}

// Rewriting the same lists and failing at any write must leave a database
// that reads back with every list as it was.
TEST(SurveyDatabaseDefinitions, InterruptedWriteOfEveryListLeavesTheListsReadable) {
  TempDir dir;
  const auto base = dir / "base.db";
  AllLists a;
  ASSERT_TRUE(StartDatabase(a, base, 18));
  ASSERT_TRUE(a.Save(base));
  AllLists before;
  ASSERT_TRUE(before.Load(base));

  int failures = 0;
  bool completed = false;
  // Every write position is tried up to 150, then every 37th (187, 224 and so on) to limit the run
  // time. The loop ends with the first write that finishes; 20000 is a bound in case none does.
  for (int n = 1; !completed && n < 20000; n += n < 150 ? 1 : 37) {
    const auto path = dir / "w.db";
    // Each pass starts from a fresh copy, because the cut write of the pass before has left w.db
    // changed.
    std::filesystem::copy_file(base, path, std::filesystem::copy_options::overwrite_existing);
    AllLists l;
    ASSERT_TRUE(l.Load(path));
    CKVEDatabase db;
    ASSERT_TRUE(db.Open(path.string(), false, true, 0));
    db.AttachMainLists(&l.header, &l.history, &l.systems, &l.objects, &l.observations, &l.nodes);
    db.AttachLists(l.Definitions());
    db.FailWriteAfter(n);
    completed = db.Write(0);
    failures += !completed;
    AllLists back;
    ASSERT_TRUE(back.Load(path)) << "write failing at write " << n;
    ExpectSame(before, back);
    // One differing state is enough; without this stop the same failure could be repeated for each
    // later write position.
    if (HasFailure()) {
      ADD_FAILURE() << "lists differ after a write failing at write " << n;
      break;
    }
  }
  EXPECT_TRUE(completed) << "the hook never let a write finish";
  // Guards against a hook that cuts nothing. The loop ends at the first success, so more than 50
  // failures mean that the write was cut at least at each n from 1 to 51.
  EXPECT_GT(failures, 50);
}

// A save that adds definition blocks the database lacked (the echosounders
// of a survey first written with its main lists alone) and changes a main
// list, cut at any of its writes (a full disk, a kill), reads back as the
// old state or the new one: never the old main lists beside the new
// definitions, a mix that reads as whole and is not.
TEST(SurveyDatabaseDefinitions, ASaveCutAtAnyWriteReadsAsTheOldStateOrTheNew) {
  TempDir dir;
  const auto base = dir / "base.db";
  AllLists a;
  ASSERT_TRUE(StartDatabase(a, base, 18));
  AllLists before;
  ASSERT_TRUE(before.Load(base));
  ASSERT_EQ(before.echosounders.GetCount(), 0u);
  ASSERT_GT(a.echosounders.GetCount(), 0u);
  // This changes a main list, so that old and new state differ in the main lists as well as in the
  // definitions. Without it, old main lists beside new definitions could not be noticed.
  std::strcpy(a.systems.GetAt(0)->szName, "Renamed");
  const auto whole = dir / "whole.db";
  // The reference for the new state is an uncut save that starts from the same file as the cut
  // ones.
  std::filesystem::copy_file(base, whole);
  ASSERT_TRUE(a.Save(whole));
  AllLists after;
  ASSERT_TRUE(after.Load(whole));

  int failures = 0, olds = 0;
  bool completed = false;
  for (int n = 1; !completed && n < 20000; n += n < 150 ? 1 : 37) {
    const auto path = dir / "w.db";
    std::filesystem::copy_file(base, path, std::filesystem::copy_options::overwrite_existing);
    CKVEDatabase db;
    ASSERT_TRUE(db.Open(path.string(), false, true, 0));
    // The same lists of `a` are written on each pass, so they are used again after every failed
    // write, unlike in the test above, which loads them anew.
    db.AttachMainLists(&a.header, &a.history, &a.systems, &a.objects, &a.observations, &a.nodes);
    db.AttachLists(a.Definitions());
    db.FailWriteAfter(n);
    completed = db.Write(0);
    failures += !completed;
    AllLists back;
    ASSERT_TRUE(back.Load(path)) << "save failing at write " << n;
    // The echosounders tell the states apart: the base file has none and the new state has one.
    // Without them everything must be old, with the former system name and no set-ups; with them
    // everything must match the uncut save.
    if (back.echosounders.GetCount() == 0) {
      ++olds;
      EXPECT_EQ(back.systems.Compare(before.systems), 0) << "save failing at write " << n;
      EXPECT_EQ(back.computations.GetCount(), 0u) << "save failing at write " << n;
    } else {
      ExpectSame(after, back);
    }
    if (HasFailure()) {
      ADD_FAILURE() << "a mixed state after a save failing at write " << n;
      break;
    }
  }
  EXPECT_TRUE(completed) << "the hook never let a write finish";
  EXPECT_GT(failures, 50);
  // At least one cut must have shown the old state, or the checks for it would never have run.
  EXPECT_GT(olds, 0);
}
