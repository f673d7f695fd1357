// The display document: layout loading, evaluation per refresh tick by
// trigger kind, and the log files the layout writes to.
#include "programs/display/engine/COrduneDoc.h"
#include "programs/display/engine/CKVESettings.h"
#include "programs/display/tests/TestFolder.h"

#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"
#include "online/CRynexEncode.h"
#include "surveydb/DefinitionRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace Kve;

namespace
{

// Fields not set here are zero, so the stamps differ only in their seconds. Callers pass small
// tick numbers, which stay within one minute.
SYSTEMTIME Pps(int second)
{
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 18;
    time.wHour = 3;
    time.wSecond = static_cast<std::uint16_t>(second);
    return time;
}

class DocumentTest : public ::testing::Test
{
protected:
    // Writes a layout without items to the test folder and returns its path. The name serves as
    // file name, layout name and output prefix at once, so saving the same name again replaces the
    // earlier file. Trigger and flags are stored as given; flags 0 means on hold.
    std::string SaveLayout(const std::string& name, std::int32_t kind, std::int32_t trigger, std::int32_t flags,
                           const std::string& pattern = "#X.log")
    {
        CRynexXml layout;
        layout.header.kind = kind;
        layout.header.name = name;
        layout.header.output.triggerKind = trigger;
        layout.header.output.outputFlags = flags;
        // With no items in the layout, the prefix is all that a log record holds: a layout named
        // "A" logs "A\r\n". The log tests read their files on that basis.
        layout.header.output.prefix = name;
        layout.header.output.folder = folder_.Path();
        layout.header.output.fileNamePattern = pattern;
        const std::string path = folder_ / (name + ".xml");
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(layout.Save(path));
        return path;
    }

    // The order of these members matters. The document is built on the live data and so must come
    // after it. Destruction runs the other way: the document goes first, while its live data and
    // the folder with its files still exist.
    test::TestFolder folder_;
    DisplayLiveData live_;
    COrduneDoc doc_{live_};
};

TEST_F(DocumentTest, LoadsOnlyDisplayLayoutsIntoTheFirstOutput)
{
    EXPECT_EQ(doc_.LoadLayout(""), COrduneDoc::LoadResult::Unreadable);
    EXPECT_EQ(doc_.LoadLayout(folder_ / "missing.xml"), COrduneDoc::LoadResult::Unreadable);
    EXPECT_EQ(doc_.LoadLayout(SaveLayout("export", LayoutKindExport, 0, 1)), COrduneDoc::LoadResult::NotDisplay);
    // None of the three refused loads may leave an output behind, not even the one whose file was
    // readable but of the wrong kind.
    EXPECT_EQ(doc_.DisplayOutput(), nullptr);

    // A layout stored on hold is opened running and marked for saving.
    const std::string held = SaveLayout("held", LayoutKindDisplay, 2, 0);
    ASSERT_EQ(doc_.LoadLayout(held), COrduneDoc::LoadResult::Loaded);
    ASSERT_NE(doc_.DisplayOutput(), nullptr);
    // Trigger kind 2 sets this flag; the load with kind 0 further down clears it again, so it
    // follows each layout that is loaded.
    EXPECT_TRUE(doc_.eventTriggered);
    EXPECT_FALSE(doc_.loading);
    EXPECT_TRUE(doc_.DisplayOutput()->Layout.header.output.IsEnabled());
    // The save takes place because loading switched the output on and thereby marked the layout as
    // modified.
    EXPECT_TRUE(doc_.SaveModifiedLayout());
    EXPECT_EQ(doc_.DisplayOutput()->Layout.header.modified, 0);
    CRynexXml back;
    ASSERT_TRUE(back.Load(held, LayoutKindDisplay));
    // Read through a separate object, so the flag is known to have reached the file and not only
    // the document in memory.
    EXPECT_TRUE(back.header.output.IsEnabled());

    // A second load reuses the one display output.
    ASSERT_EQ(doc_.LoadLayout(SaveLayout("time", LayoutKindDisplay, 0, 1)), COrduneDoc::LoadResult::Loaded);
    EXPECT_EQ(doc_.Outputs().GetSize(), 1);
    EXPECT_FALSE(doc_.eventTriggered);
    EXPECT_EQ(doc_.DisplayOutput()->Layout.header.name, "time");
}

TEST_F(DocumentTest, OpenAndNewSendTheViewsTheirHintsAndKeepFourRecentFiles)
{
    std::vector<int> hints;
    std::vector<std::int32_t> backgrounds;
    int titles = 0;
    doc_.updateAllViews = [&](int hint) { hints.push_back(hint); };
    doc_.layoutBackgroundChanged = [&](std::int32_t s52) { backgrounds.push_back(s52); };
    doc_.updateTitle = [&] { ++titles; };
    std::vector<std::string> paths;
    for (const char* name : {"a", "b", "c", "d", "e"})
        paths.push_back(SaveLayout(name, LayoutKindDisplay, 0, 1));
    ASSERT_EQ(doc_.OnOpenDocument(paths[0]), COrduneDoc::LoadResult::Loaded);
    // The order counts: the views are reset before they hear of the new layout's font.
    EXPECT_EQ(hints, (std::vector<int>{COrduneDoc::HintReset, COrduneDoc::HintFontChanged}));
    EXPECT_EQ(backgrounds, (std::vector<std::int32_t>{doc_.Layout()->header.display.backS52}));
    EXPECT_GE(titles, 2);
    // Five files are opened in all, one more than the list holds, so the oldest, paths[0], drops
    // out.
    for (std::size_t i = 1; i < paths.size(); ++i)
        ASSERT_EQ(doc_.OnOpenDocument(paths[i]), COrduneDoc::LoadResult::Loaded);
    // An export layout is refused after the current one was unloaded.
    EXPECT_EQ(doc_.OnOpenDocument(SaveLayout("x", LayoutKindExport, 0, 1)), COrduneDoc::LoadResult::NotDisplay);
    // Opening differs from coming back from the editor here: the old layout is gone even though
    // the new one was refused. EndEditLayout, tested further down, keeps the current one in that
    // case.
    EXPECT_EQ(doc_.Layout(), nullptr);
    // Newest first, and the refused export layout has not entered the list.
    EXPECT_EQ(doc_.RecentFiles(), (std::deque<std::string>{paths[4], paths[3], paths[2], paths[1]}));
    ASSERT_EQ(doc_.OnOpenDocument(paths[2]), COrduneDoc::LoadResult::Loaded);
    EXPECT_EQ(doc_.RecentFiles().front(), paths[2]);
    EXPECT_EQ(doc_.RecentFiles().size(), 4U) << "a path opened again moves to the front";

    // "New" empties the undo stacks and the current line with the layout.
    doc_.UndoStore().AddUndo(doc_.Layout(), {});
    // The line and the text size are set to values other than their empty state, so the checks
    // after "New" can only pass if they were really reset.
    doc_.currentLine.Init("run.lin", "Line 7", 0, 7, 0);
    doc_.textSizeDelta = 3;
    hints.clear();
    EXPECT_TRUE(doc_.OnNewDocument());
    EXPECT_EQ(doc_.Layout(), nullptr);
    EXPECT_FALSE(doc_.UndoStore().CanUndo());
    EXPECT_EQ(doc_.currentLine.LineName(), "");
    EXPECT_EQ(doc_.textSizeDelta, 0);
    // No font hint follows the reset this time, since there is no layout whose font could have
    // changed.
    EXPECT_EQ(hints, (std::vector<int>{COrduneDoc::HintReset}));
}

TEST_F(DocumentTest, AFontThatIsNotInstalledShowsInTheFixedPitchFontUnmodified)
{
    // The names are given unsorted and with two fixed pitch fonts. Consolas is chosen although
    // Monaco stands first, so the place in the installed list does not decide.
    doc_.SetInstalledFonts({"Monaco", "DejaVu Sans", "Consolas"}, "Fallback Mono");
    EXPECT_EQ(doc_.FixedPitchFontName(), "Consolas");
    EXPECT_EQ(doc_.FontNames().front(), "Consolas") << "sorted";
    // The first font is installed under another spelling: case is ignored, and the layout's own
    // spelling stays. An empty name is left empty and not replaced by the fixed pitch font.
    const struct
    {
        const char* font;
        const char* shown;
    } cases[] = {{"dejavu sans", "dejavu sans"}, {"Wingdings", "Consolas"}, {"", ""}};
    for (const auto& c : cases)
    {
        CRynexXml layout;
        layout.header.kind = LayoutKindDisplay;
        layout.header.display.fontName = c.font;
        doc_.SetLayout(layout);
        EXPECT_EQ(doc_.Layout()->header.display.fontName, c.shown);
        // The replacement is for showing only. Were it marked as a change, the layout could be
        // saved with a font its author never chose.
        EXPECT_EQ(doc_.Layout()->header.modified, 0);
    }
    doc_.SetInstalledFonts({"DejaVu Sans"}, "Fallback Mono");
    // The one installed font is not taken as fixed pitch, so the name passed as second argument is
    // used.
    EXPECT_EQ(doc_.FixedPitchFontName(), "Fallback Mono");
}

TEST_F(DocumentTest, ItemsOfAnUndefinedSystemLoseItOnceSystemsAreKnown)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindDisplay;
    auto item = std::make_unique<CRynexItem>(105);
    // The outer item refers to system 9, which is never defined; its sub-item refers to 7, which
    // is defined later. The pair shows that each level is checked on its own id.
    item->sourceIds[CRynexItem::SlotSystem1] = 9;
    auto sub = std::make_unique<CRynexItem>(106);
    sub->sourceIds[CRynexItem::SlotSystem1] = 7;
    item->subItems.push_back(std::move(sub));
    layout.AddItem(std::move(item));
    doc_.SetLayout(layout);
    // With an empty system list the ids are left alone. Otherwise a layout loaded before the
    // definitions arrive would lose all its systems.
    EXPECT_EQ(doc_.Layout()->items[0]->sourceIds[CRynexItem::SlotSystem1], 9) << "no systems known yet";
    sSysDef system{};
    system.nSystemId = 7;
    doc_.Definitions().systems.Append(system);
    // Adding a definition does not touch the layout by itself in this test; the refresh checks the
    // ids against the list.
    doc_.RefreshLayout();
    EXPECT_EQ(doc_.Layout()->items[0]->sourceIds[CRynexItem::SlotSystem1], 0);
    EXPECT_EQ(doc_.Layout()->items[0]->subItems[0]->sourceIds[CRynexItem::SlotSystem1], 7);
}

TEST_F(DocumentTest, ALayoutSavedByAnotherProgramIsReloadedAndTheOldStateUndoable)
{
    // Atomic because the watch may report from its own thread while this one polls the counter.
    std::atomic<int> changes{0};
    doc_.layoutFolder = folder_.Path();
    // The folder and the callback are set before the watch starts, so no thread can be reading
    // them while they are written.
    doc_.layoutFolderChanged = [&changes] { ++changes; };
    const std::string path = SaveLayout("watched", LayoutKindDisplay, 0, 1);
    ASSERT_EQ(doc_.LoadLayout(path), COrduneDoc::LoadResult::Loaded);
    doc_.CreateFileChangeThread();
    ASSERT_TRUE(doc_.IsWatching());
    // The program's own save: no reload, nothing to undo.
    doc_.Layout()->header.name = "own";
    // Writing a header field directly marks nothing, so the test sets the flag itself to have the
    // save carried out.
    doc_.Layout()->header.modified = 1;
    ASSERT_TRUE(doc_.SaveModifiedLayout());
    EXPECT_TRUE(doc_.IsWatching());
    // Called directly, without waiting for a report. The document must know its own save by
    // itself, whether or not the watch noticed the write.
    doc_.ReloadChangedLayouts();
    EXPECT_FALSE(doc_.UndoStore().CanUndo());
    EXPECT_EQ(doc_.Layout()->header.name, "own");

    // Another program writes the file (a second later, so its time differs).
    CRynexXml other;
    ASSERT_TRUE(other.Load(path, LayoutKindDisplay));
    other.header.name = "theirs";
    ASSERT_TRUE(other.Save(path));
    // Setting the time two seconds ahead makes the change visible even on a file system with
    // coarse time stamps, and spares the test a real wait.
    const auto later = std::filesystem::last_write_time(path) + std::chrono::seconds(2);
    std::filesystem::last_write_time(path, later);
    // The watch's report comes in milliseconds; the bound is an alarm.
    const auto alarm = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls so that the test goes on as soon as the report arrives; the 30 seconds are used up
    // only when it fails.
    while (changes == 0 && std::chrono::steady_clock::now() < alarm)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(changes.load(), 0) << "the watch saw the change";
    // The report only counts up in this test. The reload happens here, on the calling thread,
    // after the watch has spoken.
    doc_.ReloadChangedLayouts();
    EXPECT_EQ(doc_.Layout()->header.name, "theirs");
    ASSERT_TRUE(doc_.UndoStore().CanUndo());
    // Undo writes the state from before the reload back into the current layout, so the user's
    // version is not lost to the other program's.
    doc_.UndoStore().Undo(*doc_.Layout());
    EXPECT_EQ(doc_.Layout()->header.name, "own");
    // The callback holds a reference to the local counter, while the document outlives this
    // function. The watch has to end here, before the counter goes out of scope.
    doc_.KillFileChangeThread();
    EXPECT_FALSE(doc_.IsWatching());
}

TEST_F(DocumentTest, EditingChoosesTheImageDialogOrTheEditorAndLoadsAnotherFile)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindDisplay;
    // Searches for the first item type that carries this flag instead of naming a fixed type
    // number. The bound of 2000 ends the search if no type has it.
    int graphicId = 0;
    while (graphicId < 2000 && !(GetItemTypeFlags(graphicId) & 0x8000000))
        ++graphicId;
    auto image = std::make_unique<CRynexItem>(graphicId);
    image->property.viewProperty = std::make_unique<CRynexViewProperty>();
    auto line = std::make_unique<CRynexItem>(graphicId);
    line->property.viewProperty = std::make_unique<CRynexViewProperty>();
    // Both items are of the same type; only this value makes the second a line, which has no image
    // to choose and so goes to the editor.
    line->property.viewProperty->graphicType = 1;
    layout.AddItem(std::move(image));
    layout.AddItem(std::move(line));
    layout.AddItem(std::make_unique<CRynexItem>(105));
    doc_.SetLayout(layout);
    // The pointers above were moved into the layout, so the items are reached through the
    // document. The reference holds only while this layout stays loaded, which is why the later
    // loads do not use it.
    const auto& items = doc_.Layout()->items;
    using Target = COrduneDoc::EditTarget;
    // The image dialog needs all of it at once: a graphic item that is no line, a second argument
    // of true, and a layout that is not locked. The calls below take away one condition each and
    // end in the editor.
    EXPECT_EQ(doc_.BeginEditLayout(items[0].get(), true), Target::ImageDialog);
    EXPECT_EQ(doc_.BeginEditLayout(items[0].get(), false), Target::LayoutEditor);
    EXPECT_EQ(doc_.BeginEditLayout(items[1].get(), true), Target::LayoutEditor) << "a line";
    EXPECT_EQ(doc_.BeginEditLayout(items[2].get(), true), Target::LayoutEditor) << "a text item";
    EXPECT_EQ(doc_.BeginEditLayout(nullptr, true), Target::LayoutEditor);
    doc_.Layout()->header.readonlyFlags |= CRynexHeader::ReadonlyLayout;
    EXPECT_EQ(doc_.BeginEditLayout(doc_.Layout()->items[0].get(), true), Target::LayoutEditor) << "locked";

    // The two databases differ, so the answer shows which slot was read: slot 0 in real time, slot
    // 1 otherwise.
    doc_.sessionTexts[0] = "/db/live.sdb";
    doc_.sessionTexts[1] = "/db/replay.sdb";
    EXPECT_EQ(doc_.EditorTemplateDatabase(), "/db/live.sdb");
    live_.realTime = false;
    EXPECT_EQ(doc_.EditorTemplateDatabase(), "/db/replay.sdb");

    const std::string first = SaveLayout("First", LayoutKindDisplay, 0, 1);
    ASSERT_EQ(doc_.LoadLayout(first), COrduneDoc::LoadResult::Loaded);
    std::string upper = first;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(doc_.EndEditLayout(upper)) << "the same file without case";
    EXPECT_FALSE(doc_.EndEditLayout(SaveLayout("export", LayoutKindExport, 0, 1)));
    EXPECT_EQ(doc_.Layout()->header.name, "First") << "another kind keeps the current layout";
    // The refused calls before this one must not get in the way of a later valid file.
    EXPECT_TRUE(doc_.EndEditLayout(SaveLayout("Second", LayoutKindDisplay, 0, 1)));
    EXPECT_EQ(doc_.Layout()->header.name, "Second");
}

TEST_F(DocumentTest, TenRefreshTicksEvaluateATimeTriggeredLayoutTenTimes)
{
    doc_.BindOutputs();
    // Each row gives trigger kind, output flags and the evaluations expected from ten ticks. Only
    // kind 0 is driven by the refresh tick; kinds 1 and 2 stay at zero although enabled, and the
    // last row is kind 0 on hold.
    const struct
    {
        std::int32_t trigger;
        std::int32_t flags;
        int evaluations;
    } cases[] = {{0, 1, 10}, {2, 1, 0}, {1, 1, 0}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.trigger);
        ASSERT_EQ(doc_.LoadLayout(SaveLayout("tick", LayoutKindDisplay, c.trigger, c.flags)),
                  COrduneDoc::LoadResult::Loaded);
        // On hold stays on hold here: only opening a layout sets it running.
        doc_.DisplayOutput()->Layout.header.output.outputFlags = c.flags;
        // Evaluate returns how many outputs it evaluated. With one output that is 0 or 1 per tick,
        // so the sum over ten ticks is the number of evaluations.
        int total = 0;
        for (int tick = 0; tick < 10; ++tick)
            total += doc_.Evaluate(COrduneDoc::EvaluateData, Pps(tick));
        EXPECT_EQ(total, c.evaluations);
    }
    // Nothing is evaluated while a layout is being replaced.
    doc_.loading = true;
    // The layout loaded last is on hold as well, so the flag is tried on an output that would give
    // 0 in any case.
    EXPECT_EQ(doc_.Evaluate(COrduneDoc::EvaluateData, Pps(0)), 0);
}

// An update divider of 0 is the "Disabled" rate: such an output is not
// evaluated; any other divider leaves an update output at every tick.
TEST_F(DocumentTest, AnUpdateDividerOfZeroDisablesTheOutput)
{
    doc_.BindOutputs();
    // An empty list means no divider was set and counts as enabled. In {0, 5} the 0 wins over the
    // 5 beside it. A divider of 3 still gives ten evaluations in ten ticks, not every third one.
    const struct
    {
        std::vector<std::int32_t> dividers;
        int evaluations;
    } cases[] = {{{}, 10}, {{0}, 0}, {{0, 5}, 0}, {{1}, 10}, {{3}, 10}};
    for (const auto& c : cases)
    {
        // The trace shows -1 for the empty list, because front() on an empty vector is undefined.
        SCOPED_TRACE(c.dividers.empty() ? -1 : c.dividers.front());
        ASSERT_EQ(doc_.LoadLayout(SaveLayout("tick", LayoutKindDisplay, 0, 1)), COrduneDoc::LoadResult::Loaded);
        CQOutput& output = doc_.DisplayOutput()->Layout.header.output;
        output.outputFlags = 1;
        // Set after the load and picked up by the next Evaluate without a refresh, since the
        // output's settings are read at each tick.
        output.systemUpdates = c.dividers;
        int total = 0;
        for (int tick = 0; tick < 10; ++tick)
            total += doc_.Evaluate(COrduneDoc::EvaluateData, Pps(tick));
        EXPECT_EQ(total, c.evaluations);
    }
}

// Log files are named by the layout's pattern from the session's names and
// counters and the trigger; an existing log grows unless the layout asks to
// overwrite it when the file is opened.
TEST_F(DocumentTest, LogFilesAreNamedByThePatternAndGrowUnlessOverwritten)
{
    doc_.BindOutputs();
    // These values feed the pattern below. The database is given as a full path, of which only
    // "Survey7" enters the file name, without folder and extension.
    doc_.sessionTexts[3] = "Harbour";
    doc_.sessionTexts[1] = "/data/Survey7.sdb";
    doc_.sequenceNumber = 12;
    doc_.uniqueCounter = 34;
    doc_.jobNumber = "J9";
    const char mainLine[] = "Main 1";
    // The line name is read from this offset in the raw line record. sizeof counts the terminating
    // zero too, so 7 bytes are copied and the name ends properly.
    std::memcpy(live_.lines[0].data() + 260, mainLine, sizeof mainLine);
    const std::int32_t logging = CQOutput::FlagEnabled | COrduneDoc::FlagLogToDisk;
    ASSERT_EQ(doc_.LoadLayout(SaveLayout("A", LayoutKindDisplay, 0, logging, "#P_#S_#L_#Q_#C_#J_#X_#T.log")),
              COrduneDoc::LoadResult::Loaded);
    // The pattern resolved part by part: #P Harbour, #S Survey7, #L Main 1, #Q 12, #C 34, #J J9,
    // #X the layout's prefix A, #T Time for trigger kind 0.
    const std::string grown = folder_ / "Harbour_Survey7_Main 1_12_34_J9_A_Time.log";
    {
        // The unnamed stream is closed at the end of the statement, so the old text is on disk
        // before the document opens the file. Binary mode keeps the line ends as written.
        std::ofstream(grown, std::ios::binary) << "old\r\n";
    }
    EXPECT_EQ(doc_.Evaluate(COrduneDoc::EvaluateData, Pps(1)), 1);
    EXPECT_EQ(test::ReadFileText(grown), "old\r\nA\r\n");

    // The trigger's part of the name for the other trigger kinds.
    sSysDef gyro{};
    // Only system 5 is defined; 6 is left out on purpose for the cases below.
    gyro.nSystemId = 5;
    std::strcpy(gyro.szName, "Gyro");
    doc_.Definitions().systems.Append(gyro);
    struct Case
    {
        std::int32_t kind;
        std::vector<std::int32_t> systems;
        const char* trigger;
    };
    // Kinds 1 and 4 have a fixed word. Kind 3 takes the name of its trigger system: {5, 6} finds
    // Gyro, {6} finds nothing and gives the text for an unknown system, and so does kind 7.
    const Case cases[] = {{1, {0}, "Fix"},
                          {4, {0}, "Event"},
                          {3, {5, 6}, "Gyro"},
                          {3, {6}, "Trigger System Unknown"},
                          {7, {}, "Trigger System Unknown"}};
    CQOutput& settings = doc_.DisplayOutput()->Layout.header.output;
    settings.fileNamePattern = "#T.log";
    CKVETime time;
    time.SetDateTime(2026, 12, 18, 3, 0, 9);
    for (const auto& c : cases)
    {
        settings.triggerKind = c.kind;
        settings.systemIds = c.systems;
        // Logging is called directly because Evaluate would skip trigger kinds that do not run on
        // the refresh tick.
        EXPECT_TRUE(doc_.LogToDisk(0, time)) << c.trigger;
        // Only the first three characters are compared, since the last two cases share one file
        // name and the second of them appends its record to that of the first.
        EXPECT_EQ(test::ReadFileText(folder_ / (std::string(c.trigger) + ".log")).substr(0, 3), "A\r\n") << c.trigger;
    }

    // Overwriting: the text before the open is gone, what follows is kept.
    doc_.DeleteContents();
    const std::string replaced = folder_ / "B.log";
    {
        std::ofstream(replaced, std::ios::binary) << "old\r\n";
    }
    ASSERT_EQ(doc_.LoadLayout(SaveLayout("B", LayoutKindDisplay, 0, logging | CQOutput::FlagOverwrite)),
              COrduneDoc::LoadResult::Loaded);
    doc_.Evaluate(COrduneDoc::EvaluateData, Pps(2));
    doc_.Evaluate(COrduneDoc::EvaluateData, Pps(3));
    // Two records prove that the file is emptied once, when it is opened. Emptying it for each
    // record would leave a single "B\r\n".
    EXPECT_EQ(test::ReadFileText(replaced), "B\r\nB\r\n");
}

// A log file that takes no more data (a full disk) is reported once, stays
// open, and is not reported again while it keeps failing.
TEST_F(DocumentTest, AFailingLogFileIsReportedOnceAndStaysOpen)
{
    // This Linux device can be opened like a file, but each write to it fails as if the disk were
    // full. Systems without it skip the test.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    std::vector<std::string> reports;
    doc_.reportLogError = [&reports](const std::string& text) { reports.push_back(text); };
    doc_.BindOutputs();
    const std::int32_t logging = CQOutput::FlagEnabled | COrduneDoc::FlagLogToDisk;
    ASSERT_EQ(doc_.LoadLayout(SaveLayout("A", LayoutKindDisplay, 0, logging, "full")), COrduneDoc::LoadResult::Loaded);
    CQOutput& settings = doc_.DisplayOutput()->Layout.header.output;
    // SaveLayout always stores the test folder, so the folder is changed after the load; together
    // with the pattern "full" it gives /dev/full.
    settings.folder = "/dev";
    doc_.Evaluate(COrduneDoc::EvaluateData, Pps(1));
    doc_.Evaluate(COrduneDoc::EvaluateData, Pps(2));
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0], "Cannot write the log file /dev/full: No space left on device");
    // The file is kept open after the failure, so logging can go on if space becomes free.
    EXPECT_EQ(doc_.OpenLogFileCount(), 1U);

    // The output turns to a good file for one tick and then back to the failing one. The good file
    // gets its record, and the return brings no second report: the failure is remembered although
    // the file was not in use in between.
    settings.folder = folder_.Path();
    settings.fileNamePattern = "ok.log";
    doc_.Evaluate(COrduneDoc::EvaluateData, Pps(3));
    settings.folder = "/dev";
    settings.fileNamePattern = "full";
    doc_.Evaluate(COrduneDoc::EvaluateData, Pps(4));
    EXPECT_EQ(reports.size(), 1U) << "still failing since its report";
    EXPECT_EQ(test::ReadFileText(folder_ / "ok.log"), "A\r\n");
}

// The recent files outlive the run: newest first, at most four, and a
// shorter list empties the entries it no longer has.
TEST_F(DocumentTest, RecentFilesAreKeptBetweenRuns)
{
    CKVESettings store("Ordune", "Profile", COrduneDoc::kRecentFileSection);
    // Five paths go into a list of four, so "/l/a.xml" is dropped and "/l/e.xml", added last,
    // becomes File1.
    for (const char* path : {"/l/a.xml", "/l/b.xml", "/l/c.xml", "/l/d.xml", "/l/e.xml"})
        doc_.AddRecentFile(path);
    doc_.SaveRecentFiles(store);
    std::string text;
    ASSERT_TRUE(store.ReadString("File1", text));
    EXPECT_EQ(text, "/l/e.xml");

    // A second document with live data of its own plays the next run: what it knows of the files
    // can only come from the store.
    DisplayLiveData live;
    COrduneDoc next(live);
    next.LoadRecentFiles(store);
    EXPECT_EQ(next.RecentFiles(), (std::deque<std::string>{"/l/e.xml", "/l/d.xml", "/l/c.xml", "/l/b.xml"}));

    COrduneDoc fresh(live);
    fresh.AddRecentFile("/l/only.xml");
    fresh.SaveRecentFiles(store);
    // Loads into a document that already holds four paths. One path remains, so loading replaces
    // the list instead of adding to it, and the entries of the longer list saved earlier do not
    // come back.
    next.LoadRecentFiles(store);
    EXPECT_EQ(next.RecentFiles(), (std::deque<std::string>{"/l/only.xml"}));
}

TEST_F(DocumentTest, TwoOutputsShareOneLogFileAndAnUnnamedFileIsClosed)
{
    doc_.BindOutputs();
    const std::int32_t logging = CQOutput::FlagEnabled | COrduneDoc::FlagLogToDisk;
    ASSERT_EQ(doc_.LoadLayout(SaveLayout("A", LayoutKindDisplay, 0, logging, "shared.log")),
              COrduneDoc::LoadResult::Loaded);
    CRynexEncode* second = doc_.Outputs().AddEncode();
    second->Layout.header.kind = LayoutKindDisplay;
    // Copies folder, pattern and flags, so both outputs arrive at the same path. The prefix is
    // then changed to tell their records apart in the file.
    second->Layout.header.output = doc_.DisplayOutput()->Layout.header.output;
    second->Layout.header.output.prefix = "B";
    // The output was added and filled in by hand, past LoadLayout, so the document is told to
    // bring itself up to date before the first evaluation.
    doc_.RefreshLayout();

    EXPECT_EQ(doc_.Evaluate(COrduneDoc::EvaluateData, Pps(1)), 2);
    EXPECT_EQ(doc_.Evaluate(COrduneDoc::EvaluateData, Pps(2)), 2);
    EXPECT_EQ(doc_.OpenLogFileCount(), 1u);
    const std::string shared = test::ReadFileText(folder_ / "shared.log");
    // Within a tick the outputs write in the order they stand in the list, A before B, through the
    // one open file.
    EXPECT_EQ(shared, "A\r\nB\r\nA\r\nB\r\n");

    // The first output moves to a file named by its layout and the trigger:
    // the shared file stays open for the second, then closes when it moves too.
    doc_.DisplayOutput()->Layout.header.output.fileNamePattern = "#X_#T.log";
    doc_.Evaluate(COrduneDoc::EvaluateData, Pps(3));
    // "A_Time.log" and "shared.log"; the second output still names the shared file, which must not
    // be closed under it.
    EXPECT_EQ(doc_.OpenLogFileCount(), 2u);
    EXPECT_EQ(test::ReadFileText(folder_ / "A_Time.log"), "A\r\n");
    second->Layout.header.output.fileNamePattern = "second.log";
    doc_.Evaluate(COrduneDoc::EvaluateData, Pps(4));
    // Still two, but now "A_Time.log" and "second.log": the shared file was closed once no output
    // named it.
    EXPECT_EQ(doc_.OpenLogFileCount(), 2u);
    // Exactly one B more, from the tick in which only the second output still wrote there. The
    // latest tick added nothing.
    EXPECT_EQ(test::ReadFileText(folder_ / "shared.log"), shared + "B\r\n");

    // An unopenable file writes nothing and reports nothing.
    second->Layout.header.output.folder = folder_ / "no/such/folder";
    // Both outputs count as evaluated: the return value tells nothing about whether the log could
    // be written.
    EXPECT_EQ(doc_.Evaluate(COrduneDoc::EvaluateData, Pps(5)), 2);

    // Closes the log files together with the outputs that used them.
    doc_.DeleteContents();
    EXPECT_EQ(doc_.OpenLogFileCount(), 0u);
    EXPECT_EQ(doc_.DisplayOutput(), nullptr);
}

} // namespace

namespace
{

TEST_F(DocumentTest, ALayoutOfAnotherKindIsRefusedWithTheWarningAndTheCurrentOneStays)
{
    std::vector<std::string> warnings;
    doc_.showWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
    const std::string display = SaveLayout("shown", LayoutKindDisplay, 0, 1);
    ASSERT_EQ(doc_.LoadLayout(display), COrduneDoc::LoadResult::Loaded);
    EXPECT_TRUE(warnings.empty());
    // What the editor may hand back: an export layout, a file that is no layout.
    EXPECT_FALSE(doc_.EndEditLayout(SaveLayout("export", LayoutKindExport, 0, 1)));
    EXPECT_FALSE(doc_.EndEditLayout(folder_ / "missing.xml"));
    // Comparing the whole list shows that the two refusals gave one warning, for the readable file
    // of another kind.
    EXPECT_EQ(warnings, std::vector<std::string>{"Selected layout is not a display layout"}) << "unreadable: silent";
    ASSERT_NE(doc_.Layout(), nullptr);
    EXPECT_EQ(doc_.Layout()->header.name, "shown");
    // LoadLayout enters the file in the list by itself; refused files leave it alone.
    EXPECT_EQ(doc_.RecentFiles().size(), 1U);
}

TEST_F(DocumentTest, APrintRequestIsServedOnThePaintAfterTheFullRedraw)
{
    using Step = COrduneDoc::PrintStep;
    // The argument tells whether the calling view is the active one. A request runs from Requested
    // to Due to None: the active view's first paint asks for a full redraw, and its next one
    // prints.
    EXPECT_EQ(doc_.TakePrintStep(true), Step::None) << "nothing asked";
    doc_.printRequest = COrduneDoc::PrintRequest::Requested;
    // A view that is not the active one redraws but leaves the request.
    EXPECT_EQ(doc_.TakePrintStep(false), Step::Redraw);
    EXPECT_EQ(doc_.printRequest, COrduneDoc::PrintRequest::Requested);
    EXPECT_EQ(doc_.TakePrintStep(true), Step::Redraw);
    EXPECT_EQ(doc_.printRequest, COrduneDoc::PrintRequest::Due);
    // Once the print is due, another view has nothing to do and must not use up the request, or
    // the active view would never print.
    EXPECT_EQ(doc_.TakePrintStep(false), Step::None);
    EXPECT_EQ(doc_.TakePrintStep(true), Step::Print);
    EXPECT_EQ(doc_.printRequest, COrduneDoc::PrintRequest::None);
    EXPECT_EQ(doc_.TakePrintStep(true), Step::None) << "printed once";
}

} // namespace
