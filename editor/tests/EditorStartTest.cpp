// The editor's start-up decisions: generator bits, the layout opened, the
// kind edited, the buttons and the first page.

#include "editor/EditorStart.h"
#include "editor/GeneratorFlags.h"
#include "layout/CRynex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

TEST(GeneratorFlags, OneGeneratorInBitOrderAndStylesOnlyWithTheirBits)
{
    struct Case
    {
        std::uint32_t flags;
        GeneratorKind kind;
        int style;
        bool page;
    };
    // The lowest of the bits 1, 2 and 4 wins: 1 | 2 | 4 gives Visual Works and 2 | 4 | 128 gives
    // KML. With bit 4 as the chosen generator, 16, 32, 64 and 128 select styles 1 to 4. Without a
    // generator, 128 asks for the page, while 32 or 16 | 64 does nothing.
    const Case cases[] = {
        {0, GeneratorKind::None, 0, false},
        {32, GeneratorKind::None, 0, false},
        {16 | 64, GeneratorKind::None, 0, false},
        {128, GeneratorKind::None, 0, true},
        {1, GeneratorKind::VisualWorks, 0, false},
        {1 | 2 | 4, GeneratorKind::VisualWorks, 0, false},
        {2 | 4 | 128, GeneratorKind::Kml, 0, false},
        {4, GeneratorKind::ControllerView, 0, false},
        {4 | 16, GeneratorKind::ControllerView, 1, false},
        {4 | 32, GeneratorKind::ControllerView, 2, false},
        {4 | 64, GeneratorKind::ControllerView, 3, false},
        {4 | 128, GeneratorKind::ControllerView, 4, false},
    };
    for (const Case& c : cases)
    {
        const GeneratorChoice choice = DecodeGeneratorFlags(c.flags);
        EXPECT_EQ(choice.kind, c.kind) << c.flags;
        EXPECT_EQ(choice.style, c.style) << c.flags;
        EXPECT_EQ(choice.controllerViewPage, c.page) << c.flags;
    }
}

TEST(EditorStart, LayoutChosenFromRequestThenLastLayout)
{
    const std::set<std::string> existing = {"/a.xml", "/b.xml", "/last.xml"};
    // The lookup goes to the set above, so the test depends on no real files.
    const FileExistsTest exists = [&](const std::string& path) { return existing.count(path) > 0; };
    struct Case
    {
        const char* layout;
        const char* result;
        int kind;
        bool autoRetrieve;
        const char* expected;
    };
    // The request's layout path comes first, then its result path, then the last layout, and a
    // path that does not exist is passed over. The last layout is considered when the kind is -1
    // and autoRetrieve is set.
    const Case cases[] = {
        {"/a.xml", "/b.xml", 0, false, "/a.xml"},
        {"/missing.xml", "/b.xml", 0, false, "/b.xml"},
        {"", "/b.xml", 2, false, "/b.xml"},
        {"", "", -1, true, "/last.xml"},
        {"", "", 0, true, ""},          // a fixed kind never reopens the last layout
        {"", "", -1, false, ""},
        {"/missing.xml", "/gone.xml", -1, true, "/last.xml"},
    };
    for (const Case& c : cases)
    {
        EditorRequest request = MakeEditorRequest();
        std::strcpy(request.LayoutPath, c.layout);
        std::strcpy(request.ResultPath, c.result);
        request.Kind = c.kind;
        EXPECT_EQ(ChooseStartLayout(request, c.autoRetrieve, "/last.xml", exists), c.expected)
            << c.layout << " | " << c.result;
    }
}

TEST(EditorStart, FreeEditingKeepsNoControllerLayout)
{
    // The first argument decides when it is not -1, then the third, then the second. With -1 in
    // the first place a 4 from either of the others becomes Display; (-1, 1, 0) gives Export from
    // the third although the second is 1.
    EXPECT_EQ(ChooseStartMode(-1, 1, 4), LayoutKindDisplay);
    EXPECT_EQ(ChooseStartMode(-1, 4, -1), LayoutKindDisplay);
    EXPECT_EQ(ChooseStartMode(4, 1, 4), LayoutKindController);
    EXPECT_EQ(ChooseStartMode(2, 1, -1), LayoutKindDisplay);
    EXPECT_EQ(ChooseStartMode(-1, 1, 0), LayoutKindExport);
    EXPECT_EQ(ChooseStartMode(-1, 1, -1), LayoutKindDriver);
}

TEST(EditorStart, ButtonsOfFreeAndFixedEditing)
{
    const EditorButtons free = ChooseEditorButtons(-1);
    EXPECT_STREQ(free.okText, "Close");
    EXPECT_FALSE(free.cancelShown);
    EXPECT_FALSE(free.applyShown);
    // Kind 0 is a fixed kind too, so the choice must test for -1 and not for zero.
    const EditorButtons fixed = ChooseEditorButtons(0);
    EXPECT_STREQ(fixed.okText, "OK");
    EXPECT_TRUE(fixed.cancelShown);
    EXPECT_TRUE(fixed.applyShown);
}

TEST(EditorStart, FirstPageOnlyForValidIndices)
{
    CRynex layout;
    auto group = std::make_unique<CRynexItem>();
    // Taken before the move below, which empties group but leaves the item at its address.
    CRynexItem* first = group.get();
    first->AddSubItem(std::make_unique<CRynexItem>());
    first->AddSubItem(std::make_unique<CRynexItem>());
    layout.AddItem(std::move(group));
    layout.AddItem(std::make_unique<CRynexItem>());
    struct Case
    {
        int item;
        int sub;
        bool shown;
        const CRynexItem* expected;
    };
    // Items 0 and 1 exist, and item 0 has subitems 0 and 1. A subitem of -1 stands for the item
    // itself; -7 does not, so 0/-7 shows nothing, and neither does 0/2, one past the end.
    const Case cases[] = {
        {-1, -1, false, nullptr},
        {0, -1, true, first},
        {0, 1, true, first->subItems[1].get()},
        {0, 5, false, nullptr},
        {0, 2, false, nullptr},
        {0, -7, false, nullptr},
        {1, -1, true, layout.GetItem(1)},
        {2, -1, false, nullptr},
        {-3, -1, false, nullptr},
    };
    for (const Case& c : cases)
    {
        const StartPage page = ChooseStartPage(layout, c.item, c.sub);
        EXPECT_EQ(page.shown, c.shown) << c.item << "/" << c.sub;
        EXPECT_EQ(page.item, c.expected) << c.item << "/" << c.sub;
    }
}

TEST(EditorStart, SaveInPlaceOnlyInsideTheKindsFolder)
{
    EXPECT_FALSE(NeedsSaveAs("/p/Export/E.xml", "/p/Export"));
    EXPECT_TRUE(NeedsSaveAs("/q/E.xml", "/p/Export"));
    // An empty path does not contain the folder, so it needs Save As just like a path elsewhere.
    EXPECT_TRUE(NeedsSaveAs("", "/p/Export"));
    EXPECT_FALSE(NeedsSaveAs("/x/p/Export/y/E.xml", "/p/Export")) << "a plain substring test";
}
