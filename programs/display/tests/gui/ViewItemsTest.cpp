// The view's text items as a person sees them: the sub-items of a group
// under their source's name, fonts and colours of their own or their
// parent's, values of a column ending at one x, a user-defined text; and
// the tip window's visibility with the tip option and Ctrl.
#include "FocusedView.h"
#include "GoldenImage.h"
#include "../TestFolder.h"

#include "core/ColourTable.h"
#include "layout/CRynexItem.h"
#include "programs/display/engine/DisplayStoredState.h"
#include "programs/display/gui/CMainFrame.h"
#include "programs/display/gui/COrduneView.h"
#include "programs/display/gui/CTipWindow.h"
#include "programs/display/gui/ItemFontSelector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QPaintEvent>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Kve;

namespace
{

// Item ids double as the tests' lookup keys: hover checks compare HoveredItem()->itemId with them,
// and the tip test expects the texts "Mainline" and "Mainline Length" for 83 and 96.
constexpr int kMainline = 83;
constexpr int kMainlineName = 84;
constexpr int kMainlineLength = 96;
constexpr int kMainlineRadius = 98;
constexpr int kFixNumber = 105;
constexpr int kFixTime = 106;
constexpr int kFixStatus = 107;

// Gives a test a folder of its own and points the configuration at it before the test body creates
// a CMainFrame, so options toggled in one test don't come from, or end up in, the configuration of
// the person running it.
class ViewItemsTest : public ::testing::Test
{
protected:
    // The last argument 1 replaces a value already in the environment. setenv copies the text, so
    // the temporary path may go away right after the call.
    void SetUp() override { ::setenv("KVE_CONFIG_HOME", (folder_ / "config").c_str(), 1); }
    void TearDown() override { ::unsetenv("KVE_CONFIG_HOME"); }

    std::string DisplayFolder() const { return folder_ / "Display/"; }

    // Constructed before SetUp and destroyed after TearDown, so the folder object exists for as
    // long as the variable points into it.
    test::TestFolder folder_;
};

// Builds an item that belongs to no layout yet. Rows and columns count from 1: row 2 starts one
// cell height below the view's top. Row 0 and column 0 mean no place of its own, and the item then
// goes below the one before it.
std::unique_ptr<CRynexItem> Item(int itemId, const std::string& value, int row, int column, int kind)
{
    auto item = std::make_unique<CRynexItem>(itemId);
    item->valueText = value;
    // Unit type 3 is what the tip test reads back as "Unit: Meters"; that test later switches one
    // item to 22 to get another unit text.
    item->property.unitType = 3;
    // The view property has to be created before the fields below are set. Callers rely on it too:
    // they write fonts and flags through the pointer without testing it.
    item->property.viewProperty = std::make_unique<CRynexViewProperty>();
    item->property.viewProperty->row = row;
    item->property.viewProperty->column = column;
    item->property.viewProperty->viewType = kind;
    return item;
}

// The common start of the display tests: an enabled layout without items, in a fixed-width font
// with cells about 14 pixels high. Tests change the header or add items before handing it to the
// document.
std::unique_ptr<CRynexXml> DisplayLayout(int align)
{
    auto layout = std::make_unique<CRynexXml>();
    layout->header.kind = LayoutKindDisplay;
    layout->header.name = "Mainline";
    // Or-ed in, so output flags the header already has stay set.
    layout->header.output.outputFlags |= CQOutput::FlagEnabled;
    layout->header.display.flags = 0;
    layout->header.display.fontName = "DejaVu Sans Mono";
    layout->header.display.fontSize = 14;
    layout->header.display.fontProperty = 0;
    // With 2 the values of a column end at one x, as the group test measures; the other tests pass
    // 0 or 1.
    layout->header.display.SetAlignValues(align);
    return layout;
}

/// A group of three mainline values from "Line A": the name in its own
/// bold 17-pixel font, the length inheriting the group's stale colour, the
/// radius after them without a row. The group is the layout's first item.
std::unique_ptr<CRynexItem> MainlineGroup(bool stale)
{
    auto group = Item(kMainline, "", 0, 0, 5);
    // A hex digit for each font part: the low one for the face, the middle one for the style, the
    // high one for the size. 4 takes the item's own, 2 the parent's, 1 the display's. So 0x444 is
    // a font entirely of its own and 0x400 just its own size.
    group->property.viewProperty->viewFlags = 0x444;
    group->property.viewProperty->fontName = "DejaVu Sans";
    group->property.viewProperty->fontSize = 17;
    group->property.viewProperty->fontProperty = 1;
    group->property.viewProperty->staleShown = stale;
    // Entry 2 of the colour table, which the group test looks up as the stale colour. It matters
    // only while staleShown is set.
    group->property.viewProperty->staleS52 = 2;
    // The one sub-item with a place. The length and the radius have row 0, so they land on rows 3
    // and 4 below this name on row 2.
    auto name = Item(kMainlineName, "North Run", 2, 2, 5);
    name->property.viewProperty->viewFlags = 0x444;
    name->property.viewProperty->fontName = "DejaVu Sans";
    name->property.viewProperty->fontSize = 17;
    name->property.viewProperty->fontProperty = 1;
    auto length = Item(kMainlineLength, "1250.75", 0, 0, 5);
    // 2 in the three digits takes face, style and size from the group. These flags also let the
    // group's stale colour through, which the name with 0x444 doesn't take.
    length->property.viewProperty->viewFlags = 0x222;
    // Keeps the default view flags; the group test expects it in the display's font and colour
    // even while the group is stale.
    auto radius = Item(kMainlineRadius, "3", 0, 0, 5);
    // Loops over pointers because a unique_ptr can't be copied out of an initializer list. The
    // parent index 0 is the group's place in the layout, so the group has to be added before other
    // items. The three locals are null after the loop.
    for (auto* sub : {&name, &length, &radius})
    {
        (*sub)->sourceName = "Line A";
        (*sub)->parentIndex = 0;
        // The order of adding is the order on screen and the index in subItems: name 0, length 1,
        // radius 2. The tip test reaches the length as subItems[1].
        group->AddSubItem(std::move(*sub));
    }
    return group;
}

/// The rightmost x of a pixel of `colour` in the band of rows [top, bottom).
int RightmostOf(const QImage& image, const QColor& colour, int top, int bottom)
{
    // -1 stays when the colour isn't in the band, and also when the band lies outside the image,
    // since the rows are clipped to it. The match is exact, so edge pixels that smoothing blends
    // with the background don't count.
    int rightmost = -1;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                rightmost = std::max(rightmost, x);
    return rightmost;
}

// A match in the leftmost column gives 0, which still counts as found; -1 alone means absent.
bool HasColour(const QImage& image, const QColor& colour, int top, int bottom)
{
    return RightmostOf(image, colour, top, bottom) >= 0;
}

// Compares the whole drawing with a golden image, then looks for the colours row by row, so that a
// failure also tells which rule broke: own or inherited colour, placement below the previous item,
// or the common right end.
TEST_F(ViewItemsTest, GroupItemsWithTheirFontsColoursAndAlignedValues)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), DisplayFolder());
    auto layout = DisplayLayout(2);
    layout->AddItem(MainlineGroup(true));
    auto fix = Item(kFixNumber, "17", 8, 2, 3);
    fix->property.viewProperty->viewFlags = 0x444 & ~0x4; // own size and style, display face
    fix->property.viewProperty->fontSize = 2;            // drawn at 6 at the least
    layout->AddItem(std::move(fix));
    auto specified = Item(kMainlineLength, "88.5", 10, 2, 6);
    specified->property.viewProperty->viewSpecifier = "#S#l = #V [#u] (#r)";
    // Colour table entry 3, different from the display's text (1) and the stale colour (2), so a
    // pixel of it on row 10 can come from this item alone.
    specified->property.viewProperty->fontS52 = 3;
    layout->AddItem(std::move(specified));
    // The document takes the layout over and the local is null afterwards. Later changes have to
    // go through the document.
    frame.Document().SetLayout(std::move(layout));
    COrduneView* view = frame.View();
    view->resize(560, 240);
    // A point outside the view, so that no item is hovered and no highlight gets into the golden
    // image.
    view->SetMousePoint(QPoint(-1, -1));
    const QImage image = view->Render();
    EXPECT_TRUE(test::MatchesGolden(image, QStringLiteral("view_group_items")));

    // Read after Render, so the bands below fit the image just drawn. Row r covers the pixels from
    // (r - 1) * height up to r * height: with cells of 14, row 10 is the band from 126 to 139.
    const int cellHeight = view->Matrix().Cell().height;
    const QColor text = ColourOfRef(GetColourTableEntry(1, 1));
    const QColor stale = ColourOfRef(GetColourTableEntry(2, 1));
    const QColor own = ColourOfRef(GetColourTableEntry(3, 1));
    // The length follows the name on the next row, in the group's font and
    // stale colour; the radius keeps the display's font and colour (it
    // takes nothing from the group).
    const int nameTop = cellHeight;
    const int lengthTop = 2 * cellHeight;
    // The group is stale, yet the name's row must not hold a single pixel of the stale colour.
    EXPECT_FALSE(HasColour(image, stale, nameTop, nameTop + cellHeight)) << "own colour flags, not the group's";
    EXPECT_TRUE(HasColour(image, stale, lengthTop, lengthTop + cellHeight));
    EXPECT_TRUE(HasColour(image, text, lengthTop + cellHeight, lengthTop + 2 * cellHeight));
    EXPECT_TRUE(HasColour(image, own, 9 * cellHeight, 10 * cellHeight)) << "the user-defined item in its own colour";
    // AlignValues 2: the values of the column end at one x, whatever font
    // each item is drawn in.
    const int nameEnd = RightmostOf(image, text, nameTop, nameTop + cellHeight);
    // The length is searched in the stale colour, because it is drawn in that one; the name and
    // the radius are searched in the text colour.
    const int lengthEnd = RightmostOf(image, stale, lengthTop, lengthTop + cellHeight);
    const int radiusEnd = RightmostOf(image, text, lengthTop + cellHeight, lengthTop + 2 * cellHeight);
    // Two pixels of play, because the values end in different glyphs and fonts, and the last fully
    // coloured pixel of a glyph needn't be at the end of its cell. The colour checks above rule
    // out that both ends are -1.
    EXPECT_NEAR(lengthEnd, radiusEnd, 2);
    EXPECT_NEAR(nameEnd, radiusEnd, 2);
}

// A layout's text size is a character cell height: the display of size 18
// has cells 18 pixels high, whatever the display's style (the cell font
// has normal weight), and items are drawn in fonts of their cell heights.
TEST_F(ViewItemsTest, CellsAreAsHighAsTheDisplaysTextSize)
{
    // A new frame for each pair of style and size, so no cell measured for one size carries over
    // to the next.
    for (const int style : {0, 1})
        for (const int size : {12, 18, 30})
        {
            // The expectations below print just the heights; the trace adds the size and the style
            // they belong to.
            SCOPED_TRACE(std::to_string(size) + " style " + std::to_string(style));
            CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), DisplayFolder());
            auto layout = DisplayLayout(0);
            layout->header.display.fontSize = size;
            layout->header.display.fontProperty = style;
            frame.Document().SetLayout(std::move(layout));
            COrduneView* view = frame.View();
            view->resize(400, 300);
            view->Render();
            const int height = view->Matrix().Cell().height;
            // The cell may be one pixel lower than the text size but not higher: for size 18, both
            // 17 and 18 pass.
            EXPECT_LE(height, size);
            EXPECT_GE(height, size - 1);
        }
    // The same bounds for MakeItemFont itself, without a window, over proportional faces, further
    // styles and heights from 6 to 120.
    for (const char* face : {"DejaVu Sans Mono", "DejaVu Sans", "DejaVu Serif"})
        for (const int style : {0, 1, 2})
            for (const int height : {6, 8, 14, 17, 18, 24, 40, 120})
            {
                // QFontMetrics::height is ascent plus descent, so the height given to MakeItemFont
                // is that of the whole cell. Used directly as a pixel size, 120 would give a
                // DejaVu Sans font about 140 high and break the upper bound.
                const int cell = QFontMetrics(MakeItemFont(QString::fromLatin1(face), height, style)).height();
                EXPECT_LE(cell, height) << face << " " << height << " style " << style;
                EXPECT_GE(cell, height - 1) << face << " " << height << " style " << style;
            }
}

TEST_F(ViewItemsTest, TipShowsWithTheOptionOrCtrlAndLeadsWithTheParentsLines)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), DisplayFolder());
    auto layout = DisplayLayout(0);
    layout->AddItem(MainlineGroup(false));
    frame.Document().SetLayout(std::move(layout));
    COrduneView* view = frame.View();
    // A view without the focus ignores the mouse, so nothing would be hovered and the tip would
    // have no item to describe.
    ASSERT_TRUE(test::ShowFocused(frame, *view));
    view->resize(480, 240);
    bool ctrl = false;
    // The view asks this callback about Ctrl, so the test presses and releases the key by
    // assigning the local, with no keyboard event.
    view->ctrlDown = [&ctrl] { return ctrl; };
    view->Render();
    const CellSize cell = view->Matrix().Cell();
    // Column 2, half way down row 3, which is the length's row: with cells of 14, y is 28 + 7 =
    // 35. The first Render supplies the cell size, the second finds the item under the point.
    view->SetMousePoint(QPoint(cell.width + 4, 2 * cell.height + cell.height / 2));
    view->Render();
    ASSERT_NE(view->HoveredItem(), nullptr);
    // The sub-item is hit, not the group it belongs to.
    EXPECT_EQ(view->HoveredItem()->itemId, kMainlineLength);

    struct Case
    {
        bool option;
        bool ctrl;
        bool visible;
    };
    // The option or Ctrl is enough to show the tip, and without both it is hidden.
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}})
    {
        // The document offers a toggle, not a setter, so the current state is compared first. The
        // cases then don't depend on the option's initial value.
        if (frame.Document().ShowTip() != c.option)
            frame.Document().ToggleTipWindow();
        ctrl = c.ctrl;
        view->OnUpdate(8); // a refresh-path hint rewrites the visible bit
        // Bit 8 is the visible bit that OnUpdate has just worked out from the option and Ctrl.
        EXPECT_EQ((view->TipFlags() & 8) != 0, c.visible) << c.option << c.ctrl;
        // Or-ing in 4 leaves bit 8 as checked above, so UpdateTipWindow acts on that decision and
        // the window has to agree with it.
        view->SetTipFlags(view->TipFlags() | 4);
        view->UpdateTipWindow();
        EXPECT_EQ(view->TipWindow()->isVisible(), c.visible) << c.option << c.ctrl;
    }
    // The last case left the option off, so from here on Ctrl alone keeps the tip visible.
    ctrl = true;
    view->UpdateTipWindow();
    ASSERT_TRUE(view->TipWindow()->isVisible());
    // The group's line first, then the length's own, each without a label.
    std::vector<std::string> lines;
    for (const auto& [label, line] : view->TipWindow()->Lines())
    {
        EXPECT_TRUE(label.isEmpty());
        lines.push_back(line.toStdString());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Mainline", "Mainline Length", "Unit: Meters", "Reference: Grid"}));

    // Layout texts are Windows-1252: the tip shows the superscript two.
    frame.Document().Layout()->items[0]->subItems[1]->property.unitType = 22;
    // The unit was changed directly in the layout, without a new drawing: updating the tip is
    // enough to build its lines again from the hovered item.
    view->UpdateTipWindow();
    // Guards the access to index 2, the unit's line after the group's line and the length's name.
    ASSERT_GE(view->TipWindow()->Lines().size(), 3U);
    EXPECT_EQ(view->TipWindow()->Lines()[2].second, QString::fromUtf8("Unit: Meters/Second\u00B2"));
}

// Checks placement by hovering: a point on each row from 2 to 6 has to hit the expected item,
// which also shows that hit testing and drawing agree on where an item without a row is.
TEST_F(ViewItemsTest, AnItemWithoutRowFollowsEveryLineOfThePreviousOne)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), DisplayFolder());
    auto layout = DisplayLayout(0);
    auto twoLines = Item(kMainlineLength, "12.5", 2, 3, 6);
    // The doubled backslashes put the characters \r\n themselves into the specifier, not control
    // characters. The view has to turn them into a line break, which makes the item cover rows 2
    // and 3.
    twoLines->property.viewProperty->viewSpecifier = "#l\\r\\n#V [#u]";
    layout->AddItem(std::move(twoLines));
    layout->AddItem(Item(kFixNumber, "17", 0, 0, 3));
    auto small = Item(kFixTime, "18:01:30", 0, 0, 3); // a line lower than a cell still takes one
    // Own size only, with the display's face and style. At height 6 the line fills less than half
    // of a cell, yet the status item after it is expected on row 6, one full cell further down.
    small->property.viewProperty->viewFlags = 0x400;
    small->property.viewProperty->fontSize = 6;
    layout->AddItem(std::move(small));
    layout->AddItem(Item(kFixStatus, "OK", 0, 0, 3));
    frame.Document().SetLayout(std::move(layout));
    COrduneView* view = frame.View();
    ASSERT_TRUE(test::ShowFocused(frame, *view));
    view->resize(320, 160);
    view->Render();
    const CellSize cell = view->Matrix().Cell();
    struct Case
    {
        int row;
        int itemId;
    };
    // The two-line item owns rows 2 and 3, so the first item without a place starts on row 4 and
    // the next ones follow a row apart.
    for (const Case c : {Case{2, kMainlineLength}, Case{3, kMainlineLength}, Case{4, kFixNumber}, Case{5, kFixTime},
                         Case{6, kFixStatus}})
    {
        // Two pixels inside column 3 on the row under test: with cells of 14, row 5 gives y = 4 *
        // 14 + 2 = 58. The same x hits all the items, so those without a place also take over the
        // column.
        view->SetMousePoint(QPoint(2 * cell.width + 2, (c.row - 1) * cell.height + 2));
        view->Render();
        ASSERT_NE(view->HoveredItem(), nullptr) << c.row;
        EXPECT_EQ(view->HoveredItem()->itemId, c.itemId) << c.row;
    }
    view->SetMousePoint(QPoint(-1, -1));
    EXPECT_TRUE(test::MatchesGolden(view->Render(), QStringLiteral("view_two_lines")));
}

// Being hovered and being highlighted are separate: a locked document or a generated item loses
// the highlight, while the item is still found for the tip.
TEST_F(ViewItemsTest, HoverHighlightsOnlyItemsThatCanBeMoved)
{
    struct Case
    {
        bool locked;
        bool generated;
        bool highlighted;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}})
    {
        CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), DisplayFolder());
        auto layout = DisplayLayout(1);
        auto item = Item(kFixNumber, "17", 2, 2, 3);
        if (c.generated)
            item->flags |= CRynexItem::FlagGenerated;
        layout->AddItem(std::move(item));
        frame.Document().SetLayout(std::move(layout));
        // Locked after the layout is set and before the first drawing, so the hover below already
        // meets a locked document.
        if (c.locked)
            frame.Document().Lock();
        COrduneView* view = frame.View();
        ASSERT_TRUE(test::ShowFocused(frame, *view));
        view->resize(320, 100);
        view->Render();
        const CellSize cell = view->Matrix().Cell();
        view->SetMousePoint(QPoint(cell.width + 3, cell.height + 3));
        const QImage image = view->Render();
        // Checked before the colour: if the point missed the item, the two cases without a
        // highlight would pass for the wrong reason.
        ASSERT_NE(view->HoveredItem(), nullptr) << "the tip still shows the item";
        // One pixel inside the corner of the item's cell, where a highlighted item shows its
        // background. The colour comes from the palette, so the check holds under other colour
        // themes.
        EXPECT_EQ(image.pixelColor(cell.width + 1, cell.height + 1) == QPalette().color(QPalette::Highlight),
                  c.highlighted)
            << c.locked << c.generated;
    }
}

TEST_F(ViewItemsTest, OnlyTheViewWithTheFocusFollowsTheMouse)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), DisplayFolder());
    auto layout = DisplayLayout(1);
    layout->AddItem(Item(kFixNumber, "17", 2, 2, 3));
    frame.Document().SetLayout(std::move(layout));
    COrduneView* view = frame.View();
    view->resize(320, 100);
    view->Render();
    const CellSize cell = view->Matrix().Cell();
    const QPoint onItem(cell.width + 3, cell.height + 3);
    const QPoint probe(cell.width + 1, cell.height + 1);
    const QColor highlight = QPalette().color(QPalette::Highlight);
    // Draws first, because Render is what brings the hovered item up to date, then returns whether
    // there is one. Each call also checks that the highlight agrees with it.
    const auto hovers = [&] {
        const QImage image = view->Render();
        const bool highlighted = image.pixelColor(probe) == highlight;
        EXPECT_EQ(highlighted, view->HoveredItem() != nullptr) << "the hovered item and its highlight go together";
        return view->HoveredItem() != nullptr;
    };

    view->SetMousePoint(onItem);
    EXPECT_FALSE(view->hasFocus());
    EXPECT_FALSE(hovers()) << "a view without the focus";
    // The matrix gets (-1, -1) while the view lacks the focus. The view still remembers the point:
    // once focused, it hovers the item without a further SetMousePoint.
    EXPECT_EQ(view->Matrix().MousePoint(), QPoint(-1, -1));

    ASSERT_TRUE(test::ShowFocused(frame, *view));
    view->resize(320, 100);
    EXPECT_TRUE(hovers());
    EXPECT_EQ(view->Matrix().MousePoint(), onItem);
    view->clearFocus();
    EXPECT_FALSE(hovers()) << "the focus went elsewhere";

    // While the context menu is up the click's position stays, whatever has the focus.
    view->setFocus();
    ASSERT_TRUE(hovers());
    // Starts as false, so the test also fails if the release never opens the menu.
    bool hoveredWithMenu = false;
    // Stands in for the real menu. Dropping the focus inside the callback shows that the click's
    // position holds for as long as the callback runs.
    view->contextMenu = [&](const QPoint&) {
        view->clearFocus();
        hoveredWithMenu = hovers();
    };
    // A release event reports the button in button() and no longer in buttons(), hence RightButton
    // followed by NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(onItem), view->mapToGlobal(QPointF(onItem)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the callback has run to its end when the next line reads the
    // result.
    QApplication::sendEvent(view, &release);
    EXPECT_TRUE(hoveredWithMenu);
    // The callback cleared the focus and nothing gave it back, so the item stops being hovered as
    // soon as the menu is done.
    EXPECT_FALSE(hovers()) << "after the menu the focus counts again";
}

// New values redraw only the items they change: what the window then
// shows is what a drawing of the whole view shows, whether a value grows
// into the next item's place, shrinks, empties, turns stale or comes back,
// over the grid and its numbers.
TEST_F(ViewItemsTest, ANewValueRedrawsItsItemAsTheWholeViewDrawsIt)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), DisplayFolder());
    auto layout = DisplayLayout(0);
    layout->AddItem(MainlineGroup(false));
    layout->AddItem(Item(kFixNumber, "17", 8, 2, 3));
    layout->AddItem(Item(kFixTime, "18:01:30", 8, 20, 3));
    layout->AddItem(Item(kFixStatus, "Normal", 12, 2, 3));
    frame.Document().SetLayout(std::move(layout));
    DisplayOptions options = frame.Document().Options();
    // The grid lies under the values, so a partial redraw has to restore its lines and numbers as
    // well as the background.
    options.showGrid = 1;
    frame.Document().ApplyOptions(options);
    COrduneView* view = frame.View();
    frame.show();
    view->resize(560, 240);
    // Lets the first full paint happen now; the updates in the loop then start from a finished
    // window.
    QApplication::processEvents();
    CRynexEncode& output = *frame.Document().Document().DisplayOutput();
    // Finds an item by id in the output's list, which also holds sub-items such as the length. The
    // id has to be in the layout, since the result is dereferenced without comparing it with
    // end().
    auto itemOf = [&output](int itemId) -> CRynexItem& {
        return **std::find_if(output.Items.begin(), output.Items.end(),
                              [itemId](const CRynexItem* item) { return item->itemId == itemId; });
    };
    CRynexItem& fixNumber = itemOf(kFixNumber);
    CRynexItem& length = itemOf(kMainlineLength);
    struct Step
    {
        const char* what;
        std::string fixNumber;
        std::string length;
        bool stale;
    };
    // The steps build on each other: each one starts from the pixels the previous one left. The 19
    // digits from column 2 reach column 20, where the time starts, so the step after it has to
    // clear them and bring the time back.
    const Step steps[] = {
        {"a value as long as before", "18", "1250.75", false},
        {"a value reaching into the next item's place", "1234567890123456789", "1250.75", false},
        {"a value shorter again", "19", "1250.75", false},
        {"no value", "", "1250.75", false},
        {"the group's values turning stale", "20", "1250.75", true},
        {"and fresh again with a new value", "20", "980.5", false},
    };
    // grabWindow takes coordinates within the frame's window, so the view's corner is mapped to
    // the frame.
    const QPoint place = view->mapTo(&frame, QPoint(0, 0));
    for (const Step& step : steps)
    {
        fixNumber.valueText = step.fixNumber;
        length.valueText = step.length;
        // The flag is on the group, while the sub-item shows the colour. In the stale step the
        // length keeps the text "1250.75", so comparing texts alone would miss that it has to be
        // drawn again.
        output.Layout.items[0]->property.viewProperty->staleShown = step.stale;
        view->OnUpdate(COrduneDoc::HintFix);
        // OnUpdate merely asks for the painting; the events have to be processed before the
        // window's pixels are read.
        QApplication::processEvents();
        const QImage shown = frame.screen()
                                 ->grabWindow(frame.winId(), place.x(), place.y(), view->width(), view->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        // Both images are brought to one format, because QImage's comparison treats different
        // formats as different images.
        const QImage whole = view->Render().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, whole) << step.what;
    }
}

/// The regions of the paint events a widget gets.
class PaintRecorder : public QObject
{
public:
    // Qt takes a destroyed filter object off the widget by itself, so the recorder may go away
    // before the widget.
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QRegion> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false lets the event go on to the widget, which therefore paints as usual
        // while the recorder notes the region.
        if (event->type() == QEvent::Paint)
            painted.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

// A layout wider and longer than its window, as a live display of many
// groups often is: the values beyond the window change with every fix, and
// the window draws only the visible values that changed.
TEST_F(ViewItemsTest, ValuesBeyondTheWindowDrawNothing)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), DisplayFolder());
    auto layout = DisplayLayout(0);
    layout->AddItem(Item(kFixNumber, "17", 2, 2, 3));
    layout->AddItem(Item(kFixTime, "18:01:30", 4, 2, 3));
    layout->AddItem(Item(kFixNumber, "17", 2, 300, 3)); // right of the window
    layout->AddItem(Item(kFixTime, "18:01:30", 0, 0, 3)); // below it, without a place of its own
    // With cells about 14 high, row 200 starts near pixel 2786, far below a view 200 high.
    layout->AddItem(Item(kFixStatus, "Normal", 200, 2, 3)); // below the window
    frame.Document().SetLayout(std::move(layout));
    DisplayOptions options = frame.Document().Options();
    options.showGrid = 1;
    frame.Document().ApplyOptions(options);
    COrduneView* view = frame.View();
    frame.show();
    view->resize(400, 200);
    QApplication::processEvents();
    CRynexEncode& output = *frame.Document().Document().DisplayOutput();
    // The steps below assign values by index, so the output has to hold just these five items, in
    // the order they were added.
    ASSERT_EQ(output.Items.size(), 5u);
    PaintRecorder recorder(*view);
    const QPoint place = view->mapTo(&frame, QPoint(0, 0));
    struct Step
    {
        const char* what;
        std::vector<std::string> values;
        bool drawn;
    };
    // The first two values are the visible ones. In the second step the fix number goes from 17 to
    // 18, the one visible change; in the third it stays at 18, while the values beyond the window
    // get longer or gain a second line.
    const Step steps[] = {
        {"new values beyond the window", {"17", "18:01:30", "18", "18:01:31", "Aged"}, false},
        {"a new visible value among them", {"18", "18:01:30", "19", "18:01:32", "Normal"}, true},
        {"longer values beyond the window", {"18", "18:01:30", "1234567890", "18:01:32\r2nd line", "x"}, false},
    };
    for (const Step& step : steps)
    {
        recorder.painted.clear();
        for (std::size_t i = 0; i < step.values.size(); ++i)
            output.Items[i]->valueText = step.values[i];
        view->OnUpdate(COrduneDoc::HintFix);
        QApplication::processEvents();
        // One step may cause several paint events, so their regions are united before they are
        // judged.
        QRegion painted;
        for (const QRegion& region : recorder.painted)
            painted += region;
        if (!step.drawn)
        {
            EXPECT_TRUE(painted.isEmpty()) << step.what << ": " << painted.boundingRect().width() << " x "
                                           << painted.boundingRect().height() << " pixels drawn again";
            continue;
        }
        const CellSize cell = view->Matrix().Cell();
        // The fix number is on row 2, so the painted area starts at one cell height.
        EXPECT_EQ(painted.boundingRect().top(), cell.height) << step.what << ": only the fix number's row";
        // QRect::bottom is the last pixel inside: exactly one row of 14 ends at 27, and the bound
        // of 28 leaves one pixel of play. The time on row 4, from 42 on, stays out.
        EXPECT_LE(painted.boundingRect().bottom(), 2 * cell.height) << step.what << ": only the fix number's row";
        const QImage shown = frame.screen()
                                 ->grabWindow(frame.winId(), place.x(), place.y(), view->width(), view->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, view->Render().convertToFormat(QImage::Format_RGB32)) << step.what;
    }
}

// Between new values the mouse moves over the grid: the window shows the
// numbers of the mouse's row and column highlighted where they are now,
// as a drawing of the whole view does, and the background under the
// values changes with the display's colour.
TEST_F(ViewItemsTest, TheGridUnderNewValuesFollowsTheMouseAndTheColour)
{
    CMainFrame frame(DisplayCommandLine::Parse({"Ordune", "Display 1", "S"}), DisplayFolder());
    auto layout = DisplayLayout(0);
    layout->AddItem(Item(kFixNumber, "17", 2, 2, 3));
    layout->AddItem(Item(kFixTime, "18:01:30", 4, 12, 3));
    frame.Document().SetLayout(std::move(layout));
    DisplayOptions options = frame.Document().Options();
    options.showGrid = 1;
    frame.Document().ApplyOptions(options);
    COrduneView* view = frame.View();
    // The focus is needed here as well, or the mouse's row and column wouldn't be highlighted.
    ASSERT_TRUE(test::ShowFocused(frame, *view));
    view->resize(400, 200);
    QApplication::processEvents();
    CRynexEncode& output = *frame.Document().Document().DisplayOutput();
    const QPoint place = view->mapTo(&frame, QPoint(0, 0));
    // Processes the pending paints, then compares the window with a complete drawing made in the
    // same state. Any stale pixel left by a partial redraw shows up as a difference.
    const auto expectShownAsDrawn = [&](const char* what) {
        QApplication::processEvents();
        const QImage shown = frame.screen()
                                 ->grabWindow(frame.winId(), place.x(), place.y(), view->width(), view->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, view->Render().convertToFormat(QImage::Format_RGB32)) << what;
    };
    const CellSize cell = view->Matrix().Cell();
    // Starts one above the item's "17", so each update brings a value that really differs.
    int value = 18;
    // Cells counted from 0, turned into pixels below. The last one gives negative pixels, outside
    // the view, so the earlier highlight has to disappear.
    for (const QPoint& mouse : {QPoint(5, 3), QPoint(30, 9), QPoint(-1, -1)})
    {
        view->SetMousePoint(QPoint(mouse.x() * cell.width + 2, mouse.y() * cell.height + 2));
        expectShownAsDrawn("the mouse moved");
        // The value changes after the move has been painted, so this redraw must use the mouse's
        // current place and not the one from the previous value.
        output.Items[0]->valueText = std::to_string(value++);
        view->OnUpdate(COrduneDoc::HintFix);
        expectShownAsDrawn("a new value after the mouse moved");
    }
    output.Layout.header.display.backS52 = 5;
    // The colour is written straight into the output's layout, which tells nobody, so the view is
    // asked to repaint as a whole.
    view->update();
    expectShownAsDrawn("another background colour");
    // The other item this time: its partial redraw has to fill with the new background, not one
    // kept from before.
    output.Items[1]->valueText = "18:01:31";
    view->OnUpdate(COrduneDoc::HintFix);
    expectShownAsDrawn("a new value on the new colour");
}

TEST(ItemFontSelector, OwnInheritedAndDisplayFonts)
{
    // The display's font is 14 high with style 0, and the last value, 3, is the delta added to an
    // item's or a parent's size, but not to the display's own.
    ItemFontDefaults defaults{MakeItemFont(QStringLiteral("DejaVu Sans Mono"), 14, 0), 0, QColor(Qt::white), true, 1, 3};
    struct Case
    {
        int flags;
        int size;
        int style;
        int parentFlags;
        int parentSize;
        int height;
        int styleBits;
        const char* face;
    };
    // With the delta of 3, a size of 30 gives 33 and a parent's 40 gives 43. The limits apply
    // after adding: 1 + 3 = 4 is raised to 6, and 1000 + 3 is cut to 900.
    const Case cases[] = {
        {0x111, 30, 1, 0x444, 40, 14, 0, "DejaVu Sans Mono"}, // display's font
        {0x444, 30, 1, 0x444, 40, 33, 1, "DejaVu Serif"},     // own: delta + size
        {0x222, 30, 1, 0x444, 40, 43, 2, "DejaVu Sans"},      // parent's
        {0x222, 30, 1, 0x111, 40, 14, 0, "DejaVu Sans Mono"}, // parent has nothing of its own
        {0x400, 1, 0, 0, 0, 6, 0, "DejaVu Sans Mono"},        // never below 6
        {0x400, 1000, 0, 0, 0, 900, 0, "DejaVu Sans Mono"},   // nor above 900
    };
    for (const Case& c : cases)
    {
        CRynexViewProperty view;
        view.viewFlags = c.flags;
        view.fontSize = c.size;
        view.fontProperty = c.style;
        // Item, parent and display have three different faces, so the family of the chosen font
        // tells which of them it came from.
        view.fontName = "DejaVu Serif";
        CRynexViewProperty parent;
        parent.viewFlags = c.parentFlags;
        parent.fontSize = c.parentSize;
        parent.fontProperty = 2;
        parent.fontName = "DejaVu Sans";
        ItemFontSelector selector(defaults);
        selector.Select(view, &parent);
        EXPECT_EQ(selector.Height(), c.height) << std::hex << c.flags;
        EXPECT_EQ(selector.StyleBits(), c.styleBits) << std::hex << c.flags;
        EXPECT_EQ(selector.Font().family(), QString::fromLatin1(c.face)) << std::hex << c.flags;
    }
}

TEST(ItemFontSelector, ColourOrder)
{
    const auto s52 = [](int index) { return ColourOfRef(GetColourTableEntry(index, 1)); };
    const QColor display(Qt::white);
    struct Case
    {
        bool rgbMode;
        bool parentStale;
        int translated;
        int own;
        int parentColour;
        QColor expected;
    };
    // The first colour that applies wins: stale parent, translator rule, own, parent's, display's.
    // Of the missing values, an own -2 asks the parent, while an own -1 goes straight to the
    // display even if the parent has a colour. Entry 2 and 255 are the stale colours used though
    // the test sets none.
    const Case cases[] = {
        {false, true, 4, 5, 6, s52(2)},      // the stale parent's colour first
        {false, false, 4, 5, 6, s52(4)},     // then a translator rule's
        {false, false, -1, 5, 6, s52(5)},    // then its own
        {false, false, -1, -2, 6, s52(6)},   // -2: the parent's
        {false, false, -1, -2, -1, display}, // the parent has none
        {false, false, -1, -1, 6, display},
        {true, true, 0x00FF00, 0x0000FF, 0xFF0000, ColourOfRef(255)},
        {true, false, 0x00FF00, 0x0000FF, 0xFF0000, ColourOfRef(0x00FF00)},
        {true, false, -1, 0x0000FF, 0xFF0000, ColourOfRef(0x0000FF)},
        {true, false, -1, -2, 0xFF0000, ColourOfRef(0xFF0000)},
        {true, false, -1, -2, -2, display},
        {true, false, -1, -1, 0xFF0000, display},
    };
    for (const Case& c : cases)
    {
        // The fourth value chooses between colour table entries (true) and RGB values (false).
        ItemFontSelector selector({MakeItemFont(QStringLiteral("DejaVu Sans"), 14, 0), 0, display, !c.rgbMode, 1, 0});
        CRynexViewProperty view;
        view.viewFlags = 0x222;
        // Whether a rule applies is a flag of its own; the table uses -1 as its sign for no rule.
        view.translatedColourSet = c.translated != -1;
        // Index and RGB field get the same number, so the mode alone decides how it is read.
        view.translatedS52 = view.translatedRgb = c.translated;
        view.fontS52 = view.fontRgb = c.own;
        CRynexViewProperty parent;
        parent.staleShown = c.parentStale;
        parent.fontS52 = parent.fontRgb = c.parentColour;
        selector.Select(view, &parent);
        EXPECT_EQ(selector.Colour(), c.expected) << c.rgbMode << " " << c.translated << " " << c.own;
    }
}

} // namespace

#include "programs/display/gui/CDiaDisplayProperties.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QWheelEvent>

namespace
{

TEST(DisplayPropertiesTip, TheListsSayTheWheelStepsThroughThem)
{
    // Declared before the dialog, whose callback holds a reference to it, so it outlives the
    // dialog.
    std::vector<int> sizes;
    DisplayPropertiesValues start;
    start.fontName = "DejaVu Sans";
    CDiaDisplayProperties dialog(nullptr, start, {"DejaVu Sans", "DejaVu Sans Mono"},
                                 [&sizes](const DisplayPropertiesValues& values, int) { sizes.push_back(values.fontSize); });
    const std::vector<QWidget*> controls = dialog.WheelControls();
    ASSERT_EQ(controls.size(), 6U);
    for (QWidget* control : controls)
    {
        EXPECT_TRUE(control->toolTip().contains(QStringLiteral("Use mousewheel to quickly change the selection")));
        EXPECT_TRUE(control->toolTip().startsWith(QStringLiteral("<b>Tip</b>")));
        // In milliseconds: the tip stays for three seconds.
        EXPECT_EQ(control->toolTipDuration(), 3000);
    }
    // The style box and the alignment box aren't among the wheel controls, so they must not
    // promise the wheel.
    EXPECT_TRUE(dialog.StyleBox(0)->toolTip().isEmpty());
    EXPECT_TRUE(dialog.AlignBox()->toolTip().isEmpty());

    // What the tip promises: a wheel notch on the size list selects the
    // next size, and the display previews it.
    dialog.show();
    QComboBox* list = dialog.SizeList();
    // Remembered instead of a fixed index, so the test holds wherever the start values put the
    // selection; it needs just one more size below it.
    const int before = list->currentIndex();
    const QPoint centre = list->rect().center();
    // An angle of -120, in eighths of a degree, is one notch towards the user, which moves a combo
    // box one entry down the list.
    QWheelEvent wheel(QPointF(centre), QPointF(list->mapToGlobal(centre)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    EXPECT_EQ(list->currentIndex(), before + 1);
    // Stops here if no preview came, since back() on an empty vector is undefined.
    ASSERT_FALSE(sizes.empty());
    // The last preview has to carry the size stored as the data of the newly selected entry,
    // whatever text the list shows for it.
    EXPECT_EQ(sizes.back(), list->currentData().toInt());
}

} // namespace
