// Position and observation filter definitions with their older record
// layouts, accuracy classes, and snippet settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "core/CArchive.h"
#include "platform/UnitLibrary.h"
#include "platform/tests/IpcCleanup.h"
#include "surveydb/CFiltDefList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CObsFiltDefList.h"
#include "surveydb/CSnippetSettings.h"
#include "surveydb/FilterTexts.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// The unit is state shared by the whole process, so it is set before each test; a unit left behind
// by an earlier test would otherwise carry over into the length values here.
class Metres : public ::testing::Test {
 protected:
  void SetUp() override { UnitLib::SetUnit(1); }
};

// A one-block file opened at the block's header.
struct BlockFile {
  // dir is declared before file, so it is built first and destroyed last: the file object goes
  // before the directory it lies in.
  TempDir dir;
  CKVEFile file;
  // The file starts with a block count of 1, four bytes long, so Seek(4) leaves the position on
  // the block header where Read expects it. The open check is an EXPECT because a gtest ASSERT
  // returns from its function and cannot be used in a constructor.
  BlockFile(std::int32_t id, const Bytes& payload) {
    Bytes b;
    b.put(std::int32_t{1}).block(id, payload);
    b.writeTo(dir / "f.db");
    EXPECT_TRUE(file.Open(dir / "f.db", CKVEFile::modeRead));
    file.Seek(4);
  }
};

// The ids are set before InitFiltDef fills in the defaults, so callers rely on that function
// leaving both ids as they are; FindFilter(1, 2) in the round trip test would fail otherwise.
sFiltDef Filter(std::int32_t adjustment, std::int32_t object) {
  sFiltDef r{};
  r.adjustmentId = adjustment;
  r.objectId = object;
  InitFiltDef(&r);
  return r;
}

}  // namespace

using FilterDefinitions = Metres;

// A freshly initialised filter has to be valid as it stands. The table then bends one member at a
// time and checks what NormalizeFiltDef makes of it.
TEST_F(FilterDefinitions, DefaultsAndNormalisation) {
  const sFiltDef d = Filter(1, 2);
  EXPECT_TRUE(IsValidFiltDef(&d));
  EXPECT_EQ(d.flags, 0x1100u);
  EXPECT_EQ(d.flags2, 0x2200u);
  EXPECT_EQ(d.halfCount, 5);

  // The lambdas capture nothing, which lets them convert to plain function pointers; a row that
  // needs a local variable would not compile here.
  struct Case {
    const char* what;
    void (*change)(sFiltDef&);
    bool (*check)(const sFiltDef&);
  };
  // The rows fix the limits: a window count of 1 rises to 2 and 5000 falls to 3600, while an angle
  // of 360 wraps to 0 and 359.9 is kept. With length scale version 0, the 0.2 in lengthC moves to
  // lengthF, lengthC becomes 2.0 and the version becomes 10, so a second pass must not see it as
  // old again.
  const Case cases[] = {
      {"spanB follows a larger spanA", [](sFiltDef& r) { r.spanA = 12; r.spanB = 10; },
       [](const sFiltDef& r) { return r.spanB == 72.0; }},
      {"window count low", [](sFiltDef& r) { r.windowCount = 1; }, [](const sFiltDef& r) { return r.windowCount == 2; }},
      {"window count high", [](sFiltDef& r) { r.windowCount = 5000; }, [](const sFiltDef& r) { return r.windowCount == 3600; }},
      {"half count -3 stays", [](sFiltDef& r) { r.halfCount = -3; }, [](const sFiltDef& r) { return r.halfCount == -3; }},
      {"half count -1 with mode 0 ends as the default", [](sFiltDef& r) { r.halfCount = -1; },
       [](const sFiltDef& r) { return r.halfCount == 5; }},
      {"angle 360", [](sFiltDef& r) { r.angle1 = 360.0; }, [](const sFiltDef& r) { return r.angle1 == 0.0; }},
      {"angle 359.9", [](sFiltDef& r) { r.angle1 = 359.9; }, [](const sFiltDef& r) { return r.angle1 == 359.9; }},
      {"old length scale", [](sFiltDef& r) { r.lengthScaleVersion = 0; r.lengthC = 0.2; },
       [](const sFiltDef& r) { return r.lengthF == 0.2 && r.lengthC == 2.0 && r.lengthScaleVersion == 10; }},
      {"channel 1 in a mode of 2 drops switch 0", [](sFiltDef& r) { r.flags |= 3; r.mode = 2; },
       [](const sFiltDef& r) { return (r.flags & 3u) == 2u; }},
  };
  for (const Case& c : cases) {
    // Each row starts from a new default filter, so a change made by one row cannot hide or cause
    // a failure in the next.
    sFiltDef r = Filter(1, 2);
    c.change(r);
    NormalizeFiltDef(&r);
    EXPECT_TRUE(c.check(r)) << c.what;
  }
}

TEST_F(FilterDefinitions, OldLayoutsUpgrade) {
  // Block 20: 136-byte records of version 0.0.
  std::vector<std::uint8_t> v0(136, 0);
  // This layout has no version bytes in front, so the two ids lie at offsets 0 and 4. The later
  // layouts below carry 8 leading bytes and have them at 8 and 12.
  Put<std::int32_t>(v0, 0, 3);
  Put<std::int32_t>(v0, 4, 7);
  Put<std::int32_t>(v0, 40, 1);
  Put<std::int32_t>(v0, 72, -2);
  Put<std::int32_t>(v0, 96, 9);
  {
    BlockFile f(20, Bytes().raw(v0.data(), v0.size()));
    CFiltDefList list;
    // The second argument goes with the block: false for block 20 here, true for the versioned
    // records of block 32 below.
    ASSERT_EQ(list.Read(f.file, false), 1);
    const sFiltDef* r = list.FindFilter(3, 7);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->channelId1, -2);
    EXPECT_EQ(r->flags & 0xEu, 0xEu);
    EXPECT_EQ(r->windowCount, 9);
    // The half count follows from the window count read at offset 96: 9 gives 4, not the default
    // of 5.
    EXPECT_EQ(r->halfCount, 4);
  }
  // Versions 1.0 and 2.0: a mode of 2 becomes 4 only in 1.0.
  for (int major : {1, 2}) {
    std::vector<std::uint8_t> v(152, 0);
    // Byte 4 holds the major version and byte 5 the minor one. The minor byte stays 0 here, yet
    // both records come out with versionMinor 1, since reading upgrades them.
    v[4] = static_cast<std::uint8_t>(major);
    Put<std::int32_t>(v, 8, 1);
    Put<std::int32_t>(v, 12, 1);
    // Offset 16 is the mode. The same stored 2 gives 4 from version 1.0 and stays 2 from version
    // 2.0, so the version must be looked at before the mode is used.
    Put<std::int32_t>(v, 16, 2);
    Put<std::int32_t>(v, 112, 10);
    BlockFile f(32, Bytes().raw(v.data(), v.size()));
    CFiltDefList list;
    ASSERT_EQ(list.Read(f.file, true), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt(0)->mode, major == 1 ? 4 : 2);
    EXPECT_EQ(list.GetAt(0)->versionMinor, 1);
  }
  // (3, 7) is read as 3.0; (4, 0) ends the read.
  std::vector<std::uint8_t> v3(264, 0);
  v3[4] = 3;
  v3[5] = 7;
  Put<std::int32_t>(v3, 8, 5);
  Put<std::int32_t>(v3, 12, 6);
  Put<std::int32_t>(v3, 44, 1);
  Put<double>(v3, 48, 0.25);
  std::vector<std::uint8_t> v4(264, 0);
  v4[4] = 4;
  BlockFile f(32, Bytes().raw(v3.data(), v3.size()).raw(v4.data(), v4.size()));
  CFiltDefList list;
  // A result of 0 does not mean an empty list: the record ahead of the unknown version has been
  // read and stays, so a caller has to look at both the result and the count.
  EXPECT_EQ(list.Read(f.file, true), 0);
  ASSERT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.GetAt(0)->flags & 1u, 1u);
  EXPECT_DOUBLE_EQ(list.GetAt(0)->ratioA, 0.25);
  // Nothing was stored for factorA, so the zero in the record has been replaced by 1.0, whereas
  // the stored 0.25 of ratioA is taken over unchanged.
  EXPECT_DOUBLE_EQ(list.GetAt(0)->factorA, 1.0);
}

TEST_F(FilterDefinitions, BlockRoundTripCompareAndPredicates) {
  CFiltDefList list;
  list.Append(Filter(1, 2));
  list.Append(Filter(1, 3))->mode = 13;
  TempDir dir;
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "f.db", CKVEFile::modeCreate));
    list.Write(f);
  }
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "f.db", CKVEFile::modeRead));
  CFiltDefList back;
  // Unlike BlockFile, this file has no block count in front, so the block header is at position 0
  // and no Seek is needed.
  ASSERT_EQ(back.Read(f, true), 1);
  EXPECT_EQ(back.Compare(list), 0);
  CFiltDefList five;
  for (int i = 1; i <= 5; ++i) five.Append(Filter(2, i));
  // Lists of different length compare by their counts: 2 filters against 5 give -3. Two empty
  // lists are equal.
  EXPECT_EQ(list.Compare(five), -3);
  EXPECT_EQ(CFiltDefList().Compare(CFiltDefList()), 0);
  list.RemoveFilter(list.FindFilter(1, 2));
  EXPECT_EQ(list.GetCount(), 1u);

  sFiltDef r = Filter(1, 1);
  struct Mode { std::int32_t mode, secondary; bool set, bit2, withoutBit2, top; };
  // Mode 1 is set but answers false to both bit 2 questions, so these two are not opposites of
  // each other. Mode 16 lies beyond the last mode and counts as not set, and a secondary mode of 2
  // is enough for the last column even with mode 0.
  const Mode modes[] = {{0, 0, false, false, false, false}, {1, 0, true, false, false, false},
                        {3, 0, true, false, true, false},   {12, 0, true, true, false, false},
                        {14, 0, true, true, false, true},    {16, 0, false, false, false, false},
                        {0, 2, false, false, false, true}};
  for (const Mode& m : modes) {
    r.mode = m.mode;
    r.secondaryMode = m.secondary;
    EXPECT_EQ(IsModeSet(&r), m.set) << m.mode;
    EXPECT_EQ(IsModeBit2(&r), m.bit2) << m.mode;
    EXPECT_EQ(IsModeWithoutBit2(&r), m.withoutBit2) << m.mode;
    EXPECT_EQ(IsTopModeOrSecondaryAboveOne(&r), m.top) << m.mode;
  }
  EXPECT_TRUE(IsModeWithinLevels(12, 2, 2));
  // Mode 0 belongs to no level, so it is refused even though the range asked for starts at 0.
  EXPECT_FALSE(IsModeWithinLevels(0, 0, 3));
  // A null filter is answered with false and must not be read.
  EXPECT_FALSE(IsModeSet(nullptr));
}

TEST_F(FilterDefinitions, AccuracyClassesAndTexts) {
  // Upper limits belong to their class: 0.05 is still class 0 and 0.0501 is class 1, just as 1.0
  // is class 3 and 1.0001 class 4. A length of 0 is a special case that gives class 2, not the
  // finest class.
  EXPECT_EQ(GetAccuracyClass(0.05), 0);
  EXPECT_EQ(GetAccuracyClass(0.0501), 1);
  EXPECT_EQ(GetAccuracyClass(1.0), 3);
  EXPECT_EQ(GetAccuracyClass(1.0001), 4);
  EXPECT_EQ(GetAccuracyClass(0.0), 2);
  EXPECT_EQ(GetFineAccuracyClass(0.06), 1);
  EXPECT_DOUBLE_EQ(GetAccuracyClassLength(4), 1.5);
  EXPECT_DOUBLE_EQ(GetFineAccuracyClassLength(5), 0.0);
  EXPECT_FALSE(GetFilterModeText(15).empty());
  EXPECT_EQ(GetFilterModeText(15), GetFilterModeText(15));
  EXPECT_TRUE(GetFilterModeText(16).empty());
  EXPECT_EQ(GetFilterModeAndClassText(1, 0.05), GetFilterModeText(1) + " - " + GetAccuracyClassText(0.05));
}

TEST(ObservationFilters, KeysFlagsAndBlock) {
  CObsFiltDefList list;
  for (std::int32_t second : {5, 6, 5}) {
    sObsFiltDef r;
    // The count before appending gives the first key, so the records get the keys (1, 5), (2, 6)
    // and (3, 5). The second key 5 occurs twice on purpose.
    const std::int32_t first = static_cast<std::int32_t>(list.GetCount()) + 1;
    std::memcpy(r.bytes.data(), &first, 4);
    std::memcpy(r.bytes.data() + 4, &second, 4);
    r.bytes[40] = 0xAB;
    list.Append(r);
  }
  // The bit is set by the second key alone, in every record that has it: the first and third
  // change and the second does not.
  list.SetFlagBit(5, true);
  EXPECT_EQ(list.FindFilter(1, 5)->FilterFlags(), 1u);
  EXPECT_EQ(list.FindFilter(2, 6)->FilterFlags(), 0u);
  EXPECT_EQ(list.FindFilter(3, 5)->FilterFlags(), 1u);
  // With two matches the one earlier in the list is returned.
  EXPECT_EQ(list.FindFirst(5), list.GetAt(0));
  EXPECT_EQ(list.FindFirst(0), nullptr);

  TempDir dir;
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "o.db", CKVEFile::modeCreate));
    list.Write(f);
  }
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "o.db", CKVEFile::modeRead));
  CObsFiltDefList back;
  ASSERT_EQ(back.Read(f), 1);
  EXPECT_EQ(back.Compare(list), 0);
}

TEST(SnippetSettings, RecordFormAndOldRecords) {
  std::uint8_t record[kSnippetDefSize] = {};
  // Bytes 0x68 and 2 are 0x0268 in little-endian order, that is 616, the item size the shared
  // memory test uses for snippet records. All other bytes are 0, and the checks show which zeros
  // are replaced by defaults (real2, real3, real4, number11) and which are kept (number3,
  // itemMask).
  record[0] = 0x68;
  record[1] = 2;
  CSnippetSettings s;
  s.FromRecord(record);
  EXPECT_DOUBLE_EQ(s.real2, 1.0);
  EXPECT_DOUBLE_EQ(s.real3, 25.0);
  EXPECT_EQ(s.number11, -1);
  EXPECT_DOUBLE_EQ(s.real4, 2000.0);
  EXPECT_EQ(s.number3, 0);
  EXPECT_EQ(s.itemMask, 0u);

  CSnippetSettings t;
  t.keyId = 4;
  // Two values too large for the record: 70000 is stored in 16 bits and returns as 4464, and of
  // the 300 characters 259 survive.
  t.small2 = 70000;
  t.text2 = std::string(300, 'x');
  t.ToRecord(record);
  CSnippetSettings u;
  u.FromRecord(record);
  EXPECT_EQ(u.small2, 70000 % 65536);
  EXPECT_EQ(u.text2.size(), 259u);
  EXPECT_EQ(u.keyId, 4);
}

TEST(SnippetSettings, ItemsDifferencesAndArrays) {
  CSnippetSettings s;
  EXPECT_EQ(s.CountSelectedItems(), 0);
  s.itemCount = 16;
  EXPECT_EQ(s.CountSelectedItems(), 16);
  // An index of -1 is refused with 0 and changes nothing, so the count drops from 16 to 15 through
  // the next call alone.
  EXPECT_EQ(s.SelectItem(-1, false), 0);
  EXPECT_EQ(s.SelectItem(3, false), 1);
  EXPECT_FALSE(s.IsItemSelected(3));
  EXPECT_EQ(s.CountSelectedItems(), 15);

  CSnippetSettings other = s;
  other.text1 = "different";
  // A difference in text1 is not reported, so a result of 0 does not mean that the two objects are
  // equal in every member.
  EXPECT_EQ(s.GetDifferences(other), 0u);
  other.number10 = 7;
  EXPECT_EQ(s.GetDifferences(other), 4u);
  other.keyId = 9;
  // A different key outweighs the single bits: number10 still differs, yet the result is 0xFFFF
  // and not 4.
  EXPECT_EQ(s.GetDifferences(other), 0xFFFFu);

  CSnippetSettingsArray a, b;
  CSnippetSettings x, y;
  x.keyId = 1;
  y.keyId = 2;
  a.Add(x);
  a.Add(y);
  b.Add(y);
  b.Add(x);
  // Both arrays hold the same two settings, so only their order makes them unequal.
  EXPECT_NE(a, b);
  EXPECT_THROW(a.ElementAt(2), std::invalid_argument);

  // Block 36 and the archive form give equal arrays back.
  TempDir dir;
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "s.db", CKVEFile::modeCreate));
    a.Write(f);
  }
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "s.db", CKVEFile::modeRead));
  CSnippetSettingsArray back;
  back.Read(f);
  EXPECT_EQ(back, a);

  CArchive out("snip.arc");
  a.Serialize(out);
  // The second archive is built from the bytes of the first and therefore loads; Serialize takes
  // its direction from the archive.
  CArchive in(out.GetBytes(), "snip.arc");
  CSnippetSettingsArray loaded;
  loaded.Serialize(in);
  ASSERT_EQ(loaded.GetCount(), 2u);
  EXPECT_EQ(loaded.GetAt(1).keyId, 2);

  auto bytes = out.GetBytes();
  bytes[0] = 2;  // unknown version: dropped after emptying
  CArchive bad(bytes, "bad.arc");
  // No exception leaves this call, but the two settings loaded before are gone. CFixDef, in
  // contrast, throws on an unknown version.
  loaded.Serialize(bad);
  EXPECT_EQ(loaded.GetCount(), 0u);
}

TEST(SnippetSettings, BlockClaimingMoreThanTheFileStopsAtItsEnd) {
  Bytes file;
  CSnippetSettings s;
  s.keyId = 3;
  std::uint8_t record[kSnippetDefSize];
  s.ToRecord(record);
  // The block header is put together by hand because its size must be wrong: it claims ten
  // records, while one record and 100 further bytes follow. The one full record is kept and the
  // incomplete rest is dropped.
  file.put(std::int32_t{1}).put(std::int32_t{36}).put(std::uint32_t{10 * kSnippetDefSize});
  file.raw(record, sizeof record).zeros(100);
  TempDir dir;
  file.writeTo(dir / "cut.db");
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "cut.db", CKVEFile::modeRead));
  f.Seek(4);
  CSnippetSettingsArray a;
  EXPECT_EQ(a.Read(f), 1);
  ASSERT_EQ(a.GetCount(), 1u);
  EXPECT_EQ(a.GetAt(0).keyId, 3);
}

#include "surveydb/CAnchorDefList.h"
#include "surveydb/CEsDtmDefList.h"

namespace {
std::string IpcName(const char* what) {
  return KveTest::UniqueIpcNameRemovedAtExit(std::string("KVE_TEST_") + what);
}
}  // namespace

// The controller hands these lists over as items of buffer blocks.
TEST(DefinitionListsInSharedMemory, RoundTripThroughBlockItems) {
  // This test does not use the Metres fixture, so it sets the unit itself before Filter builds its
  // defaults.
  UnitLib::SetUnit(1);
  CIpcBlockBuffer buffer(IpcName("LISTS"), 1);
  // The lock is held from creating the blocks until the last list is loaded. The comparisons come
  // after Unlock as they use only the lists' own contents.
  buffer.Lock();
  const std::int32_t ids[] = {25, 22, 16, 32, 19};
  // Each block has room for two items, for example 2 * 768 = 1536 bytes. The three arrays run in
  // parallel, and the block numbers 1 to 5 used below are positions in them counted from 1, not
  // the ids.
  const std::uint32_t sizes[] = {768 * 2, 284 * 2, 616 * 2, 264 * 2, 72 * 2};
  const std::uint32_t items[] = {768, 284, 616, 264, 72};
  buffer.AddBlocks(5, ids, sizes, items);

  CEsDtmDefList sounders;
  sEsDtmDef e;
  InitEsDtmDef(e);
  e.nSystemId = 4;
  e.dScale1 = 3.0;
  sounders.Append(e);
  CAnchorDefList anchors;
  sAnchorDef a{};
  a.nAnchorId = 2;
  anchors.Append(a);
  CSnippetSettingsArray snippets;
  CSnippetSettings s;
  s.keyId = 6;
  snippets.Add(s);
  // The same settings are added twice so that this block is filled completely; the other lists use
  // one of their two places, and their loaded counts must still be 1.
  snippets.Add(s);
  CFiltDefList filters;
  filters.Append(Filter(1, 2));
  CObsFiltDefList observationFilters;
  observationFilters.Append(sObsFiltDef{});

  ASSERT_TRUE(sounders.SaveToIpc(buffer, 1));
  ASSERT_TRUE(anchors.SaveToIpc(buffer, 2));
  ASSERT_EQ(snippets.SaveToIpc(buffer, 3), 1);
  ASSERT_EQ(filters.SaveToIpc(buffer, 4), 1);
  ASSERT_EQ(observationFilters.SaveToIpc(buffer, 5), 1);

  CEsDtmDefList sounders2;
  CAnchorDefList anchors2;
  CSnippetSettingsArray snippets2;
  CFiltDefList filters2;
  CObsFiltDefList observationFilters2;
  ASSERT_TRUE(sounders2.LoadFromIpc(buffer, 1));
  ASSERT_TRUE(anchors2.LoadFromIpc(buffer, 2));
  snippets2.LoadFromIpc(buffer, 3);
  filters2.LoadFromIpc(buffer, 4);
  observationFilters2.LoadFromIpc(buffer, 5);
  buffer.Unlock();
  EXPECT_EQ(sounders2.Compare(sounders), 0);
  EXPECT_TRUE(anchors2.IsEqual(anchors));
  EXPECT_EQ(snippets2, snippets);
  EXPECT_EQ(filters2.Compare(filters), 0);
  EXPECT_EQ(observationFilters2.GetCount(), 1u);
}
