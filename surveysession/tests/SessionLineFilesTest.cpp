// Loading, refreshing, pruning and removing line files of a session.

#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using SessionTest::FakeLineFiles;
using SessionTest::MakeLine;

// Each test writes line files with FakeLineFiles, loads them into a session and then rewrites or
// removes them to see how lines and selection follow. A refresh matches lines by file and record
// number, so a line keeps its selection and reversal while its name and shape change. AddLineFile
// returns the number of lines that are new, which makes 0 the normal answer to a refresh as well
// as to a file that gave nothing. Selection entries refer to lines by index and have to be
// adjusted whenever a line goes away.
TEST(SessionLineFiles, LoadingTwiceRefreshesAndKeepsSelectionAndReversal)
{
    TempFolder folder;
    FakeLineFiles files(folder);
    const std::string path = files.Set("lines.bfz", {MakeLine("", "A", 1, {{0, 0}, {0, 100}}),
                                                     MakeLine("", "B", 2, {{10, 0}, {10, 100}})});
    CSession s;
    EXPECT_EQ(s.AddLineFile(path, 0, 1), 2) << "the further flag selects Bfz lines";
    EXPECT_EQ(s.GetSelectionCount(), 2);
    s.GetLine(1)->Reverse(false);
    s.DeselectLine(0);
    EXPECT_TRUE(s.IsLineFileLoaded(path));
    EXPECT_FALSE(s.IsLineFileChanged(path));

    files.Set("lines.bfz", {MakeLine("", "A", 1, {{0, 0}, {0, 200}}), MakeLine("", "B2", 2, {{10, 0}, {10, 100}})});
    // Zero because records 1 and 2 are both known already. The flag of 1 does not select line A
    // again after it was deselected.
    EXPECT_EQ(s.AddLineFile(path, 1, 0), 0);
    EXPECT_EQ(s.GetLineCount(), 2);
    EXPECT_EQ(s.GetLine(1)->LineName(), "B2");
    EXPECT_TRUE(s.GetLine(1)->Flags() & CSession::LineReversed);
    EXPECT_FALSE(s.GetLine(0)->Flags() & CSession::LineSelected);
    EXPECT_NEAR(s.GetLine(0)->GetLength(), 200, 1e-9);
    EXPECT_EQ(s.GetSelectionCount(), 1);
}

TEST(SessionLineFiles, AVanishedRecordTakesItsEntryAlong)
{
    TempFolder folder;
    FakeLineFiles files(folder);
    const std::string path = files.Set("p.pro", {MakeLine("", "A", 1, {{0, 0}, {0, 100}}),
                                                 MakeLine("", "B", 2, {{10, 0}, {10, 100}}),
                                                 MakeLine("", "C", 3, {{20, 0}, {20, 100}})});
    CSession s;
    EXPECT_EQ(s.AddLineFile(path, 1, 0), 3);
    files.Set("p.pro", {MakeLine("", "A", 1, {{0, 0}, {0, 100}}), MakeLine("", "C", 3, {{20, 0}, {20, 100}})});
    EXPECT_TRUE(s.ReloadChangedFiles(1, true));
    ASSERT_EQ(s.GetLineCount(), 2);
    ASSERT_EQ(s.GetSelectionCount(), 2);
    // C moves from index 2 to index 1 when B goes. An entry still holding 2 would point past the
    // end of the two lines.
    EXPECT_EQ(s.GetLine(s.GetSelectionEntry(1).LineIndex)->LineName(), "C");
    EXPECT_EQ(s.GetLastLine()->LineName(), "C");
}

TEST(SessionLineFiles, ExtensionCaseAndDamagedBfzFiles)
{
    TempFolder folder;
    FakeLineFiles files(folder);
    int bfzReads = 0;
    const std::string upper = files.Set("UP.BFZ", {MakeLine("", "U", 1, {{0, 0}, {0, 1}})});
    // This reader claims success without giving any lines, so using it by mistake would show both
    // in the counter and in a result of 0 instead of 1.
    const auto previous = SetBfzLineReader([&](const std::string&, LineFileContents&) {
        ++bfzReads;
        return true;
    });
    CSession s;
    EXPECT_EQ(s.AddLineFile(upper, 1, 0), 1) << "read as an engine project";
    EXPECT_EQ(bfzReads, 0);
    // Has to be put back before cut.bfz is loaded, which needs the earlier reader, and before the
    // test ends, because the lambda refers to the local counter.
    SetBfzLineReader(previous);

    const std::string path = files.Set("cut.bfz", {MakeLine("", "A", 1, {{0, 0}, {0, 100}}),
                                                   MakeLine("", "B", 2, {{10, 0}, {10, 100}})});
    EXPECT_EQ(s.AddLineFile(path, 1, 0), 2);
    // The last argument marks the contents as cut short. For a file read completely, the missing
    // record 2 would mean that line B is removed, as in the test above.
    files.Set("cut.bfz", {MakeLine("", "A", 1, {{0, 0}, {0, 50}})}, false);
    // Both writes may fall within the same tick of the file clock; an hour ahead makes the change
    // certain to be seen.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    ASSERT_TRUE(s.IsLineFileChanged(path));
    EXPECT_EQ(s.AddLineFile(path, 1, 0), 0);
    // The line U of the first file plus A and B.
    EXPECT_EQ(s.GetLineCount(), 3) << "a truncated file removes nothing";
    EXPECT_EQ(s.GetSelectionCount(), 3);
    EXPECT_NEAR(s.FindSurveyLine(path, 1)->GetLength(), 50, 1e-9) << "what was read is refreshed";
    EXPECT_TRUE(s.IsLineFileChanged(path)) << "and the file is not taken as read";

    // A file without lines is not entered as loaded, and one that does not exist gives the same 0.
    const std::string empty = files.Set("empty.bfz", {});
    EXPECT_EQ(s.AddLineFile(empty, 1, 0), 0);
    EXPECT_FALSE(s.IsLineFileLoaded(empty));
    EXPECT_EQ(s.AddLineFile((folder / "missing.pro").string(), 1, 0), 0);
}

TEST(SessionLineFiles, RemovedFilesGoToTheRecentList)
{
    TempFolder folder;
    FakeLineFiles files(folder);
    CSession s;
    std::vector<std::string> paths;
    // Eleven files are one more than the recent list holds.
    for (int i = 0; i < 11; ++i)
    {
        paths.push_back(files.Set("f" + std::to_string(i) + ".pro", {MakeLine("", "L", 1, {{0, 0}, {0, 1}})}));
        s.AddLineFile(paths.back(), 1, 0);
    }
    EXPECT_EQ(s.GetLineFiles(nullptr), 11);
    for (const std::string& path : paths)
        s.RemoveLineFile(path);
    std::vector<std::string> mru;
    EXPECT_EQ(s.GetMruFiles(&mru), 10);
    // The files are removed in the order f0 to f10 and the newest goes to the front, so the list
    // runs from f10 down to f1 and f0 has fallen out.
    EXPECT_EQ(mru.front(), paths.back());
    EXPECT_EQ(mru.back(), paths[1]) << "the oldest dropped";
    EXPECT_EQ(s.GetLineCount(), 0);
    EXPECT_EQ(s.GetSelectionCount(), 0);
    // f5 is one of the ten files listed, so loading it again leaves nine.
    s.AddLineFile(paths[5], 0, 0);
    EXPECT_EQ(s.GetMruFiles(nullptr), 9) << "a loaded file leaves the list";
}

TEST(SessionLineFiles, AddLinePlacesItsEntry)
{
    TempFolder folder;
    FakeLineFiles files(folder);
    const std::string path = files.Set("a.pro", {});
    CSession s;
    s.AddLine(MakeLine(path, "A", 1, {{0, 0}, {0, 1}}), -1);
    s.AddLine(MakeLine(path, "B", 2, {{0, 0}, {0, 1}}), 5);
    s.AddLine(MakeLine(path, "C", 3, {{0, 0}, {0, 1}}), 0);
    // The places -1, 5 and 0 leave three lines with only two entries, and C, placed at 0, comes
    // first.
    EXPECT_EQ(s.GetSelectionCount(), 2);
    EXPECT_EQ(s.GetCurrentLine()->LineName(), "C");
    // Record 2 of this file is already there, so the line is replaced and not added: the count
    // stays at 3 while B moves to the front.
    s.AddLine(MakeLine(path, "B", 2, {{0, 0}, {0, 1}}), 0);
    EXPECT_EQ(s.GetCurrentLine()->LineName(), "B");
    EXPECT_EQ(s.GetLineCount(), 3);
    EXPECT_TRUE(s.IsLineFileLoaded(path));

    // The line itself is kept, but its name does not fit the field of a selection entry, so asking
    // for selection has no effect. Its selected flag must stay clear too, or flags and entries
    // would disagree.
    CSurveyLine longName = MakeLine(std::string(300, 'f'), "Long", 9, {{0, 0}, {0, 1}});
    s.AppendLine(longName, true);
    EXPECT_EQ(s.GetLineCount(), 4);
    EXPECT_EQ(s.GetSelectionCount(), 2) << "a file name beyond 255 bytes cannot be selected";
    EXPECT_FALSE(s.GetLine(3)->Flags() & CSession::LineSelected);
}
