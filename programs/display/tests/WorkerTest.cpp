/*
 * Queues controller commands and refresh ticks in a fake link, lets the display worker take them
 * step by step, then compares the posted message codes and the document's contents. Settings, line
 * offsets and fixes travel through named block buffers, which the tests fill through one handle
 * and the worker reads through another. The worker runs on the test's own thread, so results can
 * be checked as soon as a step returns. Tests that expect messages send command 0 first: before
 * it, commands may change the state but post nothing. Buffer names must be written before command
 * 0, which opens the buffers they name.
 */
#include "programs/display/engine/BlockRecords.h"
#include "programs/display/engine/CDspWorkerThread.h"
#include "programs/display/engine/COrduneDoc.h"
#include "programs/display/tests/WorkerTestSupport.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace Kve;

namespace
{

using namespace WorkerTestSupport;

// Gives each test a settings buffer with 18 blocks, a line offset buffer named in it, and a worker
// that has not yet received command 0. GoogleTest builds a fresh fixture for each test, so no
// state carries over.
class WorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings items larger than the display's records, as a newer controller may make them.
        std::vector<std::uint32_t> items(18, 8);
        // Index i holds the item size of block i + 1, so items[1] sizes block 2, the block that
        // the buffer names below are written to.
        items[1] = 300;   // buffer names
        items[11] = 4000; // driver record
        items[13] = 100;  // block 14
        items[17] = 4;    // recording state
        settingsOwner_ = MakeBuffer(BufferName("SETTINGS"), items);
        lineOffsetName_ = BufferName("LINEOFFSET");
        lineOffset_ = MakeBuffer(lineOffsetName_, {6000, 600, 552, 464, 64, 4, 8, 464}, 12);
        // The list of buffer names is indexed by item: item 4 is the line offset buffer. The other
        // six get empty texts, for which the fake link opens no buffer.
        PutItem(*settingsOwner_, 2, 4, Text(lineOffsetName_));
        for (int item = 1; item <= 7; ++item)
            if (item != 4)
                PutItem(*settingsOwner_, 2, item, Text(""));
        std::vector<std::uint8_t> driver(4000, 0x5A);
        PutItem(*settingsOwner_, 12, 1, driver);
        // A second handle on the same named buffer. The test keeps writing through settingsOwner_
        // and the worker sees the changes through this one.
        link_.settings = std::make_unique<CIpcBlockBuffer>(settingsOwner_->GetName(), 0);
    }

    // Queues the codes and steps the worker until the queue is empty. The result of RunOnce is
    // dropped, so tests that care whether the worker wants to go on call it themselves.
    void RunCommands(std::initializer_list<int> codes)
    {
        for (int code : codes)
            link_.commands.push_back(code);
        while (!link_.commands.empty())
            worker_.RunOnce();
    }

    std::unique_ptr<CIpcBlockBuffer> settingsOwner_;
    std::string lineOffsetName_;
    std::unique_ptr<CIpcBlockBuffer> lineOffset_;
    FakeLink link_;
    DisplayLiveData document_;
    // Declared last because it is built from link_ and document_: members are constructed in
    // declaration order and destroyed in reverse, so both exist for the worker's whole life.
    CDspWorkerThread worker_{link_, document_};
};

TEST_F(WorkerTest, CommandsBeforeInitPostNothingButChangeTheState)
{
    // Command 1 starts a replay and 5 stops it, which leaves ReplayIdle. The other codes run
    // between them to show that they post nothing either.
    RunCommands({1, 3, 4, 5, 8, 11});
    EXPECT_TRUE(link_.posted.empty());
    EXPECT_EQ(document_.recordingState, ReplayIdle) << "play, then stop";
    RunCommands({0});
    EXPECT_EQ(link_.posted, (std::vector<int>{1}));
    EXPECT_TRUE(worker_.IsInitialised());
}

TEST_F(WorkerTest, OversizedItemsAreCutToTheDisplayRecords)
{
    // The driver item has 4000 bytes of 0x5A. Checking the first and the last byte of the
    // document's record shows that it was filled to its end.
    RunCommands({0});
    EXPECT_EQ(document_.driverRecord[0], 0x5A);
    EXPECT_EQ(document_.driverRecord[kDriverRecordSize - 1], 0x5A);
    // Item 4 of the name block lands at index 3, as items count from 1 and the array from 0.
    EXPECT_EQ(document_.bufferNames[3], lineOffsetName_);

    std::vector<std::uint8_t> offset(6000, 0x11);
    PutItem(*lineOffset_, 1, 1, offset);
    std::vector<std::uint8_t> line(600, 0x22);
    PutItem(*lineOffset_, 2, 1, line);
    // Set before command 8, which is expected to post its result here. Without a ready view the
    // worker holds results back.
    document_.viewReady = true;
    RunCommands({8});
    EXPECT_EQ(link_.posted.back(), 8);
    EXPECT_EQ(document_.lineOffset[kLineOffsetRecordSize - 1], 0x11);
    EXPECT_EQ(document_.lines[0][kLineRecordSize - 1], 0x22);

    // Block 14 is written after command 0, so the 0x33 bytes can only arrive through the settings
    // command 4.
    PutItem(*settingsOwner_, 14, 1, std::vector<std::uint8_t>(100, 0x33));
    RunCommands({4});
    EXPECT_EQ(document_.block14[kBlock14RecordSize - 1], 0x33);
}

// A buffer layer that throws (a damaged block table) costs the step it
// happened in, never the worker: the next commands are answered.
TEST_F(WorkerTest, ADamagedBufferSkipsTheStepAndTheWorkerGoesOn)
{
    // Throws for every name while damaged is set, and behaves like FakeLink once the test clears
    // it. This lets one worker meet first the failure and then a good buffer.
    class DamagedLink : public FakeLink
    {
    public:
        std::unique_ptr<CIpcBlockBuffer> OpenBuffer(const std::string& name) override
        {
            if (damaged)
                throw std::runtime_error("IPCBuffer: damaged block table in " + name);
            return FakeLink::OpenBuffer(name);
        }
        bool damaged = true;
    };
    DamagedLink link;
    link.settings = std::make_unique<CIpcBlockBuffer>(settingsOwner_->GetName(), 0);
    DisplayLiveData document;
    CDspWorkerThread worker(link, document);
    // Command 0 throws while opening a buffer and counts as the one skipped step. Command 6 is
    // still handled: it pauses the recording state but posts nothing, as initialisation did not
    // finish.
    link.commands = {0, 6};
    while (!link.commands.empty())
        EXPECT_TRUE(worker.RunOnce());
    EXPECT_FALSE(worker.IsInitialised());
    EXPECT_EQ(worker.SkippedSteps(), 1);
    EXPECT_EQ(document.recordingState, RecordingPaused);
    EXPECT_TRUE(link.posted.empty()) << "no initialisation, so no pause message";

    // The failed initialisation can be repeated: once the link opens buffers again, a new command
    // 0 completes it and posts 1.
    link.damaged = false;
    link.commands = {0};
    worker.RunOnce();
    EXPECT_TRUE(worker.IsInitialised());
    EXPECT_EQ(link.posted, (std::vector<int>{1}));
    // Command 7 ends the work, which RunOnce reports by returning false.
    link.commands = {7};
    EXPECT_FALSE(worker.RunOnce());
}

TEST_F(WorkerTest, RecordingCommandsFollowTheStateTable)
{
    RunCommands({0});
    // One row of the table: state before, command sent, state after, and the message expected,
    // where a negative value means none.
    struct Case
    {
        std::int32_t from;
        int command;
        std::int32_t to;
        int message;
    };
    // Command 10 starts a recording without any message. The last row uses the unlisted state 9:
    // command 5 leaves it at 9 but still posts 13, so the message does not depend on a state
    // change.
    const Case cases[] = {{Replaying, 6, ReplayPaused, 12}, {ReplayPaused, 5, ReplayIdle, 13},
                          {Recording, 6, RecordingPaused, 12}, {RecordingPaused, 5, RecordingIdle, 13},
                          {ReplayIdle, 10, Recording, -1},    {RecordingIdle, 1, Replaying, 11},
                          {9, 5, 9, 13}};
    for (const auto& c : cases)
    {
        // The state is set directly, so each row stands alone and does not rely on the end state
        // of the row before.
        document_.recordingState = c.from;
        link_.posted.clear();
        RunCommands({c.command});
        EXPECT_EQ(document_.recordingState, c.to) << c.from << " " << c.command;
        if (c.message >= 0)
            EXPECT_EQ(link_.posted, (std::vector<int>{c.message}));
        else
            EXPECT_TRUE(link_.posted.empty());
    }
}

TEST_F(WorkerTest, SettingsCommandReadsTheRecordingState)
{
    RunCommands({0});
    // Block 18 carries the recording state as a 32-bit value. The 4 written here becomes Replaying
    // in the document and also switches realTime off.
    PutItem(*settingsOwner_, 18, 1, Int32(4));
    link_.posted.clear();
    RunCommands({4});
    EXPECT_EQ(document_.recordingState, Replaying);
    EXPECT_FALSE(document_.realTime);
    EXPECT_EQ(link_.posted, (std::vector<int>{2})) << "no results before the view is ready";
}

TEST_F(WorkerTest, InitAndSettingsFillTheDocumentsDefinitions)
{
    // Own settings buffer: the definition blocks at their record sizes.
    std::vector<std::uint32_t> items(18, 8);
    // Blocks 4 and 5 get the exact size of the definition structs, since the fixture's 8-byte
    // items could not hold them.
    items[1] = 300;
    items[3] = sizeof(sSysDef);
    items[4] = sizeof(sObjDef);
    items[11] = 4000;
    settingsOwner_ = MakeBuffer(BufferName("DEFS"), items);
    sSysDef system{};
    system.nSystemId = 7;
    std::strcpy(system.szName, "Gyro");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&system);
    PutItem(*settingsOwner_, 4, 1, std::vector<std::uint8_t>(bytes, bytes + sizeof system));
    sObjDef object{};
    const auto* objectBytes = reinterpret_cast<const std::uint8_t*>(&object);
    PutItem(*settingsOwner_, 5, 1, std::vector<std::uint8_t>(objectBytes, objectBytes + sizeof object));
    // The link must be given a handle on the new buffer, as the one from SetUp still refers to the
    // old settings.
    link_.settings = std::make_unique<CIpcBlockBuffer>(settingsOwner_->GetName(), 0);

    COrduneDoc doc(document_);
    // The output document has to be set before command 0, as its definition lists are checked
    // straight after that command.
    worker_.SetOutputDocument(&doc);
    RunCommands({0});
    ASSERT_NE(doc.Definitions().systems.FindSystem(7), nullptr);
    EXPECT_STREQ(doc.Definitions().systems.FindSystem(7)->szName, "Gyro");
    EXPECT_EQ(doc.Definitions().objects.GetCount(), 1u);
    // A second settings command replaces the lists, never appends.
    RunCommands({4});
    EXPECT_EQ(doc.Definitions().objects.GetCount(), 1u);
}

TEST_F(WorkerTest, SettingsCommandReadsTheSessionTextsAndLineNames)
{
    std::vector<std::uint32_t> items(18, 8);
    items[1] = 300;
    // Blocks count from 1 and the vector from 0, so blocks 8 to 11 are sized through indexes 7 to
    // 10.
    for (int block : {8, 9, 10, 11})
        items[static_cast<std::size_t>(block - 1)] = 261;
    settingsOwner_ = MakeBuffer(BufferName("TEXTS"), items);
    PutItem(*settingsOwner_, 8, 1, Text("/survey/db.sdb"));
    PutItem(*settingsOwner_, 9, 1, Text("/survey/second.sdb"));
    PutItem(*settingsOwner_, 10, 1, Text("third"));
    PutItem(*settingsOwner_, 11, 1, Text("Line 1"));
    PutItem(*settingsOwner_, 11, 2, Text("Line 2"));
    link_.settings = std::make_unique<CIpcBlockBuffer>(settingsOwner_->GetName(), 0);
    COrduneDoc doc(document_);
    worker_.SetOutputDocument(&doc);
    RunCommands({0, 4});
    EXPECT_EQ(doc.sessionTexts[0], "/survey/db.sdb");
    EXPECT_EQ(doc.sessionTexts[1], "/survey/second.sdb");
    EXPECT_EQ(doc.sessionTexts[2], "third");
    // The first line name is also kept as session text 5, while the map holds each name under its
    // item number less one: item 2 becomes key 1.
    EXPECT_EQ(doc.sessionTexts[5], "Line 1");
    EXPECT_EQ(doc.lineNames, (std::map<int, std::string>{{0, "Line 1"}, {1, "Line 2"}}));
    // A settings buffer without those blocks empties them.
    std::vector<std::uint32_t> few(7, 8);
    few[1] = 300;
    settingsOwner_ = MakeBuffer(BufferName("FEW"), few);
    link_.settings = std::make_unique<CIpcBlockBuffer>(settingsOwner_->GetName(), 0);
    RunCommands({4});
    EXPECT_TRUE(doc.sessionTexts[0].empty());
    EXPECT_TRUE(doc.lineNames.empty());
}

TEST_F(WorkerTest, FixUpdateReadsTheFixGenerationRecordIntoTheDocument)
{
    COrduneDoc doc(document_);
    worker_.SetOutputDocument(&doc);
    const std::string fixName = BufferName("FIXGEN");
    auto fixBuffer = MakeBuffer(fixName, {100, 28}, 1);
    // The fix buffer is named before command 0 so that initialisation opens it. Its record is
    // still missing, so the first command 11 has nothing to post.
    PutItem(*settingsOwner_, 2, 5, Text(fixName));
    RunCommands({0});
    link_.posted.clear();
    RunCommands({11});
    EXPECT_TRUE(link_.posted.empty()) << "no fix record yet";
    std::vector<std::uint8_t> fix(100, 0);
    const std::uint16_t date[8] = {2026, 12, 5, 18, 1, 30, 0, 0};
    std::memcpy(fix.data(), date, sizeof date);
    // A mark in the last of the 100 bytes shows that the whole record is copied, not just the
    // leading 16 bytes compared below.
    fix[99] = 0x77;
    PutItem(*fixBuffer, 1, 1, fix);
    RunCommands({11});
    EXPECT_EQ(link_.posted, (std::vector<int>{7}));
    EXPECT_EQ(std::memcmp(doc.Definitions().fixRecord.data(), fix.data(), 16), 0);
    EXPECT_EQ(doc.Definitions().fixRecord[99], 0x77);

    // The first settings command binds the list to the buffers the display opened.
    RunCommands({4});
    CIpcBlockBuffer* listFix = doc.Outputs().buffers[CRynexShared::BufferFixGeneration];
    ASSERT_NE(listFix, nullptr);
    EXPECT_EQ(listFix->GetName(), fixName);
    ASSERT_NE(doc.Outputs().buffers[CRynexShared::BufferLineOffset], nullptr);
    EXPECT_EQ(doc.Outputs().buffers[CRynexShared::BufferLineOffset]->GetName(), lineOffsetName_);
    EXPECT_EQ(doc.Outputs().buffers[CRynexShared::BufferMultibeam], nullptr) << "no name, no buffer";
    ASSERT_NE(doc.Definitions().velocityProfile, nullptr);
    // The outputs hold a plain pointer to the profile that the definitions own, so it is valid
    // only as long as that object is.
    EXPECT_EQ(doc.Outputs().velocityProfile, doc.Definitions().velocityProfile.get());
}

TEST_F(WorkerTest, TimeTriggeredLayoutsShowEveryRefreshTick)
{
    RunCommands({0});
    link_.posted.clear();
    for (int tick = 0; tick < 10; ++tick)
    {
        // With no command queued, this step serves the tick alone. The tick and the command 9
        // after it together yield one message 5, so ten rounds give 10 and not 20.
        link_.readData = true;
        worker_.RunOnce();
        link_.commands.push_back(9);
        worker_.RunOnce();
    }
    EXPECT_EQ(std::count(link_.posted.begin(), link_.posted.end(), 5), 10);
    EXPECT_EQ(worker_.RefreshMode(), 0);
}

TEST_F(WorkerTest, EventTriggeredLayoutsShowEveryRawUpdate)
{
    // With this trigger kind a tick posts nothing and command 9 posts 5, so the three commands at
    // the end give three messages.
    document_.triggerKind = kEventTrigger;
    RunCommands({0});
    link_.readData = true;
    worker_.RunOnce(); // the first tick learns the trigger kind
    // Drops what initialisation and the first tick posted, so the empty list after the loop speaks
    // for the ten later ticks only.
    link_.posted.clear();
    for (int tick = 0; tick < 10; ++tick)
    {
        link_.readData = true;
        worker_.RunOnce();
        EXPECT_FALSE(link_.readData) << "the tick is only reset";
    }
    EXPECT_TRUE(link_.posted.empty());
    RunCommands({9, 9, 9});
    EXPECT_EQ(link_.posted, (std::vector<int>{5, 5, 5}));
}

TEST_F(WorkerTest, TheDocumentsLayoutDecidesTheRefreshMode)
{
    COrduneDoc doc(document_);
    worker_.SetOutputDocument(&doc);
    RunCommands({0});
    const struct
    {
        // The third row returns to event mode, so the change is tested in both directions on one
        // worker.
        bool eventTriggered;
        int mode;
    } cases[] = {{true, 2}, {false, 0}, {true, 2}};
    for (const auto& c : cases)
    {
        doc.eventTriggered = c.eventTriggered;
        // Each mode learns of a change at its own kind of announcement.
        link_.readData = true;
        // The tick and then command 9 are both sent, because in mode 0 the worker notices a
        // changed layout at a tick and in mode 2 at command 9.
        worker_.RunOnce();
        RunCommands({9});
        EXPECT_EQ(worker_.RefreshMode(), c.mode) << c.eventTriggered;
    }
}

TEST_F(WorkerTest, ExitEndsTheLoopEvenBeforeInit)
{
    // Run would not return without an end condition, so command 7 is queued first. Later the exit
    // flag alone, with an empty queue, must make RunOnce return false.
    link_.commands = {7};
    worker_.Run();
    worker_.Exit();
    EXPECT_TRUE(link_.closed);
    link_.exit = true;
    EXPECT_FALSE(worker_.RunOnce());
}

TEST(BlockRecords, ShortBuffersReadAsAbsent)
{
    auto buffer = MakeBuffer(BufferName("SHORT"), {8, 8});
    CIpcBlockBuffer reader(buffer->GetName(), 0);
    // Written before the reader takes its lock, because PutItem locks the same buffer itself.
    PutItem(*buffer, 1, 1, Int32(7));
    ASSERT_TRUE(reader.Lock());
    std::int32_t value = -1;
    // Two ways to be absent: block 3 does not exist in a buffer of two blocks, and block 1 exists
    // but holds one item, so item 2 is out of range. Both leave value at -1.
    EXPECT_EQ(BlockRecordCount(reader, 3), 0);
    EXPECT_FALSE(ReadBlockRecord(reader, 3, 1, &value, sizeof value));
    EXPECT_FALSE(ReadBlockRecord(reader, 1, 2, &value, sizeof value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(ReadBlockRecord(reader, 1, 1, &value, sizeof value));
    EXPECT_EQ(value, 7);
    reader.Unlock();
}

TEST(BlockRecords, WorkerWithATooShortLineOffsetBufferNeitherCrashesNorHangs)
{
    FakeLink link;
    DisplayLiveData document;
    // Settings with three blocks and a line buffer with two, of which only block 2 has an item.
    // Commands that look for further blocks must treat them as absent.
    std::vector<std::uint32_t> items(3, 8);
    items[1] = 300;
    auto settings = MakeBuffer(BufferName("FEWSETTINGS"), items);
    const std::string lineName = BufferName("FEWLINES");
    auto lines = MakeBuffer(lineName, {6000, 600});
    PutItem(*settings, 2, 4, Text(lineName));
    PutItem(*lines, 2, 1, std::vector<std::uint8_t>(600, 1));
    link.settings = std::make_unique<CIpcBlockBuffer>(settings->GetName(), 0);
    CDspWorkerThread worker(link, document);
    document.viewReady = true;
    link.commands = {0, 4, 8, 6, 5};
    while (!link.commands.empty())
        worker.RunOnce();
    EXPECT_EQ(document.lines[0][0], 1);
    // Command 0 gives 1, commands 4 and 8 together give 2, 8, 8, and the pause and stop commands
    // give 12 and 13.
    EXPECT_EQ(link.posted, (std::vector<int>{1, 2, 8, 8, 12, 13}));
}

} // namespace
