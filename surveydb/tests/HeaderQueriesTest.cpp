// Header record queries: system records and their raw formats, datums,
// height references, nodes and the working-copy finders.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "surveydb/HeaderRecordQueries.h"
#include "surveydb/HeaderRecordSize.h"
#include "surveydb/tests/HeaderRecordBuilding.h"

using namespace surveydb_test;

namespace {

// The three keys are what ties a definition to its header record: they are matched with bytes 8,
// 12 and 16 of a 258, or bytes 0, 4 and 8 of a 205.
sSysDef Gnss(std::int32_t id, std::int32_t k1, std::int32_t k2, std::int32_t k3) {
  sSysDef s{};
  s.nSystemId = id;
  s.nSystemType = 12;
  s.nKey1 = k1;
  s.nKey2 = k2;
  s.nKey3 = k3;
  return s;
}

}  // namespace

TEST(HeaderRecordQueries, PositionSystemRecordsAndRawFormats) {
  struct Case {
    // The format word in a 258 decides which record id its raw data is stored under, here called
    // rawId.
    std::int32_t formatWord, rawId;
  };
  // 0 is the older recorded format, a negative word the oldest one.
  for (const Case& c : {Case{1, 259}, Case{0, 165}, Case{-1, 98}}) {
    // Each case gets its own list, so the finder cannot stop at the 258 of an earlier case.
    CHdrList h;
    auto r = Record(258);
    Put(r, 0, c.formatWord);
    Put<std::int32_t>(r, 8, 3);
    Put<std::int32_t>(r, 12, 4);
    Put<std::int32_t>(r, 16, 1);
    Add(h, 258, r, 96);
    const sSysDef s = Gnss(12, 3, 4, 1);
    std::int32_t link = 0, raw = 0;
    std::uint8_t* found = FindPositionSystemRecord(h, &s, &link, &raw);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(raw, c.rawId) << c.formatWord;
    EXPECT_EQ(link, 96);
    // Bytes 4 to 7 were left zero, so the 12 was written by the lookup. The finder changes the
    // record it finds.
    EXPECT_EQ(Get<std::int32_t>(found, 4), 12) << "the record learns its system id";
  }
  CHdrList h;
  auto r205 = Record(205);
  // A 205 has its keys at the very start, eight bytes earlier than a 258.
  Put<std::int32_t>(r205, 0, 3);
  Put<std::int32_t>(r205, 4, 4);
  Put<std::int32_t>(r205, 8, 1);
  Add(h, 205, r205);
  auto gnss = Record(71);
  // This record shares only the first key, 3, with the system. Its word at byte 16 is the datum id
  // that the two datum queries below report.
  Put<std::int32_t>(gnss, 0, 3);
  Put<std::int32_t>(gnss, 16, 2);
  Add(h, 71, gnss);
  const sSysDef s = Gnss(12, 3, 4, 1);
  // This finder accepts a 258 only. The Any form falls back to the 205 and returns the id of the
  // record it settled on, with the raw id that a 258 of format word 0 would give.
  EXPECT_EQ(FindPositionSystemRecord(h, &s), nullptr);
  std::int32_t raw = 0;
  std::uint8_t *p258 = nullptr, *p205 = nullptr;
  EXPECT_EQ(FindPositionSystemRecordAny(h, &s, nullptr, &raw, &p258, &p205), 205);
  EXPECT_EQ(raw, 165);
  EXPECT_NE(p205, nullptr);
  EXPECT_EQ(GetPositionSystemDatumId(h, &s), 2);
  // The index counts from zero where the id counts from one, so datum 2 has index 1.
  EXPECT_EQ(GetPositionSystemDatumIndex(h, &s), 1);
  sSysDef other = s;
  // The keys still match, but type 2 is not a position system, so the result is 0 for nothing
  // found.
  other.nSystemType = 2;
  EXPECT_EQ(FindPositionSystemRecordAny(h, &other, nullptr, &raw, &p258, &p205), 0);
}

TEST(HeaderRecordQueries, UsblSystemPairsAndOtherSensors) {
  CHdrList h;
  auto r195 = Record(195);
  Put<std::int32_t>(r195, 0, 7);
  Put<std::int32_t>(r195, 4, 1);
  Add(h, 195, r195, 10);
  auto r202 = Record(202);
  Put<std::int32_t>(r202, 0, 7);
  Put<std::int32_t>(r202, 4, 1);
  Add(h, 202, r202, 20);
  sSysDef usbl{};
  usbl.nSystemType = 2;
  usbl.nKey1 = 7;
  usbl.nKey2 = 1;
  std::int32_t link = 0, raw = 0;
  // A 195 and a 202 with the same keys together answer as 128, although no record 128 was added.
  // The link is 20 from the 202, not 10 from the 195.
  EXPECT_EQ(FindUsblSystemRecord(h, &usbl, &link, &raw, nullptr, nullptr), 128);
  EXPECT_EQ(raw, 86);
  EXPECT_EQ(link, 20) << "the link of the record found second";
  auto r260 = Record(260);
  Put<std::int32_t>(r260, 0, 1);
  Put<std::int32_t>(r260, 4, 7);
  Put<std::int32_t>(r260, 8, 1);
  Add(h, 260, r260);
  // The older pair is still in the list, so this shows that a 260 is preferred to it. Its keys
  // start at byte 4, not at byte 0.
  EXPECT_EQ(FindUsblSystemRecord(h, &usbl, &link, &raw, nullptr, nullptr), 260);
  EXPECT_EQ(raw, 261);

  auto beam = Record(220);
  Put<std::int32_t>(beam, 4, 33);
  Put<std::int32_t>(beam, 76, 1);
  Put<float>(beam, 80, 12.5f);
  Add(h, 220, beam);
  sSysDef multibeam{};
  multibeam.nSystemType = 20;
  multibeam.nSystemId = 33;
  EXPECT_NE(FindMultibeamRecord(h, &multibeam, nullptr, &raw), nullptr);
  EXPECT_EQ(raw, 145);
  EXPECT_DOUBLE_EQ(GetSonarSetting(h, 33, -1.0), 12.5);
  // No record belongs to system 34, so the caller's fallback of -1.0 comes back.
  EXPECT_DOUBLE_EQ(GetSonarSetting(h, 34, -1.0), -1.0);
}

TEST(HeaderRecordQueries, DatumsShiftsAndClamping) {
  CHdrList h;
  for (std::int32_t id : {1, 2}) {
    auto d = Record(13);
    Put(d, 0, id);
    Add(h, 13, d);
  }
  auto shift = Record(206);
  // The shift lists datum 2 before datum 1, while the queries below name datum 1 first and still
  // find it.
  Put<std::int32_t>(shift, 0, 2);
  Put<std::int32_t>(shift, 4, 1);
  Add(h, 206, shift);
  EXPECT_TRUE(HasDatumShift(h, 1, 2));
  // This query looks for the separate record 188, and only a 206 was added.
  EXPECT_FALSE(HasDatumShift188(h, 1, 2));
  EXPECT_TRUE(HasDatumOne(h));

  auto position = Record(258);
  Put<std::int32_t>(position, 32, 1);
  // Two datums allow the indexes 0 and 1. The 5 is out of range and becomes 0, while the 1 at byte
  // 32 stays.
  Put<std::int32_t>(position, 36, 5);
  Add(h, 258, position);
  EXPECT_TRUE(ClampPositionSystemDatums(h));
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(258, 1), 36), 0);
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(258, 1), 32), 1);
  // The second call finds nothing to correct, so the result tells whether a record was changed.
  EXPECT_FALSE(ClampPositionSystemDatums(h));

  // Renumbering has to reach the datum, the shifts that name it and the indexes worked out from
  // its id; one left behind would point at a datum that is gone. The index goes from 2 - 1 = 1 to
  // 7 - 1 = 6.
  RenumberDatum(h, 2, 7);
  EXPECT_NE(FindDatumRecord(h, 7), nullptr);
  EXPECT_NE(FindDatumShift(h, 1, 7), nullptr);
  EXPECT_EQ(Get<std::int32_t>(h.GetRecord(258, 1), 32), 6) << "index 1 belonged to datum 2";
  // The record was given no name, so this text is the fallback for an unnamed datum.
  EXPECT_EQ(GetDatumName(h, 7), "Survey Datum");
}

TEST(HeaderRecordQueries, NodesTextsAndItems) {
  CHdrList h;
  auto node = Record(201);
  Put<std::int32_t>(node, 0, 1);
  Put<std::int32_t>(node, 4, 5);
  Put<std::int32_t>(node, 28, 2);
  Put<float>(node, 32, 1.5f);
  Add(h, 201, node);
  // Node ids carry a prefix in the ten thousands: 20005 leaves 5, the number at byte 4. The 40005
  // below is reduced in the same way.
  EXPECT_NE(FindVariableNodeByNumber(h, 20005), nullptr);
  // The position is compared on the same object only, here object 2. 1.5 is exact as a float.
  EXPECT_NE(FindVariableNodeByPosition(h, 2, 1.5f, 0.0f, 0.0f), nullptr);
  auto link = Record(230);
  Put<std::int32_t>(link, 0, 5);
  Put<std::int32_t>(link, 4, 9);
  Add(h, 230, link);
  EXPECT_TRUE(NodeLinkExists(h, 40005, 1));
  EXPECT_FALSE(NodeLinkExists(h, 5, 2));
  // The lookup goes from the second word of the link, 9, back to the first, 5. Nothing links to 3,
  // so the caller's fallback is returned.
  EXPECT_EQ(GetLinkedNode(h, 9, -1), 5);
  EXPECT_EQ(GetLinkedNode(h, 3, -1), -1);

  auto meta = Record(233);
  std::memcpy(meta.data() + 608, "7.2.1", 5);
  Add(h, 233, meta);
  // Only the part up to the second dot counts, so 7.2.1 reads as 7.2. Text without a dot gives
  // 0.0, while text with a dot that is not a number throws, so callers must expect both.
  EXPECT_DOUBLE_EQ(GetMetaDataVersion(h), 7.2);
  CHdrList noDot;
  auto plain = Record(233);
  std::memcpy(plain.data() + 608, "7", 1);
  Add(noDot, 233, plain);
  EXPECT_DOUBLE_EQ(GetMetaDataVersion(noDot), 0.0);
  CHdrList bad;
  auto letters = Record(233);
  std::memcpy(letters.data() + 608, "x.y", 3);
  Add(bad, 233, letters);
  EXPECT_THROW(GetMetaDataVersion(bad), std::invalid_argument);

  auto setting = Record(256);
  // A setting is found by its owner, here 4, and its name at byte 8; the value starts at byte 68.
  // An unknown name gives an empty text, not an error.
  Put<std::int32_t>(setting, 0, 4);
  std::memcpy(setting.data() + 8, "Port", 4);
  std::memcpy(setting.data() + 68, "COM3", 4);
  Add(h, 256, setting);
  EXPECT_EQ(GetDriverSetting(h, 4, "Port"), "COM3");
  EXPECT_EQ(GetDriverSetting(h, 4, "Baud"), "");

  CHdrSubList items;
  std::uint8_t item[16] = {};
  const std::int32_t words[] = {1, 2, 3, 4};
  std::memcpy(item, words, sizeof words);
  items.AddItem(item, 16);
  // The last argument is reduced like a node id, so 10003 matches the 3 in word 2.
  EXPECT_NE(FindItemByWords012(items, 1, 2, 10003), nullptr);
  // Word 3 holds 4, so the -1 acts as a wildcard for it.
  EXPECT_NE(FindItemByWords123(items, 2, 3, -1), nullptr);
  EXPECT_EQ(FindItemByWord1(items, 0), nullptr);
  // The arguments follow the order in the name: word 2 first, then word 1.
  EXPECT_NE(FindItemByWords21(items, 3, 2), nullptr);
  EXPECT_EQ(FindItemByWord0(items, 10000, true), nullptr);
}

TEST(HeaderRecordQueries, ProjectionParameters) {
  CHdrList h;
  auto projection = Record(16);
  Put<std::int32_t>(projection, 0, 13);
  Add(h, 16, projection);
  auto r20 = Record(20);
  std::memcpy(r20.data(), "Oblique", 7);
  Put(r20, 80, 1.25);
  Put(r20, 96, 0.9996);
  Add(h, 20, r20);
  // The caller provides the buffers. The last value checked lies at byte 56 of the parameters and
  // ends exactly at byte 64.
  std::uint8_t r16[80], r236[176], parameters[64];
  ASSERT_TRUE(GetProjectionRecords(h, r16, r236, parameters));
  EXPECT_STREQ(reinterpret_cast<const char*>(parameters + 4), "Oblique");
  // The numbers move 40 bytes towards the front, from 80 to 40 and from 96 to 56, while the name
  // moves from 0 to 4.
  EXPECT_DOUBLE_EQ(Get<double>(parameters, 40), 1.25);
  EXPECT_DOUBLE_EQ(Get<double>(parameters, 56), 0.9996);
  EXPECT_EQ(GetProjectionKind(h), 13);
  EXPECT_EQ(GetLocalGridWord(h), -1);
  CHdrList empty;
  EXPECT_FALSE(GetProjectionRecords(empty, r16, r236, parameters));
}

#include "surveydb/CKVEDatabase.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/TypeCodes.h"

// An observation reaches its record in two steps. Its system id 3 leads to keys 7 and 1, which
// select the 260, and its node id 40005 leads to node number 5, which must agree with byte 12.
TEST(HeaderRecordQueries, UsblTagsFollowChangedObservations) {
  CHdrList h;
  auto r260 = Record(260);
  Put<std::int32_t>(r260, 4, 7);
  Put<std::int32_t>(r260, 8, 1);
  Put<std::int32_t>(r260, 12, 5);  // transponder node number
  std::memcpy(r260.data() + 16, "OLD", 3);
  Add(h, 260, r260);
  CSysDefList systems;
  sSysDef usbl{};
  usbl.nSystemId = 3;
  usbl.nSystemType = 2;
  usbl.nKey1 = 7;
  usbl.nKey2 = 1;
  systems.Append(usbl);
  CNodeDefList nodes;
  sNodeDef transponder{};
  transponder.nNodeId = 40005;
  transponder.nNodeNumber = 5;
  nodes.Append(transponder);
  CObsDefList observations;
  sObsDef o{};
  o.nObsId = 1;
  o.nSystemId = 3;
  o.nObsType = 43;
  o.nToNodeId = 40005;
  CopyFixedText(o.szTag1, "T17", 10);
  CopyFixedText(o.szTag2, "R2", 10);
  observations.Append(o);
  CObsDefList changed;
  // The changed list starts with the tag as the header has it, so the update has a difference to
  // carry into both.
  sObsDef before = o;
  CopyFixedText(before.szTag1, "OLD", 10);
  changed.Append(before);
  ASSERT_TRUE(IsUsblObservation(o));
  EXPECT_TRUE(UpdateUsblHeaderRecords(observations, changed, h, systems, nodes));
  EXPECT_EQ(FixedText(reinterpret_cast<const char*>(h.GetRecord(260, 1) + 16), 11), "T17");
  // The second tag follows the first directly: 16 + 11 = 27.
  EXPECT_EQ(FixedText(reinterpret_cast<const char*>(h.GetRecord(260, 1) + 27), 11), "R2");
  EXPECT_EQ(FixedText(changed.GetAt(0)->szTag1), "T17");
  EXPECT_FALSE(UpdateUsblHeaderRecords(observations, changed, h, systems, nodes)) << "nothing left to change";
}
