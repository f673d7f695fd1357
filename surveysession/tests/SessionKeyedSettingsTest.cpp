// A session stored as named values of the settings store and read back.

#include "SessionTestSupport.h"

#include "core/CKVERegistry.h"

#include <gtest/gtest.h>

#include <filesystem>

using SessionTest::FakeLineFiles;
using SessionTest::MakeLine;

namespace
{
// A session is saved under a settings key and a second, new session is loaded from it; the tests
// compare the two. The lines come from their files again on loading, so a file that is gone or
// whose path is unreadable costs its own lines while the others still load. Files must therefore
// exist when LoadSettings runs, not just when the session is saved. FreshKey numbers its keys with
// the counter below, which keeps one test's values out of the next.
int g_project = 0;

// A fresh key per test: the store lives for the whole test program.
Kve::CKVERegistry FreshKey()
{
    return Kve::CKVERegistry("Projects\\P" + std::to_string(++g_project), "Session\\Online", 0, 0);
}
} // namespace

TEST(SessionKeyedSettings, RoundTripThroughTheSettingsStore)
{
    TempFolder folder;
    FakeLineFiles files(folder);
    const std::string a = files.Set("a.pro", {MakeLine("", "A1", 1, {{0, 0}, {0, 100}}),
                                              MakeLine("", "A2", 2, {{10, 0}, {10, 100}})});
    const std::string b = files.Set("b.bfz", {MakeLine("", "B1", 7, {{0, 0}, {100, 0}, {100, 100}})});
    CSession s;
    s.AddLineFile(a, 1, 0);
    s.AddLineFile(b, 0, 0);
    // Index 2 is B1, the line of the second file. Loading must bring it back as the current line,
    // ahead of A1 and A2.
    s.SelectLine(2, true);
    // Only B1 is reversed, so the checks on the current and the next line show that the flag
    // returns to the right entry.
    s.GetLine(2)->Reverse(false);
    // Set here so that the check after loading can show this option being dropped.
    s.Options = CSession::OptionStoreWaterColumn;
    s.SequenceNr = 4;
    s.UniqueCounter = 9;
    s.UserFormat = "#L_#V";
    // No such file exists; the recent list has to come back without its files being looked up or
    // removed.
    s.MruFiles = {"/gone/x.pro"};
    s.MaxWingLineOffset = 60;
    sAddMainLine main{};
    Kve::SetFieldText(main.FileName, b);
    main.RecordNumber = 7;
    s.SetMainLine(3, main);
    CTerrainDef terrain;
    terrain.FileName = "/t.bfz";
    terrain.Description = "Seabed";
    terrain.LayerId = 2;
    terrain.Type = 1;
    terrain.Manual = 3.25;
    s.SetTerrain(9, terrain);
    s.PredefinedStorageName = 2;
    s.AutoSurvey.StartRecording = 1;
    s.AutoSurvey.Type = 2;
    s.ClosureDef.StartClsFix = 7;
    auto key = FreshKey();
    s.SaveSettings(key);

    CSession back;
    ASSERT_TRUE(back.LoadSettings(key));
    EXPECT_EQ(back.GetLineCount(), 3);
    ASSERT_EQ(back.GetSelectionCount(), 3);
    EXPECT_EQ(back.GetCurrentLine()->LineName(), "B1");
    EXPECT_TRUE(back.GetCurrentLine()->Flags() & CSession::LineReversed);
    EXPECT_FALSE(back.GetNextLine()->Flags() & CSession::LineReversed);
    EXPECT_EQ(back.Options & CSession::OptionStoreWaterColumn, 0);
    EXPECT_EQ(back.SequenceNr, 4);
    EXPECT_EQ(back.UniqueCounter, 9);
    EXPECT_EQ(back.UserFormat, "#L_#V");
    EXPECT_EQ(back.MruFiles, s.MruFiles);
    EXPECT_EQ(back.MaxWingLineOffset, 60);
    EXPECT_EQ(back.GetMainLine(3).RecordNumber, 7);
    // The test left Kind at 0, so the 2 was filled in by the session.
    EXPECT_EQ(back.GetMainLine(3).Kind, 2);
    EXPECT_EQ(back.GetTerrain(9), terrain);
    EXPECT_EQ(back.PredefinedStorageName, 2);
    EXPECT_EQ(back.AutoSurvey.Type, 2);
    EXPECT_EQ(back.AutoSurvey.StartRecording, 0) << "recording conditions never come from the keys";
    EXPECT_EQ(back.ClosureDef.StartClsFix, 7);
}

TEST(SessionKeyedSettings, EmptyStoreAndOlderVersions)
{
    CSession s;
    s.SequenceNr = 5;
    auto empty = FreshKey();
    EXPECT_FALSE(s.LoadSettings(empty));
    // Loading from an empty key reports failure but still resets the session: the 5 set above is
    // gone.
    EXPECT_EQ(s.SequenceNr, 1);

    CSession source;
    sAddMainLine main{};
    main.RecordNumber = 3;
    Kve::SetFieldText(main.FileName, "/x.pro");
    source.SetMainLine(1, main);
    auto key = FreshKey();
    source.SaveSettings(key);
    // Overwrites the version after saving, so the main line's values are still in the key and the
    // checks below show that they are ignored for version 3.
    key.WriteDword("Version", 3);
    CSession back;
    ASSERT_TRUE(back.LoadSettings(key));
    EXPECT_EQ(back.GetMainLine(1).RecordNumber, 0);
    EXPECT_EQ(Kve::FieldText(back.GetMainLine(1).FileName), "");

    // The one setting is split into two values in the store: 2 gives LineDbName 0 and PrefixDbName
    // 1.
    source.PredefinedStorageName = 2;
    source.SaveStorageNameSettings(key);
    // Starting from 9, which is neither expected result, keeps a value that was never read from
    // passing as correct.
    std::uint32_t lineDb = 9, prefix = 9;
    key.ReadDword("LineDbName", lineDb);
    key.ReadDword("PrefixDbName", prefix);
    EXPECT_EQ(lineDb, 0u);
    EXPECT_EQ(prefix, 1u);
}

TEST(SessionKeyedSettings, AMissingLineFileKeepsTheOthersReversalFlags)
{
    TempFolder folder;
    FakeLineFiles files(folder);
    CSession s;
    std::vector<std::string> paths;
    for (const char* name : {"f1.pro", "f2.pro", "f3.pro"})
    {
        // Each file has a single line with record 1, so only the file name tells the three entries
        // apart.
        paths.push_back(files.Set(name, {MakeLine("", name, 1, {{0, 0}, {0, 100}})}));
        s.AddLineFile(paths.back(), 1, 0);
    }
    s.GetLine(1)->Reverse(false); // only the middle line is reversed
    auto key = FreshKey();
    s.SaveSettings(key);
    // Removed after saving: the key still lists three entries with the flag on the second, but
    // only two can be loaded. Matching flags by position would give f3.pro the flag of f2.pro.
    std::filesystem::remove(paths[1]);

    CSession back;
    ASSERT_TRUE(back.LoadSettings(key));
    ASSERT_EQ(back.GetSelectionCount(), 2);
    EXPECT_FALSE(back.GetCurrentLine()->Flags() & CSession::LineReversed);
    EXPECT_EQ(back.GetLastLine()->LineName(), "f3.pro");
    EXPECT_FALSE(back.GetLastLine()->Flags() & CSession::LineReversed)
        << "the middle entry's flag must not move to the next entry";
}

// A line file whose stored path cannot be read back (282 characters: reads
// stop at 259) is skipped; the files after it still load.
TEST(SessionKeyedSettings, AnUnreadableLineFilePathSkipsOnlyThatFile)
{
    TempFolder folder;
    FakeLineFiles files(folder);
    const std::string deep(120, 'd');
    std::filesystem::create_directories(folder / deep);
    // Fills the path up to 282 characters, less the folder and one separator. If folder and
    // subfolder take 141 characters, the name gets 140: 136 times 'n' and ".pro". Dividing the
    // length between folder and file keeps each part within the 255 bytes that common file systems
    // allow for a name.
    const std::size_t nameSize = 282 - (folder / deep).string().size() - 1;
    const std::string longName = deep + "/" + std::string(nameSize - 4, 'n') + ".pro";
    const std::vector<std::string> names = {"f1.pro", longName, "f3.pro", "f4.pro"};
    CSession s;
    for (const std::string& name : names)
        s.AddLineFile(files.Set(name, {MakeLine("", name, 1, {{0, 0}, {0, 100}})}), 1, 0);
    // The temporary folder's length differs between machines, so the sum is checked before the
    // test relies on it.
    ASSERT_EQ((folder / longName).string().size(), 282u);
    // The long path is no obstacle while the session is in memory; the line is lost only by way of
    // the store.
    ASSERT_EQ(s.GetLineCount(), 4);
    auto key = FreshKey();
    s.SaveSettings(key);

    CSession back;
    ASSERT_TRUE(back.LoadSettings(key));
    // The lines of f1, f3 and f4. Two files follow the unreadable one, so stopping at it would
    // leave just one line.
    EXPECT_EQ(back.GetLineCount(), 3);
}
