// The worker against the controller's buffers with fixed names (session,
// session history, fired events): each test process runs in a name space of
// its own, as the test controller's scenarios do.

#include "geodesy/legacy_survey/CChartDatum.h"
#include "geometry/CSurveyLine.h"
#include "online/CFiredEvent.h"
#include "online/SessionBuffers.h"
#include "online/SessionHistory.h"
#include "programs/display/engine/COrduneDoc.h"
#include "programs/display/engine/SurveyLineSlots.h"
#include "programs/display/tests/WorkerTestSupport.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "session/CProjectSettings.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSnippetSettings.h"
#include "surveydb/DefinitionRecords.h"
#include "surveysession/CSession.h"
#include "surveysession/SessionRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace Kve;

namespace
{

using namespace WorkerTestSupport;

constexpr int kSettingsBlocks = 20;
constexpr int kFiredEventSlot = 256;

// The history buffer's readers tell a change by its block's time stamp, to
// the millisecond, as a controller writes it: written again within the same
// millisecond, as a fast run of a test can, the change would go unseen.
bool RewriteSessionHistoryBuffer(CObject& history)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return WriteSessionHistoryBuffer(history);
}

sObsDef Observation(std::int32_t id)
{
    sObsDef observation{};
    observation.nObsId = id;
    observation.fStdDev = 0.25f;
    return observation;
}

// A line record naming a line as the controller's slots do: file name at 0,
// record number at 456.
std::vector<std::uint8_t> LineRecord(const std::string& fileName, std::int32_t number)
{
    std::vector<std::uint8_t> record(kLineRecordSize, 0);
    std::memcpy(record.data(), fileName.data(), fileName.size());
    std::memcpy(record.data() + 456, &number, sizeof number);
    return record;
}

class WorkerSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A name space of this process's own, nested under the test run's.
        const char* outer = std::getenv("KVE_IPC_NAMESPACE");
        if (outer)
            outerSpace_ = outer;
        const std::string space =
            (outerSpace_.empty() ? std::string() : outerSpace_ + ".") + "dspw" + std::to_string(::getpid());
        ::setenv("KVE_IPC_NAMESPACE", space.c_str(), 1);
        configHome_ = std::filesystem::temp_directory_path() / ("kve_dspw_" + std::to_string(::getpid()));
        std::filesystem::create_directories(configHome_);
        ::setenv("KVE_CONFIG_HOME", configHome_.c_str(), 1);
        // Fresh, empty session buffers: nothing has changed yet.
        ASSERT_TRUE(OpenSessionBuffer(true));
        ASSERT_TRUE(OpenSessionHistoryBuffer(true));

        std::vector<std::uint32_t> items(kSettingsBlocks, 8);
        items[1] = 300;                 // buffer names
        items[6] = sizeof(sObsDef);     // observations
        for (int block : {8, 9, 10, 11}) // session texts and line names
            items[static_cast<std::size_t>(block - 1)] = 261;
        items[13] = kBlock14RecordSize; // fixing settings
        items[15] = kSnippetDefSize;    // snippet settings
        items[17] = 4;                  // recording state
        settings_ = MakeBuffer(BufferName("SETTINGS"), items);
        const std::string lineOffsetName = BufferName("LINEOFFSET");
        lineOffset_ = MakeBuffer(lineOffsetName, {6000, 464, 552, 464, 64, 4, 8, 464, 100}, 12);
        PutItem(*settings_, 2, 4, Text(lineOffsetName));
        for (int item = 1; item <= 7; ++item)
            if (item != 4)
                PutItem(*settings_, 2, item, Text(""));
        PutItem(*settings_, 8, 1, Text("/survey/db.sdb"));

        firedEvents_ = std::make_unique<CIpcBlockBuffer>("QEvt_Fired_Events", 1);
        ASSERT_TRUE(firedEvents_->Lock());
        firedEvents_->Buffer().AddRingBlock(1, 16 * kFiredEventSlot, kFiredEventSlot);
        firedEvents_->Unlock();

        link_.settings = std::make_unique<CIpcBlockBuffer>(settings_->GetName(), 0);
        worker_.SetOutputDocument(&doc_);
        document_.viewReady = true;
    }

    void TearDown() override
    {
        ::unsetenv("KVE_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(configHome_, ignored);
        Platform::RemoveIpcObjectsWithPrefix("");
        if (outerSpace_.empty())
            ::unsetenv("KVE_IPC_NAMESPACE");
        else
            ::setenv("KVE_IPC_NAMESPACE", outerSpace_.c_str(), 1);
    }

    void RunCommands(std::initializer_list<int> codes)
    {
        for (int code : codes)
            link_.commands.push_back(code);
        while (!link_.commands.empty())
            worker_.RunOnce();
    }

    void FireEvent(std::int32_t id, std::int32_t number)
    {
        Event::CFiredEvent event;
        event.m_GenEventEntry.EventId = id;
        event.m_GenEventEntry.EventNumber = number;
        ASSERT_TRUE(firedEvents_->Lock());
        EXPECT_TRUE(Event::WriteRingObject(event, *firedEvents_, 1));
        firedEvents_->Unlock();
    }

    GenericHelper& Helper() { return doc_.Definitions(); }

    std::string outerSpace_;
    std::filesystem::path configHome_;
    std::unique_ptr<CIpcBlockBuffer> settings_;
    std::unique_ptr<CIpcBlockBuffer> lineOffset_;
    std::unique_ptr<CIpcBlockBuffer> firedEvents_;
    FakeLink link_;
    DisplayLiveData document_;
    COrduneDoc doc_{document_};
    CDspWorkerThread worker_{link_, document_};
};

// A session with a current line A, a next line B and main line 1 = line C;
// the history knows C only.
struct SessionFixture
{
    SessionFixture()
    {
        session.AppendLine(CSurveyLine("a.lin", "A", 0, 1, 0), true);
        session.AppendLine(CSurveyLine("b.lin", "B", 0, 2, 0), true);
        session.AppendLine(CSurveyLine("c.lin", "C", 0, 3, 0), false);
        sAddMainLine main{};
        std::strcpy(main.FileName, "c.lin");
        main.RecordNumber = 3;
        session.SetMainLine(1, main);
        session.SequenceNr = 17;
        session.UniqueCounter = 5;
        SessionHistory::CMetaData run;
        run.Kind = SessionHistory::Surveyed;
        const CSurveyLine c("c.lin", "C", 0, 3, 0);
        history.AddLineEvent(&c, run);
    }
    CSession session;
    SessionHistory::CHistory history;
};

TEST_F(WorkerSessionTest, SessionFillsTheLineSlotsAndHistoryMarksThem)
{
    SessionFixture fixture;
    ASSERT_TRUE(WriteSessionBuffer(fixture.session));
    ASSERT_TRUE(WriteSessionHistoryBuffer(fixture.history));
    RunCommands({0});

    const auto& slots = Helper().lineSlots;
    EXPECT_EQ(slots[0].LineName(), "A") << "the current line";
    EXPECT_EQ(slots[1].LineName(), "C") << "main line 1";
    EXPECT_EQ(slots[2].LineName(), "") << "no main line";
    EXPECT_EQ(slots[0].Flags() & kLineHasHistory, 0u);
    EXPECT_NE(slots[1].Flags() & kLineHasHistory, 0u);
    EXPECT_EQ(doc_.sessionTexts[4], "B") << "the next line's name";
    EXPECT_EQ(document_.pathList[4], "B") << "the evaluation's path list follows";
    EXPECT_EQ(doc_.currentLine.LineName(), "A") << "the run line without a wing line";
    EXPECT_EQ(Helper().runLine.LineName(), "A");
    EXPECT_EQ(doc_.sequenceNumber, 17);
    EXPECT_EQ(Helper().metaData.uniqueCounter, 5);

    // The history learns of line A: the next settings command marks slot 0.
    SessionHistory::CMetaData run;
    const CSurveyLine a("a.lin", "A", 0, 1, 0);
    fixture.history.AddLineEvent(&a, run);
    ASSERT_TRUE(RewriteSessionHistoryBuffer(fixture.history));
    RunCommands({4});
    EXPECT_NE(slots[0].Flags() & kLineHasHistory, 0u);
    EXPECT_NE(slots[1].Flags() & kLineHasHistory, 0u) << "still marked after the slots were filled again";
    EXPECT_EQ(doc_.sessionTexts[4], "B") << "the settings' texts keep the next line";

    // A history without the lines clears the marks.
    SessionHistory::CHistory empty;
    ASSERT_TRUE(RewriteSessionHistoryBuffer(empty));
    RunCommands({4});
    EXPECT_EQ(slots[0].Flags() & kLineHasHistory, 0u);
    EXPECT_EQ(slots[1].Flags() & kLineHasHistory, 0u);
}

TEST_F(WorkerSessionTest, ReplayTakesSlotZerosLineFromItsRecord)
{
    SessionFixture fixture;
    ASSERT_TRUE(WriteSessionBuffer(fixture.session));
    PutItem(*settings_, 18, 1, Int32(4)); // replaying
    RunCommands({0});
    EXPECT_EQ(Helper().lineSlots[0].LineName(), "") << "no line record yet";

    // A changed line record fills the slots again at the next results update.
    PutItem(*lineOffset_, 2, 1, LineRecord("c.lin", 3));
    RunCommands({8});
    EXPECT_EQ(Helper().lineSlots[0].LineName(), "C");
    EXPECT_EQ(Helper().lines[0], LineRecord("c.lin", 3)) << "the evaluation reads the same record";
    PutItem(*lineOffset_, 2, 1, LineRecord("c.lin", 9));
    RunCommands({8});
    EXPECT_EQ(Helper().lineSlots[0].LineName(), "") << "no such record in the session";

    // Real time: the session's current line, whatever the record names.
    PutItem(*settings_, 18, 1, Int32(1));
    RunCommands({4});
    EXPECT_EQ(Helper().lineSlots[0].LineName(), "A");
}

TEST_F(WorkerSessionTest, SequenceRecordsIncludingBlock9FollowTheSequenceValue)
{
    RunCommands({0});
    PutItem(*lineOffset_, 3, 1, std::vector<std::uint8_t>(552, 3));
    PutItem(*lineOffset_, 4, 1, std::vector<std::uint8_t>(464, 4));
    PutItem(*lineOffset_, 5, 1, std::vector<std::uint8_t>(64, 5));
    PutItem(*lineOffset_, 9, 1, std::vector<std::uint8_t>(100, 9));
    PutItem(*lineOffset_, 6, 1, Int32(7));
    RunCommands({8});
    EXPECT_EQ(document_.sequenceValue, 7);
    EXPECT_EQ(document_.sequenceBlock9, std::vector<std::uint8_t>(100, 9)) << "as long as the controller made it";
    EXPECT_EQ(document_.sequence64[63], 5);
    EXPECT_EQ(Helper().sequence, 7) << "the evaluation's copy";
    EXPECT_EQ(Helper().sequenceRecords[0], std::vector<std::uint8_t>(552, 3));
    EXPECT_EQ(Helper().sequenceRecords[2], std::vector<std::uint8_t>(64, 5));

    // Sequence 0: the records are cleared once and no longer read.
    PutItem(*lineOffset_, 6, 1, Int32(0));
    RunCommands({8});
    PutItem(*lineOffset_, 9, 1, std::vector<std::uint8_t>(100, 8));
    PutItem(*lineOffset_, 4, 1, std::vector<std::uint8_t>(464, 8));
    RunCommands({8});
    EXPECT_EQ(document_.sequenceBlock9, std::vector<std::uint8_t>(100, 0));
    EXPECT_EQ(document_.sequence464, decltype(document_.sequence464){});
    EXPECT_EQ(Helper().sequenceRecords[1], std::vector<std::uint8_t>(464, 0));
}

TEST_F(WorkerSessionTest, FiredEventsReachTheOutputList)
{
    FireEvent(5, 1);
    RunCommands({0});
    ASSERT_NE(Helper().firedEvents, nullptr) << "the reader opened at initialisation";
    ASSERT_EQ(Helper().firedEvents->size(), 1u) << "read with the first data";
    EXPECT_EQ(Helper().firedEvents->front().GetEventId(), 5);

    FireEvent(6, 2);
    FireEvent(7, 3);
    RunCommands({8});
    ASSERT_EQ(Helper().firedEvents->size(), 2u) << "only those fired since the last look";
    EXPECT_EQ((*Helper().firedEvents)[0].GetEventId(), 6);
    EXPECT_EQ((*Helper().firedEvents)[1].m_GenEventEntry.GetEventNumber(), 3);
    RunCommands({8});
    EXPECT_EQ(Helper().firedEvents->size(), 2u) << "no new events keep the last ones";
}

TEST_F(WorkerSessionTest, SettingsBringSnippetsChartDatumAndTheDisplaysDataAreas)
{
    CSnippetSettingsArray snippets;
    CSnippetSettings snippet;
    snippet.keyId = 6;
    snippets.Add(snippet);
    snippet.keyId = 8;
    snippets.Add(snippet);
    ASSERT_TRUE(settings_->Lock());
    snippets.SaveToIpc(*settings_, 16);
    settings_->Unlock();
    RunCommands({0});
    EXPECT_EQ(document_.snippets, snippets);

    ASSERT_NE(Helper().chartDatum, nullptr) << "made at the first settings read";
    const CChartDatum* chart = Helper().chartDatum.get();
    const sOnlineDataSources& sources = doc_.Outputs().DataSources();
    EXPECT_EQ(sources.Datum, document_.chartDatumView.get());
    EXPECT_EQ(sources.RecordingState, &document_.recordingState);
    ASSERT_EQ(sources.PathList, &document_.pathList);
    EXPECT_EQ(document_.pathList[0], "/survey/db.sdb");

    // A later settings read keeps the chart datum; an empty block 16 empties the snippets.
    ASSERT_TRUE(settings_->Lock());
    IpcSetItemCount(*settings_, 16, 0);
    settings_->Unlock();
    RunCommands({4});
    EXPECT_EQ(Helper().chartDatum.get(), chart);
    EXPECT_EQ(document_.snippets.GetCount(), 0u);
}

TEST_F(WorkerSessionTest, ReplayReadsTheProjectsDatabaseNotTheControllers)
{
    RunCommands({0});
    EXPECT_EQ(doc_.sessionTexts[0], "/survey/db.sdb");
    PutItem(*settings_, 18, 1, Int32(5)); // replay paused
    RunCommands({4});
    const std::string expected = CProjectSettings(0, 0).GetDatabasePath();
    EXPECT_EQ(doc_.sessionTexts[0], expected);
    EXPECT_NE(expected, "/survey/db.sdb");
}

// Set-up entries whose observation the display does not know stay, without
// one; a changed observation list leaves no entry pointing into the old one.
TEST_F(WorkerSessionTest, AdjustmentEntriesKeepUnknownObservations)
{
    CObsDefList known;
    known.Append(Observation(11));
    CAdjDefList setups;
    auto setup = std::make_unique<CAdjustDef>(4, "Main");
    const sObsDef knownObservation = Observation(11);
    const sObsDef unknownObservation = Observation(12);
    setup->CreateEntry(&knownObservation, nullptr);
    setup->CreateEntry(&unknownObservation, nullptr);
    setups.Append(std::move(setup));
    ASSERT_TRUE(settings_->Lock());
    known.SaveToIpc(*settings_, 7);
    setups.SaveToIpc(*settings_); // blocks 21 and 22
    settings_->Unlock();

    RunCommands({0});
    const CAdjustDef* loaded = Helper().adjustments.FindAdjustment(4);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetEntryCount(), 2u);
    EXPECT_EQ(loaded->Entries()[0]->pObs, Helper().observations.FindObservation(11));
    EXPECT_EQ(loaded->Entries()[1]->pObs, nullptr);

    // An output reading raw observations and a changed block 7: the list is
    // replaced, and the set-ups follow it.
    doc_.Outputs().AddEncode()->EvalFlags |= CRynexEncode::EvalUsblSlot;
    known.Append(Observation(12));
    ASSERT_TRUE(settings_->Lock());
    known.SaveToIpc(*settings_, 7);
    settings_->Unlock();
    RunCommands({4});
    ASSERT_EQ(Helper().observations.GetCount(), 2u);
    loaded = Helper().adjustments.FindAdjustment(4);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Entries()[0]->pObs, Helper().observations.FindObservation(11));
    EXPECT_EQ(loaded->Entries()[1]->pObs, Helper().observations.FindObservation(12));
}

TEST(SurveyLineSlots, SessionsWithoutMainLinesLeaveEmptySlots)
{
    CSession session;
    session.MainLines.clear();
    std::array<CSurveyLine, kSurveyLineSlots> slots;
    slots[3] = CSurveyLine("old.lin", "Old", 0, 1, 0);
    EXPECT_EQ(UpdateSurveyLines(session, nullptr, false, slots), "");
    for (const CSurveyLine& slot : slots)
        EXPECT_EQ(slot.LineName(), "");
}

// A controller that gives fewer blocks than the display reads, items larger
// than its records and record counts beyond what a block holds: every
// command is answered, nothing crashes and nothing hangs.
TEST_F(WorkerSessionTest, ShortBuffersOversizedItemsAndFalseCountsNeitherCrashNorHang)
{
    // The trigger time in an item larger than its 16 bytes.
    auto trigger = MakeBuffer("Trigger_Info", {8, 64});
    const std::uint16_t fields[8] = {2026, 12, 5, 18, 8, 30, 15, 250};
    std::vector<std::uint8_t> time(64, 0xEE);
    std::memcpy(time.data(), fields, sizeof fields);
    PutItem(*trigger, 2, 1, time);
    // Counts far beyond the 10 or 12 records the blocks hold.
    PutItem(*lineOffset_, 2, 1, LineRecord("main.lin", 3));
    for (int block : {4, 6, 7, 16})
        PutItem(*settings_, block, 1, std::vector<std::uint8_t>(8, 0));
    auto claim = [](CIpcBlockBuffer& buffer, std::initializer_list<int> blocks) {
        ASSERT_TRUE(buffer.Lock());
        for (int block : blocks)
            IpcSetItemCount(buffer, block, 5000);
        buffer.Unlock();
    };
    claim(*lineOffset_, {2, 8});
    claim(*settings_, {4, 6, 7, 11, 16});

    RunCommands({0, 4, 8, 11, 9, 6, 5});
    EXPECT_EQ(link_.posted, (std::vector<int>{1, 2, 8, 8, 12, 13}));
    EXPECT_EQ(worker_.SkippedSteps(), 0) << "each read keeps what the blocks hold";
    EXPECT_EQ(Helper().systems.GetCount(), 10U);
    EXPECT_EQ(doc_.lineNames.size(), 10U);
    EXPECT_EQ(std::memcmp(document_.triggerTime.fields, fields, sizeof fields), 0);
    EXPECT_EQ(document_.lines[0][456], 3);

    // A settings buffer that ends after block 3.
    auto shortSettings = MakeBuffer(BufferName("SHORTSETTINGS"), {8, 300, 8});
    PutItem(*shortSettings, 2, 4, Text(lineOffset_->GetName()));
    link_.settings = std::make_unique<CIpcBlockBuffer>(shortSettings->GetName(), 0);
    link_.posted.clear();
    RunCommands({0, 4, 8});
    EXPECT_EQ(link_.posted, (std::vector<int>{1, 2, 8, 8}));
    EXPECT_EQ(worker_.SkippedSteps(), 0);
}

} // namespace

namespace
{

// The display's output list reads every data area the controller gives: the
// fix with its state from the fix record, the fixing settings from the block
// 14 record, the sequence from the session, node -2 from the display node,
// the line statistics from the session history.
TEST_F(WorkerSessionTest, TheDisplaysDataAreasComeFromTheControllersRecords)
{
    SessionFixture fixture;
    fixture.history.Stats.Rows[0] = {8, 3, 5, 37.5, 62.5};
    ASSERT_TRUE(WriteSessionBuffer(fixture.session));
    ASSERT_TRUE(WriteSessionHistoryBuffer(fixture.history));
    std::vector<std::uint8_t> block14(56, 0);
    std::int32_t mode = 3;
    float interval = 25.0f;
    std::memcpy(block14.data(), &mode, 4);
    std::memcpy(block14.data() + 8, &interval, 4);
    PutItem(*settings_, 14, 1, block14);
    doc_.displayNodeId = 40009;
    RunCommands({0, 4});
    std::uint8_t* fix = Helper().fixRecord.data();
    const std::int32_t number = 1042, state = 1;
    const double timeInterval = 12.5;
    std::memcpy(fix + 16, &number, 4);
    std::memcpy(fix + 48, &timeInterval, 8);
    std::memcpy(fix + 64, &state, 4);
    doc_.RefreshDataSources();

    const sOnlineDataSources& sources = doc_.Outputs().DataSources();
    ASSERT_NE(sources.FixInfo, nullptr);
    EXPECT_EQ(sources.FixInfo->fixNumber, 1042);
    EXPECT_EQ(sources.FixInfo->state, 1);
    EXPECT_EQ(sources.FixInfo->timeInterval, 12.5);
    ASSERT_NE(sources.FixingSettings, nullptr);
    EXPECT_EQ(sources.FixingSettings->mode, 3);
    EXPECT_EQ(sources.FixingSettings->fixInterval, 25.0f);
    ASSERT_NE(sources.SequenceInfo, nullptr);
    EXPECT_EQ(sources.SequenceInfo->sequenceNumber, 17);
    EXPECT_EQ(sources.SequenceInfo->nodeId, 40009);
    ASSERT_NE(sources.LineStatistics, nullptr);
    EXPECT_EQ((*sources.LineStatistics)[0], 8.0);
    EXPECT_EQ((*sources.LineStatistics)[2], 5.0);
    EXPECT_NE(sources.NodeSettingsNodeId, nullptr);
    EXPECT_NE(sources.RecordingState, nullptr);
    EXPECT_NE(sources.PathList, nullptr);
    EXPECT_NE(sources.LineRecords, nullptr);
}


// A controller buffer of one block of `kind` holding `records`.
std::unique_ptr<CIpcBlockBuffer> KindBuffer(const std::string& name, std::int32_t kind, std::uint32_t recordSize,
                                            const std::vector<std::vector<std::uint8_t>>& records)
{
    auto buffer = std::make_unique<CIpcBlockBuffer>(name, 1);
    buffer->Lock();
    const std::uint32_t size = recordSize * static_cast<std::uint32_t>(records.size());
    buffer->AddBlocks(1, &kind, &size, &recordSize);
    buffer->Unlock();
    for (std::size_t r = 0; r < records.size(); ++r)
        PutItem(*buffer, 1, static_cast<int>(r + 1), records[r]);
    return buffer;
}

// Every item group of the drivers' table that the display reads from the
// same controller records shows its value after the fix update: the
// definitions from the display's settings blocks, the fix from its fix
// buffer, the layback values and the height record from their buffers.
TEST_F(WorkerSessionTest, EveryItemGroupShowsWhatTheControllerGives)
{
    // The computation set-up and its entries follow the settings blocks.
    std::vector<std::uint32_t> items(kSettingsBlocks + 2, 8);
    items[kSettingsBlocks] = sizeof(sAdjSetup);
    items[1] = 300;               // buffer names
    items[2] = static_cast<std::uint32_t>(DriverTest::ItemGroupHeaderList().size()); // header list
    items[3] = sizeof(sSysDef);   // systems
    items[4] = sizeof(sObjDef);   // objects
    items[5] = sizeof(sNodeDef);  // nodes
    items[6] = sizeof(sObsDef);   // observations
    for (int block : {8, 9, 10, 11})
        items[static_cast<std::size_t>(block - 1)] = 261;
    items[13] = kBlock14RecordSize;
    items[18] = static_cast<std::uint32_t>(DriverTest::VelocityProfileRecord().size()); // velocity profiles
    items[19] = static_cast<std::uint32_t>(DriverTest::VelocityProfilePoints()[0].size()); // their points
    items[16] = Dredging::CDredgingSetup::kEncodedSize; // dredging set-up
    items[12] = sizeof(sAnchorDef);                      // anchors
    items[5] = sizeof(sNodeDef);                         // nodes
    items[14] = sizeof(sEsDtmDef);                       // echosounders
    // Room for every sensor definition of the table.
    settings_ = MakeBuffer(BufferName("GROUPS"), items, 20);
    auto fixBuffer = MakeBuffer("FIXGEN", {100, 28}, 1);
    auto heights = KindBuffer("HEIGHTAIDING", 95, 232, DriverTest::VesselHeights());
    auto raw = KindBuffer("LBRAW", 11, 56, DriverTest::LaybackValues());
    auto pps = KindBuffer("GPSTIME", 1, 128, {DriverTest::PpsRecord()});
    std::vector<std::unique_ptr<CIpcBlockBuffer>> sensors;
    for (const DriverTest::SensorFeed& feed : DriverTest::SensorFeeds())
        sensors.push_back(KindBuffer(feed.buffer, feed.kind, feed.recordSize, feed.records));
    auto results = KindBuffer("ADJUSTMENT", 1, 88, {DriverTest::ComputationResult()});
    auto dredging = KindBuffer("MULTIBEAMER", 93, 3312, {DriverTest::DredgeResult()});
    // Computation 7's results of every computed node of the table.
    const auto nodeResults = DriverTest::ItemGroupNodeResults();
    auto filter = MakeBuffer("POSFILTER", {CAdjDefList::kResultHeaderSize, kControllerNodeResultSize},
                             static_cast<std::uint32_t>(nodeResults.size()));
    PutItem(*filter, 1, 1, DriverTest::PosFilterHeader());
    for (std::size_t r = 0; r < nodeResults.size(); ++r)
        PutItem(*filter, 2, static_cast<int>(r + 1), nodeResults[r]);
    const auto monitorSettings = DriverTest::MonitorSettingsRecord(), monitorResults = DriverTest::MonitorResultsRecord();
    auto monitors = KindBuffer("MONITOR_SETTINGS_BUFFER", 127, static_cast<std::uint32_t>(monitorSettings.size()),
                               {monitorSettings});
    auto monitored = KindBuffer("MONITOR_RESULTS_BUFFER", 126, static_cast<std::uint32_t>(monitorResults.size()),
                                {monitorResults});
    const auto templates = DriverTest::EventTemplates();
    auto eventSettings = MakeBuffer("QEvtSettings", {544, 4, 4, 4, static_cast<std::uint32_t>(templates.size())}, 1);
    PutItem(*eventSettings, 1, 1, DriverTest::EventSettingsHeader());
    PutItem(*eventSettings, 5, 1, templates);
    Event::CFiredEvent fired;
    fired.m_GenEventEntry.EventId = DriverTest::kTableEventId;
    fired.m_GenEventEntry.EventNumber = DriverTest::kTableEventNumber;
    fired.Easting = DriverTest::kFiredEasting;
    fired.Northing = DriverTest::kFiredNorthing;
    fired.Latitude = DriverTest::kFiredLatitude;
    fired.Longitude = DriverTest::kFiredLongitude;
    ASSERT_TRUE(firedEvents_->Lock());
    EXPECT_TRUE(Event::WriteRingObject(fired, *firedEvents_, 1));
    firedEvents_->Unlock();
    for (const DriverTest::PublishedBuffer& published :
         DriverTest::PublishedBuffers(CKVETime::FromTimeRecord(DriverTest::FixTimeRecord())))
        sensors.push_back(KindBuffer(published.name, published.block,
                                     static_cast<std::uint32_t>(published.record.size()), {published.record}));
    const char* names[] = {"ADJUSTMENT", "POSFILTER", "", "", "FIXGEN", "MULTIBEAMER", "HEIGHTAIDING"};
    for (int item = 1; item <= 7; ++item)
        PutItem(*settings_, 2, item, Text(names[item - 1]));
    // The line-offset buffer, whose data update reads the fired events.
    PutItem(*settings_, 2, 4, Text(lineOffset_->GetName()));
    PutItem(*settings_, 3, 1, DriverTest::ItemGroupHeaderList());
    settings_->Lock();
    IpcSetItemCount(*settings_, 3, DriverTest::ItemGroupHeaderCount());
    settings_->Unlock();
    const auto nodes = DriverTest::ItemGroupNodes();
    for (std::size_t n = 0; n < nodes.size(); ++n)
        PutItem(*settings_, 6, static_cast<int>(n + 1), nodes[n]);
    PutItem(*settings_, kSettingsBlocks + 1, 1, DriverTest::Computation());
    PutItem(*settings_, 4, 1, DriverTest::LaybackSystem());
    int lastObservation = 0;
    DriverTest::ForEachSensorDefinition(
        [&](int item, const std::vector<std::uint8_t>& bytes) { PutItem(*settings_, 4, item, bytes); },
        [&](int item, const std::vector<std::uint8_t>& bytes) {
            PutItem(*settings_, 7, item, bytes);
            lastObservation = item;
        });
    PutItem(*settings_, 5, 1, DriverTest::Vessel());
    PutItem(*settings_, 5, 2, DriverTest::GuardBoat());
    PutItem(*settings_, 4, static_cast<int>(DriverTest::SensorFeeds().size()) + 2, DriverTest::DredgerSystem());
    PutItem(*settings_, 4, static_cast<int>(DriverTest::SensorFeeds().size()) + 3, DriverTest::GaugeSystem());
    for (auto&& gauge : DriverTest::GaugeObservations()) PutItem(*settings_, 7, ++lastObservation, gauge);
    PutItem(*settings_, 4, static_cast<int>(DriverTest::SensorFeeds().size()) + 4, DriverTest::SecondReceiverSystem());
    PutItem(*settings_, 7, IpcItemCount(*settings_, 7) + 1, DriverTest::SecondReceiverObservation());
    PutItem(*settings_, 17, 1, DriverTest::DredgingSetup());
    PutItem(*settings_, 13, 1, DriverTest::Anchor());
    PutItem(*settings_, 15, 1, DriverTest::EchosounderDefinition());
    PutItem(*settings_, 19, 1, DriverTest::VelocityProfileRecord());
    const auto points = DriverTest::VelocityProfilePoints();
    for (std::size_t p = 0; p < points.size(); ++p)
        PutItem(*settings_, 20, static_cast<int>(p + 1), points[p]);
    const auto observations = DriverTest::LaybackObservations();
    PutItem(*settings_, 7, 1, observations[0]);
    PutItem(*settings_, 7, 2, observations[1]);
    // The display's fixing settings lead its block 14 record.
    std::vector<std::uint8_t> block14 = DriverTest::FixingSettings();
    block14.resize(kBlock14RecordSize, 0);
    PutItem(*settings_, 14, 1, block14);
    link_.settings = std::make_unique<CIpcBlockBuffer>(settings_->GetName(), 0);
    // The session's current line and the history's line statistics.
    const DriverTest::SessionLine line = DriverTest::CurrentSurveyLine();
    CSurveyLine current(line.file, line.name, CSurveyLine::KindSingle, line.number, 0);
    for (const auto& [easting, northing] : line.points)
        current.AppendPoint(easting, northing, 0.0, 0.0, 0.0, 0.0);
    CSession session;
    session.AppendLine(current, true);
    ASSERT_TRUE(WriteSessionBuffer(session));
    SessionHistory::CHistory history;
    const std::array<double, 18> figures = DriverTest::LineStatisticsFigures();
    for (std::size_t row = 0; row < history.Stats.Rows.size(); ++row)
        std::copy_n(figures.begin() + static_cast<std::ptrdiff_t>(5 * row), 5, history.Stats.Rows[row].begin());
    ASSERT_TRUE(WriteSessionHistoryBuffer(history));
    RunCommands({0, 4});

    CRynexXml layout;
    layout.header.kind = LayoutKindDisplay;
    layout.header.output.triggerKind = 1;
    layout.header.output.outputFlags = CQOutput::FlagEnabled;
    DriverTest::AddItemGroupItems(layout);
    doc_.SetLayout(layout);
    // Node id -2 of the rows: the display's own node.
    doc_.displayNodeId = DriverTest::kSequenceNode;
    PutItem(*fixBuffer, 1, 1, DriverTest::FixRecord());
    // The data update reads the fired events; two fixes, as in the drivers'
    // runs: the first evaluation only opens the anchor results reader.
    RunCommands({8});
    for (int fix = 0; fix < 2; ++fix)
    {
        RunCommands({11});
        ASSERT_EQ(doc_.Evaluate(COrduneDoc::EvaluateFix, SYSTEMTIME{}), 1);
    }

    std::vector<std::string> fields;
    // The fields the view draws: not the templates of expanded groups.
    for (const CRynexItem* item : doc_.Outputs().GetAt(0)->Items)
        if (!(item->flags & CRynexItem::FlagHidden))
            fields.push_back(item->valueText);
    DriverTest::ExpectRowsShown(fields, true);
}

} // namespace
