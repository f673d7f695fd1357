/*
 * Exercises the in-memory lists of observation, node, system and object definitions, from lookups,
 * comparison and sorting to the reading of stored blocks. Two small builders make observation and
 * node records that are zero apart from a few fields, so an expected value can be traced to what a
 * test set. File tests either write a list and read it back, or lay out a block byte by byte to
 * imitate an older or damaged file. The last test joins objects, nodes, observations and header
 * records, because relations between objects are resolved only through all of them. No test
 * depends on state left by another.
 */
#include <gtest/gtest.h>

#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// Value-initialisation leaves offsets, scale, quadratic term and time-out at zero, so a test sees
// only the fields it sets itself.
sObsDef Obs(std::int32_t id, std::int32_t system, std::int32_t type, std::int32_t number = 1) {
  sObsDef o{};
  o.nObsId = id;
  o.nSystemId = system;
  o.nObsType = type;
  o.nObsNumber = number;
  return o;
}

sNodeDef Node(std::int32_t id, std::int32_t object, double x, double y, double z) {
  sNodeDef n{};
  n.nNodeId = id;
  // Node numbers are the id modulo 10000, so 40003 gets number 3. The link record in the last test
  // refers to nodes by these short numbers.
  n.nNodeNumber = id % 10000;
  n.nObjectId = object;
  n.nNodeType = 4;
  n.dOffsetX = x;
  n.dOffsetY = y;
  n.dOffsetZ = z;
  return n;
}

// Returns void because the ASSERT macros need that. A failed ASSERT here leaves only this helper,
// not the calling test, so callers must still check what arrived in back before using it.
template <typename List>
void WriteAndReread(List& list, List& back, const std::filesystem::path& path) {
  {
    // The inner scope destroys the writing file object before the same path is opened for reading.
    CKVEFile f;
    ASSERT_TRUE(f.Open(path, CKVEFile::modeCreate));
    // This leading 32-bit word stands before the block, and the Seek(4) below steps over it.
    f.WriteValue(std::int32_t{1});
    list.WriteBlock(f);
  }
  CKVEFile f;
  ASSERT_TRUE(f.Open(path, CKVEFile::modeRead));
  f.Seek(4);
  ASSERT_TRUE(back.ReadBlock(f));
}

}  // namespace

TEST(ObservationDefinitions, CorrectionAndItsInverse) {
  sObsDef o = Obs(1, 1, 1);
  o.dOffset1 = 1;
  o.dOffset2 = 2;
  o.dScale = 2;
  o.dQuadratic = 0.5;
  // The inverse must undo the quadratic term too: 4 corrects to 22, and 22 has to come back as
  // exactly 4 rather than as another root.
  EXPECT_DOUBLE_EQ(CorrectObservationValue(4, &o), 22.0);
  EXPECT_DOUBLE_EQ(UncorrectObservationValue(22, &o), 4.0);
  o.dScale = 0;
  o.dQuadratic = 5;
  // With a zero scale both offsets still count: 4 + 1 + 2 = 7. The scale is not applied as a
  // factor, which would wipe out the value.
  EXPECT_DOUBLE_EQ(CorrectObservationValue(4, &o), 7.0);  // no scale: quadratic ignored
  EXPECT_DOUBLE_EQ(UncorrectObservationValue(7, &o), 4.0);
  o.dScale = 4;
  o.dQuadratic = 0;
  EXPECT_DOUBLE_EQ(UncorrectObservationValue(CorrectObservationValue(2.5, &o), &o), 2.5);
  EXPECT_DOUBLE_EQ(CorrectObservationValue(4, nullptr), 4.0);
}

TEST(ObservationDefinitions, LookupsAndCompare) {
  CObsDefList list;
  list.Append(Obs(10, 5, 11, 3));
  list.Append(Obs(11, 5, 46, -3));
  list.Append(Obs(12, 6, 91, 2));
  list.Append(Obs(13, 7, 11, -2));
  EXPECT_EQ(list.FindObservation(0), nullptr);
  EXPECT_EQ(list.FindSystemObservation(5, 0, 2)->nObsId, 11);
  EXPECT_EQ(list.FindSystemObservation(5, 0, 0), nullptr);
  // Observation 12 has number 2 and 13 has number -2. They are partners by opposite sign, although
  // their systems and types differ.
  EXPECT_EQ(list.FindPartner(list.FindObservation(12))->nObsId, 13);
  EXPECT_EQ(list.CountTagUse(5, "", 0, 0, 0), -1);

  CObsDefList other;
  for (int id : {13, 12, 11, 10}) other.Append(*list.FindObservation(id));
  EXPECT_EQ(list.Compare(other), 0);  // order does not matter
  other.FindObservation(12)->fStdDev = 1.0f;
  EXPECT_NE(list.Compare(other), 0);
  other.RemoveAll();
  // Against an empty list each of the four records counts as a difference.
  EXPECT_EQ(list.Compare(other), 4);
  CObsDefList zeroKey;
  // The ids run from 0 to 3, so one record has the id 0 that FindObservation does not resolve. The
  // expected 999 is a special result and not a count, since neither list holds more than four
  // records.
  for (int i = 0; i < 4; ++i) zeroKey.Append(Obs(i, 1, 1));
  EXPECT_EQ(zeroKey.Compare(list), 999);
}

TEST(ObservationDefinitions, BlocksClearTransientMarkAndConvertLegacy) {
  TempDir dir;
  CObsDefList list;
  sObsDef o = Obs(20, 2, 30);
  // Set before writing, so that the zero read back proves the mark was cleared on the way and was
  // not merely unset.
  o.bySelected = 1;
  std::strcpy(o.szName, "Latitude");
  list.Append(o);
  CObsDefList back;
  WriteAndReread(list, back, dir / "o.db");
  ASSERT_EQ(back.GetCount(), 1u);
  EXPECT_EQ(back.GetAt(0)->bySelected, 0);
  EXPECT_EQ(FixedText(back.GetAt(0)->szName), "Latitude");

  // A 192-byte legacy record carries no time-out: the type's default applies.
  Bytes rec;
  // Each zeros() call pads to a fixed offset: 12 bytes of integers plus 7 of name make 19, filled
  // up to 72. The type 59 then lands at byte 84, the double at 104 and the float at 152.
  rec.put<std::int32_t>(7).put<std::int32_t>(1).put<std::int32_t>(3).raw("Heading", 7).zeros(72 - 19);
  rec.zeros(4).put<std::int32_t>(10001).put<std::int32_t>(0).put<std::int32_t>(59).put<std::int32_t>(0);
  rec.zeros(104 - 92).put(1.5).zeros(40).put(0.25f).zeros(192 - 156);
  ASSERT_EQ(rec.size(), 192u);
  Bytes file;
  file.put<std::int32_t>(2).block(4, rec).block(99, Bytes());
  file.writeTo(dir / "l.db");
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "l.db", CKVEFile::modeRead));
  f.Seek(4);
  CObsDefList legacy;
  ASSERT_TRUE(legacy.ReadBlock(f));
  const sObsDef* l = legacy.FindObservation(7);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->nObsType, 59);
  EXPECT_EQ(l->fTimeout, 60.0f);
  EXPECT_EQ(l->dParamA, 1.5);
  EXPECT_EQ(l->fStdDev, 0.25f);
  EXPECT_FALSE(legacy.ReadBlock(f));  // block 99 is no observation block
}

TEST(ObservationDefinitions, RefusesRaggedOrOverlongBlocks) {
  TempDir dir;
  Bytes ragged;
  ragged.put<std::int32_t>(1).block(40, Bytes().zeros(250));
  Bytes overlong;
  // The header announces 480 bytes but only 240 follow. The ragged block above does hold all its
  // 250 bytes, so there the length itself has to be refused.
  overlong.put<std::int32_t>(1).put<std::int32_t>(40).put<std::uint32_t>(480).zeros(240);
  for (const Bytes* b : {&ragged, &overlong}) {
    b->writeTo(dir / "x.db");
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "x.db", CKVEFile::modeRead));
    f.Seek(4);
    CObsDefList list;
    EXPECT_FALSE(list.ReadBlock(f));
  }
}

TEST(NodeDefinitions, AlignmentSortAndNumbers) {
  CNodeDefList nodes;
  nodes.Append(Node(40003, 1, 1, 2, 3));
  nodes.Append(Node(40004, 1, 1.0004, 2.0009, 7));
  nodes.Append(Node(40005, 1, 1, 2.0011, 9));
  // Alignment along axis 2 ignores z and compares x and y with a small tolerance. Node 40004 is
  // off by at most 0.0009 and matches; 40005 is off by 0.0011 in y and does not. The reference
  // node is not counted.
  EXPECT_EQ(nodes.FindAlignedNode(40003, 2)->nNodeId, 40004);
  EXPECT_EQ(nodes.CountAlignedNodes(40003, 2), 1);
  // Node 40003 stores number 3, yet it is also found under 10003.
  EXPECT_EQ(nodes.NodeIdByNumber(10003), 40003);
  EXPECT_EQ(nodes.PrnOfNode(0), 0);
  // Node id 0 gives 0, while an id that is not in the list gives -1.
  EXPECT_EQ(nodes.PrnOfNode(777), -1);

  CNodeDefList sorted;
  sorted.Append(Node(1, 1, 3, 0, 0));
  sorted.Append(Node(2, 1, 1, 5, 0));
  sorted.Append(Node(3, 1, 2, 0, 0));
  sorted.Append(Node(4, 1, 1, 4, 0));
  EXPECT_EQ(sorted.SortInPlace(0, true), 1);
  std::vector<std::int32_t> order;
  for (const auto& n : sorted) order.push_back(n->nNodeId);
  // Nodes 2 and 4 share x = 1, so y decides: 4 comes before 5, which puts node 4 first although it
  // was appended later.
  EXPECT_EQ(order, (std::vector<std::int32_t>{4, 2, 3, 1}));
}

TEST(NodeDefinitions, LegacyBlockDefaultsAttributes) {
  TempDir dir;
  sNodeDef n = Node(40001, 2, 1, 2, 3);
  n.nAuxRef = 17;
  Bytes rec;
  // Only the first 112 bytes of the current struct are stored, so the old record is a prefix of
  // the new one. The attributes in n are zero, hence the 1, 25 and 2 expected below can only come
  // from the conversion.
  rec.raw(&n, 112);
  Bytes file;
  file.put<std::int32_t>(1).block(6, rec);
  file.writeTo(dir / "n.db");
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "n.db", CKVEFile::modeRead));
  f.Seek(4);
  CNodeDefList list;
  ASSERT_TRUE(list.ReadBlock(f));
  const sNodeDef* r = list.FindNode(40001);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->byAttr1, 1);
  EXPECT_EQ(r->byAttr2, 25);
  EXPECT_EQ(r->byAttr3, 2);
  EXPECT_EQ(r->nAuxRef, -1);
  EXPECT_EQ(r->dOffsetZ, 3.0);
}

TEST(SystemDefinitions, DriverCodeUpgrades) {
  struct Case {
    std::int16_t version;
    std::int32_t code, type;
    std::int32_t newCode, newType;
    bool result;
  };
  // Short codes are widened by moving the part above the last two digits up: 1234 gives 12 * 10000
  // + 34 = 120034, and -150 gives -10050. Some results are then mapped on, as 1057 becomes 100057
  // and ends as 300003 with a new type. The system type matters: 100072 changes for type 9 but
  // stays for type 10. For -21474836 the result -2147480036 still fits 32 bits. A record with
  // version 1 is left alone and is the one case that returns true.
  const Case cases[] = {
      {0, 1057, 5, 300003, 30, false}, {0, 100057, 5, 300003, 30, false},
      {0, 1234, 12, 120034, 12, false}, {0, 100072, 9, 312001, 9, false},
      {0, 100083, 9, 310006, 31, false}, {0, -150, 1, -10050, 1, false},
      {0, 1072, 10, 100072, 10, false},
      {1, 1057, 5, 1057, 5, true},     {0, 120034, 12, 120034, 12, false},
      // Found by the database fuzz target: the six-digit form of this
      // damaged code overflowed; it stays as it is.
      {0, -892679400, 1, -892679400, 1, false}, {0, -21474836, 1, -2147480036, 1, false},
  };
  for (const auto& c : cases) {
    sSysDef s{};
    s.nVersion = c.version;
    s.nDriverCode = c.code;
    s.nSystemType = c.type;
    EXPECT_EQ(UpgradeSystemDriverCode(&s), c.result) << c.code;
    EXPECT_EQ(s.nDriverCode, c.newCode) << c.code;
    EXPECT_EQ(s.nSystemType, c.newType) << c.code;
  }
  EXPECT_FALSE(UpgradeSystemDriverCode(nullptr));
}

TEST(SystemDefinitions, RetiredCodesAndLogger) {
  CSysDefList list;
  sSysDef s{};
  s.nSystemId = 3;
  s.nDriverCode = 180083;
  list.Append(s);
  s.nSystemId = 7;
  s.nDriverCode = 10;
  list.Append(s);
  EXPECT_TRUE(ReplaceRetiredDriverCodes(list));
  EXPECT_EQ(list.FindSystem(3)->nDriverCode, 180076);
  // The second pass finds nothing left to replace, so the return value tells whether the list was
  // changed.
  EXPECT_FALSE(ReplaceRetiredDriverCodes(list));
  std::int32_t id = -5;
  AddAsciiLoggerSystem(list, id);
  // The new id is one above the highest in use, 7 + 1, and not derived from the count of two.
  EXPECT_EQ(id, 8);
  EXPECT_EQ(SystemDefinitionName(list.FindSystem(8)), "ASCII Logger");
  id = -5;
  AddAsciiLoggerSystem(list, id);
  // With a logger already present nothing is added and the caller's id is not written, so the
  // preset -5 survives.
  EXPECT_EQ(id, -5);
  EXPECT_EQ(list.GetCount(), 3u);
}

TEST(SystemDefinitions, DifferenceMaskAndCopy) {
  sSysDef a{}, b{};
  a.nSerialOpt2 = -1;
  b.nSerialOpt2 = 4;
  // A value of -1 in this field matches anything, here 4. Two different real values, 3 and 4, do
  // raise the bit.
  EXPECT_EQ(CSysDefList::GetDifferenceMask(a, b), 0u);
  a.nSerialOpt2 = 3;
  EXPECT_EQ(CSysDefList::GetDifferenceMask(a, b), 0x008u);
  a = b;
  a.nPort = 2;
  // One field can raise several bits: a changed port sets 0x004 and 0x008 together.
  EXPECT_EQ(CSysDefList::GetDifferenceMask(a, b), 0x00Cu);
  a = b;
  a.fSetting1 = std::numeric_limits<float>::quiet_NaN();
  b.fSetting1 = a.fSetting1;
  // NaN never equals itself, so two records with the same NaN setting are still reported as
  // different.
  EXPECT_EQ(CSysDefList::GetDifferenceMask(a, b), 0x040u);
  sSysDef t{};
  a.nPort = 9;
  a.nBaudRate = 9600;
  // Bit 0x008 stands for a group of fields, so this single bit carries both the port and the baud
  // rate across.
  CSysDefList::CopyByMask(t, a, 0x008);
  EXPECT_EQ(t.nPort, 9);
  EXPECT_EQ(t.nBaudRate, 9600);
}

TEST(SystemDefinitions, HeaderRecordOwnership) {
  CSysDefList list;
  sSysDef pos{};
  pos.nSystemId = 21;
  pos.nSystemType = 12;
  pos.nKey1 = 4;
  pos.nKey2 = 5;
  pos.nKey3 = 6;
  list.Append(pos);
  sSysDef usbl{};
  usbl.nSystemId = 22;
  usbl.nSystemType = 2;
  usbl.nKey1 = 5;
  usbl.nKey2 = 6;
  list.Append(usbl);
  sHdrEntry e;
  e.nRecId = 258;
  e.nSize = 712;
  e.data.assign(712, 0);
  const std::int32_t keys[3] = {4, 5, 6};
  // Record 258 holds its three keys from byte 8 on, and all of them agree with system 21.
  std::memcpy(e.pData() + 8, keys, 12);
  EXPECT_EQ(list.SystemIdOfHeaderRecord(&e), 21);
  e.nRecId = 260;  // the same words match only the USBL system, on words 4 and 8
  e.nSize = 72;
  EXPECT_EQ(list.SystemIdOfHeaderRecord(&e), -1);
  // Writes 5 and 6 at bytes 4 and 8, replacing the 4 that stood at byte 8. Now both keys of system
  // 22 agree.
  std::memcpy(e.pData() + 4, keys + 1, 8);
  EXPECT_EQ(list.SystemIdOfHeaderRecord(&e), 22);
  EXPECT_EQ(list.SystemIdOfHeaderRecord(nullptr), -1);
}

TEST(SystemDefinitions, LegacyBlockTwoGivesEmptyTexts) {
  TempDir dir;
  Bytes rec;
  // The offsets follow from the sums: the driver code sits at byte 24, the system id 44 at byte 56
  // and the name at byte 72.
  rec.zeros(20).put<std::int32_t>(12).put<std::int32_t>(1057).zeros(28).put<std::int32_t>(44).zeros(12);
  rec.raw("Old system", 10).zeros(148 - 82);
  ASSERT_EQ(rec.size(), 148u);
  Bytes file;
  file.put<std::int32_t>(1).block(2, rec);
  file.writeTo(dir / "s.db");
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "s.db", CKVEFile::modeRead));
  CSysDefList list;
  ASSERT_TRUE(list.ReadBlock(f));
  const sSysDef* s = list.FindSystem(44);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nVersion, 2);
  EXPECT_EQ(s->nRecordSize, 776);
  EXPECT_EQ(FixedText(s->szName), "Old system");
  EXPECT_EQ(FixedText(s->szText1), "");
  // The record version was set by the conversion, so the code stays.
  EXPECT_EQ(s->nDriverCode, 1057);
}

TEST(ObjectDefinitions, TypeRuleOrderAndFixUp) {
  struct Case { std::int32_t id; std::int32_t type; };
  // Negative ids have types of their own, and positive ids are sorted into ranges: 150 gives 0,
  // 250 gives 1 and 450 gives 3.
  for (const auto& c : {Case{250, 1}, Case{-1, 102}, Case{-2, 101}, Case{150, 0}, Case{450, 3}}) {
    sObjDef o{};
    CObjDefList::SetDefaults(o);
    o.nObjectId = c.id;
    CObjDefList::ApplyObjectTypeRule(o);
    EXPECT_EQ(o.nObjectType, c.type) << c.id;
  }
  CObjDefList list;
  for (std::int32_t id : {5, 1, 7}) {
    sObjDef o{};
    CObjDefList::SetDefaults(o);
    o.nObjectId = id;
    list.Append(o);
  }
  list.RenumberOrder();
  // From default order values the objects are numbered by id, not by the order in which they were
  // appended.
  EXPECT_EQ(list.FindObject(1)->nOrderIndex, 0);
  EXPECT_EQ(list.FindObject(5)->nOrderIndex, 1);
  EXPECT_EQ(list.FindObject(7)->nOrderIndex, 2);
  list.FindObject(1)->nOrderIndex = 0;
  list.FindObject(5)->nOrderIndex = 0;
  list.FindObject(7)->nOrderIndex = 5;
  list.RenumberOrder();
  // Existing indices are kept where usable. Objects 5 and 1 both claim 0 and the one appended
  // first keeps it; index 5 is too high for three objects. The losers get -1 instead of a new
  // place.
  EXPECT_EQ(list.FindObject(5)->nOrderIndex, 0);
  EXPECT_EQ(list.FindObject(1)->nOrderIndex, -1);
  EXPECT_EQ(list.FindObject(7)->nOrderIndex, -1);

  sObjDef* o = list.FindObject(5);
  const std::int32_t b[4] = {5, 1000010, 0, 1000020};
  std::memcpy(o->aSourcesB, b, sizeof b);
  CHdrList header;
  list.FixUpAfterAdjustmentRead(header);
  // Entries 5 and 0 are dropped, the two large ones are raised by 2, and the results move up
  // without gaps.
  EXPECT_EQ(o->aSourcesC[0], 1000012);
  EXPECT_EQ(o->aSourcesC[1], 1000022);
  EXPECT_EQ(o->aSourcesC[2], 0);
  EXPECT_FALSE(list.ShareEnvironment(nullptr));
}

TEST(ObjectDefinitions, AdjustmentSectionRoundTrip) {
  TempDir dir;
  CObjDefList list;
  sObjDef o{};
  CObjDefList::SetDefaults(o);
  o.nObjectId = 1;
  o.aSourcesA[3] = 44;
  o.nOrderIndex = 2;
  o.fWaterDensity = 1025.0f;
  list.Append(o);
  {
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "a.bin", CKVEFile::modeCreate));
    list.WriteAdjustmentSection(f);
  }
  // The receiving object has the same id but only default values, so a Compare result of 0 means
  // the differing fields were restored from the file.
  CObjDefList back;
  sObjDef plain{};
  CObjDefList::SetDefaults(plain);
  plain.nObjectId = 1;
  back.Append(plain);
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "a.bin", CKVEFile::modeRead));
  ASSERT_TRUE(back.ReadAdjustmentSection(f, true));
  EXPECT_EQ(back.Compare(list), 0);

  // A count the file cannot hold is refused before anything is read.
  CKVEFile g;
  ASSERT_TRUE(g.Open(dir / "b.bin", CKVEFile::modeCreate));
  // The file is five bytes long, one byte and then a count of a million with no data behind it.
  g.WriteValue(std::uint8_t{5});
  g.WriteValue(std::int32_t{1000000});
  g.Seek(0);
  EXPECT_FALSE(back.ReadAdjustmentSection(g, true));
}

// A vessel (1) towing a fish (11) from node 40002; a link record joins
// node 3 on the vessel with node 5 on a bundle (13).
TEST(DefinitionRelations, TowingLinksAndOutgoingObservations) {
  CObjDefList objects;
  for (auto [id, type] : {std::pair{1, 0}, std::pair{11, 14}, std::pair{13, 13}}) {
    sObjDef o{};
    CObjDefList::SetDefaults(o);
    o.nObjectId = id;
    o.nObjectType = type;
    objects.Append(o);
  }
  CNodeDefList nodes;
  nodes.Append(Node(40001, 1, 0, 0, 0));
  nodes.Append(Node(40002, 1, 0, -5, 0));
  nodes.Append(Node(40003, 1, 1, 1, 0));
  nodes.Append(Node(40004, 11, 0, 0, 0));
  nodes.Append(Node(40005, 13, 0, 0, 0));
  CObsDefList obs;
  // The towing relation exists only as this observation, which runs from a node on object 1 to a
  // node on object 11.
  sObsDef layback = Obs(97000001, 3, 97);
  layback.nFromNodeId = 40002;
  layback.nToNodeId = 40004;
  obs.Append(layback);
  CHdrList header;
  // 28 words of 4 bytes make the 112 bytes passed below. The first two are node numbers, not ids:
  // 3 means node 40003 and 5 means 40005.
  const std::int32_t link[28] = {3, 5};
  header.AddRecord(230, 112, link, -1);

  EXPECT_EQ(objects.CountLinkedObjects(1, nodes, header), 1);
  CObjDefList towed;
  EXPECT_TRUE(objects.CollectTowedObjects(towed, 11, objects, nodes, obs, false));
  ASSERT_EQ(towed.GetCount(), 1u);
  // Asked about the fish, the call collects the vessel at the other end of the observation.
  EXPECT_EQ(towed.GetAt(0)->nObjectId, 1);
  CObjDefList bundles;
  EXPECT_TRUE(objects.CollectBundleObjects(bundles, objects, nodes, header, false));
  EXPECT_EQ(bundles.GetCount(), 2u);  // the bundle and the vessel linked to it

  CObjDefList withoutFish;
  withoutFish.Append(*objects.FindObject(1));
  // Object 11 is missing from this list, yet its towing node is found, because the search relies
  // on nodes and observations. A result of 0 means that no towing node exists.
  EXPECT_EQ(withoutFish.FindTowingNode(11, 0, nodes, obs), 40002);
  EXPECT_EQ(withoutFish.FindTowingNode(1, 0, nodes, obs), 0);

  CObsDefList out;
  obs.CopyOutgoingFromObject(&out, nodes, 1);
  EXPECT_EQ(out.GetCount(), 1u);
  // The target list is emptied first: the record from the previous call is gone, and no
  // observation ends on object 1.
  obs.CopyIncomingToObject(&out, nodes, 1);
  EXPECT_EQ(out.GetCount(), 0u);
  EXPECT_EQ(nodes.LinkedNodeIdOnObject(1, header), 40003);
  EXPECT_EQ(nodes.CountLinksOfObject(13, header), 1);
}
