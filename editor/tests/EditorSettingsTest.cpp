// The editor's settings in the settings store of a temporary user folder.

#include "core/CKVERegistry.h"
#include "editor/EditorSettings.h"

#include <gtest/gtest.h>

namespace
{

// The store can still hold what an earlier test wrote, so these entries are overwritten with 0
// first. Entries outside the list keep what they had.
std::unique_ptr<Kve::ISettingsProvider> FreshStore()
{
    auto store = EditorSettings::OpenStore();
    for (const char* name : {"0_Version", "1_Group", "3_Mode", "3_MRU", "5_Colors", "4_AutoRetrieve"})
        store->WriteInt(name, 0);
    return store;
}

} // namespace

TEST(EditorSettings, StoredUnderTheEditorsKey)
{
    auto store = EditorSettings::OpenStore();
    const std::string key = store->GetKeyPath();
    EXPECT_EQ(key.rfind("Software\\KVE\\", 0), 0u) << key;
    EXPECT_NE(key.find("\\8.0\\Utilities\\Mosvane"), std::string::npos) << key;
}

TEST(EditorSettings, WrittenValuesReadBack)
{
    auto store = FreshStore();
    EditorSettings written;
    // The values differ from the defaults (group 0, page 1, mode 1), so a Read that changed
    // nothing could not pass.
    written.selectedGroup = 3;
    written.selectedPage = 9;
    written.mode = 0;
    written.templateDatabase = "/t/Template.db";
    written.autoRetrieve = 0;
    written.showPpsResults = 1;
    written.colours[11] = 4242;
    // The last layout is an argument and not taken from the settings object; Read puts it in
    // lastLayout.
    written.Write(*store, "/l/Export1.xml");

    EditorSettings read;
    read.Read(*store);
    EXPECT_EQ(read.selectedGroup, 3);
    EXPECT_EQ(read.selectedPage, 9);
    EXPECT_EQ(read.mode, 0);
    EXPECT_EQ(read.templateDatabase, "/t/Template.db");
    EXPECT_EQ(read.lastLayout, "/l/Export1.xml");
    EXPECT_EQ(read.autoRetrieve, 0);
    EXPECT_EQ(read.showPpsResults, 1);
    EXPECT_EQ(read.colours, written.colours);
    std::int32_t version = 0;
    store->ReadInt("0_Version", version);
    EXPECT_EQ(version, 1);
}

TEST(EditorSettings, AnotherVersionKeepsEveryDefault)
{
    auto store = FreshStore();
    EditorSettings written;
    written.selectedGroup = 5;
    written.mode = 3;
    written.Write(*store, "/l/x.xml");
    // Has to follow Write, which stamps the version as 1 itself. With 2 in its place, Read ignores
    // the stored group 5 and mode 3 and keeps 0 and 1.
    store->WriteInt("0_Version", 2);
    EditorSettings read;
    read.Read(*store);
    const EditorSettings defaults;
    EXPECT_EQ(read.selectedGroup, 0);
    EXPECT_EQ(read.selectedPage, 1);
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.lastLayout, "");
    EXPECT_EQ(read.colours, defaults.colours);
    read.Write(*store, "");
    std::int32_t version = 0;
    store->ReadInt("0_Version", version);
    EXPECT_EQ(version, 1);
}

TEST(EditorSettings, NeverSavedLayoutWritesAnEmptyLastLayout)
{
    auto store = FreshStore();
    EditorSettings settings;
    settings.Write(*store, "");
    // Starts as "x", so the empty text checked below must have come from the store.
    std::string mru = "x";
    ASSERT_TRUE(store->ReadString("3_MRU", mru));
    EXPECT_EQ(mru, "");
}

TEST(EditorSettings, ColourTexts)
{
    const EditorSettings defaults;
    // The first eight numbers with their blanks take 57 characters; the 7 left of the 64 are the
    // start of the ninth number, which is taken from the defaults instead of being spelt out.
    EXPECT_EQ(EditorSettings::FormatColours(defaults.colours).substr(0, 64),
              "0 16777215 16711680 16777215 128 16777215 32768 16777215 " +
                  std::to_string(defaults.colours[8]).substr(0, 7));
    EXPECT_NE(EditorSettings::FormatColours(defaults.colours).back(), ' ');
    struct Case
    {
        const char* text;
        std::array<std::int32_t, 3> first;
        std::int32_t fourth;
    };
    // Repeated blanks count as one, and slots without a number keep their earlier value. A word
    // that is no number still uses up a slot as 0: "5 x 6 9" gives 5, 0, 6 and 9.
    const Case cases[] = {
        {"0 1 2", {0, 1, 2}, 16777215},
        {"  7   8 ", {7, 8, 16711680}, 16777215},
        {"", {0, 16777215, 16711680}, 16777215},
        {"5 x 6 9", {5, 0, 6}, 9},
    };
    for (const Case& c : cases)
    {
        EditorSettings::Colours colours = defaults.colours;
        EditorSettings::ParseColours(c.text, colours);
        EXPECT_EQ(colours[0], c.first[0]) << c.text;
        EXPECT_EQ(colours[1], c.first[1]) << c.text;
        EXPECT_EQ(colours[2], c.first[2]) << c.text;
        EXPECT_EQ(colours[3], c.fourth) << c.text;
        EXPECT_EQ(colours[11], defaults.colours[11]) << c.text;
    }
    EditorSettings::Colours many = defaults.colours;
    // Slot n takes number n + 1 of the text, so slot 11 holds 12.
    EditorSettings::ParseColours("1 2 3 4 5 6 7 8 9 10 11 12 13 14", many);
    EXPECT_EQ(many[11], 12);
}
