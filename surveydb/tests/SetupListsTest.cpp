// Echosounder, height, anchor and output definitions, and the conversion of
// tide settings embedded in old definitions.
#include <gtest/gtest.h>

#include <cstring>

#include "session/CTideSettingsContainer.h"
#include "session/TideSource.h"
#include "session/TideStrategy.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHeightDefList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CLegacyTideConverter.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/COutputDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;
using Kve::Tides::CTideSettingsContainer;

namespace {

// Copies the value in host byte order with no bounds check, so at + 4 must not exceed the record's
// size.
void PutWord(std::vector<std::uint8_t>& r, std::size_t at, std::int32_t v) {
  std::memcpy(r.data() + at, &v, 4);
}
void PutDouble(std::vector<std::uint8_t>& r, std::size_t at, double v) {
  std::memcpy(r.data() + at, &v, 8);
}

// A file of one block, opened and positioned at its header.
class OneBlockFile {
 public:
  // The file is laid out as a leading word in bytes 0 to 3, the block id and payload size in 4 to
  // 11, and the payload from 12 on. Seek(4) therefore leaves the file at the block header, where
  // ReadBlock expects it; tests that read a bare section seek to 12 instead.
  OneBlockFile(std::int32_t id, const Bytes& payload) {
    Bytes file;
    file.put(std::int32_t{1}).block(id, payload);
    file.writeTo(m_dir / "one.db");
    EXPECT_TRUE(m_file.Open(m_dir / "one.db", CKVEFile::modeRead));
    m_file.Seek(4);
  }
  CKVEFile& file() { return m_file; }

 private:
  // Declared before m_file so that it is destroyed after it: the file object goes first, then the
  // folder is removed.
  TempDir m_dir;
  CKVEFile m_file;
};

// Runs write on a new file and read on the same file reopened, both starting at offset 4 behind
// the leading word. A failed ASSERT here or inside one of the lambdas leaves only that function,
// so the calling test goes on and must check the result itself.
template <typename Write, typename Read>
void RoundTrip(Write write, Read read) {
  TempDir dir;
  {
    // The inner scope ends this object's life before the file is opened again, so the reader works
    // on what reached the file and not on state kept by the writer.
    CKVEFile f;
    ASSERT_TRUE(f.Open(dir / "rt.db", CKVEFile::modeCreate));
    f.WriteValue(std::int32_t{1});
    write(f);
  }
  CKVEFile f;
  ASSERT_TRUE(f.Open(dir / "rt.db", CKVEFile::modeRead));
  f.Seek(4);
  read(f);
}

// Makes one 568-byte record whose nonzero fields hold distinct values, so a field taken from the
// wrong offset shows up in a check. Tests patch further words into the copy they get.
std::vector<std::uint8_t> LegacySounder(std::int32_t systemId) {
  std::vector<std::uint8_t> r(568, 0);
  PutWord(r, 0, 568);
  PutWord(r, 4, systemId);
  PutWord(r, 304, 1234);   // nWord12
  PutWord(r, 288, 11);     // nWord248
  PutWord(r, 296, 77);     // nWord256: not kept by the old form
  PutDouble(r, 24, 2.5);   // dScale1
  PutDouble(r, 32, 0.25);  // dScale2
  PutDouble(r, 336, 3.5);  // dValues264[2]
  // The texts are copied without a terminator; the zero fill supplies it. The short text starts at
  // 44 and the long one at 61, which leaves 17 bytes for the short one, the last of them at 60.
  std::memcpy(r.data() + 44, "short", 5);
  std::memcpy(r.data() + 61, "a long text", 11);
  std::memcpy(r.data() + 396, "mid", 3);
  PutWord(r, 512, 4);  // slot index
  for (int i = 1; i < 5; ++i) PutWord(r, 512 + 4 * i, -1);
  return r;
}

}  // namespace

// One record carries several kinds of damage at once. ReadBlock settles the flags and texts, and
// LinkHeaderRecords then adjusts the element against the header records, so the expectations
// before and after that call differ.
TEST(EchosounderDefinitions, LegacyRecordsGetTheirFlagsAndRepairs) {
  auto r = LegacySounder(12);
  PutWord(r, 12, 1000001);  // damaged option word: no option bits
  PutWord(r, 8, 7);         // yes/no word out of range: counts as yes
  PutWord(r, 16, 0);
  PutWord(r, 460, 1);  // sound-velocity flag
  PutWord(r, 488, 300);
  PutWord(r, 492, 10);
  PutWord(r, 496, 10);
  r[332] = 5;
  r[60] = 'x';  // unterminated short text
  PutWord(r, 308, -4);  // negative words do not count as set

  OneBlockFile f(23, Bytes().raw(r.data(), r.size()));
  CEsDtmDefList list;
  ASSERT_TRUE(list.ReadBlock(f.file(), 14));
  ASSERT_EQ(list.GetCount(), 1u);
  // Points at the list's own element, so the changes LinkHeaderRecords makes below are seen
  // through it.
  sEsDtmDef* e = list.FindEchosounder(12);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->nRecordSize, 568);
  EXPECT_EQ(e->nVersion, 1);
  EXPECT_EQ(e->nFlags, (1u << 12) | (1u << 15) | (1u << 18));
  // The 'x' at offset 60 lies far behind the zero that follows "short", so the text still ends
  // after five characters.
  EXPECT_EQ(FixedText(e->szShortText), "short");
  EXPECT_EQ(FixedText(e->szLongText), "a long text");

  CHdrList without;
  list.LinkHeaderRecords(&without);
  EXPECT_EQ(e->nFlags & (1u << 15), 0u) << "no sound-velocity record 193";
  EXPECT_EQ(e->nColour[0], 0);
  EXPECT_EQ(e->nColour[1], 0);
  EXPECT_DOUBLE_EQ(e->dScale1, 2.5);

  // A second list is read from a fresh file because linking has already taken bit 15 from the
  // first one. The only difference is the header list, which now holds a record 193, and the bit
  // must survive.
  CEsDtmDefList again;
  OneBlockFile g(23, Bytes().raw(r.data(), r.size()));
  ASSERT_TRUE(again.ReadBlock(g.file(), 14));
  CHdrList with;
  std::vector<std::uint8_t> payload(64, 0);
  with.AddRecord(193, static_cast<std::int32_t>(payload.size()), payload.data(), -1);
  again.LinkHeaderRecords(&with);
  EXPECT_NE(again.GetAt(0)->nFlags & (1u << 15), 0u);
}

// The upper limits are inclusive: 10000 and 1000 stay as they are, while 20000 and 1000.5 are
// replaced by the defaults 1.0 and 0.5. Zero and negative values are replaced too, but 0.001 is
// kept. The null header list shows that the repair of the scales does not depend on header
// records.
TEST(EchosounderDefinitions, ScalesOutOfRangeFallBack) {
  struct Case { double s1, s2, want1, want2; };
  const Case cases[] = {{20000, 0, 1.0, 0.5}, {-1, 1000.5, 1.0, 0.5}, {10000, 1000, 10000, 1000},
                        {0.001, 0.001, 0.001, 0.001}};
  for (const Case& c : cases) {
    CEsDtmDefList list;
    sEsDtmDef e;
    InitEsDtmDef(e);
    e.nSystemId = 1;
    e.dScale1 = c.s1;
    e.dScale2 = c.s2;
    list.Append(e);
    list.LinkHeaderRecords(nullptr);
    EXPECT_DOUBLE_EQ(list.GetAt(0)->dScale1, c.want1) << c.s1;
    EXPECT_DOUBLE_EQ(list.GetAt(0)->dScale2, c.want2) << c.s2;
  }
}

// The second argument of ReadBlock and WriteBlock chooses the record form: 14 gives the 568-byte
// one and 18 the 768-byte one. The same source list is written in both forms to show what each of
// them keeps.
TEST(EchosounderDefinitions, OldAndNewBlockFormsRoundTrip) {
  auto r = LegacySounder(3);
  PutWord(r, 12, 0x00030003);
  PutWord(r, 532, 1);
  OneBlockFile f(23, Bytes().raw(r.data(), r.size()));
  CEsDtmDefList list;
  ASSERT_TRUE(list.ReadBlock(f.file(), 10));
  // Makes sure the source really holds 77, so that the 0 found after the old form's round trip is
  // a loss in that form and not a value that was never read.
  ASSERT_EQ(list.GetAt(0)->nWord256, 77);

  // Old databases keep the old form, which has no room for two words.
  CEsDtmDefList old;
  RoundTrip([&](CKVEFile& file) { list.WriteBlock(file, 14); },
            [&](CKVEFile& file) { ASSERT_TRUE(old.ReadBlock(file, 14)); });
  ASSERT_EQ(old.GetCount(), 1u);
  const sEsDtmDef& a = *list.GetAt(0);
  const sEsDtmDef& b = *old.GetAt(0);
  EXPECT_EQ(b.nFlags, a.nFlags);
  // The option word 0x00030003 passes as valid here, unlike the 1000001 above, and its bits come
  // through unchanged. Bit 8 is expected in addition, with the word at 532 set to 1.
  EXPECT_EQ(b.nFlags, 0x00030003u | (1u << 8));
  EXPECT_EQ(b.nWord12, 1234);
  EXPECT_EQ(b.nWord248, 11);
  EXPECT_EQ(b.nWord256, 0);
  EXPECT_EQ(b.aSlots[0], 4);
  EXPECT_DOUBLE_EQ(b.dValues264[2], 3.5);
  EXPECT_EQ(FixedText(b.szMidText), "mid");

  // Current databases keep every byte; the size word is stamped.
  CEsDtmDefList wide;
  RoundTrip([&](CKVEFile& file) { list.WriteBlock(file, 18); },
            [&](CKVEFile& file) { ASSERT_TRUE(wide.ReadBlock(file, 18)); });
  EXPECT_EQ(wide.GetAt(0)->nRecordSize, 768);
  EXPECT_EQ(wide.GetAt(0)->nWord256, 77);
  // The source is given the stamped size by hand so that Compare judges the remaining contents of
  // the record.
  list.GetAt(0)->nRecordSize = 768;
  EXPECT_EQ(wide.Compare(list), 0);
}

TEST(EchosounderDefinitions, SlotsAndOptions) {
  sEsDtmDef e;
  InitEsDtmDef(e);
  e.aSlots[0] = 3;
  e.aSlots[2] = 9;
  // Without force the call leaves slots alone that are in use, here 3 and 9. With force the first
  // becomes 0 and the other four -1, the same pattern LegacySounder writes for its unused slots.
  ResetSlots(&e, false);
  EXPECT_EQ(e.aSlots[2], 9) << "slots in use stay without force";
  ResetSlots(&e, true);
  EXPECT_EQ(e.aSlots[0], 0);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(e.aSlots[i], -1);
  EXPECT_EQ(ResetSlots(nullptr, true), nullptr);

  e.nFlags = 0xFF;
  e.nOptionBits = 7;
  // A false argument clears a bit and a true one leaves it alone. The first call has only its
  // middle argument false, which takes bit 0 from nOptionBits, 7 to 6. The second call also passes
  // false for the outer two, which takes bit 7 from nFlags, 0xFF to 0x7F, and bit 1 from
  // nOptionBits, 6 to 4.
  ClearOptions(&e, true, false, true);
  EXPECT_EQ(e.nFlags, 0xFFu);
  EXPECT_EQ(e.nOptionBits, 6);
  ClearOptions(&e, false, false, false);
  EXPECT_EQ(e.nFlags, 0x7Fu);
  EXPECT_EQ(e.nOptionBits, 4);
}

TEST(EchosounderDefinitions, RaggedBlockIsRefused) {
  // 778 bytes are one whole 768-byte record and a rest of 10. The list refuses the block as a
  // whole and does not keep the record that would fit.
  OneBlockFile f(23, Bytes().zeros(768 + 10));
  CEsDtmDefList list;
  EXPECT_FALSE(list.ReadBlock(f.file(), 18));
}

namespace {

// Observation 1 of system 5 is made at node 40001 on object 3.
struct HeightSetup {
  CObsDefList observations;
  CNodeDefList nodes;
  CObjDefList objects;
  HeightSetup() {
    sObsDef o{};
    o.nObsId = 59000051;
    o.nSystemId = 5;
    o.nObsType = 59;
    o.nObsNumber = 1;
    o.nFromNodeId = 40001;
    observations.Append(o);
    sNodeDef n{};
    n.nNodeId = 40001;
    n.nNodeType = 4;
    n.nObjectId = 3;
    nodes.Append(n);
    sObjDef obj{};
    obj.nObjectId = 3;
    // Nonzero start values make it visible when the conversion writes a 0 over them.
    obj.aSourcesC[0] = 99;
    obj.aSourcesC[1] = 98;
    objects.Append(obj);
  }
};

// Builds a record with the system id at 0, the height mode 2 at 4 and two candidate sources, 160
// at 16 and 240 at 24. The words at 320 and 328 decide which of the two are carried over.
std::vector<std::uint8_t> LegacyHeight(std::size_t size, std::int32_t system, std::int32_t w320,
                                       std::int32_t w328) {
  std::vector<std::uint8_t> r(size, 0);
  PutWord(r, 0, system);
  PutWord(r, 4, 2);
  PutWord(r, 16, 160);
  PutWord(r, 24, 240);
  PutWord(r, 320, w320);
  PutWord(r, 328, w328);
  return r;
}

}  // namespace

TEST(HeightDefinitions, LegacyBlocksMoveTheirSourcesIntoTheObject) {
  struct Case {
    std::int32_t block, w320, w328, want0, want1;
  };
  // A set word at 320 selects source 160 and one at 328 selects 240. The chosen sources are packed
  // from index 0 with 240 first, so both give 240, 160 while one alone lands at index 0. With
  // neither set, the 99 and 98 of the setup become 0, 0.
  const Case cases[] = {{24, 0, 0, 0, 0}, {25, 1, 0, 160, 0}, {24, 0, 1, 240, 0}, {28, 1, 1, 240, 160}};
  for (const Case& c : cases) {
    HeightSetup s;
    const auto r = LegacyHeight(CHeightDefList::LegacyRecordSize(c.block), 5, c.w320, c.w328);
    // Both source words are set for system 8, yet object 3 must show only what system 5 brought.
    const auto orphan = LegacyHeight(CHeightDefList::LegacyRecordSize(c.block), 8, 1, 1);
    OneBlockFile f(c.block, Bytes().raw(r.data(), r.size()).raw(orphan.data(), orphan.size()));
    CHeightDefList heights;
    ASSERT_TRUE(heights.ReadLegacyBlock(f.file(), c.block, &s.objects, &s.observations, &s.nodes,
                                        nullptr, nullptr));
    ASSERT_EQ(heights.GetCount(), 2u) << "a system without an object still gets its height";
    EXPECT_EQ(heights.FindHeight(5)->nHeightMode, 2);
    // The height is kept in the current 16-byte form, whatever size the legacy record had.
    EXPECT_EQ(heights.FindHeight(8)->nRecordSize, 16);
    const sObjDef* o = s.objects.FindObject(3);
    EXPECT_EQ(o->aSourcesC[0], c.want0) << "block " << c.block;
    EXPECT_EQ(o->aSourcesC[1], c.want1) << "block " << c.block;
  }
}

TEST(HeightDefinitions, Block30CarriesTideAndSquatSettings) {
  HeightSetup s;
  auto r = LegacyHeight(3456, 5, 0, 0);
  PutWord(r, 324, 1);
  // The block codes a gauge as 2, while the strategy made from it reports kind 1, so the two
  // numberings must not be mixed.
  PutWord(r, 8, 2);           // gauge
  PutWord(r, 336, 59000051);  // first source: the tide observation
  PutWord(r, 1396, 0);
  PutWord(r, 1400, 0);
  PutWord(r, 1404, 17);
  PutWord(r, 1408, 33);
  PutWord(r, 12, 44);
  OneBlockFile f(30, Bytes().raw(r.data(), r.size()));
  CTideSettingsContainer tides;
  CLegacyTideConverter converter;
  // Init comes before the read because the converter needs the nodes and observations to resolve
  // sources, and the container to put its strategies in.
  converter.Init(&s.nodes, &s.observations, 0.0f, &tides);
  CHeightDefList heights;
  ASSERT_TRUE(heights.ReadLegacyBlock(f.file(), 30, &s.objects, &s.observations, &s.nodes, nullptr,
                                      &converter));
  const sObjDef* o = s.objects.FindObject(3);
  std::int32_t strategy;
  // The first four bytes of aTideRef are taken as the strategy id. The check for a positive value
  // has to precede the lookup, whose result is dereferenced at once and whose cast would turn a
  // negative id into a huge one.
  std::memcpy(&strategy, o->aTideRef, 4);
  ASSERT_GT(strategy, 0);
  EXPECT_EQ(tides.GetStrategies().FindById(static_cast<std::uint32_t>(strategy))->GetKind(), 1);
  EXPECT_EQ(o->nSquatRef, -1);
  EXPECT_EQ(o->nSetting216, 0);
  EXPECT_EQ(o->nSetting220, 33);
  EXPECT_EQ(o->nSetting224, 44);
}

TEST(HeightDefinitions, CurrentBlockRoundTripsAndStampsSizes) {
  CHeightDefList list;
  // Size and version start at 0 here, so the 16 and 1 found after reading must have been filled in
  // on the way.
  list.Append(sHeightDef{0, 0, 7, 3});
  list.Append(sHeightDef{16, 1, 9, 1});
  CHeightDefList back;
  RoundTrip([&](CKVEFile& f) { list.WriteBlock(f); },
            [&](CKVEFile& f) { ASSERT_TRUE(back.ReadBlock(f)); });
  ASSERT_EQ(back.GetCount(), 2u);
  EXPECT_EQ(back.FindHeight(7)->nRecordSize, 16);
  EXPECT_EQ(back.FindHeight(7)->nVersion, 1);
  EXPECT_EQ(back.Compare(list), 0);
  EXPECT_EQ(back.FindHeight(0), nullptr);
}

TEST(AnchorDefinitions, LegacyBlockAndOrderSensitiveEquality) {
  std::vector<std::uint8_t> r(168, 0);
  // The name fills all 60 characters with no terminator among them, and none may be lost.
  const std::string name(60, 'N');
  std::memcpy(r.data(), name.data(), name.size());
  PutWord(r, 76, 21);
  PutWord(r, 80, 0x7FFF);  // no status in the old form
  PutWord(r, 84, 1);
  // Offsets 84 and 100 are links 0 and 4 of an array of words, 84 + 4 * 4. In the same way 112 is
  // word 2 of the array at 104, and 160 is double 5 of the array at 120.
  PutWord(r, 100, 5);
  PutWord(r, 112, 6);
  PutDouble(r, 120, 1.5);
  PutDouble(r, 160, 6.5);
  OneBlockFile f(29, Bytes().raw(r.data(), r.size()));
  CAnchorDefList list;
  ASSERT_TRUE(list.ReadBlock(f.file()));
  const sAnchorDef* a = list.FindAnchor(21);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(FixedText(a->szName), name);
  EXPECT_EQ(a->nStatusBits, 0);
  EXPECT_EQ(a->aLinks[0], 1);
  EXPECT_EQ(a->aLinks[4], 5);
  EXPECT_EQ(a->nWords104[2], 6);
  EXPECT_DOUBLE_EQ(a->dValues116[0], 1.5);
  EXPECT_DOUBLE_EQ(a->dValues116[5], 6.5);
  EXPECT_FALSE(HasAssignments(*a));

  sAnchorDef b{};
  b.nAnchorId = 22;
  // A single entry near the end of one array is enough to count as an assignment.
  b.aAssignB[6] = 1;
  EXPECT_TRUE(HasAssignments(b));
  list.Append(b);
  // Holds the same two anchors in the opposite order, which the list comparison counts as a
  // difference.
  CAnchorDefList reversed;
  reversed.Append(*list.GetAt(1));
  reversed.Append(*list.GetAt(0));
  EXPECT_TRUE(list.IsDifferent(reversed));

  CAnchorDefList back;
  // ReadBlock gets no version argument: the same call that accepted legacy block 29 above must
  // also take what WriteBlock produces.
  RoundTrip([&](CKVEFile& file) { list.WriteBlock(file); },
            [&](CKVEFile& file) { ASSERT_TRUE(back.ReadBlock(file)); });
  EXPECT_TRUE(back.IsEqual(list));
}

TEST(OutputDefinitions, SectionFormsAndLookups) {
  COutputDefList list;
  list.Add({4, 1, 2, 3});
  list.Add({5, 6, 7, 8});
  list.Add({4, 9, 9, 9});
  EXPECT_EQ(list.FindOutput(4)->nOutputWord2, 1) << "first of two with one id";
  EXPECT_EQ(list.FindOutput(6), nullptr);

  COutputDefList back;
  RoundTrip([&](CKVEFile& f) { list.WriteSection(f); },
            [&](CKVEFile& f) { ASSERT_TRUE(back.ReadSection(f, true, f.GetLength())); });
  EXPECT_TRUE(back.IsEqual(list));

  // A list of version 1 has no element versions and three words each.
  Bytes old;
  // A version byte, a count of 2 and then two elements of 12 bytes. The reader must not look for a
  // fourth word, or the second element would start in the wrong place; nOutputWord4 stays 0
  // instead.
  old.put(std::uint8_t{1}).put(std::int32_t{2});
  old.put(std::int32_t{10}).put(std::int32_t{11}).put(std::int32_t{12});
  old.put(std::int32_t{20}).put(std::int32_t{21}).put(std::int32_t{22});
  OneBlockFile f(34, old);
  // ReadSection starts at the section itself, so the leading word and the 8-byte block header, 12
  // bytes in all, are skipped first.
  f.file().Seek(12);
  COutputDefList read;
  ASSERT_TRUE(read.ReadSection(f.file(), true, f.file().GetLength()));
  ASSERT_EQ(read.GetCount(), 2u);
  EXPECT_EQ(read.ElementAt(1).nOutputId, 20);
  EXPECT_EQ(read.ElementAt(1).nOutputWord3, 22);
  EXPECT_EQ(read.ElementAt(1).nOutputWord4, 0);

  // A count the block cannot hold is damage, not an allocation.
  Bytes damaged;
  // The file is 34 bytes long and 17 of them remain after the version byte and the count, far too
  // few for the 0x7FFFFFFF elements announced. The end offset passed to ReadSection lets it notice
  // this, and the list must stay empty.
  damaged.put(std::uint8_t{2}).put(std::int32_t{0x7FFFFFFF}).zeros(17);
  OneBlockFile g(34, damaged);
  g.file().Seek(12);
  COutputDefList none;
  EXPECT_FALSE(none.ReadSection(g.file(), true, g.file().GetLength()));
  EXPECT_EQ(none.GetCount(), 0u);
}

namespace {

// Lays out the kind at 0, an integer setting of 3 at 4, a float at 8 and the first source at 16;
// the rest is zero. Two calls with equal arguments give equal bytes, which the sharing test relies
// on.
std::vector<std::uint8_t> TideRecord(std::int32_t kind, std::int32_t source0, float parameter = 1.0f) {
  std::vector<std::uint8_t> r(kLegacyTideSettingsSize, 0);
  PutWord(r, 0, kind);
  PutWord(r, 4, 3);
  std::memcpy(r.data() + 8, &parameter, 4);
  PutWord(r, 16, source0);
  return r;
}

}  // namespace

TEST(LegacyTideSettings, EqualSettingsShareAStrategyUntilOneDiffers) {
  HeightSetup s;
  CTideSettingsContainer tides;
  CLegacyTideConverter c;
  // The 90.0f is not part of the legacy record. It comes back below as the strategy's time-out,
  // which is then enabled.
  c.Init(&s.nodes, &s.observations, 90.0f, &tides);
  const auto gauge = TideRecord(1, 59000051);
  const std::int32_t a = c.Convert(gauge.data());
  EXPECT_GT(a, 0);
  EXPECT_EQ(c.Convert(gauge.data()), a);
  EXPECT_EQ(c.Convert(gauge.data()), a);
  EXPECT_EQ(tides.GetStrategies().Count(), 1u);
  // The time-out and the integer setting are read through the gauge class; the cast gives null if
  // the conversion made another kind of strategy.
  auto* strategy = dynamic_cast<Kve::Tides::CTideStrategyGauge*>(
      tides.GetStrategies().FindById(static_cast<std::uint32_t>(a)));
  ASSERT_NE(strategy, nullptr);
  EXPECT_EQ(strategy->GetIntegerSetting(), 3);
  EXPECT_FLOAT_EQ(strategy->GetTimeOut(), 90.0f);
  EXPECT_TRUE(strategy->GetTimeOutEnabled());

  // B differs; C equals A but no longer shares: the lookup is over for good.
  const auto other = TideRecord(-3, 0, 2.0f);
  const std::int32_t b = c.Convert(other.data());
  EXPECT_GT(b, 0);
  EXPECT_NE(b, a);
  // The gauge's only tide observation already has its source: no new one.
  EXPECT_EQ(c.Convert(gauge.data()), 0);

  // Disabled (kind 0) always shares.
  const auto off = TideRecord(0, 0);
  const std::int32_t d = c.Convert(off.data());
  EXPECT_GT(d, 0);
  EXPECT_EQ(c.Convert(off.data()), d);
}

TEST(LegacyTideSettings, GaugeWithoutTideObservationsMakesNothing) {
  HeightSetup s;
  CTideSettingsContainer tides;
  CLegacyTideConverter c;
  // The temporary record lives until the end of the full expression, so the pointer from data() is
  // valid during the call.
  EXPECT_EQ(c.Convert(TideRecord(1, 59000051).data()), 0) << "not initialised";
  c.Init(&s.nodes, &s.observations, 0.0f, &tides);
  // The setup has no observation 12345. The answer is 0, and the count below shows that no
  // strategy was left behind in the container.
  EXPECT_EQ(c.Convert(TideRecord(1, 12345).data()), 0);
  EXPECT_EQ(tides.GetStrategies().Count(), 0u);

  // A file strategy takes the node and the file name of its position.
  CLegacyTideConverter files;
  files.Init(&s.nodes, &s.observations, 0.0f, &tides);
  // For a file strategy the first source is a node id and not an observation id. The path is
  // stored at 32 and ended by the zero fill.
  auto r = TideRecord(-2, 40001);
  std::memcpy(r.data() + 32, "/data/tide.txt", 14);
  const std::int32_t id = files.Convert(r.data());
  ASSERT_GT(id, 0);
  const auto* source = tides.GetSources().FindFileSourceByNode(40001);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetFilePath(), "/data/tide.txt");
}
