// The online outputs over live data: raw-observation entries and their
// bounded copies, item resolution, node results, the expansion into
// clones, the sensor and event groups and the information items.
#include <gtest/gtest.h>

#include "core/ByteVectorArchive.h"
#include "core/LittleEndian.h"
#include "core/ProductFolders.h"
#include "dredging/CDredgingSetup.h"
#include "geometry/CSurveyLine.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTimeFormat.h"
#include "layout/ControllerNodeResult.h"
#include "layout/ItemCatalogue.h"
#include "online/CRynexOutputList.h"
#include "layout/IRynexDatum.h"
#include "online/GenericEventData.h"
#include "platform/IpcName.h"
#include "platform/UnitLibrary.h"
#include "platform/tests/ChildProcess.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/HeaderBlobs.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/SerializedResultBuffers.h"
#include "session/CVelocityProfile.h"
#include "session/TideSource.h"
#include "session/CTideSourceResult.h"
#include "session/CTideStrategyResult.h"
#include "session/TideStrategy.h"
#include "surveydb/TypeCodes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A fixed instant keeps texts reproducible, such as "01:30:00" for a time item. Most tests use it
// both as record time and as evaluation time, which makes the record's age zero; a test that wants
// an age subtracts seconds from it.
const CKVETime kReference = CKVETime::FromDateTime(2026, 12, 18, 1, 30, 0.0);

// Copies the bytes of the argument, so its C++ type decides the width of the field: 110 writes
// four bytes, 3.0 eight and 0.5f four. Write std::int16_t{2} or the like where the field is
// narrower. The copy also works at unaligned offsets such as 2. The caller keeps at + sizeof(T)
// inside the record.
template <typename T>
void Put(std::vector<std::uint8_t>& record, std::size_t at, T value) {
  std::memcpy(record.data() + at, &value, sizeof value);
}

void PutTime(std::vector<std::uint8_t>& record, std::size_t at, const CKVETime& time) {
  Put(record, at, time.ToTimeRecord());
}

// Appends a block of kind `id` holding the records (each `recordSize`).
void AddBlock(CIpcBlockBuffer& buffer, std::int32_t id, std::uint32_t recordSize,
              const std::vector<std::vector<std::uint8_t>>& records) {
  // The caller holds the buffer's lock, as every use here does, because the block, its record
  // count and its items are written in separate steps.
  Kve::MultiIPCBuffer& raw = buffer.Buffer();
  const auto count = static_cast<std::uint32_t>(records.size());
  // The capacity is at least one record, so an empty list still gives a block with room: no
  // records of size 4 reserve 4 bytes instead of 0.
  const std::uint32_t index = raw.AddBlock(id, std::max<std::uint32_t>(recordSize * count, recordSize), recordSize);
  raw.SetRecordCount(index, count);
  for (std::uint32_t k = 0; k < count; ++k) {
    // Each record goes through a zeroed scratch record of the block's size. A shorter one is
    // padded with zeros and a longer one is cut, so WriteItem can take recordSize bytes from it in
    // either case.
    std::vector<std::uint8_t> record(recordSize, 0);
    std::memcpy(record.data(), records[k].data(), std::min<std::size_t>(records[k].size(), recordSize));
    // WriteItem counts blocks and items from one, whereas AddBlock returned an index from zero;
    // hence both additions.
    buffer.WriteItem(static_cast<int>(index + 1), static_cast<int>(k + 1), record.data());
  }
}

sSysDef System(std::int32_t id, std::int32_t type, const std::string& name) {
  // Zeroing the definition and copying one byte less than the field keeps the name terminated even
  // when it is too long and gets cut.
  sSysDef r{};
  r.nSystemId = id;
  r.nSystemType = type;
  std::strncpy(r.szName, name.c_str(), sizeof r.szName - 1);
  return r;
}

// The buffer name goes to szTag3 and is what ties the observation to an Owner buffer; the slot
// text goes to szTag1. The generated name "Obs 131" is what the tests look for in item texts.
// Tests that need another unit kind or a node link change the returned or appended definition.
sObsDef Observation(std::int32_t id, std::int32_t system, const std::string& buffer, const std::string& slot = "",
                    std::int32_t type = 1) {
  sObsDef r{};
  r.nObsId = id;
  r.nSystemId = system;
  r.nObsType = type;
  r.nUnitKind = 5;
  std::strncpy(r.szTag3, buffer.c_str(), sizeof r.szTag3 - 1);
  std::strncpy(r.szTag1, slot.c_str(), sizeof r.szTag1 - 1);
  std::snprintf(r.szName, sizeof r.szName, "Obs %d", id);
  return r;
}

// A single-value record of 56 bytes: time at 0, observation id at 16, value at 24 and a quality of
// 0.5 at 32. The stale-text test relies on that 0.5.
std::vector<std::uint8_t> ValueRecord(std::int32_t observation, const CKVETime& time, double value) {
  std::vector<std::uint8_t> record(56, 0);
  PutTime(record, 0, time);
  Put(record, 16, observation);
  Put(record, 24, value);
  Put(record, 32, 0.5f);
  return record;
}

// A multibeam ping of `beams` beams numbered from 1 (angles -10, 0, +10 ...).
std::vector<std::uint8_t> Ping(std::int32_t observation, const CKVETime& time, std::int32_t beams,
                               std::int32_t claimedBeams = -1) {
  // The head takes 80 bytes and each beam 48, so three beams make 224. The blocks that hold such
  // pings are given the same size.
  std::vector<std::uint8_t> record(80 + 48 * static_cast<std::size_t>(beams), 0);
  PutTime(record, 2, time);
  Put(record, 20, observation);
  // The announced beam count is normally the real one. A test passes claimedBeams to make the
  // count disagree with the bytes that follow.
  Put(record, 76, claimedBeams < 0 ? beams : claimedBeams);
  for (std::int32_t b = 0; b < beams; ++b) {
    const std::size_t at = 80 + 48 * static_cast<std::size_t>(b);
    // Within a beam, the angle is at 24 and the beam number at 44. With three beams the angles are
    // -10, 0 and 10, which makes number 2 the vertical one.
    Put(record, at + 8, 0.01 * (b + 1));
    Put(record, at + 24, -10.0 + 10.0 * b);
    Put(record, at + 44, b + 1);
  }
  return record;
}

std::vector<std::uint8_t> EventRecord(const Kve::Tovra::Data::GenericEventData& event, std::size_t recordSize,
                                      std::int32_t claimedLength = -1) {
  // Serialises the event behind a 40-byte head that holds the time at 16 and the payload length at
  // 32. A claimedLength of zero or more replaces the true length.
  std::vector<char> bytes;
  Kve::ByteVectorArchive archive(bytes);
  event.serialize_to(archive, 0);
  // The record is first made large enough for the whole payload, so the copy below stays inside
  // it, and is cut to recordSize afterwards. A recordSize of 64 leaves 24 payload bytes.
  std::vector<std::uint8_t> record(std::max(recordSize, 40 + bytes.size()), 0);
  PutTime(record, 16, event.Time);
  Put(record, 32, claimedLength < 0 ? static_cast<std::int32_t>(bytes.size()) : claimedLength);
  std::memcpy(record.data() + 40, bytes.data(), bytes.size());
  record.resize(recordSize);
  return record;
}

// Returns the item after it has moved into the layout. Moving the unique_ptr does not move the
// item, so the tests may set slots, formats and no-data texts through the reference, before or
// after ResolveItems.
CRynexItem& AddGroup(CRynexEncode& output, int id, const std::vector<int>& subIds) {
  auto item = std::make_unique<CRynexItem>(id);
  for (int sub : subIds) item->AddSubItem(std::make_unique<CRynexItem>(sub));
  CRynexItem& ref = *item;
  output.Layout.AddItem(std::move(item));
  return ref;
}

// Gives every test an output list wired to its own definition lists and to IPC buffers under a
// unique name prefix. A test usually appends definitions, writes records with Owner and Fill, adds
// output groups, then calls ResolveItems and EvaluateOutput and compares item texts. Definitions
// appended after SetUp still count, since the list works on these very objects. The order matters:
// definitions and data sources come before ResolveItems, while records may be replaced between
// evaluations.
class OnlineItems : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix = KveTest::UniqueIpcName("oi");
    // The list and the owners must use the same prefix, or the outputs would look for buffers that
    // no test has created.
    list.bufferNamePrefix = prefix;
    systems.Append(System(10, 20, "Multibeam"));
    systems.Append(System(11, 3, "Motion"));
    systems.Append(System(12, 28, "Events"));
    systems.Append(System(13, 5, "Gyro"));
    observations.Append(Observation(100, 10, "MBE"));
    // Two observations of one motion system, told apart by slots "1" and "2", in the same buffer.
    // Several tests depend on there being two.
    observations.Append(Observation(110, 11, "MRU", "1"));
    observations.Append(Observation(111, 11, "MRU", "2"));
    observations.Append(Observation(120, 12, "EVT"));
    observations.Append(Observation(130, 13, "OBS", "3"));
    observations.Append(Observation(131, 13, "OBS", "4"));
    // System 13 gets a third observation, of type 63 and without a slot. Raw entries leave it out,
    // so three are defined and two counted.
    observations.Append(Observation(132, 13, "OBS", "", 63));
    list.SetDefinitions(headers, objects, systems, observations, nodes, adjustments, anchors, echosounders);
  }
  // The outputs let go of their buffers first, then the owners are destroyed, and whatever IPC
  // objects still carry the prefix are removed last.
  void TearDown() override {
    list.RemoveAll();
    owners.clear();
    Kve::Platform::RemoveIpcObjectsWithPrefix(prefix);
  }

  // Creates the buffer under the test's prefix and keeps it until TearDown. The returned reference
  // survives later calls, because growth of the vector moves the pointers and not the buffers.
  CIpcBlockBuffer& Owner(const std::string& name) {
    owners.push_back(std::make_unique<CIpcBlockBuffer>(prefix + name, 1));
    return *owners.back();
  }
  // Replaces the whole content under the lock, so a second call on the same buffer plays the
  // arrival of the next record. The assertion ends Fill alone: the calling test carries on after a
  // failed lock.
  void Fill(CIpcBlockBuffer& buffer, std::int32_t kind, std::uint32_t recordSize,
            const std::vector<std::vector<std::uint8_t>>& records) {
    ASSERT_TRUE(buffer.Lock());
    buffer.RemoveBlocksFrom(1);
    AddBlock(buffer, kind, recordSize, records);
    buffer.Unlock();
  }

  std::string prefix;
  CHdrList headers;
  CObjDefList objects;
  CSysDefList systems;
  CObsDefList observations;
  CNodeDefList nodes;
  CAdjDefList adjustments;
  CAnchorDefList anchors;
  CEsDtmDefList echosounders;
  std::vector<std::unique_ptr<CIpcBlockBuffer>> owners;
  // Declared last and therefore destroyed first, while the definition lists and buffers it works
  // with still exist.
  CRynexOutputList list;
};

// An entry is found by output, system and category. Asking again with the same three gives the
// same pointer, and an unknown system or a category that does not match the system's type gives
// null. Both observations of system 13 name the buffer "OBS", which is why one buffer serves two
// observations.
TEST_F(OnlineItems, RawEntriesOpenEachBufferOnceAndKeepTheirTimesApart) {
  CIpcBlockBuffer& obs = Owner("OBS");
  Fill(obs, 11, 56, {ValueRecord(131, kReference, 7.5)});
  list.RawObs.namePrefix = prefix;
  CRawObsIpc* first = list.RawObs.Create(0, 13, -1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->buffers.size(), 1u);
  EXPECT_EQ(first->observations.size(), 2u) << "type 63 is not part of the entry";
  EXPECT_EQ(list.RawObs.Create(0, 13, -1), first);
  EXPECT_EQ(list.RawObs.Create(0, 99, -1), nullptr);
  EXPECT_EQ(list.RawObs.Create(0, 13, 203), nullptr) << "a category the system does not fit";

  std::uint8_t record[56] = {};
  // A hit copies the 56-byte record to the caller, so the value can be read at offset 24.
  // Observation 130 belongs to the entry but has no record yet, and gives null.
  EXPECT_NE(list.RawObs.FindRawObs(0, 13, 131, record), nullptr);
  double value = 0;
  std::memcpy(&value, record + 24, 8);
  EXPECT_EQ(value, 7.5);
  EXPECT_EQ(list.RawObs.FindRawObs(0, 13, 130, record), nullptr);

  // The first observation (130) has no record; its slot-less search finds
  // nothing, so give it one and watch the latest time.
  Fill(obs, 11, 56, {ValueRecord(130, kReference, 1.0)});
  ASSERT_NE(list.RawObs.Create(1, 13, -1), nullptr);
  // The latest time is handed out once per record and output. Output 0 takes it, gets null on the
  // second call, and output 1 still receives it because each output remembers its own last time.
  EXPECT_NE(list.RawObs.GetLatestTime(0, 13), nullptr);
  EXPECT_EQ(list.RawObs.GetLatestTime(0, 13), nullptr) << "same record: nothing new";
  EXPECT_NE(list.RawObs.GetLatestTime(1, 13), nullptr) << "each output keeps its own time";
  // The value stays 1.0 and just the time moves by a second: the time is what makes a record new.
  Fill(obs, 11, 56, {ValueRecord(130, kReference + 1.0, 1.0)});
  EXPECT_NE(list.RawObs.GetLatestTime(0, 13), nullptr);
}

TEST_F(OnlineItems, HostileRawRecordsAreCutToTheirBytes) {
  list.RawObs.namePrefix = prefix;
  CIpcBlockBuffer& mbe = Owner("MBE");
  // A billion beams announced in a 128-byte record: one beam fits.
  auto ping = Ping(100, kReference, 1, 1000000000);
  // The record has 128 bytes: 80 of head and 48 for one beam. The beam count must come from (128 -
  // 80) / 48 = 1 and not from the announced billion, and the entry notes the disagreement in
  // damageReported.
  Fill(mbe, 55, 128, {ping});
  CRawObsIpc* entry = list.RawObs.Create(0, 10, -1);
  ASSERT_NE(entry, nullptr);
  RawObsRequest request;
  request.mode = CRawObsIpcMap::kMultibeamMode;
  ASSERT_NE(list.RawObs.GetRawObs(0, 10, request), nullptr);
  EXPECT_EQ(entry->beamCount, 1);
  EXPECT_TRUE(entry->damageReported);
  EXPECT_LE(entry->beams.size(), 48u);

  // An event whose length runs past its record gives no event.
  CIpcBlockBuffer& evt = Owner("EVT");
  Kve::Tovra::Data::GenericEventData event;
  event.EventId = 8;
  event.Time = kReference;
  event.SetTextProperty('d', "a long comment that does not fit into the record", true);
  // The comment is longer than the 24 bytes left behind the head, and the length field says
  // 100000. Neither the claimed length nor the cut payload may be read as an event, so the result
  // is null and not a partial event.
  Fill(evt, 87, 64, {EventRecord(event, 64, 100000)});
  ASSERT_NE(list.RawObs.Create(0, 12, -1), nullptr);
  Kve::Tovra::Data::GenericEventData read;
  RawObsRequest eventRequest;
  eventRequest.eventData = &read;
  EXPECT_EQ(list.RawObs.GetRawObs(0, 12, eventRequest), nullptr);
}

// Four outputs carry one beam selection each, followed by two dredging outputs. Resolving turns
// the selection text into a number in SlotExpansion: a single beam keeps its own number, while a
// range, NADIR and ALL become negative codes. Flag 0x008 appears for all four, and 0x001 is added
// for the range and for ALL.
TEST_F(OnlineItems, ResolutionSetsSelectionsFlagsAndTexts) {
  systems.Append(System(20, 29, "Dredger"));
  Kve::Dredging::CDredgingSetup dredging;
  dredging.design.type = Kve::Dredging::ManualDepth;
  dredging.design.manualDepth = 2.5;
  sOnlineDataSources sources;
  // The sources hold pointers, so the setup has to outlive the evaluations. The same holds for the
  // other locals that tests hand over this way.
  sources.DredgeSettings = &dredging;
  list.SetDataSources(sources);

  struct Case { std::string ids; std::int32_t selection; std::uint32_t flags; };
  const std::vector<Case> cases = {{"1-5", -4, 0x009}, {"NADIR", -3, 0x008}, {"ALL", -1, 0x009}, {"7", 7, 0x008}};
  for (const Case& c : cases) {
    CRynexEncode& output = *list.AddEncode();
    CRynexItem& mbe = AddGroup(output, 203, {205, 227});
    mbe.sourceIds[CRynexItem::SlotSystem1] = 10;
    mbe.SetIdListText(c.ids);
  }
  CRynexEncode& first = *list.AddEncode();
  AddGroup(first, 151, {});
  CRynexEncode& second = *list.AddEncode();
  AddGroup(second, 150, {});
  AddGroup(second, 70, {});
  list.ResolveItems();

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const CRynexEncode& output = *list.GetAt(static_cast<int>(i));
    EXPECT_EQ(output.Layout.GetItem(0)->sourceIds[CRynexItem::SlotExpansion], cases[i].selection) << cases[i].ids;
    EXPECT_EQ(output.EvalFlags, cases[i].flags) << cases[i].ids;
    // Items counts the two sub-items; the group above them is not an entry of its own.
    EXPECT_EQ(output.Items.size(), 2u);
  }
  EXPECT_EQ(list.DredgeSystemCount, 1);
  EXPECT_EQ(list.DredgeLayerText, "Manual Depth 2.50 " + UnitLib::GetUnitName());
  // Items 150 and 151 both want the dredging texts, but the flag goes to the output that comes
  // first. The second output's flag is due to item 70.
  EXPECT_EQ(first.EvalFlags, CRynexEncode::EvalDredgeTexts);
  EXPECT_EQ(second.EvalFlags, CRynexEncode::EvalCounter) << "only the first dredging output gets the flag";

  // Outputs 0 to 3 are the selection cases, which makes index 4 the first dredging output. Its
  // text is set by evaluation, not by resolving.
  list.EvaluateOutput(4, kReference);
  EXPECT_EQ(first.Layout.GetItem(0)->valueText, list.DredgeLayerText);
}

// None of the systems from SetUp is a dredging system of type 29. Item 150 then asks for nothing:
// no text is built and no flag is set.
TEST_F(OnlineItems, ResolutionWithoutDredgingSystemLeavesTheTextsEmpty) {
  CRynexEncode& output = *list.AddEncode();
  AddGroup(output, 150, {});
  list.ResolveItems();
  EXPECT_EQ(list.DredgeSystemCount, 0);
  EXPECT_TRUE(list.DredgeLayerText.empty());
  EXPECT_EQ(output.EvalFlags, 0u);
}

TEST_F(OnlineItems, AllBeamsExpandIntoOneGroupPerBeamAndStartAgainEachCycle) {
  CIpcBlockBuffer& mbe = Owner("MBE");
  Fill(mbe, 55, 80 + 3 * 48, {Ping(100, kReference, 3)});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 203, {205, 227});
  group.sourceIds[CRynexItem::SlotSystem1] = 10;
  group.SetIdListText("ALL");
  output.Layout.header.output.delimiter = ",";
  list.ResolveItems();

  // The second cycle shows that clones of the first are dropped before new ones are made.
  // Otherwise the count would grow from 4 to 7. Four groups with two sub-items each give the 8
  // entries.
  for (int cycle = 0; cycle < 2; ++cycle) {
    list.EvaluateOutput(0, kReference);
    EXPECT_EQ(output.Layout.GetItemCount(), 4) << "the hidden item and three clones";
    EXPECT_EQ(output.Items.size(), 8u);
    const std::string text = output.GetOutputText();
    // Each clone writes the system name and its beam number. The hidden original adds nothing in
    // front, so the sequence starts at beam 1.
    EXPECT_NE(text.find("Multibeam,1,Multibeam,2,Multibeam,3"), std::string::npos) << text;
  }
}

// With no roll known, the beam whose angle is nearest to zero wins: of -10, 0 and 10 that is the
// second, and item 227 shows its number.
TEST_F(OnlineItems, NadirPicksTheBeamClosestToVertical) {
  CIpcBlockBuffer& mbe = Owner("MBE");
  Fill(mbe, 55, 80 + 3 * 48, {Ping(100, kReference, 3)});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 203, {227, 234});
  group.sourceIds[CRynexItem::SlotSystem1] = 10;
  group.SetIdListText("NADIR");
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "2");
}

// The record names observation 110 alone, while the system has two definitions. The name comes
// from the system definition and the pitch straight from the record.
TEST_F(OnlineItems, MotionSensorWithTwoDefinitionsKeepsNoDataAndRuns) {
  CIpcBlockBuffer& mru = Owner("MRU");
  std::vector<std::uint8_t> record(120, 0);
  PutTime(record, 0, kReference);
  Put(record, 16, 110);
  Put(record, 24, 1.25);
  Fill(mru, 40, 120, {record});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 266, {268, 271});
  group.sourceIds[CRynexItem::SlotSystem1] = 11;
  group.subItems[1]->noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "Motion");
  EXPECT_NE(group.subItems[1]->valueText, "-") << "uncorrected pitch needs no definitions";

  // With bit 0x8 on the group the same record no longer gives a pitch. The item must fall back to
  // its no-data text, and evaluation must not throw. The flag works without resolving again.
  group.property.flags |= 0x8;
  EXPECT_NO_THROW(list.EvaluateOutput(0, kReference));
  EXPECT_EQ(group.subItems[1]->valueText, "-");
}

// The record holds event 8 with number 41. The filter text decides whether the group sees it: "7"
// hides it, while "ANY" and "8" let it through. The hidden case runs first, so a shown value
// cannot be left over from an earlier round.
TEST_F(OnlineItems, EventFilterAndProperties) {
  CIpcBlockBuffer& evt = Owner("EVT");
  Kve::Tovra::Data::GenericEventData event;
  event.EventId = 8;
  event.EventNumber = 41;
  event.Time = kReference;
  event.SetTextProperty('e', "12.5", true);
  Fill(evt, 87, 512, {EventRecord(event, 512)});

  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 639, {643, 649, 656, 657});
  group.sourceIds[CRynexItem::SlotSystem1] = 12;
  for (auto& sub : group.subItems) sub->noDataText = "n/a";
  struct Case { std::string filter; bool shown; };
  for (const Case& c : {Case{"7", false}, Case{"ANY", true}, Case{"8", true}}) {
    group.SetIdListText(c.filter);
    // The filter text is set before each resolve, as with the beam selections, and the evaluation
    // then works with the result.
    list.ResolveItems();
    EXPECT_TRUE(output.EvalFlags & CRynexEncode::EvalEventSettings);
    list.EvaluateOutput(0, kReference);
    EXPECT_EQ(group.subItems[0]->valueText == "8", c.shown) << c.filter;
    EXPECT_EQ(group.subItems[1]->valueText == "41", c.shown) << c.filter;
    if (c.shown) {
      // The event is there but has no comment property, so the item is empty. "n/a" would mean
      // that no event was found at all.
      EXPECT_EQ(group.subItems[2]->valueText, "") << "a missing comment is empty, not no data";
      EXPECT_NE(group.subItems[3]->valueText.find("12.5"), std::string::npos) << group.subItems[3]->valueText;
    }
  }
}

TEST_F(OnlineItems, EventSettingsCountIsCutToTheBlocksThere) {
  CIpcBlockBuffer& settings = Owner(CRynexOutputList::kEventSettingsBufferName);
  std::vector<std::uint8_t> header(544, 0);
  // Nine bytes are copied without a terminator; the zeroed header supplies it for the string
  // comparison at the end.
  std::memcpy(header.data(), "events.db", 9);
  Put(header, 268, std::uint16_t{3});
  // The header announces a million templates, but the buffer has three blocks in all. The reader
  // has to go by the blocks present, so the template list stays empty while the header itself is
  // still taken over.
  Put(header, 272, std::int32_t{1000000});
  ASSERT_TRUE(settings.Lock());
  AddBlock(settings, 1, 544, {header});
  AddBlock(settings, 2, 64, {std::vector<std::uint8_t>(64, 1)});
  AddBlock(settings, 3, 64, {std::vector<std::uint8_t>(64, 2)});
  settings.Unlock();

  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 639, {642});
  group.sourceIds[CRynexItem::SlotSystem1] = 12;
  list.ResolveItems();
  ASSERT_NE(list.EventSettingsBuffer, nullptr);
  list.EvaluateOutput(0, kReference);
  EXPECT_TRUE(list.EventTemplates.empty()) << "three blocks hold no template";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.EventSettingsHeader.data())), "events.db");
}

// Asks for node results directly, without an output. The buffer has a 40-byte header with
// computation id 4 at offset 32, then a block with one 496-byte record for node 5. The third
// argument of GetNodeResult selects which node slot of the item is used.
TEST_F(OnlineItems, NodeResultsFollowTheStandInNodesAndTheComputation) {
  sNodeDef node{};
  node.nNodeId = 5;
  node.nNodeType = 3;
  std::strcpy(node.szName, "Antenna");
  nodes.Append(node);
  auto setup = std::make_unique<CAdjustDef>(4, "Main");
  setup->Setup().nPriority = 0;
  setup->Setup().nState = 0;
  adjustments.Append(std::move(setup));

  CIpcBlockBuffer& filter = Owner("POSFILTER");
  std::vector<std::uint8_t> header(40, 0);
  Put(header, 32, std::int32_t{4});
  std::vector<std::uint8_t> record(496, 0);
  ControllerNodeResult result;
  result.position.nodeId = 5;
  result.position.qualityState = 0;
  result.position.easting = 1000.5;
  WriteControllerNodeResult(result, record.data());
  ASSERT_TRUE(filter.Lock());
  AddBlock(filter, 1, 40, {header});
  AddBlock(filter, 2, 496, {record});
  filter.Unlock();
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, nullptr, nullptr);

  // Node 5 is also the steered node, reached through a pointer. This is what the -1 below resolves
  // to.
  const std::int32_t steered = 5;
  sOnlineDataSources sources;
  sources.NodeSettingsNodeId = &steered;
  list.SetDataSources(sources);

  CRynexItem item(343);
  RynexNodeResult found;
  item.sourceIds[CRynexItem::SlotNode1] = 5;
  // A node named by its id needs a computation as well: 0 finds nothing, 4 finds the record.
  item.sourceIds[CRynexItem::SlotAdjustment1] = 0;
  EXPECT_EQ(list.GetNodeResult(item, nullptr, 1, nullptr, found, false), nullptr) << "computation 0";
  item.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  ASSERT_NE(list.GetNodeResult(item, nullptr, 1, nullptr, found, false), nullptr);
  EXPECT_DOUBLE_EQ(found.easting, 1000.5);
  // With -1 the node comes from the data sources, and computation 0 is then accepted.
  item.sourceIds[CRynexItem::SlotNode1] = -1;
  item.sourceIds[CRynexItem::SlotAdjustment1] = 0;
  EXPECT_NE(list.GetNodeResult(item, nullptr, 1, nullptr, found, false), nullptr) << "-1: the steered node";
  // -2 stands for a node that the sources do not supply here, so the second slot gives null
  // although the first would succeed.
  item.sourceIds[CRynexItem::SlotNode2] = -2;
  EXPECT_EQ(list.GetNodeResult(item, nullptr, 2, nullptr, found, false), nullptr) << "no sequence node";
  item.sourceIds[CRynexItem::SlotNode1] = 6;
  item.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  EXPECT_EQ(list.GetNodeResult(item, nullptr, 1, nullptr, found, false), nullptr) << "unknown node";
}

// An event time is reported once per new record of the systems listed in the output's header. The
// second call has nothing new and returns false. A record two seconds later counts again. With a
// single output, index 1 is out of range and throws.
TEST_F(OnlineItems, GetEventTimeAnswersOncePerNewRecord) {
  CIpcBlockBuffer& obs = Owner("OBS");
  Fill(obs, 11, 56, {ValueRecord(130, kReference, 1.0)});
  CRynexEncode& output = *list.AddEncode();
  output.Layout.header.output.systemIds = {13};
  CKVETime time;
  EXPECT_TRUE(list.GetEventTime(0, time));
  EXPECT_EQ(time, kReference);
  EXPECT_FALSE(list.GetEventTime(0, time));
  Fill(obs, 11, 56, {ValueRecord(130, kReference + 2.0, 1.0)});
  EXPECT_TRUE(list.GetEventTime(0, time));
  EXPECT_EQ(time, kReference + 2.0);
  EXPECT_THROW(list.GetEventTime(1, time), std::invalid_argument);
}

TEST_F(OnlineItems, SystemObservationGroupAndItsStaleText) {
  CIpcBlockBuffer& obs = Owner("OBS");
  // The record is ten seconds older than the evaluation time, which the age item shows as "10".
  // Slot text "4" is that of observation 131.
  Fill(obs, 11, 56, {ValueRecord(131, kReference - 10.0, 7.25)});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 166, {168, 170, 174, 177, 175});
  group.sourceIds[CRynexItem::SlotSystem1] = 13;
  group.sourceIds[CRynexItem::SlotObservation1] = 131;
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "Gyro");
  EXPECT_EQ(group.subItems[1]->valueText, "Obs 131");
  EXPECT_NE(group.subItems[2]->valueText.find("10"), std::string::npos) << group.subItems[2]->valueText;
  EXPECT_EQ(group.subItems[3]->valueText, "4");

  // A limit of 5 s against an age of 10 s makes the group stale. "#V" in the stale text is
  // replaced by the item's own value, so the quality 0.5 becomes a text that starts with "old(0.5"
  // and ends with ")". The observation's name does not change.
  group.property.staleAge = 5.0;
  group.property.staleText = "old(#V)";
  group.subItems[4]->property.staleMode = 1;
  list.EvaluateOutput(0, kReference);
  const std::string quality = group.subItems[4]->valueText;
  EXPECT_EQ(quality.rfind("old(0.5", 0), 0u) << quality;
  EXPECT_EQ(quality.back(), ')') << quality;
  EXPECT_EQ(group.subItems[1]->valueText, "Obs 131") << "names are exempt";
}

// Each information item is tied to one field of the driver's data. The locals stay alive to the
// end of the test because the sources point at them. Texts are searched for a part, not compared
// whole, so formatting around the value does not matter.
TEST_F(OnlineItems, InformationItemsReadTheDriversData) {
  sFixInfo fix;
  fix.time = kReference;
  fix.fixNumber = 17;
  fix.state = 2;
  std::array<double, 18> statistics{};
  // Item 115 reads element 0. Item 116 reads element 1 as it stands and element 3 when its flag 4
  // is set, hence 12, 3 and 4 in the cases.
  statistics[0] = 12;
  statistics[1] = 3;
  statistics[3] = 4;
  // The list goes by position: item 76 shows the first entry, 124 the fifth and 79 the sixth. The
  // empty fourth entry keeps the later ones in place.
  const std::vector<std::string> paths = {"t.db", "s.db", "d.dtm", "", "next", "grid.grd"};
  const sSequenceInfo sequence{33, 0};
  const std::int32_t recording = 2;
  sOnlineDataSources sources;
  sources.FixInfo = &fix;
  sources.LineStatistics = &statistics;
  sources.PathList = &paths;
  sources.SequenceInfo = &sequence;
  sources.RecordingState = &recording;
  list.SetDataSources(sources);

  CRynexEncode& output = *list.AddEncode();
  struct Case { int id; std::uint32_t flags; std::string text; };
  const std::vector<Case> cases = {{105, 0, "17"}, {107, 0, "No trigger"}, {115, 0, "12"}, {116, 0, "3"},
                                   {116, 4, "4"}, {76, 0, "t.db"}, {79, 0, "grid.grd"}, {124, 0, "next"},
                                   {80, 0, "33"}, {74, 0, "Paused"}};
  for (const Case& c : cases) AddGroup(output, c.id, {}).property.flags = c.flags;
  list.ResolveItems();
  EXPECT_TRUE(output.EvalFlags & CRynexEncode::EvalFixInfo);
  list.EvaluateOutput(0, kReference);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_NE(output.Layout.GetItem(static_cast<int>(i))->valueText.find(cases[i].text), std::string::npos)
        << cases[i].id << ": " << output.Layout.GetItem(static_cast<int>(i))->valueText;
}

}  // namespace

namespace {

// A live node result of node 5 under computation 4 ("Main").
void AddLiveNode(CNodeDefList& nodes, CAdjDefList& adjustments, CIpcBlockBuffer& filter, const CKVETime& time,
                 std::uint32_t status = 0) {
  // Defines node 5 and computation 4 and writes one matching record. The definitions are appended
  // at each call, so a test calls this once; AddLiveResults is the one to use for repeated
  // records.
  sNodeDef node{};
  node.nNodeId = 5;
  node.nNodeType = 3;
  // The definition's offset, 1.5, is not part of the record; the test of the unfiltered compare
  // looks for it in item 346.
  node.dOffsetX = 1.5;
  std::strcpy(node.szName, "Antenna");
  nodes.Append(node);
  auto setup = std::make_unique<CAdjustDef>(4, "Main");
  setup->Setup().nPriority = 0;
  setup->Setup().nState = 0;
  adjustments.Append(std::move(setup));
  std::vector<std::uint8_t> header(40, 0);
  PutTime(header, 0, time);
  Put(header, 32, std::int32_t{4});
  std::vector<std::uint8_t> record(496, 0);
  ControllerNodeResult result;
  result.position.nodeId = 5;
  // Status 0 makes the position usable. The test of an unusable result passes 2.
  result.position.qualityState = status;
  result.position.easting = 1000.0;
  result.position.northing = 2000.0;
  // The second solution equals the first, so comparing the two gives zero differences.
  result.otherEasting = 1000.0;
  result.otherNorthing = 2000.0;
  WriteControllerNodeResult(result, record.data());
  ASSERT_TRUE(filter.Lock());
  filter.RemoveBlocksFrom(1);
  AddBlock(filter, 1, 40, {header});
  AddBlock(filter, 2, 496, {record});
  filter.Unlock();
}

}  // namespace

// The group compares the filtered position of node 5 with the other solution in the same record.
// Both are (1000, 2000), so heading difference and offset are "0.00".
TEST_F(OnlineItems, NodeResultComparedWithItsUnfilteredSolution) {
  CIpcBlockBuffer& filter = Owner("POSFILTER");
  AddLiveNode(nodes, adjustments, filter, kReference);
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, nullptr, nullptr);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 343, {345, 346, 352, 355, 390, 392, 396, 398, 401});
  group.sourceIds[CRynexItem::SlotNode1] = 5;
  group.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  // -3 in the second node slot selects the record's other solution. No second computation is
  // needed, and the second name becomes the first one with "[Unfiltered]" behind it.
  group.sourceIds[CRynexItem::SlotNode2] = -3;
  for (auto& sub : group.subItems) sub->noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "Antenna");
  EXPECT_NE(group.subItems[1]->valueText.find("1.5"), std::string::npos);
  EXPECT_EQ(group.subItems[2]->valueText, "Main");
  EXPECT_NE(group.subItems[3]->valueText.find("1000"), std::string::npos);
  EXPECT_EQ(group.subItems[4]->valueText, "Antenna [Unfiltered]");
  EXPECT_NE(group.subItems[5]->valueText, "-");
  EXPECT_NE(group.subItems[6]->valueText, "-") << "the bearing is given for the unfiltered compare";
  EXPECT_EQ(group.subItems[7]->valueText, "0.00") << "same heading";
  EXPECT_EQ(group.subItems[8]->valueText, "0.00") << "no offset in the node's frame";
}

TEST_F(OnlineItems, UnusableNodeResultShowsOnlyItsIdentity) {
  CIpcBlockBuffer& filter = Owner("POSFILTER");
  // Status 2 makes the result unusable. The node's name comes from its definition and still shows,
  // while the easting from the record gives way to the no-data text.
  AddLiveNode(nodes, adjustments, filter, kReference, 2);
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, nullptr, nullptr);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 343, {345, 355});
  group.sourceIds[CRynexItem::SlotNode1] = 5;
  group.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  for (auto& sub : group.subItems) sub->noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "Antenna");
  EXPECT_EQ(group.subItems[1]->valueText, "-");
}

// Node 77 has no definition, so the group has no position and no record time to take an age from.
TEST_F(OnlineItems, DesignWithoutNodeAgesAtTheNoNodeAge) {
  Kve::Dredging::CDredgingSetup dredging;
  sOnlineDataSources sources;
  sources.DredgeSettings = &dredging;
  list.SetDataSources(sources);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 708, {710, 711});
  group.property.source = 5;
  group.sourceIds[CRynexItem::SlotNode1] = 77;
  list.ResolveItems();
  // The limits lie on either side of the age that stands for "no node", 999999.9. At 999999.0 the
  // group is stale and shows its empty stale text; at 1000000.0 it is not, and the design type
  // "Manual" appears.
  for (double limit : {999999.0, 1000000.0}) {
    group.property.staleAge = limit;
    list.EvaluateOutput(0, kReference);
    EXPECT_EQ(group.property.stale, limit < 999999.9) << limit;
    EXPECT_EQ(group.subItems[1]->valueText, limit < 999999.9 ? "" : "Manual") << "a stale group shows its stale text";
  }
  EXPECT_EQ(group.subItems[0]->valueText.find("6") != std::string::npos ||
                group.subItems[0]->valueText.find("NO NODE") != std::string::npos,
            true)
      << group.subItems[0]->valueText;
}

// The record holds offsets 3 and 4 and depth 12. Without the flag the range is sqrt(9 + 16) = 5;
// with 0x200 it is sqrt(9 + 16 + 144) = 13. The same item is used twice, so the flag is the sole
// difference.
TEST_F(OnlineItems, UsblRangeCountsDepthOnlyWhenAsked) {
  systems.Append(System(14, 2, "Usbl"));
  observations.Append(Observation(140, 14, "USBL", "7"));
  CIpcBlockBuffer& usbl = Owner("USBL");
  std::vector<std::uint8_t> record(96, 0);
  PutTime(record, 0, kReference);
  Put(record, 16, std::int32_t{140});
  Put(record, 24, 3.0);
  Put(record, 40, 4.0);
  Put(record, 56, 12.0);
  Fill(usbl, 69, 96, {record});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 282, {288, 293, 293});
  group.sourceIds[CRynexItem::SlotSystem1] = 14;
  // No node 7 is defined here. In this group the slot carries the number that matches the
  // observation's slot text "7".
  group.sourceIds[CRynexItem::SlotNode1] = 7;
  group.subItems[2]->property.flags |= 0x200;
  list.ResolveItems();
  EXPECT_TRUE(output.EvalFlags & CRynexEncode::EvalUsblSlot);
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "7");
  EXPECT_EQ(group.subItems[1]->valueText.rfind("5", 0), 0u) << group.subItems[1]->valueText;
  EXPECT_EQ(group.subItems[2]->valueText.rfind("13", 0), 0u) << group.subItems[2]->valueText;
}

// The line is 1000 long. An interval of 25 gives 40 fixes after the first, each adding 2, so the
// last one is 100 + 40 * 2 = 180.
TEST_F(OnlineItems, LastFixAndSystemFigures) {
  CSurveyLine line;
  line.AddPoint(0, 0, 0, 0, 0);
  line.AddPoint(0, 1000, 0, 0, 0);
  sFixingSettings fixing;
  fixing.mode = 3;
  fixing.fixInterval = 25.0f;
  fixing.fixIncrement = 2;
  fixing.firstFix = 100;
  sOnlineDataSources sources;
  sources.FixingSettings = &fixing;
  sources.CurrentLine = &line;
  list.SetDataSources(sources);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& last = AddGroup(output, 145, {});
  CRynexItem& load = AddGroup(output, 132, {});
  load.property.flags = 0x4;
  CRynexItem& resolution = AddGroup(output, 137, {});
  last.noDataText = load.noDataText = resolution.noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(last.valueText, "180") << "40 fixes of 2 from 100";
  // The load depends on the machine the test runs on, so the range is all that can be checked.
  const double percent = std::strtod(load.valueText.c_str(), nullptr);
  EXPECT_GE(percent, 0.0);
  EXPECT_LE(percent, 100.0);
  EXPECT_NE(resolution.valueText, "-");
  // The settings are read through their pointer at each evaluation, so a change takes effect
  // without resolving. A zero interval would divide the line's length by zero, and the item shows
  // no data instead.
  fixing.fixInterval = 0.0f;
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(last.valueText, "-") << "a zero interval has no last fix";
}

// No datum is among the sources, so an easting cannot be computed. The height 12.5 at offset 72,
// the value 4 at 168 and the satellite count 11 at 252 need none and are shown from the record.
TEST_F(OnlineItems, PositionGroupScalesByTheHeightUnit) {
  systems.Append(System(15, 12, "Gnss"));
  observations.Append(Observation(150, 15, "POS"));
  CIpcBlockBuffer& pos = Owner("POS");
  std::vector<std::uint8_t> record(256, 0);
  PutTime(record, 0, kReference);
  Put(record, 32, std::int32_t{150});
  Put(record, 72, 12.5);
  Put(record, 168, std::int32_t{4});
  Put(record, 252, std::int32_t{11});
  Fill(pos, 35, 256, {record});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 241, {243, 246, 250, 259, 263});
  group.sourceIds[CRynexItem::SlotSystem1] = 15;
  // The easting is the one item expected to have no data, and gets a text that tells this from an
  // empty value.
  group.subItems[1]->noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "Gnss");
  EXPECT_EQ(group.subItems[1]->valueText, "-") << "no position datum, no easting";
  EXPECT_EQ(group.subItems[2]->valueText.rfind("12.5", 0), 0u) << group.subItems[2]->valueText;
  EXPECT_EQ(group.subItems[3]->valueText, "4");
  EXPECT_EQ(group.subItems[4]->valueText, "11");
}

// Reads two buffers that the outputs find by name under the test's prefix: the settings name the
// source's file, the results give its last values. Source id 3 joins the two and is what the
// group's slot selects.
TEST_F(OnlineItems, TideSourceGroupReadsTheControllersTideBuffers) {
  Kve::Tides::CTideSettingsContainer settings;
  auto source = std::make_unique<Kve::Tides::CTideSourceFile>();
  source->SetId(3);
  source->SetFilePath("C:\\tides\\harbour.tid");
  settings.GetSources().Add(std::move(source));
  CSerializedIpcBuffer settingsOwner(prefix + "TIDE_SETTINGS_BUFFER", 130);
  // Both tide buffers exist before ResolveItems runs. The settings buffer serialises the object
  // itself, while the results buffer is handed bytes that are already serialised.
  ASSERT_TRUE(settingsOwner.Create());
  ASSERT_TRUE(settingsOwner.Write(settings, kReference));

  Kve::Tides::CTideSourceResultsContainer results;
  auto result = std::make_unique<Kve::Tides::CTideSourceResult>();
  result->SetSourceId(3);
  // Four seconds before the reference, which is the age the first sub-item shows.
  result->SetTime(kReference - 4.0);
  result->SetSecondValue(1.75);
  result->SetStatus(2);
  results.Add(std::move(result));
  std::vector<char> bytes;
  Kve::ByteVectorArchive archive(bytes);
  results.serialize_to(archive, 0);
  CTideResultsBuffer resultsOwner;
  ASSERT_TRUE(resultsOwner.Create(prefix + CTideResultsBuffer::kSourceResultsName, 131));
  ASSERT_TRUE(resultsOwner.Write(bytes, kReference));

  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 490, {493, 494, 497, 498});
  group.sourceIds[CRynexItem::SlotTideSource] = 3;
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText.rfind("4", 0), 0u) << group.subItems[0]->valueText;
  EXPECT_EQ(group.subItems[1]->valueText.rfind("1.75", 0), 0u) << group.subItems[1]->valueText;
  EXPECT_EQ(group.subItems[2]->valueText, "2");
  // Of the Windows path just the file name is shown, so backslashes must count as separators on
  // this platform too.
  EXPECT_EQ(group.subItems[3]->valueText, "harbour.tid");
  // These two owners are locals and not in the fixture's list, so the test closes them itself.
  settingsOwner.Close();
  resultsOwner.Close();
}

// Setting the view flags creates the view property, which is asserted before use. For graphic type
// 1 resolving alone fills in view type, row and a specifier of ten spaces; no evaluation is
// needed.
TEST_F(OnlineItems, BackgroundOfADisplayLayoutShowsItsLines) {
  CRynexEncode& output = *list.AddEncode();
  output.Layout.header.kind = LayoutKindDisplay;
  CRynexItem& background = AddGroup(output, 69, {});
  background.SetViewFlags(1);
  ASSERT_NE(background.property.viewProperty, nullptr);
  background.property.viewProperty->graphicType = 1;
  list.ResolveItems();
  EXPECT_EQ(output.EvalFlags, CRynexEncode::EvalBackground);
  EXPECT_EQ(background.property.viewProperty->viewType, 6);
  EXPECT_EQ(background.property.viewProperty->row, 1);
  EXPECT_EQ(background.property.viewProperty->viewSpecifier, std::string(10, ' '));
}

TEST_F(OnlineItems, BackgroundPictureCountsOnlyWhenItsFileExists) {
  // The process id in the folder name keeps parallel runs of the tests apart.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kve_background_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "chart.png") << "picture";
  struct Case {
    std::string fileName;
    int kind;
    unsigned expected;
  };
  const std::string existing = (folder / "chart.png").string();
  std::string windowsForm = existing;
  // The same file written with backslashes, as a layout from Windows stores it, must also be
  // found.
  std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');
  // The first two cases count. A path without a file, an empty name and a layout of another kind
  // do not. The existing file in the last case shows that the layout kind alone can decide it.
  for (const Case& c : {Case{existing, LayoutKindDisplay, CRynexEncode::EvalBackground},
                        Case{windowsForm, LayoutKindDisplay, CRynexEncode::EvalBackground},
                        Case{(folder / "missing.png").string(), LayoutKindDisplay, 0u},
                        Case{"", LayoutKindDisplay, 0u},
                        Case{existing, LayoutKindDisplay + 1, 0u}}) {
    CRynexEncode& output = *list.AddEncode();
    output.Layout.header.kind = c.kind;
    CRynexItem& background = AddGroup(output, 69, {});
    background.SetViewFlags(1);
    background.property.viewProperty->graphicType = 0;
    background.property.fileName = c.fileName;
    list.ResolveItems();
    // Masked to the one bit, so other flags of the output do not matter here.
    EXPECT_EQ(output.EvalFlags & CRynexEncode::EvalBackground, c.expected) << c.fileName << " kind " << c.kind;
  }
  std::filesystem::remove_all(folder);
}

// The draft is found through a chain: vessel 2 names node 5 as its reference node, and an
// observation of type 88 in a system of type 46 starts at that node. The value then comes from the
// observation's own buffer, not from the node result.
TEST_F(OnlineItems, NodeResultShowsTheVesselsDraft) {
  CIpcBlockBuffer& filter = Owner("POSFILTER");
  AddLiveNode(nodes, adjustments, filter, kReference);
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, nullptr, nullptr);
  sObjDef vessel{};
  vessel.nObjectId = 2;
  vessel.nRefNodeId = 5;
  objects.Append(vessel);
  // The helper leaves the node without an object. This link leads from the result's node to the
  // vessel, and so to its draft.
  nodes.GetAt(0)->nObjectId = 2;
  systems.Append(System(16, 46, "Draft"));
  observations.Append(Observation(160, 16, "DRAFT", "", 88));
  observations.GetAt(observations.GetCount() - 1)->nFromNodeId = 5;
  CIpcBlockBuffer& draft = Owner("DRAFT");
  Fill(draft, 11, 56, {ValueRecord(160, kReference, 3.5)});
  EXPECT_EQ(list.FindDraftObservation(2), observations.GetAt(observations.GetCount() - 1));

  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 343, {350, 351});
  group.sourceIds[CRynexItem::SlotNode1] = 5;
  group.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "2");
  EXPECT_EQ(group.subItems[1]->valueText.rfind("3.5", 0), 0u) << group.subItems[1]->valueText;
}

// Covers one cell chosen by number, all cells as clones, and a record that announces more cells
// than it holds.
TEST_F(OnlineItems, AdcpCellsSelectedExpandedAndCutToTheirRecord) {
  systems.Append(System(17, 45, "Adcp"));
  observations.Append(Observation(170, 17, "ADCP"));
  auto ping = [](std::int32_t cells, std::int32_t claimed) {
    // The head takes 60 bytes and each cell 120. A cell stores its index from zero and the value 2
    // * (c + 1), so cell 2 is index 1 with the value 4.
    std::vector<std::uint8_t> record(60 + 120 * static_cast<std::size_t>(cells), 0);
    PutTime(record, 2, kReference);
    Put(record, 20, std::int32_t{170});
    Put(record, 52, claimed);
    for (std::int32_t c = 0; c < cells; ++c) {
      const std::size_t at = 60 + 120 * static_cast<std::size_t>(c);
      Put(record, at + 4, c);
      Put(record, at + 8, 2.0 * (c + 1));
    }
    return record;
  };
  CIpcBlockBuffer& adcp = Owner("ADCP");
  Fill(adcp, 123, 60 + 3 * 120, {ping(3, 3)});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 307, {315, 328, 329});
  group.sourceIds[CRynexItem::SlotSystem1] = 17;
  group.SetIdListText("2");
  list.ResolveItems();
  EXPECT_EQ(output.EvalFlags, CRynexEncode::EvalAdcpMap);
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "3");
  EXPECT_EQ(group.subItems[1]->valueText, "2");
  EXPECT_EQ(group.subItems[2]->valueText.rfind("4", 0), 0u) << group.subItems[2]->valueText;

  group.SetIdListText("ALL");
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  // The hidden group and one clone for each of the three cells.
  EXPECT_EQ(output.Layout.GetItemCount(), 4);

  // A billion cells announced in a record that holds two.
  Fill(adcp, 123, 60 + 2 * 120, {ping(2, 1000000000)});
  // The reference still names the original group, which stays in the layout while its clones come
  // and go.
  group.SetIdListText("2");
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "2");
  EXPECT_TRUE(list.RawObs.Find(0, 17)->damageReported);
}

TEST_F(OnlineItems, EventDefinitionsFileIsFoundAgainFromAStoredFullPath) {
  // Product folders of this process only; restored afterwards.
  const auto home = std::filesystem::temp_directory_path() / ("kve_online_events_" + std::to_string(::getpid()));
  // Environment variables belong to the whole process. Their old values are copied out, because
  // the pointer from getenv may no longer hold after setenv.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* variable : {"KVE_COMMON_HOME", "KVE_DOCUMENTS_HOME", "KVE_DATA_HOME"}) {
    const char* old = std::getenv(variable);
    saved.emplace_back(variable, old ? old : "");
    ::setenv(variable, (home / variable).c_str(), 1);
  }
  // The eventing folder (kind 13) lies below the documents home.
  std::string eventing;
  ASSERT_TRUE(Kve::GetProductFolder(13, eventing, true, true));
  // The test stops here, before it writes events.xml, if the folder is not below the temporary
  // home.
  ASSERT_EQ(eventing.rfind(home.string(), 0), 0u) << eventing;
  std::vector<std::string> folders;
  Kve::GetSearchFolders(3, folders);
  ASSERT_FALSE(folders.empty());
  // The file is put into the last search folder, and the expected path is built from that folder.
  ASSERT_EQ(folders.back(), eventing);
  std::ofstream(folders.back() + "events.xml") << "<events/>";

  // A definition whose text is already a full path, as an earlier
  // resolution left it.
  std::strcpy(systems.FindSystem(12)->szText1, "C:\\Old\\Place\\events.xml");
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 639, {641});
  group.sourceIds[CRynexItem::SlotSystem1] = 12;
  // Two runs show that resolving gives the same path when it starts from whatever the first run
  // left in the definition. The stored folder does not exist, so the file is found by its name in
  // the search folders.
  for (int run = 0; run < 2; ++run) {
    list.ResolveItems();
    EXPECT_EQ(list.EventDefinitionPaths[12], folders.back() + "events.xml") << "run " << run;
  }
  for (const auto& [variable, value] : saved) {
    // A variable that was not set has been saved as an empty text and is removed again.
    if (value.empty())
      ::unsetenv(variable.c_str());
    else
      ::setenv(variable.c_str(), value.c_str(), 1);
  }
  std::filesystem::remove_all(home);
}

TEST_F(OnlineItems, EchosounderGroupShowsHeaveOnlyWithItsStatusBit) {
  systems.Append(System(18, 1, "Sounder"));
  observations.Append(Observation(180, 18, "SBE"));
  auto ping = [](std::uint16_t status) {
    // The heave 0.5 is in the record in both rounds, at offset 60. Bit 0x4 of the status at 68
    // says whether it counts: without it the item shows no data, although the bytes are there.
    std::vector<std::uint8_t> record(80, 0);
    PutTime(record, 2, kReference);
    Put(record, 20, std::int32_t{180});
    Put(record, 40, 14.25);
    Put(record, 60, 0.5f);
    Put(record, 68, status);
    Put(record, 72, std::uint32_t{4711});
    return record;
  };
  CIpcBlockBuffer& sbe = Owner("SBE");
  Fill(sbe, 48, 80, {ping(0)});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 179, {181, 188, 190, 191});
  group.sourceIds[CRynexItem::SlotSystem1] = 18;
  group.subItems[1]->noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "Sounder");
  EXPECT_EQ(group.subItems[1]->valueText, "-");
  EXPECT_EQ(group.subItems[2]->valueText, "0");
  EXPECT_EQ(group.subItems[3]->valueText, "4711");
  // The same record with the bit set. The evaluation reads the buffer again, so the heave appears
  // without another resolve.
  Fill(sbe, 48, 80, {ping(0x4)});
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[1]->valueText.rfind("0.5", 0), 0u) << group.subItems[1]->valueText;
}

namespace {

// A tide results buffer holding the container, as the tide program writes it.
template <typename Container>
void WriteTideResults(CTideResultsBuffer& owner, const std::string& name, std::int32_t block,
                      const Container& container) {
  // The owner belongs to the caller and stays open after the return, since the outputs read the
  // buffer later. A failed assertion ends this helper, not the test.
  std::vector<char> bytes;
  Kve::ByteVectorArchive archive(bytes);
  container.serialize_to(archive, 0);
  ASSERT_TRUE(owner.Create(name, block));
  ASSERT_TRUE(owner.Write(bytes, kReference));
}

}  // namespace

namespace {

// The controller's height record of a vessel, naming the tide strategy the
// vessel runs now.
std::vector<std::uint8_t> HeightRecord(std::int32_t vesselId, std::int32_t strategyId) {
  // The record states its own size at 0, has its time at 8, one second before the reference, the
  // vessel at 24 and the running strategy at 192. The tests change the strategy by filling the
  // buffer with a new record.
  std::vector<std::uint8_t> record(232, 0);
  Put(record, 0, std::int32_t{232});
  Put(record, 4, std::int16_t{2});
  PutTime(record, 8, kReference - 1.0);
  Put(record, 24, vesselId);
  Put(record, 192, strategyId);
  Put(record, 196, std::int32_t{-1});
  Put(record, 200, std::int32_t{-1});
  return record;
}

}  // namespace

// Follows one vessel through all the tide data: its height record names strategy 2, the settings
// give that strategy's name and source 9, source 9 gives the file, and the strategy's result gives
// age, tide, status and closest gauge. The result's age is 2 s and its tide 0.85.
TEST_F(OnlineItems, TideResultFollowsTheVesselsStrategy) {
  sObjDef vessel{};
  vessel.nObjectId = 1;
  std::strcpy(vessel.szName, "Survey Boat");
  objects.Append(vessel);
  Kve::Tides::CTideSettingsContainer settings;
  auto strategy = std::make_unique<Kve::Tides::CTideStrategyGauge>();
  strategy->SetId(2);
  strategy->SetName("Harbour");
  strategy->AddSourceId(9);
  settings.GetStrategies().Add(std::move(strategy));
  auto file = std::make_unique<Kve::Tides::CTideSourceFile>();
  file->SetId(9);
  file->SetNodeId(33);
  file->SetFilePath("C:\\tides\\gauge.tid");
  settings.GetSources().Add(std::move(file));
  observations.Append(Observation(190, 13, "GAUGE"));
  observations.GetAt(observations.GetCount() - 1)->nFromNodeId = 33;
  CSerializedIpcBuffer settingsOwner(prefix + "TIDE_SETTINGS_BUFFER", 130);
  ASSERT_TRUE(settingsOwner.Create());
  ASSERT_TRUE(settingsOwner.Write(settings, kReference));

  auto write = [&](CTideResultsBuffer& owner, const char* name, std::int32_t block, const auto& container) {
    WriteTideResults(owner, prefix + name, block, container);
  };
  Kve::Tides::CTideStrategyResultsContainer strategies;
  auto result = std::make_unique<Kve::Tides::CTideStrategyResult>();
  // The node id of the result holds the vessel's object id, 1, which is how results and vessels
  // are matched.
  result->SetNodeId(1);
  result->SetStrategyId(2);
  result->SetTime(kReference - 2.0);
  result->SetTide(0.85);
  result->SetStatus(1);
  result->SetClosestGauge(190);
  strategies.Add(std::move(result));
  CTideResultsBuffer strategyOwner;
  write(strategyOwner, CTideResultsBuffer::kStrategyResultsName, 129, strategies);
  CTideResultsBuffer sourceOwner;
  // No source has a result yet, but the buffer is created all the same, with an empty container.
  write(sourceOwner, CTideResultsBuffer::kSourceResultsName, 131, Kve::Tides::CTideSourceResultsContainer());

  CIpcBlockBuffer& heights = Owner("HEIGHTAIDING");
  Fill(heights, 95, 232, {HeightRecord(1, 2)});
  list.SetIpcBuffers(nullptr, nullptr, nullptr, nullptr, nullptr, &heights, nullptr);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 467, {470, 471, 472, 474, 475, 477, 480});
  // -1 means the strategy that the vessel runs now, taken from the height record.
  group.sourceIds[CRynexItem::SlotStrategy] = -1;
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText.rfind("2", 0), 0u) << group.subItems[0]->valueText;
  EXPECT_EQ(group.subItems[1]->valueText, "Survey Boat");
  EXPECT_EQ(group.subItems[2]->valueText, "Harbour");
  EXPECT_EQ(group.subItems[3]->valueText.rfind("0.85", 0), 0u) << group.subItems[3]->valueText;
  EXPECT_EQ(group.subItems[4]->valueText, "Disabled") << "status 1 through the item's value table";
  // The file name is that of the strategy's source. The gauge below is the observation that the
  // result names as closest, 190.
  EXPECT_EQ(group.subItems[5]->valueText, "gauge.tid");
  EXPECT_EQ(group.subItems[6]->valueText, "Obs 190");
  settingsOwner.Close();
  strategyOwner.Close();
  sourceOwner.Close();
}

// With several strategies the height record says which one the vessel
// runs: its tide and name show, not those of the first result; a strategy
// without a result yet already shows its name, method and priority.
TEST_F(OnlineItems, TideResultShowsTheStrategyOfTheVesselsHeightRecord) {
  sObjDef vessel{};
  vessel.nObjectId = 1;
  std::strcpy(vessel.szName, "Survey Boat");
  const std::int32_t priorities[10] = {2, 5, 7, -1, -1, -1, -1, -1, -1, -1};
  // The vessel's strategy priorities are ten integers at offset 172, with -1 for the unused ones.
  // The position in this list is what item 476 shows, counted from one.
  std::memcpy(reinterpret_cast<std::uint8_t*>(&vessel) + 172, priorities, sizeof priorities);
  objects.Append(vessel);
  Kve::Tides::CTideSettingsContainer settings;
  // The parameter is generic because each call passes another strategy class, and the container
  // takes ownership.
  auto add = [&](auto strategy, std::uint32_t id, const char* name) {
    strategy->SetId(id);
    strategy->SetName(name);
    strategy->AddSourceId(9);
    settings.GetStrategies().Add(std::move(strategy));
  };
  add(std::make_unique<Kve::Tides::CTideStrategyGauge>(), 2, "Harbour");
  add(std::make_unique<Kve::Tides::CTideStrategyClosest>(), 5, "Offshore");
  add(std::make_unique<Kve::Tides::CTideStrategyFile>(), 7, "Predicted");
  CSerializedIpcBuffer settingsOwner(prefix + "TIDE_SETTINGS_BUFFER", 130);
  ASSERT_TRUE(settingsOwner.Create());
  ASSERT_TRUE(settingsOwner.Write(settings, kReference));
  Kve::Tides::CTideStrategyResultsContainer strategies;
  // Strategies 2 and 5 have results and 7 has none. Strategy 2 comes first, so an output that just
  // took the first result would show 0.85.
  for (const auto& [id, tide] : {std::pair{2u, 0.85}, std::pair{5u, 1.40}}) {
    auto result = std::make_unique<Kve::Tides::CTideStrategyResult>();
    result->SetNodeId(1);
    result->SetStrategyId(id);
    result->SetTime(kReference - 2.0);
    result->SetTide(tide);
    strategies.Add(std::move(result));
  }
  CTideResultsBuffer strategyOwner;
  WriteTideResults(strategyOwner, prefix + CTideResultsBuffer::kStrategyResultsName, 129, strategies);
  CTideResultsBuffer sourceOwner;
  WriteTideResults(sourceOwner, prefix + CTideResultsBuffer::kSourceResultsName, 131,
                   Kve::Tides::CTideSourceResultsContainer());
  CIpcBlockBuffer& heights = Owner("HEIGHTAIDING");
  list.SetIpcBuffers(nullptr, nullptr, nullptr, nullptr, nullptr, &heights, nullptr);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 467, {472, 473, 474, 476});
  group.sourceIds[CRynexItem::SlotStrategy] = -1;
  list.ResolveItems();

  // Strategy 5 is second in the priorities and has the tide 1.40.
  Fill(heights, 95, 232, {HeightRecord(1, 5)});
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "Offshore");
  EXPECT_EQ(group.subItems[1]->valueText, TideSourceTypeText(2));
  EXPECT_EQ(group.subItems[2]->valueText.rfind("1.40", 0), 0u) << group.subItems[2]->valueText;
  EXPECT_EQ(group.subItems[3]->valueText, "2");

  // Strategy 7 is third. Name, method and priority come from settings and vessel, so they show at
  // once, while the tide waits for a result. The text of strategy 5 must not remain.
  Fill(heights, 95, 232, {HeightRecord(1, 7)});
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "Predicted") << "no result yet";
  EXPECT_EQ(group.subItems[1]->valueText, TideSourceTypeText(-2));
  EXPECT_EQ(group.subItems[2]->valueText, group.subItems[2]->noDataText);
  EXPECT_EQ(group.subItems[3]->valueText, "3");
  settingsOwner.Close();
  strategyOwner.Close();
  sourceOwner.Close();
}

TEST(RawHeaderRecords, ShortRecordsAreCopiedOnlyAsFarAsTheyReach) {
  CHdrList headers;
  const std::uint8_t shortRecord[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // Returns the address of the copy in the list. That address identifies the record below, not the
  // local array.
  const std::uint8_t* stored = headers.AddRecord(258, sizeof shortRecord, shortRecord, -1);
  // A request for 712 bytes from a 20-byte record gives 712 bytes: the first 20 are copied and the
  // rest are zero, so callers can read fixed offsets. Null or an unknown address gives an empty
  // vector, since there is no record length to go by.
  const auto copy = CopyHeaderRecord(headers, stored, 712);
  ASSERT_EQ(copy.size(), 712u);
  EXPECT_EQ(copy[19], 20);
  EXPECT_EQ(copy[20], 0);
  EXPECT_EQ(copy[711], 0);
  EXPECT_TRUE(CopyHeaderRecord(headers, nullptr, 712).empty());
  const std::uint8_t foreign[4] = {};
  EXPECT_TRUE(CopyHeaderRecord(headers, foreign, 712).empty()) << "a pointer outside the list copies nothing";
}

// The header record is applied while resolving: item 40 has its text and the time format its leap
// seconds without any evaluation.
TEST_F(OnlineItems, LeapSecondsComeFromTheHeaderList) {
  const float leap = 17.0f;
  headers.AddRecord(139, sizeof leap, &leap, -1);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& item = AddGroup(output, 40, {});
  CRynexItem& time = AddGroup(output, 71, {});
  list.ResolveItems();
  EXPECT_EQ(item.valueText, "17");
  ASSERT_NE(time.property.timeFormat, nullptr);
  EXPECT_EQ(time.property.timeFormat->leapSeconds, 17.0);
}

TEST_F(OnlineItems, PpsItemsChangeOnlyWhenThePulseTimeMoves) {
  CIpcBlockBuffer& gps = Owner(CRynexOutputList::kGpsTimeBufferName);
  auto pps = [](std::uint8_t status, double pulseSeconds) {
    // A counter of 5000 at 1000 ticks a second gives the 5 s shown as time since boot. The pulse
    // time is at 32 and the status byte at 49.
    std::vector<std::uint8_t> record(128, 0);
    Put(record, 0, std::int64_t{1000});  // counter frequency
    Put(record, 32, TimeRecord{61000, 0, pulseSeconds});
    record[49] = status;
    Put(record, 56, std::int64_t{5000});  // current counter: 5 s since boot
    return record;
  };
  Fill(gps, 1, 128, {pps(1, 10.0)});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& status = AddGroup(output, 73, {});
  CRynexItem& boot = AddGroup(output, 135, {});
  list.ResolveItems();
  ASSERT_NE(list.GpsTimeBuffer, nullptr);
  EXPECT_EQ(output.EvalFlags, CRynexEncode::EvalPps);
  // Lets each evaluation read the buffer again at once, or the quick changes below might not be
  // seen.
  list.GpsTimeBuffer->readIntervalMs = 0;
  list.EvaluateOutput(0, kReference);
  const std::string first = status.valueText;
  EXPECT_EQ(boot.valueText, "00:00:05") << "five seconds since boot";

  // The status changes from 1 to 2 but the pulse time stays at 10 s, so the text is not rebuilt.
  // Once the pulse moves to 11 s the same status 2 shows.
  Fill(gps, 1, 128, {pps(2, 10.0)});
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(status.valueText, first) << "same pulse time: last cycle's text";
  Fill(gps, 1, 128, {pps(2, 11.0)});
  list.EvaluateOutput(0, kReference);
  EXPECT_NE(status.valueText, first);
}

// No anchor is set in the group's slot, so it stands for all that fit. Definitions 4 and 6 each
// get a clone, in the order of the list, and 5 is passed over for its status bits. The group
// itself stays first in the layout, hidden.
TEST_F(OnlineItems, AnchorGroupWithoutAnchorExpandsPerAnchorDefinition) {
  for (std::int32_t id : {4, 5, 6}) {
    sAnchorDef anchor{};
    anchor.nAnchorId = id;
    anchor.nStatusBits = id == 5 ? 1 : 8;  // anchor 5 is of another kind
    std::snprintf(anchor.szName, sizeof anchor.szName, "Anchor %d", id);
    anchors.Append(anchor);
  }
  CRynexEncode& output = *list.AddEncode();
  AddGroup(output, 557, {559});
  list.ResolveItems();
  EXPECT_TRUE(output.EvalFlags & CRynexEncode::EvalExpands);
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(output.Layout.GetItemCount(), 3) << "the hidden item and two clones";
  EXPECT_EQ(output.Layout.GetItem(1)->sourceIds[CRynexItem::SlotAnchor], 4);
  EXPECT_EQ(output.Layout.GetItem(2)->sourceIds[CRynexItem::SlotAnchor], 6);
  EXPECT_TRUE(output.Layout.GetItem(0)->flags & CRynexItem::FlagHidden);
}

// The volume 1.25 is in the record both times, at offset 3088. Bit 0x100 of the mask at 3080 makes
// it count. The time item does not depend on the mask.
TEST_F(OnlineItems, DredgeVolumesNeedTheirValidityBit) {
  CIpcBlockBuffer& multibeamer = Owner("MULTIBEAMER");
  auto result = [](std::uint32_t validity) {
    std::vector<std::uint8_t> record(3312, 0);
    Put(record, 0, std::int32_t{20});
    PutTime(record, 8, kReference);
    Put(record, 3080, validity);
    Put(record, 3088, 1.25);
    return record;
  };
  Fill(multibeamer, 93, 3312, {result(0)});
  list.SetIpcBuffers(nullptr, nullptr, nullptr, nullptr, &multibeamer, nullptr, nullptr);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 522, {524, 525});
  group.sourceIds[CRynexItem::SlotSystem1] = 20;
  group.subItems[1]->noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "01:30:00");
  EXPECT_EQ(group.subItems[1]->valueText, "-");
  Fill(multibeamer, 93, 3312, {result(0x100)});
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[1]->valueText.rfind("1.25", 0), 0u) << group.subItems[1]->valueText;
}

namespace {

// Formats an expected number with three decimals, as the items set to TypeDecimals3 show it.
std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// The live results of computation 4 ("Main"): one record per node.
void AddLiveResults(CIpcBlockBuffer& filter, const CKVETime& time, const std::vector<ControllerNodeResult>& results) {
  // Unlike AddLiveNode this adds no definitions, so it can be called again for every new record.
  // The header names the computation at offset 32, and the block after it holds one record per
  // node.
  std::vector<std::uint8_t> header(40, 0);
  PutTime(header, 0, time);
  Put(header, 32, std::int32_t{4});
  std::vector<std::vector<std::uint8_t>> records;
  for (const ControllerNodeResult& result : results) {
    records.emplace_back(kControllerNodeResultSize, 0);
    WriteControllerNodeResult(result, records.back().data());
  }
  ASSERT_TRUE(filter.Lock());
  filter.RemoveBlocksFrom(1);
  AddBlock(filter, 1, 40, {header});
  AddBlock(filter, 2, static_cast<std::uint32_t>(kControllerNodeResultSize), records);
  filter.Unlock();
}

// The name is copied without a length check, so it must fit into szName. The object id ties the
// node to a vessel.
sNodeDef LiveNode(std::int32_t id, std::int32_t object, const char* name) {
  sNodeDef node{};
  node.nNodeId = id;
  node.nNodeType = 3;
  node.nObjectId = object;
  std::strcpy(node.szName, name);
  return node;
}

// Node 5 heading east with pitch 10 and a known covariance; node 6 10 m
// east and 2 m above it.
std::vector<ControllerNodeResult> TwoKnownNodes() {
  // The values are chosen so that every item can be told apart and checked by hand. The first node
  // is at (1000, 2000, 5) and the second at (1010, 2000, 7), which makes the difference 10 east, 0
  // north and 2 up. Course 88 differs from heading 90 on purpose, so that a mix-up of the two
  // shows.
  ControllerNodeResult first;
  first.position.nodeId = 5;
  first.position.qualityState = 0;
  first.position.easting = 1000.0;
  first.position.northing = 2000.0;
  first.position.heights[RynexNodeResult::HeightSurvey] = 5.0;
  first.position.heading = 90.0;
  first.position.course = 88.0f;
  first.solutionMode = 4;
  first.flag = 7;
  first.rateOfTurn = 1.5f;
  first.position.roll = 0.0f;
  first.pitch = 10.0f;
  first.heave = 0.25f;
  first.vdop = 1.5f;
  first.hdop = 0.75f;
  first.pdop = 2.25f;
  first.position.depth = 12.0;
  // Grid covariance E-E 9, N-N 4, H-H 1 (no correlation).
  const double grid[6] = {9.0, 0.0, 4.0, 0.0, 0.0, 1.0};
  std::copy(grid, grid + 6, first.gridCovariance);
  first.priorities[ControllerNodeResult::PriorityHeading] = -1;
  first.priorities[ControllerNodeResult::PriorityRoll] = -1;
  first.priorities[ControllerNodeResult::PriorityPitch] = -2;
  first.priorities[ControllerNodeResult::PriorityHeight] = 130;
  ControllerNodeResult second;
  second.position.nodeId = 6;
  second.position.qualityState = 0;
  second.position.easting = 1010.0;
  second.position.northing = 2000.0;
  second.position.heights[RynexNodeResult::HeightSurvey] = 7.0;
  second.position.heading = 95.0;
  second.position.roll = 3.0f;
  second.pitch = 12.0f;
  return {first, second};
}

}  // namespace

// Checks the items of the node group against one known record, including the comparison with a
// second node: 399 is the roll difference 3 - 0 and 400 the pitch difference 12 - 10.
TEST_F(OnlineItems, NodeResultReadsTheControllersRecord) {
  nodes.Append(LiveNode(5, 2, "Antenna"));
  nodes.Append(LiveNode(6, 2, "Stern"));
  sObjDef vessel{};
  vessel.nObjectId = 2;
  std::strcpy(vessel.szName, "Surveyor");
  objects.Append(vessel);
  auto setup = std::make_unique<CAdjustDef>(4, "Main");
  setup->Setup().nPriority = 0;
  adjustments.Append(std::move(setup));
  CIpcBlockBuffer& filter = Owner("POSFILTER");
  AddLiveResults(filter, kReference, TwoKnownNodes());
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, nullptr, nullptr);
  Kve::Svp::CVelocityProfile profile;
  Kve::Svp::CVelocityProfileItem sample;
  sample.depth = 0.0;
  sample.velocity = 1490.0;
  profile.Samples().push_back(sample);
  list.velocityProfile = &profile;

  CRynexEncode& output = *list.AddEncode();
  const std::vector<int> ids = {360, 364, 367, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 381, 382, 383,
                                384, 385, 386, 387, 388, 389, 399, 400};
  CRynexItem& group = AddGroup(output, 343, ids);
  group.sourceIds[CRynexItem::SlotNode1] = 5;
  group.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  group.sourceIds[CRynexItem::SlotNode2] = 6;
  group.sourceIds[CRynexItem::SlotAdjustment2] = 4;
  for (auto& sub : group.subItems) {
    sub->noDataText = "-";
    // Items 364 and 379 keep their own format, because they are expected as the whole numbers "4"
    // and "7".
    if (sub->property.nrFormat && sub->itemId != 364 && sub->itemId != 379)
      sub->property.nrFormat->type = CRynexNrFormat::TypeDecimals3;
  }
  // Finds a sub-item by its id through its place in ids, which has the order of the sub-items. The
  // id must be in that list, since a failed search would index past the end.
  const auto at = [&](int id) -> CRynexItem& {
    return *group.subItems[static_cast<std::size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin())];
  };
  at(388).property.parameter = 104;
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);

  // Factors that turn standard deviations into the sizes shown: k1 for the height alone, k2 in the
  // horizontal plane, k3 in space. Item 381 is 3 * 2.4477 = 7.343, and 383 to 385 scale 3, 2 and 1
  // by k3.
  const double k2 = 2.447746830681256, k3 = 2.795483482915533, k1 = 1.959963984535437;
  struct Case { int id; std::string text; };
  const std::vector<Case> cases = {
      {360, "Surveyor"}, {364, "4"}, {367, "90.000"} /* 1.5 degrees a second, shown per minute */, {370, "COG"}, {371, "0.000"}, {372, "Disabled"},
      {373, "10.000"}, {374, "Computed"}, {375, "0.250"}, {376, "1.500"}, {377, "0.750"}, {378, "2.250"},
      {379, "7"}, {381, Fixed(3.0 * k2)}, {382, Fixed(1.0 * k1)}, {383, Fixed(3.0 * k3)}, {384, Fixed(2.0 * k3)},
      {385, Fixed(1.0 * k3)}, {386, "90.000"}, {387, "0.000"}, {388, "4.000"}, {389, "1490.000"},
      {399, "3.000"}, {400, "2.000"}};
  for (const Case& c : cases) EXPECT_EQ(at(c.id).valueText, c.text) << c.id;

  // A positive priority is the id of an observation. One that belongs to a system shows the
  // system's name; this one has system -1 and shows its own.
  sObsDef virtualObservation = Observation(1000007, -1, "");
  std::strcpy(virtualObservation.szName, "Blended");
  observations.Append(virtualObservation);
  observations.Append(Observation(1000008, 13, "OBS"));
  const sNodeDef& antenna = *nodes.FindNode(5);
  EXPECT_EQ(list.PriorityText(1000007, false, antenna), "Blended") << "an observation without system";
  EXPECT_EQ(list.PriorityText(1000008, false, antenna), "Gyro") << "an observation's system";
  EXPECT_EQ(list.PriorityText(-3, false, antenna), "Combined");
  // Priorities without a text give an empty result, so the caller can tell "no text" from an empty
  // text.
  EXPECT_FALSE(list.PriorityText(0, true, antenna));
  EXPECT_FALSE(list.PriorityText(-4, true, antenna));
  EXPECT_FALSE(list.PriorityText(1000099, true, antenna)) << "an unknown observation";

  // Other parameters and priorities leave their items.
  at(388).property.parameter = 99;
  at(389).property.parameter = 1;
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(at(388).valueText, "-");
  EXPECT_EQ(at(389).valueText, "-");
}

// Node 6 lies 10 east and 2 above node 5. The group's flags choose the axes in which that
// difference is shown, and each case can be traced from heading 90, pitch 10, course 88 and line
// bearing 30.
TEST_F(OnlineItems, NodeResultDeltasInTheFrameTheGroupChooses) {
  nodes.Append(LiveNode(5, 2, "Antenna"));
  nodes.Append(LiveNode(6, 2, "Stern"));
  auto setup = std::make_unique<CAdjustDef>(4, "Main");
  setup->Setup().nPriority = 0;
  adjustments.Append(std::move(setup));
  CIpcBlockBuffer& filter = Owner("POSFILTER");
  AddLiveResults(filter, kReference, TwoKnownNodes());
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, nullptr, nullptr);
  // A line through the first node at bearing 30.
  CSurveyLine line;
  // The two points lie 1000 either side of the node: 500 is 1000 * sin 30 and 866.025 is 1000 *
  // cos 30.
  line.AddPoint(1000.0 - 500.0, 2000.0 - 866.0254037844386, 0, 0, 0);
  line.AddPoint(1000.0 + 500.0, 2000.0 + 866.0254037844386, 0, 0, 0);
  sOnlineDataSources sources;
  sources.CurrentLine = &line;
  list.SetDataSources(sources);

  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 343, {401, 402, 403});
  group.sourceIds[CRynexItem::SlotNode1] = 5;
  group.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  group.sourceIds[CRynexItem::SlotNode2] = 6;
  group.sourceIds[CRynexItem::SlotAdjustment2] = 4;
  for (auto& sub : group.subItems) {
    sub->noDataText = "-";
    if (sub->property.nrFormat) sub->property.nrFormat->type = CRynexNrFormat::TypeDecimals3;
  }
  list.ResolveItems();
  // Expected values: the world-to-vessel rotation of (10, 0, 2) by
  // numpy with the attitude convention of the rotation matrices.
  struct Case { std::uint32_t flags; std::string x, y, z; };
  // With heading 90 the 10 m east lie straight ahead, so y is 10. Bit 0x800 adds the pitch: y = 10
  // cos 10 + 2 sin 10 = 10.195 and z = 2 cos 10 - 10 sin 10 = 0.233. Bit 0x400 uses the course: 10
  // sin 2 = 0.349 across and 10 cos 2 = 9.994 along. Bit 0x1000 uses the line: 10 sin 60 = 8.660
  // and 10 cos 60 = 5. Bit 0x2000 finds no data with these sources.
  const std::vector<Case> cases = {{0x0, "0.000", "10.000", "2.000"},
                                   {0x800, "0.000", "10.195", "0.233"},
                                   {0x400, "0.349", "9.994", "2.000"},
                                   {0x1000, "8.660", "5.000", "2.000"},
                                   {0x2000, "-", "-", "-"}};
  for (const Case& c : cases) {
    group.property.flags = c.flags;
    list.EvaluateOutput(0, kReference);
    EXPECT_EQ(group.subItems[0]->valueText, c.x) << std::hex << c.flags;
    EXPECT_EQ(group.subItems[1]->valueText, c.y) << std::hex << c.flags;
    EXPECT_EQ(group.subItems[2]->valueText, c.z) << std::hex << c.flags;
  }
  // With empty sources the line is gone, and its frame gives no data instead of falling back to
  // the vessel's.
  list.SetDataSources(sOnlineDataSources{});
  group.property.flags = 0x1000;
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "-") << "a line frame without a line";
}

// The differences are the other solution minus the filtered one: 1003 - 1000 = 3, 2004 - 2000 = 4
// and 4 - 5 = -1. The distance of 5 is horizontal, sqrt(9 + 16), without the height.
TEST_F(OnlineItems, UnfilteredCompareTakesTheRecordsOtherSolution) {
  nodes.Append(LiveNode(5, 2, "Antenna"));
  auto setup = std::make_unique<CAdjustDef>(4, "Main");
  setup->Setup().nPriority = 0;
  adjustments.Append(std::move(setup));
  std::vector<ControllerNodeResult> results = TwoKnownNodes();
  results.resize(1);
  results[0].otherEasting = 1003.0;
  results[0].otherNorthing = 2004.0;
  results[0].otherHeight = 4.0;
  CIpcBlockBuffer& filter = Owner("POSFILTER");
  AddLiveResults(filter, kReference, results);
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, nullptr, nullptr);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 343, {392, 393, 394, 395});
  group.sourceIds[CRynexItem::SlotNode1] = 5;
  group.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  group.sourceIds[CRynexItem::SlotNode2] = -3;
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "3.00");
  EXPECT_EQ(group.subItems[1]->valueText, "4.00");
  EXPECT_EQ(group.subItems[2]->valueText, "-1.00");
  EXPECT_EQ(group.subItems[3]->valueText, "5.00");
}

// Node and computation match, so the record's length is what rules it out. It has 200 bytes where
// the other tests write 496, and reading the fields behind its end has to be avoided by giving no
// result.
TEST_F(OnlineItems, ShortControllerNodeRecordsGiveNoResult) {
  nodes.Append(LiveNode(5, 2, "Antenna"));
  auto setup = std::make_unique<CAdjustDef>(4, "Main");
  setup->Setup().nPriority = 0;
  adjustments.Append(std::move(setup));
  CIpcBlockBuffer& filter = Owner("POSFILTER");
  std::vector<std::uint8_t> header(40, 0);
  Put(header, 32, std::int32_t{4});
  // A 200-byte controller item announcing 200 bytes.
  std::vector<std::uint8_t> record(200, 0);
  Put(record, 0, std::int32_t{200});
  Put(record, 8, std::int32_t{5});
  ASSERT_TRUE(filter.Lock());
  AddBlock(filter, 1, 40, {header});
  AddBlock(filter, 2, 200, {record});
  filter.Unlock();
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, nullptr, nullptr);
  CRynexItem item(343);
  item.sourceIds[CRynexItem::SlotNode1] = 5;
  item.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  RynexNodeResult found;
  EXPECT_EQ(list.GetNodeResult(item, nullptr, 1, nullptr, found, false), nullptr);
}

// The beam nearest to the vertical is the one whose angle is closest to the roll. Roll 10 picks
// the beam at 10, number 3. Roll -9 is 1 degree from the beam at -10 and 9 from the middle one, so
// number 1 wins.
TEST_F(OnlineItems, NadirTakesTheTransducersRollOff) {
  nodes.Append(LiveNode(5, 2, "Transducer"));
  auto setup = std::make_unique<CAdjustDef>(4, "Main");
  setup->Setup().nPriority = 0;
  adjustments.Append(std::move(setup));
  std::vector<ControllerNodeResult> results = TwoKnownNodes();
  results.resize(1);
  CIpcBlockBuffer& filter = Owner("POSFILTER");
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, nullptr, nullptr);
  CIpcBlockBuffer& mbe = Owner("MBE");
  Fill(mbe, 55, 80 + 3 * 48, {Ping(100, kReference, 3)});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 203, {227});
  group.sourceIds[CRynexItem::SlotSystem1] = 10;
  // The observation's node tells where the transducer sits, and the group's computation says whose
  // result supplies its roll.
  observations.FindObservation(100)->nFromNodeId = 5;  // the transducer node
  group.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  group.SetIdListText("NADIR");
  list.ResolveItems();
  // Beams at -10, 0 and +10 degrees.
  for (const auto& [roll, beam] : std::vector<std::pair<float, std::string>>{{0.0f, "2"}, {10.0f, "3"}, {-9.0f, "1"}}) {
    results[0].position.roll = roll;
    // A new record with another roll, while the ping stays the same. The choice of beam is
    // therefore made at each evaluation.
    AddLiveResults(filter, kReference, results);
    list.EvaluateOutput(0, kReference);
    EXPECT_EQ(group.subItems[0]->valueText, beam) << "roll " << roll;
  }
}

namespace {

// A datum whose grid is the geographic position times 1000, with the
// WGS 84 datum (side -2) 100 grid units east of the survey datum.
class ShiftedDatum : public IRynexDatum {
 public:
  // The inverse of DatumToGrid below: easting 3900 is longitude 4.0 on WGS 84 and 3.9 on the
  // survey datum. The offset must have opposite signs in the two methods.
  bool GridToGeographic(double e, double n, std::int32_t target, double& lat, double& lon) const override {
    lat = n / 1000.0;
    lon = (e + (target == TargetWgs84 ? 100.0 : 0.0)) / 1000.0;
    return true;
  }
  bool GeographicToGrid(double lat, double lon, double& e, double& n) const override {
    e = lon * 1000.0;
    n = lat * 1000.0;
    return true;
  }
  bool DatumToGrid(std::int32_t side, double lat, double lon, double, double& e, double& n) const override {
    // Other sides are refused, so a receiver datum that is not known leaves a position without
    // coordinates.
    if (side != TargetSurvey && side != TargetWgs84) return false;
    GeographicToGrid(lat, lon, e, n);
    // Longitude 4.0 on WGS 84 gives 4000 - 100 = 3900 on the survey grid.
    if (side == TargetWgs84) e -= 100.0;
    return true;
  }
  double GetConvergenceAt(double, double) const override { return 0.0; }
  bool GetEllipsoidalDistance(double, double, double, double, double&) const override { return false; }
  bool GetNodePosition(const sNodeDef&, RynexNodeResult&) const override { return false; }
  void ShiftByTime(RynexNodeResult&, double) const override {}
};

}  // namespace

// Checks a position that needs the receiver's datum, and quality figures that the record leaves
// open and that are worked out from others: deviations of 3 and 4 give an RMS of sqrt(9 + 16) = 5
// and an ellipse with axes 4 and 3.
TEST_F(OnlineItems, PositionGroupFromTheReceiversDatumWithItsQualityCompleted) {
  systems.Append(System(15, 12, "Gnss"));
  observations.Append(Observation(150, 15, "POS"));
  CIpcBlockBuffer& pos = Owner("POS");
  std::vector<std::uint8_t> record(256, 0);
  PutTime(record, 0, kReference);
  Put(record, 32, std::int32_t{150});
  Put(record, 40, 52.0);
  Put(record, 56, 4.0);
  Put(record, 172, 3.0f);  // sd latitude
  Put(record, 176, 4.0f);  // sd longitude
  // Three satellite ids are listed, 5, 7 and 9, while the count field at 252 stays zero. The item
  // must count the ids.
  for (int i = 0; i < 3; ++i) Put(record, 84 + 4 * i, std::int32_t{5 + 2 * i});  // three satellites
  const std::int32_t codes[] = {1, 2, 4};
  const float values[] = {2.5f, 1.25f, 1.75f};
  for (int i = 0; i < 3; ++i) {
    // Each quality has its code at 184 and its value at 208, four bytes apart. The code decides,
    // not the position: 1 is PDOP, 2 is HDOP and 4 is VDOP.
    Put(record, 184 + 4 * i, codes[i]);
    Put(record, 208 + 4 * i, values[i]);
  }
  Fill(pos, 35, 256, {record});
  ShiftedDatum datum;
  sOnlineDataSources sources;
  sources.Datum = &datum;
  list.SetDataSources(sources);
  CRynexEncode& output = *list.AddEncode();
  const std::vector<int> ids = {246, 248, 249, 255, 256, 257, 258, 260, 261, 263};
  CRynexItem& group = AddGroup(output, 241, ids);
  group.sourceIds[CRynexItem::SlotSystem1] = 15;
  group.subItems[2]->property.flags = 0x2;
  for (auto& sub : group.subItems) sub->noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "-") << "no receiver datum, no position";

  // The receiver's datum: WGS 84.
  CRawObsIpc* entry = list.RawObs.Create(0, 15, 241);
  ASSERT_NE(entry, nullptr);
  // The datum record is put into the entry by hand, with its side at offset 32. It comes after
  // ResolveItems and the first evaluation, which had to show no position. The next evaluation uses
  // it.
  entry->positionDatumRecord.assign(712, 0);
  Put(entry->positionDatumRecord, 32, std::int32_t{IRynexDatum::TargetWgs84});
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "3900.00") << "moved off the WGS 84 datum";
  EXPECT_NE(group.subItems[1]->valueText, "-");
  EXPECT_EQ(group.subItems[3]->valueText, "1.75") << "VDOP";
  EXPECT_EQ(group.subItems[4]->valueText, "1.25") << "HDOP";
  EXPECT_EQ(group.subItems[5]->valueText, "2.50") << "PDOP";
  EXPECT_EQ(group.subItems[6]->valueText, "5.00") << "RMS completed from the deviations";
  EXPECT_EQ(group.subItems[7]->valueText, "4.00") << "the ellipse completed";
  EXPECT_EQ(group.subItems[8]->valueText, "3.00");
  EXPECT_EQ(group.subItems[9]->valueText, "3") << "satellites counted";

  // Back to the receiver's own longitude on WGS 84; the survey datum's is
  // 0.1 degree west of it.
  const std::string wgs84 = group.subItems[2]->valueText;
  group.subItems[2]->property.flags = 0;
  list.EvaluateOutput(0, kReference);
  EXPECT_NE(group.subItems[2]->valueText, wgs84);
}

// Guards the unit conversion between recorded velocity and profile. If 1500 were compared with
// 4921.26 unconverted, the depth would shrink by another factor 0.3048 to 1.3239.
TEST_F(OnlineItems, EchosounderProfileVelocityInTheObservationsUnit) {
  // A sounder recording in feet, velocity mode 2, the profile in meters
  // (the survey unit): 1500 m/s is the recorded 4921.26 ft/s, so the
  // corrected depth equals the raw one.
  systems.Append(System(18, 1, "Sounder"));
  sObsDef sounding = Observation(180, 18, "SBE");
  sounding.nUnitKind = 1;
  observations.Append(sounding);
  sEsDtmDef definition{};
  InitEsDtmDef(definition);
  definition.nSystemId = 18;
  // Sets the velocity mode at offset 658 of the definition to 2, which item 186 shows as
  // "PROFILE".
  Kve::PutLE<std::int16_t>(&definition, 658, 2);
  echosounders.Append(definition);
  std::vector<std::uint8_t> record(80, 0);
  PutTime(record, 2, kReference);
  Put(record, 20, std::int32_t{180});
  Put(record, 32, 1500.0 / 0.3048);
  Put(record, 40, 14.25);
  Put(record, 68, std::uint16_t{0x1});  // the sounder's velocity recorded
  CIpcBlockBuffer& sbe = Owner("SBE");
  Fill(sbe, 48, 80, {record});
  Kve::Svp::CVelocityProfile profile;
  Kve::Svp::CVelocityProfileItem sample;
  sample.velocity = 1500.0;
  profile.Samples().push_back(sample);
  list.velocityProfile = &profile;

  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 179, {184, 186});
  group.sourceIds[CRynexItem::SlotSystem1] = 18;
  // Asks this item for the depth corrected by the velocity. Four decimals make 14.25 * 0.3048 =
  // 4.3434 visible in full.
  group.subItems[0]->property.flags = 0x8;
  group.subItems[0]->property.nrFormat->type = CRynexNrFormat::TypeDecimals4;
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "4.3434") << "14.25 ft in meters, uncorrected by the velocity";
  EXPECT_EQ(group.subItems[1]->valueText, "PROFILE");
}

namespace {

// Fixed nodes at their definition's offsets (easting, northing).
class FixedNodeDatum : public ShiftedDatum {
 public:
  // Gives each node its own place, so the gauge and other fixed nodes can lie apart. The
  // conversions are those of ShiftedDatum.
  bool GetNodePosition(const sNodeDef& node, RynexNodeResult& position) const override {
    position.nodeId = node.nNodeId;
    position.qualityState = 0;
    position.easting = node.dOffsetX;
    position.northing = node.dOffsetY;
    return true;
  }
};

}  // namespace

// The gauge lies beside the route at (1300, 3000) and the vessel on it at (1000, 2000). Measured
// along the route, the gauge counts at (1000, 3000), so the distance is 1000. The straight one is
// sqrt(300 * 300 + 1000 * 1000) = 1044.03.
TEST_F(OnlineItems, TideResultAlongTheRouteOfAClosestGaugeStrategy) {
  sObjDef vessel{};
  vessel.nObjectId = 1;
  std::strcpy(vessel.szName, "Survey Boat");
  Kve::PutLE<std::int32_t>(&vessel, 172, 5);  // strategy priorities: 5, then 2
  Kve::PutLE<std::int32_t>(&vessel, 176, 2);
  objects.Append(vessel);
  sNodeDef gaugeNode = LiveNode(33, 0, "Gauge");
  // A node of type 2 is placed by the datum at its offsets, while the vessel's node 5, of type 3,
  // is placed by the live result.
  gaugeNode.nNodeType = 2;
  gaugeNode.dOffsetX = 1300.0;
  gaugeNode.dOffsetY = 3000.0;
  nodes.Append(gaugeNode);
  nodes.Append(LiveNode(5, 1, "Antenna"));
  auto setup = std::make_unique<CAdjustDef>(4, "Main");
  setup->Setup().nPriority = 0;
  adjustments.Append(std::move(setup));
  CIpcBlockBuffer& filter = Owner("POSFILTER");
  std::vector<ControllerNodeResult> results = TwoKnownNodes();
  results.resize(1);
  AddLiveResults(filter, kReference, results);  // node 5 at (1000, 2000)
  CIpcBlockBuffer& heights = Owner("HEIGHTAIDING");
  Fill(heights, 95, 232, {HeightRecord(1, 2)});
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, &heights, nullptr);
  observations.Append(Observation(190, 13, "GAUGE"));
  observations.GetAt(observations.GetCount() - 1)->nFromNodeId = 33;

  Kve::Tides::CTideSettingsContainer settings;
  auto strategy = std::make_unique<Kve::Tides::CTideStrategyClosest>();
  strategy->SetId(2);
  strategy->SetName("Nearest");
  // With this setting the strategy measures along the route, which makes the route line necessary.
  strategy->SetSecondIntegerSetting(1);
  settings.GetStrategies().Add(std::move(strategy));
  CSerializedIpcBuffer settingsOwner(prefix + "TIDE_SETTINGS_BUFFER", 130);
  ASSERT_TRUE(settingsOwner.Create());
  ASSERT_TRUE(settingsOwner.Write(settings, kReference));
  auto write = [&](CTideResultsBuffer& owner, const char* name, std::int32_t block, const auto& container) {
    WriteTideResults(owner, prefix + name, block, container);
  };
  Kve::Tides::CTideStrategyResultsContainer strategies;
  auto result = std::make_unique<Kve::Tides::CTideStrategyResult>();
  result->SetNodeId(1);
  result->SetStrategyId(2);
  result->SetTime(kReference);
  result->SetClosestGauge(190);
  strategies.Add(std::move(result));
  CTideResultsBuffer strategyOwner;
  write(strategyOwner, CTideResultsBuffer::kStrategyResultsName, 129, strategies);
  CTideResultsBuffer sourceOwner;
  write(sourceOwner, CTideResultsBuffer::kSourceResultsName, 131, Kve::Tides::CTideSourceResultsContainer());

  // A route due north through x = 1000.
  CSurveyLine route;
  route.SetAttributes("route.lin", "Channel", 1, 0);
  route.AddPoint(1000.0, 1000.0, 0, 0, 0);
  route.AddPoint(1000.0, 5000.0, 0, 0, 0);
  FixedNodeDatum datum;
  sOnlineDataSources sources;
  sources.Datum = &datum;
  sources.RouteLine = &route;
  list.SetDataSources(sources);

  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 467, {473, 476, 478, 483});
  group.sourceIds[CRynexItem::SlotStrategy] = -1;
  group.sourceIds[CRynexItem::SlotNode1] = 5;
  group.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  for (auto& sub : group.subItems) sub->noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "Closest Gauge");
  EXPECT_EQ(group.subItems[1]->valueText, "2") << "second in the vessel's priorities";
  EXPECT_EQ(group.subItems[2]->valueText, "Channel");
  EXPECT_EQ(group.subItems[3]->valueText, "1000.00") << "along the route, not the straight 1044.03";

  // Here the pointer itself changes, not the data behind it, so the sources are handed over again.
  // Without the line neither its name nor a distance is shown; the straight distance must not step
  // in.
  sources.RouteLine = nullptr;
  list.SetDataSources(sources);
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[2]->valueText, "-");
  EXPECT_EQ(group.subItems[3]->valueText, "-") << "a route strategy without its line";
  settingsOwner.Close();
  strategyOwner.Close();
  sourceOwner.Close();
}

// The outline runs from -2 to 3 in x and from -10 to 20 in y, so the extents are 5 and 30. Both
// are known from the definitions, so resolving is enough.
TEST_F(OnlineItems, VesselGroupExtentsFromTheOutlinesXAndY) {
  sObjDef vessel{};
  vessel.nObjectId = 1;
  objects.Append(vessel);
  std::vector<std::uint8_t> objectRecord(76, 0);  // the object's head; its outline in a shape
  // The object's head record carries its id at offset 40. It must be in the header list before
  // SetObjectShape attaches the outline to object 1.
  Put(objectRecord, 40, std::int32_t{1});
  headers.AddRecord(267, objectRecord.size(), objectRecord.data(), -1);
  std::vector<ShapePoint> outline(2);
  Kve::PutLE(outline[0].data(), 0, -2.0);
  Kve::PutLE(outline[0].data(), 8, -10.0);
  Kve::PutLE(outline[1].data(), 0, 3.0);
  Kve::PutLE(outline[1].data(), 8, 20.0);
  SetObjectShape(headers, 1, outline);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 49, {53, 54});
  list.ResolveItems();
  EXPECT_EQ(group.subItems[0]->valueText, "5.00");
  EXPECT_EQ(group.subItems[1]->valueText, "30.00");
}

// The offset comes from the object definition itself and shows without an outline. The width needs
// one and gives no data, which differs from a width of zero.
TEST_F(OnlineItems, VesselGroupShowsTheDraftOffsetWithoutAnOutline) {
  sObjDef vessel{};
  vessel.nObjectId = 1;
  std::strcpy(vessel.szName, "Survey Boat");
  vessel.dRefPointValue = 2.75;
  objects.Append(vessel);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 49, {51, 53, 55});
  for (auto& sub : group.subItems) sub->noDataText = "-";
  list.ResolveItems();
  EXPECT_EQ(group.subItems[0]->valueText, "Survey Boat");
  EXPECT_EQ(group.subItems[1]->valueText, "-") << "no outline, no width";
  EXPECT_EQ(group.subItems[2]->valueText, "2.75");
}

// The height of 10 is moved to another reference by the difference of two heights at the vessel's
// reference node. Against WGS 84 it is 10 - (50 - 45) = 5, against chart 10 - (50 - 44) = 4.
// Without a reference it stays 10.
TEST_F(OnlineItems, HeightResultAgainstTheVesselNodesHeights) {
  sObjDef vessel{};
  vessel.nObjectId = 1;
  vessel.nRefNodeId = 5;
  std::strcpy(vessel.szName, "Survey Boat");
  objects.Append(vessel);
  nodes.Append(LiveNode(5, 1, "Antenna"));
  auto setup = std::make_unique<CAdjustDef>(4, "Main");
  setup->Setup().nPriority = 0;
  setup->Setup().nState = 0;
  adjustments.Append(std::move(setup));
  std::vector<ControllerNodeResult> results = TwoKnownNodes();
  results.resize(1);
  results[0].position.heights[RynexNodeResult::HeightSurvey] = 44.0;
  results[0].position.heights[RynexNodeResult::HeightWgs84] = 50.0;
  results[0].position.heights[RynexNodeResult::HeightGeoid] = 45.0;
  CIpcBlockBuffer& filter = Owner("POSFILTER");
  AddLiveResults(filter, kReference, results);
  CIpcBlockBuffer& heights = Owner("HEIGHTAIDING");
  std::vector<std::uint8_t> record(160, 0);
  PutTime(record, 8, kReference);
  Put(record, 24, std::int32_t{1});
  Put(record, 40, 10.0);
  Fill(heights, 95, 160, {record});
  list.SetIpcBuffers(nullptr, &filter, nullptr, nullptr, nullptr, &heights, nullptr);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 441, {445, 445, 445});
  // Clears all reference bits, including 0x2 and 0x20 used below, and leaves the item's other
  // flags as they were.
  group.subItems[0]->property.flags &= ~0x1E2u;  // no height reference
  group.subItems[1]->property.flags = 0x2;   // WGS 84: 50 - 45 off
  group.subItems[2]->property.flags = 0x20;  // chart: 50 - 44 off
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "10.00");
  EXPECT_EQ(group.subItems[1]->valueText, "5.00");
  EXPECT_EQ(group.subItems[2]->valueText, "4.00");
}

// A computation result that names no computation shows the default one,
// not whichever the controller's buffer holds first.
TEST_F(OnlineItems, ComputationResultWithoutAComputationTakesTheDefaultOne) {
  adjustments.Append(std::make_unique<CAdjustDef>(4, "First"));
  adjustments.Append(std::make_unique<CAdjustDef>(7, "Default"));
  CIpcBlockBuffer& results = Owner("ADJUSTMENT");
  std::vector<std::uint8_t> first(128, 0), chosen(128, 0);
  Put(first, 0, std::int32_t{4});
  Put(chosen, 0, std::int32_t{7});
  ASSERT_TRUE(results.Lock());
  // The result of computation 4 is in block 1 and that of 7 in block 4. The two blocks between
  // have no records but must be there, since they set the position of the second result.
  AddBlock(results, 1, 128, {first});
  AddBlock(results, 2, 4, {});
  AddBlock(results, 3, 4, {});
  AddBlock(results, 4, 128, {chosen});
  results.Unlock();
  list.SetIpcBuffers(&results, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  const std::int32_t defaultComputation = 7;
  sOnlineDataSources sources;
  sources.DefaultComputation = &defaultComputation;
  list.SetDataSources(sources);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 332, {334, 335});
  // 0 stands for no choice. The default, 7, is looked up in both definitions and buffer, so name
  // and number have to agree.
  group.sourceIds[CRynexItem::SlotAdjustment1] = 0;
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "Default");
  EXPECT_EQ(group.subItems[1]->valueText, "7");
  group.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[1]->valueText, "4") << "a chosen computation stays";
}

// An attitude record carries three observations: the one of the motion
// sensor group may sit in any of its slots.
TEST_F(OnlineItems, MotionSensorRecordMatchesOnAnyOfItsSlots) {
  CIpcBlockBuffer& mru = Owner("MRU");
  std::vector<std::uint8_t> record(120, 0);
  PutTime(record, 0, kReference);
  // No definition has the id 999, so a search by the first slot alone would find nothing. The
  // second slot has its id at 36 and its value at 40, and the third has its id at 52.
  Put(record, 16, std::int32_t{999});
  Put(record, 36, std::int32_t{110});
  Put(record, 40, 1.25);
  Put(record, 52, std::int32_t{111});
  record[68] = 7;
  Fill(mru, 40, 120, {record});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 266, {268, 271});
  group.sourceIds[CRynexItem::SlotSystem1] = 11;
  group.subItems[1]->noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_NE(group.subItems[1]->valueText, "-") << "the record is found by its second slot";
}

namespace {
// A datum that places every fixed node at one usable position.
class PlacingDatum : public IRynexDatum {
 public:
  bool GridToGeographic(double e, double n, std::int32_t, double& lat, double& lon) const override {
    lat = n, lon = e;
    return true;
  }
  bool GeographicToGrid(double lat, double lon, double& e, double& n) const override {
    e = lon, n = lat;
    return true;
  }
  double GetConvergenceAt(double, double) const override { return 0.0; }
  bool GetEllipsoidalDistance(double, double, double, double, double& d) const override {
    d = 0.0;
    return true;
  }
  // Ignores which node is asked for. The position is usable, so a test that uses this datum cannot
  // fail for lack of one.
  bool GetNodePosition(const sNodeDef&, RynexNodeResult& position) const override {
    position.easting = 500000.0;
    position.northing = 6000000.0;
    position.qualityState = 0;
    return true;
  }
  void ShiftByTime(RynexNodeResult&, double) const override {}
};
}  // namespace

// A design taken from a file whose file was never chosen tells so (status
// 2), not that the position lies outside the design.
TEST_F(OnlineItems, FileDesignWithoutAFileSaysNoSourceFileSelected) {
  sNodeDef node{};
  node.nNodeId = 77;
  node.nNodeType = 1;
  nodes.Append(node);
  Kve::Dredging::CDredgingSetup dredging;
  // The design type needs a file, and none is set. The position is given by the datum, which
  // leaves the file as the one thing that can be reported.
  dredging.design.type = Kve::Dredging::LayeredGrid;
  PlacingDatum datum;
  sOnlineDataSources sources;
  sources.DredgeSettings = &dredging;
  sources.Datum = &datum;
  list.SetDataSources(sources);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 708, {710});
  group.property.source = 5;
  group.sourceIds[CRynexItem::SlotNode1] = 77;
  group.sourceIds[CRynexItem::SlotAdjustment1] = 1;
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(group.subItems[0]->valueText, "NO SOURCE FILE SELECTED");
}

// The line groups read the line slot of their index at every evaluation: a
// slot that loses its line shows no data, not the line it held before, and
// a slot without a line shows no data from the start.
TEST_F(OnlineItems, LineGroupsFollowTheirLineSlot) {
  // The first group keeps its default index and reads slot 0; the second is set to index 3, whose
  // slot is empty from the start.
  std::array<CSurveyLine, 10> slots;
  slots[0] = CSurveyLine("survey.lin", "Line A", CSurveyLine::KindSingle, 1, 0);
  slots[0].AppendPoint(1000, 2000, 0, 0, 0, 0);
  slots[0].AppendPoint(1000, 2500, 0, 0, 0, 0);
  sOnlineDataSources sources;
  sources.LineSlots = &slots;
  list.SetDataSources(sources);
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& current = AddGroup(output, 83, {84});
  CRynexItem& further = AddGroup(output, 406, {408});
  further.index = 3;
  current.subItems[0]->noDataText = further.subItems[0]->noDataText = "-";
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(current.subItems[0]->valueText, "Line A");
  EXPECT_EQ(further.subItems[0]->valueText, "-");
  // The line is cleared in place, without new sources or another resolve. The group has to notice
  // it at the next evaluation.
  slots[0].Clear();
  list.EvaluateOutput(0, kReference);
  EXPECT_EQ(current.subItems[0]->valueText, "-");
}

namespace {

// The live time renderings: every format type and a few masks, UTC and
// shifted zones.
struct LiveRendering {
  std::int32_t type;
  const char* mask;
  std::int32_t zone;
};

std::vector<LiveRendering> LiveRenderings() {
  // Four zones with fifteen types give 60 renderings, and the five masks in zone 0 make 65.
  std::vector<LiveRendering> all;
  for (std::int32_t zone : {0, 3, 14, 15})
    for (std::int32_t type = 0; type <= 14; ++type) all.push_back({type, nullptr, zone});
  for (const char* mask : {"%Y-%m-%d %H:%M:%S.%sss", "#W #G", "#M #J #D #S", "#X", "#Y"})
    all.push_back({CRynexTimeFormat::TypeUserDefined, mask, 0});
  return all;
}

// Works on the item's existing format, so it can be applied after resolving. A null mask leaves an
// earlier mask in place, which does no harm: the two texts compared are produced under the same
// settings.
void Render(CRynexItem& item, const LiveRendering& r) {
  CRynexTimeFormat& format = *item.property.timeFormat;
  format.type = r.type;
  format.zone = r.zone;
  format.userOffset = 1800.0;
  if (r.mask) format.SetMask(r.mask);
}

// Builds a time from day and seconds as given, so the seconds may lie below 0 or at 86400 and
// above.
CKVETime HeldAs(std::int32_t day, double seconds) { return CKVETime::FromTimeRecord(TimeRecord{day, 0, seconds}); }

}  // namespace

// Record and reference times held outside their day on 2026-12-26 (no leap
// second; GPS week 2451 starts at its end): the observation's time and the
// output's time write the normal form's text in every format.
TEST_F(OnlineItems, TimesHeldOutsideTheDayWriteTheirInstantLive) {
  // The two times of a pair are one instant: 0.12 s before day 61401 is second 86399.88 of day
  // 61400, and second 86401.5 is 1.5 s into the next day.
  const std::pair<CKVETime, CKVETime> times[] = {
      {HeldAs(61401, -0.12), HeldAs(61400, 86399.88)},
      {HeldAs(61400, 86400.0), HeldAs(61401, 0.0)},
      {HeldAs(61400, 86401.5), HeldAs(61401, 1.5)},
  };
  CIpcBlockBuffer& obs = Owner("OBS");
  CRynexEncode& output = *list.AddEncode();
  // The item ids are looked up by name in the catalogue.
  CRynexItem& group = AddGroup(output, 166, {ResolveItemName("Obs Time").itemId});
  group.sourceIds[CRynexItem::SlotSystem1] = 13;
  group.sourceIds[CRynexItem::SlotObservation1] = 131;
  CRynexItem& clock = AddGroup(output, ResolveItemName("Time").itemId, {});
  list.ResolveItems();
  CRynexItem& recorded = *group.subItems[0];
  ASSERT_NE(recorded.property.timeFormat, nullptr);
  int compared = 0;
  for (const auto& [held, normal] : times)
    for (const LiveRendering& r : LiveRenderings()) {
      Render(recorded, r);
      Render(clock, r);
      // The normal form is written and evaluated first and its texts are kept as the expectation.
      // The same instant in its other form must then give equal texts, both through the record and
      // through the evaluation time.
      Fill(obs, 11, 56, {ValueRecord(131, normal, 7.25)});
      list.EvaluateOutput(0, normal);
      const std::string wantRecord = recorded.valueText, wantClock = clock.valueText;
      Fill(obs, 11, 56, {ValueRecord(131, held, 7.25)});
      list.EvaluateOutput(0, held);
      EXPECT_EQ(recorded.valueText, wantRecord) << r.type << " " << (r.mask ? r.mask : "") << " zone " << r.zone
                                                << " held " << held.Day() << " " << held.Seconds();
      EXPECT_EQ(clock.valueText, wantClock) << r.type << " " << (r.mask ? r.mask : "") << " zone " << r.zone;
      ++compared;
    }
  // Proves that the loops ran in full: 3 pairs with 65 renderings are 195 comparisons.
  EXPECT_EQ(compared, 3 * static_cast<int>(LiveRenderings().size()));
}

// A live local time takes the zone's offset at the record: Berlin's summer
// time ends on 2026-10-25 at 01:00 UTC, whatever today's offset is.
TEST_F(OnlineItems, LiveLocalTimeTakesTheOffsetAtTheRecord) {
  const char* old = std::getenv("TZ");
  // Copied at once, because the text behind getenv may change when TZ is set below.
  const std::string kept = old ? old : "";
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  CIpcBlockBuffer& obs = Owner("OBS");
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& group = AddGroup(output, 166, {ResolveItemName("Obs Time").itemId});
  group.sourceIds[CRynexItem::SlotSystem1] = 13;
  group.sourceIds[CRynexItem::SlotObservation1] = 131;
  list.ResolveItems();
  CRynexItem& recorded = *group.subItems[0];
  recorded.property.timeFormat->type = CRynexTimeFormat::TypeUserDefined;
  recorded.property.timeFormat->SetMask("%Y-%m-%d %H:%M:%S");
  recorded.property.SetZoneText("Local");
  // The first two instants are an hour apart and share the local text 02:30: one has the summer
  // offset of two hours, the other the winter offset of one. The third shows that the date moves
  // along, from 22:30 to 00:30 the next day.
  const std::pair<CKVETime, const char*> cases[] = {
      {CKVETime::FromDateTime(2026, 10, 25, 0, 30, 0.0), "2026-10-25 02:30:00"},
      {CKVETime::FromDateTime(2026, 10, 25, 1, 30, 0.0), "2026-10-25 02:30:00"},
      {CKVETime::FromDateTime(2026, 7, 1, 22, 30, 0.0), "2026-07-02 00:30:00"},
  };
  for (const auto& [utc, local] : cases) {
    Fill(obs, 11, 56, {ValueRecord(131, utc, 7.25)});
    list.EvaluateOutput(0, utc + 1.0);
    EXPECT_EQ(recorded.valueText, local);
  }
  // The old pointer is just tested for null; the text comes from the copy. A TZ that was not set
  // is removed, and tzset makes the C library take the change over.
  old ? ::setenv("TZ", kept.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
}

// A DOP the receiver did not send (no quality slot with its code) and an
// attitude deviation the sensor did not give (its marker -1) are no data;
// the ones given are shown.
TEST_F(OnlineItems, QualitiesWithoutASourceAreNoData) {
  // Two sensors share one output, and each lacks one figure. The expected texts are "-" for that
  // figure and the plain value for its neighbours, so a gap must not shift the others.
  systems.Append(System(15, 12, "Gnss"));
  observations.Append(Observation(150, 15, "POS"));
  std::vector<std::uint8_t> position(256, 0);
  PutTime(position, 0, kReference);
  Put(position, 32, std::int32_t{150});
  Put(position, 40, 52.0);
  Put(position, 56, 4.0);
  // PDOP and HDOP sent, no VDOP: a receiver without GSA sentences.
  const std::int32_t codes[] = {1, 2, -1, -1, -1, -1};
  const float values[] = {2.5f, 1.25f, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    Put(position, 184 + 4 * i, codes[i]);
    Put(position, 208 + 4 * i, values[i]);
  }
  Fill(Owner("POS"), 35, 256, {position});
  std::vector<std::uint8_t> attitude(120, 0);
  PutTime(attitude, 0, kReference);
  Put(attitude, 16, 110);
  Put(attitude, 24, 1.25);
  const float deviations[] = {0.05f, -1.0f, 0.02f};  // pitch, roll (none), heave
  // The three deviations are 16 bytes apart, at 32, 48 and 64. The -1 for roll is a marker and
  // must not appear as a number.
  for (int i = 0; i < 3; ++i) Put(attitude, 32 + 16 * i, deviations[i]);
  Fill(Owner("MRU"), 40, 120, {attitude});
  CRynexEncode& output = *list.AddEncode();
  CRynexItem& gnss = AddGroup(output, 241, {255, 256, 257});
  gnss.sourceIds[CRynexItem::SlotSystem1] = 15;
  CRynexItem& mru = AddGroup(output, 266, {275, 276, 277});
  mru.sourceIds[CRynexItem::SlotSystem1] = 11;
  for (CRynexItem* group : {&gnss, &mru})
    for (auto& sub : group->subItems) sub->noDataText = "-";
  ShiftedDatum datum;
  sOnlineDataSources sources;
  sources.Datum = &datum;
  list.SetDataSources(sources);
  list.ResolveItems();
  list.EvaluateOutput(0, kReference);
  // Gives the entry for this output, system and category, to which the receiver's datum is added
  // by hand before the second evaluation.
  CRawObsIpc* entry = list.RawObs.Create(0, 15, 241);
  ASSERT_NE(entry, nullptr);
  entry->positionDatumRecord.assign(712, 0);
  Put(entry->positionDatumRecord, 32, std::int32_t{IRynexDatum::TargetWgs84});
  list.EvaluateOutput(0, kReference);
  const struct {
    const CRynexItem& sub;
    const char* expected;
  } fields[] = {{*gnss.subItems[0], "-"},    {*gnss.subItems[1], "1.25"}, {*gnss.subItems[2], "2.50"},
                {*mru.subItems[0], "0.05"}, {*mru.subItems[1], "-"},    {*mru.subItems[2], "0.02"}};
  for (const auto& f : fields) EXPECT_EQ(f.sub.valueText, f.expected) << GetItemName(f.sub.itemId);
}
