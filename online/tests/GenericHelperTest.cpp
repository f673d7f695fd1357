// The generic driver helper: which trigger modes are due, the state codes
// of commands and fired events, the first-line event, and reading the
// line records and the fix record from the controller's buffers.
#include <gtest/gtest.h>

#include "core/CArchive.h"
#include "online/CFiredEvent.h"
#include "online/EventTemplate.h"
#include "online/DriverTrace.h"
#include "online/GenericHelper.h"
#include "surveydb/CAdjustDef.h"

#include <map>
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the driver behind the helper. Its state is public, so a test can set what the
// helper reads and see what the helper changed. It starts active because the helper skips its
// cycles for an inactive driver.
class FakeDriver : public IDriverBase {
 public:
  bool SetActive(bool on) override { return active = on; }
  bool IsActive() const override { return active; }
  const SYSTEMTIME* GetPpsTime() override { return &time; }
  void ReadSettingsTexts(CIpcBlockBuffer&) override { ++textReads; }
  std::array<std::string, 6>* GetSessionTexts() override { return &texts; }
  void SetAsciiLoggingActive(bool on) override { logging = on; }

  bool active = true;
  bool logging = false;
  int textReads = 0;
  // The third field of a SYSTEMTIME is the weekday, so the 5 means Friday and 18 is the day of the
  // month.
  SYSTEMTIME time{2026, 12, 5, 18, 1, 2, 3, 400};
  std::array<std::string, 6> texts;
};

// Appends a block of `count` records of `recordSize` bytes, record k
// holding `fill(k)` at its start.
void AddRecords(CIpcBlockBuffer& buffer, std::uint32_t recordSize, std::uint32_t count,
                const std::vector<std::vector<std::uint8_t>>& records = {}) {
  Kve::MultiIPCBuffer& raw = buffer.Buffer();
  // Blocks are numbered in the order they are added, so a test reaches block n by adding n blocks.
  // A count of zero still reserves one record: size 260 and count 0 give a 260-byte block with no
  // valid records.
  const std::uint32_t index = raw.AddBlock(static_cast<std::int32_t>(raw.GetBlockCount() + 1),
                                           std::max<std::uint32_t>(recordSize * count, recordSize), recordSize);
  raw.SetRecordCount(index, count);
  for (std::uint32_t k = 0; k < records.size() && k < count; ++k) {
    // A short record is padded with zeros, which also terminates a text, and a long one is cut to
    // the record size.
    std::vector<std::uint8_t> record(recordSize, 0);
    std::memcpy(record.data(), records[k].data(), std::min<std::size_t>(records[k].size(), recordSize));
    // AddBlock returned an index from zero, while WriteItem counts blocks and records from one.
    buffer.WriteItem(static_cast<int>(index + 1), static_cast<int>(k + 1), record.data());
  }
}

// Adds no terminator. The zero padding in AddRecords supplies it as long as the text is shorter
// than the record.
std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Sets just the parts that the line comparison is tested on: the name at the start and the
// integers at 352 and 456. The rest stays zero, so two records built from equal arguments are
// equal byte for byte.
std::vector<std::uint8_t> LineRecord(const std::string& name, std::int32_t at352, std::int32_t at456) {
  std::vector<std::uint8_t> record(464, 0);
  std::memcpy(record.data(), name.data(), name.size());
  std::memcpy(record.data() + 352, &at352, 4);
  std::memcpy(record.data() + 456, &at456, 4);
  return record;
}

// The line count sits at offset 32 and the line kind at 36, so a size below 40 would write past
// the end.
std::vector<std::uint8_t> LineOffsetRecord(std::int32_t count, std::int32_t kind, std::size_t size = 5520) {
  std::vector<std::uint8_t> record(size, 0);
  std::memcpy(record.data() + 32, &count, 4);
  std::memcpy(record.data() + 36, &kind, 4);
  record[size - 1] = 0x5A;
  return record;
}

// A copy of the helper's state at the moment of a callback. It has to be taken then, because the
// state code is back at zero once the cycle is over.
struct Call {
  int mode;
  std::int32_t state;
  bool timed;
  bool operator==(const Call&) const = default;
};

// Sets up the controller's side of the shared buffers and a helper on the fake driver. The helper
// holds a pointer to the driver, which is declared before it and so outlives it. Each test must
// call Open, or set settingsBuffer and run a settings command, before the helper can reach the
// named buffers.
class GenericHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix = KveTest::UniqueIpcName("gh");
    settings = std::make_unique<CIpcBlockBuffer>(prefix + "_SETTINGS", 1);
    ASSERT_TRUE(settings->Lock());
    // Name blocks tell the helper which buffers to open. Four of them get a name here; the others
    // hold no record, which the helper must take as a buffer that is not in use.
    for (int block = 1; block <= 29; ++block) {
      std::string name;
      if (block == 11) name = "FIXGEN";
      if (block == 7) name = "ADJUSTMENT";
      if (block == 6) name = "POSFILTER";
      if (block == 14) name = "LINE_OFFSET";
      if (name.empty())
        AddRecords(*settings, 260, 0);
      else
        AddRecords(*settings, 260, 1, {Text(name)});
    }
    settings->Unlock();
    // These names are the prefix plus the text of a name block. The helper joins the same two
    // parts through namePrefix, so both sides must use the same prefix.
    lineOffset = std::make_unique<CIpcBlockBuffer>(prefix + "LINE_OFFSET", 1);
    fixGen = std::make_unique<CIpcBlockBuffer>(prefix + "FIXGEN", 1);
    fired = std::make_unique<CIpcBlockBuffer>(prefix + "QEvt_Fired_Events", 1);
    ASSERT_TRUE(fired->Lock());
    fired->Buffer().AddRingBlock(1, 8 * 256, 256);
    fired->Unlock();
    helper = std::make_unique<GenericHelper>(&driver, nullptr, false);
    helper->namePrefix = prefix;
    helper->SetModeCallback([this](GenericHelper::Mode mode) {
      calls.push_back({mode, helper->stateCode, helper->stateTime.IsValid()});
    });
  }
  // Removal by prefix also catches the buffers that single tests create for themselves.
  void TearDown() override { Kve::Platform::RemoveIpcObjectsWithPrefix(prefix); }

  void FillLineOffset(std::int32_t count, std::int32_t kind, std::uint32_t block8Items = 10,
                      std::uint32_t block1Size = 5520) {
    ASSERT_TRUE(lineOffset->Lock());
    // Clearing first makes the numbering start at one again, so a refill gives the same block
    // numbers: block 1 is the line-offset record, block 2 the main line and block 8 the list of
    // lines.
    lineOffset->ClearBlocks();
    AddRecords(*lineOffset, block1Size, 1, {LineOffsetRecord(count, kind, block1Size)});
    AddRecords(*lineOffset, 464, 1, {LineRecord("Main A", 1, 2)});
    AddRecords(*lineOffset, 552, 1);
    AddRecords(*lineOffset, 464, 1);
    AddRecords(*lineOffset, 64, 1);
    AddRecords(*lineOffset, 4, 1);
    AddRecords(*lineOffset, 4, 0);
    std::vector<std::vector<std::uint8_t>> lines;
    for (std::uint32_t k = 0; k < block8Items; ++k) lines.push_back(LineRecord("L" + std::to_string(k), 0, 0));
    AddRecords(*lineOffset, 464, block8Items, lines);
    lineOffset->Unlock();
  }

  // Rewrites the line-offset record in place (the controller's way).
  void SetLineOffsetRecord(std::int32_t count, std::int32_t kind) {
    ASSERT_TRUE(lineOffset->Lock());
    lineOffset->WriteItem(1, 1, LineOffsetRecord(count, kind).data());
    lineOffset->Unlock();
  }

  void Open() { helper->CreateIPCSettingsBuffers(*settings); }

  std::string prefix;
  FakeDriver driver;
  std::unique_ptr<CIpcBlockBuffer> settings, lineOffset, fixGen, fired;
  std::unique_ptr<GenericHelper> helper;
  std::vector<Call> calls;
};

}  // namespace

TEST_F(GenericHelperTest, OpensTheNamedBuffersOnce) {
  Open();
  EXPECT_NE(helper->FixGenBuffer(), nullptr);
  EXPECT_NE(helper->AdjustmentBuffer(), nullptr);
  EXPECT_NE(helper->PosFilterBuffer(), nullptr);
  EXPECT_NE(helper->LineOffsetBuffer(), nullptr);
  EXPECT_EQ(helper->MultibeamerBuffer(), nullptr) << "an empty name block leaves the buffer unopened";
  EXPECT_EQ(helper->HeightAidingBuffer(), nullptr);
  ASSERT_NE(helper->firedEvents, nullptr);
  CIpcBlockBuffer* first = helper->LineOffsetBuffer();
  // A second call must keep the open buffer, since callers may still hold the pointer from the
  // first.
  Open();
  EXPECT_EQ(helper->LineOffsetBuffer(), first);
}

// The mask is left at its initial zero here, so even a direct trigger and the commands must stay
// silent.
TEST_F(GenericHelperTest, ModeMaskZeroNeverCallsBack) {
  Open();
  FillLineOffset(1, 0);
  helper->Trigger(1);
  helper->OnRecord();
  helper->OnStop();
  helper->OnExit();
  helper->OnCycle();
  EXPECT_TRUE(calls.empty());
}

TEST_F(GenericHelperTest, CommandsGiveStateCodesInModeSixteenCycles) {
  Open();
  // With a line count of zero the first-line event cannot mix its own state code into the expected
  // calls.
  FillLineOffset(0, 2);
  helper->modeMask = GenericHelper::ModeUpdate | GenericHelper::ModeFix | GenericHelper::ModeSystemState;
  helper->Trigger(GenericHelper::ModeUpdate);
  helper->Trigger(GenericHelper::ModeEvent);  // not wanted
  helper->OnRecord();
  EXPECT_EQ(helper->recordingState, 1);
  helper->OnPause();
  EXPECT_TRUE(helper->paused);
  helper->OnStop();
  EXPECT_FALSE(helper->recording);
  helper->OnExit();
  EXPECT_TRUE(helper->OnSplit() == false) << "no controller link: no settings buffer";
  // Recording, pause, stop and exit give the codes 4, 8, 16 and 2, each in a mode 16 cycle with a
  // valid time. The plain update comes first with code 0 and no time. The unwanted event mode and
  // the failed split add no entry.
  const std::vector<Call> expected = {{1, 0, false}, {16, 4, true}, {16, 8, true}, {16, 16, true}, {16, 2, true}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(helper->stateCode, 0);

  driver.active = false;
  helper->OnRecord();
  EXPECT_EQ(calls.size(), expected.size()) << "an inactive driver skips its cycles";
}

TEST_F(GenericHelperTest, FixUpdateReadsTheFixRecordAtMostItsSize) {
  Open();
  FillLineOffset(0, 2);
  helper->modeMask = GenericHelper::ModeFix | GenericHelper::ModeSystemState;
  EXPECT_FALSE(helper->OnFixUpdate()) << "no block yet";
  ASSERT_TRUE(fixGen->Lock());
  std::vector<std::uint8_t> record(200, 0x11);  // a longer record of a newer controller
  AddRecords(*fixGen, 200, 1, {record});
  fixGen->Unlock();
  // Drops whatever the failed update called back, so the list holds the calls of the successful
  // one.
  calls.clear();
  helper->fixRecord[GenericHelper::kFixSettingsOffset] = 0x22;  // from settings block 32
  EXPECT_TRUE(helper->OnFixUpdate());
  // The settings start at offset 72, so byte 71 is the last that the fix may fill. Of the 200
  // bytes offered, 72 are taken.
  EXPECT_EQ(helper->fixRecord[GenericHelper::kFixSettingsOffset - 1], 0x11);
  // The fixing settings behind the fix stay those of the settings.
  EXPECT_EQ(helper->fixRecord[GenericHelper::kFixSettingsOffset], 0x22);
  EXPECT_EQ(helper->fixRecord[99], 0x00);
  // The fix cycle runs first, in mode 2 with no state code. The system state cycle with code 64
  // follows it.
  EXPECT_EQ(calls, (std::vector<Call>{{2, 0, false}, {16, 64, true}}));
}

TEST_F(GenericHelperTest, FiredEventsStartANestedStateCycle) {
  Open();
  FillLineOffset(0, 2);
  helper->modeMask = GenericHelper::ModeSystemState;
  Kve::Event::CFiredEvent event;
  event.m_GenEventEntry.EventId = 8;
  ASSERT_TRUE(fired->Lock());
  ASSERT_TRUE(Kve::Event::WriteRingObject(event, *fired, 1));
  fired->Unlock();
  helper->OnStop();
  // The stop begins a cycle, which finds the fired event and runs a complete cycle for it with
  // code 128. That inner cycle clears the code and the time on its way out, so the outer callback
  // comes second and reports 0 without a time, not the stop's 16.
  EXPECT_EQ(calls, (std::vector<Call>{{16, 128, true}, {16, 0, false}}));
  ASSERT_EQ(helper->firedEvents->size(), 1u);
  EXPECT_EQ((*helper->firedEvents)[0].m_GenEventEntry.EventId, 8);
}

TEST_F(GenericHelperTest, FirstLineEventOnceForAKnownLineKind) {
  Open();
  helper->modeMask = GenericHelper::ModeSystemState;
  FillLineOffset(0, 0);
  helper->OnCycle();
  EXPECT_TRUE(calls.empty()) << "no lines yet";
  SetLineOffsetRecord(3, 5);
  helper->OnCycle();
  EXPECT_TRUE(calls.empty()) << "line kind 5 is not a survey line set";
  // This is kind 3 with bit 28 set as well, and it still counts as a survey line kind.
  SetLineOffsetRecord(3, 0x10000003);
  helper->OnCycle();
  // The second cycle sees the same lines and must add no call, because lineEventSent is already
  // set.
  helper->OnCycle();
  EXPECT_EQ(calls, (std::vector<Call>{{16, 1, true}}));
  EXPECT_TRUE(helper->lineEventSent);
}

TEST_F(GenericHelperTest, LineRecordsFollowTheBuffer) {
  Open();
  FillLineOffset(1, 0, 10, 6000);
  ASSERT_TRUE(helper->ReadLineInfo());
  EXPECT_EQ(helper->lineOffsetRecord.size(), 5520u) << "a longer controller record is cut to ours";
  // Building the string from a character pointer stops at the first zero, so the padding of the
  // record is left out.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(helper->lines[0].data())), "Main A");
  // Entry 0 comes from block 2, which is why it is "Main A" and not "L0". The later entries come
  // from block 8 at the same index, so the tenth record is "L9".
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(helper->lines[9].data())), "L9");
  EXPECT_TRUE(helper->lineNameChanged);
}

TEST_F(GenericHelperTest, NineLineRecordsUpdateOnlyTheFirst) {
  // One record fewer than in the test above: ten records in block 8 fill the entries after the
  // first, nine do not.
  FillLineOffset(1, 0, 9);
  Open();
  ASSERT_TRUE(helper->ReadLineInfo());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(helper->lines[0].data())), "Main A");
  EXPECT_EQ(helper->lines[1][0], 0) << "nine records in block 8 update none beyond record 0";
}

TEST(GenericHelperLines, CompareLineTable) {
  struct Case {
    std::vector<std::uint8_t> stored, fresh;
    bool changed;
  };
  const Case cases[] = {
      {LineRecord("A", 1, 2), LineRecord("A", 1, 2), false},
      {LineRecord("Main", 1, 2), LineRecord("MAIN", 1, 2), false},
      {LineRecord("A", 1, 2), LineRecord("B", 1, 2), true},
      {LineRecord("A", 1, 2), LineRecord("A", 7, 2), true},
      {LineRecord("A", 1, 2), LineRecord("A", 1, 9), true},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> stored = c.stored;
    bool changed = false;
    // Names are compared without regard to case, so "Main" against "MAIN" is no change, yet the
    // stored record still takes the new spelling. A different name, or a different integer at 352
    // or 456, sets the flag.
    GenericHelper::CompareLine(c.fresh.data(), stored.data(), changed);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(stored, c.fresh) << "the stored record always takes the new one";
  }
}

namespace {

// Stores the whole template collection as one record exactly as long as its archive. As the test
// below shows, action 1 marks a start event, 2 a stop event, and 0 neither.
void AddTemplateBlock(CIpcBlockBuffer& buffer, const std::vector<std::pair<int, int>>& idActions) {
  Kve::Event::TemplateCollection templates;
  for (const auto& [id, action] : idActions) {
    Kve::Event::Template entry;
    entry.Id.TemplateId = id;
    entry.Action = action;
    templates.Templates.push_back(entry);
  }
  CArchive store;
  templates.Serialize(store);
  const auto& bytes = store.GetBytes();
  AddRecords(buffer, static_cast<std::uint32_t>(bytes.size()), 1, {bytes});
}

}  // namespace

TEST_F(GenericHelperTest, EventDefinitionsGiveStartAndStopIdsWithinTheBuffer) {
  CIpcBlockBuffer events(prefix + "QEvtSettings", 1);
  ASSERT_TRUE(events.Lock());
  // The header has the number of definitions at offset 260 and a presence flag at 268. The number
  // is not to be relied on: reading must end where the blocks end.
  std::vector<std::uint8_t> header(544, 0);
  const std::int32_t count = 1000000;  // far more than the three blocks hold
  const std::uint16_t present = 1;
  std::memcpy(header.data() + 260, &count, 4);
  std::memcpy(header.data() + 268, &present, 2);
  AddRecords(events, 544, 1, {header});
  for (int k = 0; k < 3; ++k) AddRecords(events, 16, 1);
  // After the header and three filler blocks this is block 5. The templates of the second
  // definition follow four blocks later, in block 9.
  AddTemplateBlock(events, {{7, 1}, {8, 2}, {9, 0}});
  for (int k = 0; k < 3; ++k) AddRecords(events, 16, 1);
  // Read as a little-endian integer, the first four bytes are 2147483647, in a record of just
  // eight bytes. The ids from the first definition must survive the failure to read this one.
  AddRecords(events, 8, 1, {{0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}});  // damaged second definition
  events.Unlock();
  GenericHelper reader(&driver, nullptr, true);
  reader.ReadEventDefinitions(events);
  EXPECT_EQ(reader.startEventIds, (std::set<std::int32_t>{7}));
  EXPECT_EQ(reader.stopEventIds, (std::set<std::int32_t>{8}));
}

TEST_F(GenericHelperTest, FixSettingsFillTheFixRecordTailOnly) {
  helper->fixRecord.fill(0x22);
  ASSERT_TRUE(settings->Lock());
  // The fixture ends at block 29, so two empty blocks are needed for the next one to become block
  // 32.
  for (int block = 30; block <= 31; ++block) AddRecords(*settings, 4, 0);
  AddRecords(*settings, 200, 1, {std::vector<std::uint8_t>(200, 0x33)});  // block 32, longer than the room
  helper->CopyFixSettings(*settings);
  settings->Unlock();
  EXPECT_EQ(helper->fixRecord[71], 0x22);
  // The settings fill bytes 72 to 99, so 28 of the 200 bytes offered are used. Byte 71 still
  // belongs to the fix.
  EXPECT_EQ(helper->fixRecord[72], 0x33);
  EXPECT_EQ(helper->fixRecord[99], 0x33);
}

namespace {

// Copies an object's memory as it stands, so it suits plain structures without pointers or owned
// data.
std::vector<std::uint8_t> Bytes(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  return {p, p + size};
}

// Rebuilds the settings buffer with blocks 1 .. 38: name blocks as the
// fixture has them, the given blocks with their records, the others empty.
void BuildSettings(CIpcBlockBuffer& settings,
                   const std::map<int, std::pair<std::uint32_t, std::vector<std::vector<std::uint8_t>>>>& blocks,
                   int last = 38) {
  ASSERT_TRUE(settings.Lock());
  // The fixture's blocks have to go first, since AddRecords numbers a new block after those
  // already present.
  settings.RemoveBlocksFrom(1);
  for (int block = 1; block <= last; ++block) {
    std::string name;
    if (block == 11) name = "FIXGEN";
    if (block == 7) name = "ADJUSTMENT";
    if (block == 6) name = "POSFILTER";
    if (block == 14) name = "LINE_OFFSET";
    const auto found = blocks.find(block);
    // A block given by the test wins over the name block of the same number.
    if (found != blocks.end())
      AddRecords(settings, found->second.first, static_cast<std::uint32_t>(found->second.second.size()),
                 found->second.second);
    else if (!name.empty())
      AddRecords(settings, 260, 1, {Text(name)});
    else
      AddRecords(settings, 4, 0);
  }
  settings.Unlock();
}

// A computation's 80-byte observation entry: the observation id at 32.
std::vector<std::uint8_t> ObservationEntry(std::int32_t observationId) {
  std::vector<std::uint8_t> entry(80, 0);
  std::memcpy(entry.data() + 32, &observationId, 4);
  return entry;
}

}  // namespace

// Runs one settings command over a full buffer and checks each kind of data it loads, then repeats
// the command to see when definitions count as changed.
TEST_F(GenericHelperTest, SettingsCommandLoadsDefinitionsSetupsAndDredging) {
  sObsDef observation{};
  observation.nObsId = 21;
  observation.nSystemId = 3;
  sAnchorDef anchor{};
  anchor.nAnchorId = 4;
  sAdjSetup setup = DefaultAdjSetup();
  setup.nAdjId = 9;
  Kve::Dredging::CDredgingSetup dredging;
  dredging.design.manualDepth = 4.25;
  std::vector<std::uint8_t> encoded(Kve::Dredging::CDredgingSetup::kEncodedSize);
  ASSERT_TRUE(dredging.Encode(encoded.data()));
  const std::int32_t metaValue = 77;
  BuildSettings(*settings, {{13, {sizeof observation, {Bytes(&observation, sizeof observation)}}},
                            {22, {sizeof anchor, {Bytes(&anchor, sizeof anchor)}}},
                            {8, {4, {Bytes(&metaValue, 4), Bytes(&metaValue, 4)}}},
                            {27, {static_cast<std::uint32_t>(encoded.size()), {encoded}}},
                            {33, {1, {std::vector<std::uint8_t>{0}}}},
                            {37, {sizeof setup, {Bytes(&setup, sizeof setup)}}},
                            {38, {80, {ObservationEntry(21), ObservationEntry(99)}}}});
  helper->settingsBuffer = settings.get();

  ASSERT_TRUE(helper->OnCmdSettings());
  EXPECT_TRUE(helper->obsDefsChanged);
  EXPECT_EQ(helper->observations.GetCount(), 1u);
  EXPECT_EQ(helper->anchors.GetCount(), 1u);
  ASSERT_EQ(helper->adjustments.GetCount(), 1u);
  const CAdjustDef* computation = helper->adjustments.FindAdjustment(9);
  ASSERT_NE(computation, nullptr);
  ASSERT_EQ(computation->GetEntryCount(), 2u) << "an entry of an unknown observation is kept";
  // The entry points at the very object in the observation list, not at a copy, so the link holds
  // only as long as that object does.
  EXPECT_EQ(computation->Entries()[0]->pObs, helper->observations.FindObservation(21));
  // Observation 99 is not defined. Its entry stays in the computation with a null pointer, so code
  // that walks the entries has to test for it.
  EXPECT_EQ(computation->Entries()[1]->pObs, nullptr);
  EXPECT_EQ(helper->metaData.settingsValue, 77);
  EXPECT_FALSE(driver.active) << "block 33's single byte is the active flag";
  EXPECT_DOUBLE_EQ(helper->dredgingSetup.design.manualDepth, 4.25);
  EXPECT_GE(driver.textReads, 1);
  EXPECT_NE(helper->FixGenBuffer(), nullptr);

  ASSERT_TRUE(helper->OnCmdSettings());
  EXPECT_FALSE(helper->obsDefsChanged) << "loaded definitions are kept unless a reload is wanted";
  // A wanted reload reads the definitions again and compares them with those held. Since the
  // buffer is the same, the change flag stays false.
  helper->obsReloadWanted = true;
  ASSERT_TRUE(helper->OnCmdSettings());
  EXPECT_FALSE(helper->obsDefsChanged) << "reloaded but equal";
}

TEST_F(GenericHelperTest, ShortSettingsBufferGivesNoDataAndNoCrash) {
  // With three blocks, all the definition blocks and the name blocks lie beyond the end. The
  // command still succeeds and leaves the lists empty.
  BuildSettings(*settings, {}, 3);
  helper->settingsBuffer = settings.get();
  EXPECT_TRUE(helper->OnCmdSettings());
  EXPECT_TRUE(helper->shortSettingsReported) << "logged once";
  EXPECT_EQ(helper->observations.GetCount(), 0u);
  EXPECT_EQ(helper->adjustments.GetCount(), 0u);
  EXPECT_EQ(helper->FixGenBuffer(), nullptr);
  EXPECT_TRUE(helper->LoadDefinitions());
  EXPECT_EQ(helper->systems.GetCount(), 0u);
  // This helper was given no settings buffer at all, which is a failure, unlike a buffer that is
  // too short.
  GenericHelper unlinked(&driver, nullptr, false);
  EXPECT_FALSE(unlinked.OnCmdSettings()) << "no settings buffer";
}

TEST_F(GenericHelperTest, LoadDefinitionsReadsTheDriversRecords) {
  std::vector<std::uint8_t> record(512, 0);
  const std::int32_t value = 5;
  // The integer at offset 64 of block 2 is held with its sign turned: 5 in the record becomes -5
  // in the helper.
  std::memcpy(record.data() + 64, &value, 4);
  sSysDef system{};
  system.nSystemId = 3;
  system.nSystemType = 12;
  sNodeDef node{};
  node.nNodeId = 8;
  BuildSettings(*settings, {{2, {512, {record}}},
                            {3, {260, {Text("Vessel A")}}},
                            {19, {sizeof system, {Bytes(&system, sizeof system)}}},
                            {5, {sizeof node, {Bytes(&node, sizeof node)}}}});
  helper->settingsBuffer = settings.get();
  ASSERT_TRUE(helper->LoadDefinitions());
  EXPECT_EQ(helper->negatedValue, -5);
  EXPECT_EQ(helper->nameText, "Vessel A");
  EXPECT_NE(helper->systems.FindSystem(3), nullptr);
  EXPECT_NE(helper->nodes.FindNode(8), nullptr);
  EXPECT_NE(helper->chartDatum, nullptr);
}

TEST_F(GenericHelperTest, UpdateLinesEmptiesSlotsWithoutSessionLinesAndNamesTheNextLine) {
  helper->settingsBuffer = settings.get();
  // The text at index 4 is the name of the next line. The old value shows that it is really
  // overwritten with an empty text and not just left alone.
  driver.texts[4] = "old";
  std::memcpy(helper->lines[0].data(), "Main A", 6);
  helper->UpdateLines();
  EXPECT_EQ(helper->lineSlots[0].GetSectionCount(), 0u);
  EXPECT_EQ(driver.texts[4], "") << "no next line in an empty session";
}

namespace {
// Starts visible and minimised, so both hiding and restoring leave a trace. The counter goes up on
// each SetVisible call, even one that changes nothing, and does not count a restore.
class FakeWindow : public IDriverWindow {
 public:
  bool IsVisible() const override { return visible; }
  void SetVisible(bool on) override { visible = on, ++changes; }
  bool IsMinimised() const override { return minimised; }
  void Restore() override { minimised = false; }
  bool visible = true;
  bool minimised = true;
  int changes = 0;
};
}  // namespace

TEST_F(GenericHelperTest, DriverWindowFollowsBlock34AndTheLockIsReleased) {
  // Without a window there is nothing to hide, and the result is true. The fixture's settings have
  // no block 34 at this point either.
  EXPECT_TRUE(GenericHelper::ShowDriverWindow(*settings, nullptr));
  FakeWindow window;
  BuildSettings(*settings, {{34, {1, {std::vector<std::uint8_t>{0}}}}});
  EXPECT_FALSE(GenericHelper::ShowDriverWindow(*settings, &window));
  EXPECT_FALSE(window.visible);
  EXPECT_TRUE(window.minimised) << "a hidden window is not restored";
  ASSERT_TRUE(settings->Lock()) << "the helper released the settings lock";
  settings->Unlock();
  BuildSettings(*settings, {{34, {1, {std::vector<std::uint8_t>{1}}}}});
  EXPECT_TRUE(GenericHelper::ShowDriverWindow(*settings, &window));
  EXPECT_TRUE(window.visible);
  EXPECT_FALSE(window.minimised);
  // One SetVisible for each of the two calls that had a window.
  EXPECT_EQ(window.changes, 2);
}

TEST_F(GenericHelperTest, DiagnosticsGoToTheTraceChannelOnly) {
  std::vector<std::string> traced;
  SetDriverTraceSink([&](const std::string& text) { traced.push_back(text); });
  Open();
  helper->settingsBuffer = settings.get();
  helper->UpdateLines();
  // The sink captures the local list by reference and is shared by the whole process, so it is
  // removed before the list goes out of scope.
  SetDriverTraceSink({});
  // The first three texts come from opening the buffers and the last from UpdateLines. The two
  // buffers marked NOT are those whose name blocks are empty in the fixture.
  const std::vector<std::string> expected = {
      "OnCmdSettings() - CreateIPCSettingsBuffers()\n", "\tIPCBuffer Created for\n",
      "\tFIXGEN, ADJUSTMENT, POSFILTER, LINE_OFFSET, NOT for HEIGHTAIDING, NOT for MULTIBEAMER\n",
      "\tNextLine   ''\n"};
  EXPECT_EQ(traced, expected);

  // Without a sink nothing is formatted or written.
  traced.clear();
  DriverTrace("--- %s\n", "nobody listens");
  EXPECT_TRUE(traced.empty());
}
