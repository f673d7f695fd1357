// The editor dialog driven as a user would: a fixture layout opened, a
// multibeam system added with sub-items, a number format set in the
// property grid, a row moved on the final layout page, the layout saved and
// compared with its golden file; every shortcut group rendered to a picture.

#include "EditorTestSupport.h"
#include "InPlaceEditor.h"
#include "editor/CGenericProperty.h"
#include "editor/CMosvaneDlg.h"
#include "editor/CPropertyLayout.h"
#include "editor/CPropertySubItems.h"
#include "editor/EditorGrids.h"
#include "editor/ItemPropertyGrid.h"

#include "layout/CRynexNrFormat.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutFolders.h"
#include "ui/CShortcutBarCtrl.h"
#include "ui/GridCtrl.h"
#include "ui/tests/GuiTestApp.h"

#include <QImage>

#include <fstream>
#include <regex>
#include <sstream>

namespace
{

// Drives the real dialog through its pages, grids and shortcut bar, and checks what comes out: the
// layout in memory, the saved file, the stored settings and the painted pixels. Small helpers take
// the place of a user: they find a row, end a cell edit or grab the window, while the tests call
// the page handlers directly. Each test builds its own dialog, but settings live in a store
// outside it, which is how one dialog can hand state to the next.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The file with the dates and program versions of its save masked.
std::string Masked(const std::string& text)
{
    // Only the value is masked: Date="2020" becomes Date="*". The attribute name is captured and
    // put back, so a file that lacks the attribute still differs from the golden one.
    static const std::regex stamp(R"((Date|Tovra|Product|Project)="[^"]*")");
    return std::regex_replace(text, stamp, "$1=\"*\"");
}

// Hands the grid the same notification that closing an in-place editor would send, so a cell is
// changed without opening an edit control or sending keys.
void EndEdit(CGridCtrl& grid, int row, int col, const std::string& text)
{
    GridDispInfo info = GridDispInfo::EndOfEdit(&grid, grid.GetDlgCtrlID(), row, col, text);
    grid.OnEndInPlaceEdit(&info);
}

// Compares the item ID kept as data in column 0. Row 0 is the heading and is skipped, so a found
// row is at least 1 and -1 means that the list does not offer the item.
int RowOfAvailable(CGridCtrl& grid, int itemId)
{
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (grid.GetItemData(row, 0) == itemId)
            return row;
    return -1;
}

/// Two neighbouring sub-items of the multibeam group that have a number
/// format.
std::vector<int> NumberSubItems()
{
    // A throwaway item tells whether the ID carries a number format; IDs flagged as groups are
    // left out.
    const auto number = [](int id)
    {
        CRynexItem probe(id);
        return probe.property.nrFormat && !(GetItemTypeFlags(id) & ItemFlag::Group);
    };
    // The search starts right behind the group's own ID 203 and treats the group end as exclusive:
    // with an end of 210 the last pair tried would be 208 and 209. Without a pair the result is
    // empty.
    for (int id = 204; id + 1 < GetItemGroupEnd(203); ++id)
        if (number(id) && number(id + 1))
            return {id, id + 1};
    return {};
}

// Callers compare the count with a minimum rather than the image with a stored picture, so small
// differences in fonts do not fail a test.
int CountPixels(const QImage& image, const std::function<bool(QColor)>& test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

QImage Grab(CMosvaneDlg& dialog, const std::string& name)
{
    // Pending layout and paint events have to run first, or the picture could show the page before
    // the last change.
    QApplication::processEvents();
    const QImage image = dialog.grab().toImage();
    image.save(QString::fromStdString(std::string(KVE_BINARY_DIR) + "/" + name));
    return image;
}

} // namespace

class EditorWorkflow : public ::testing::Test
{
protected:
    // Widgets can only be constructed once an application object exists, so this runs ahead of
    // each test body.
    void SetUp() override { GuiTestApp(); }
};

TEST_F(EditorWorkflow, AddSystemSetFormatMoveRowAndSave)
{
    // The test saves over the layout it opens, so it works on a copy and leaves the fixture as it
    // is. A copy left by an earlier run is overwritten.
    const std::filesystem::path path = InPlaceLayoutPath(LayoutKindExport, "Fixture.xml");
    std::filesystem::copy_file(std::filesystem::path(KVE_TEST_DATA_DIR) / "FixtureExport.xml", path,
                               std::filesystem::copy_options::overwrite_existing);

    const std::unique_ptr<CMosvaneDlg> editor = OpenInPlaceEditor(LayoutKindExport, path);
    CMosvaneDlg& dialog = *editor;
    dialog.show();
    // The fixture brings two items, so the one added below gets index 2.
    ASSERT_EQ(dialog.Layout.GetItemCount(), 2);

    // "System MBE" with two sub-items, added from the multibeam page.
    dialog.SelectPage(19, 22);
    auto* subPage = qobject_cast<CPropertySubItems*>(dialog.PropertyWindow().GetContent());
    ASSERT_NE(subPage, nullptr);
    const std::vector<int> ids = NumberSubItems();
    ASSERT_EQ(ids.size(), 2u);
    const int first = RowOfAvailable(subPage->AvailableGrid(), ids[0]);
    ASSERT_GT(first, 0);
    // The range covers two rows, which works because NumberSubItems returns consecutive IDs and
    // the list shows them one below the other.
    subPage->AvailableGrid().SetSelectedRange(first, 0, first + 1, 0, false, true);
    subPage->OnSelect();
    // Two selected sub-items add one item to the layout: the multibeam parent 203, which holds
    // both.
    ASSERT_EQ(dialog.Layout.GetItemCount(), 3);
    CRynexItem& mbe = *dialog.Layout.GetItem(2);
    EXPECT_EQ(mbe.GetName(), GetItemName(203));
    ASSERT_EQ(mbe.GetSubItemCount(), 2);
    // Row counts include the heading: two rows are one parent, and the three rows further down are
    // two sub-items. SelectedParent counts without the heading, so the first parent is 0.
    EXPECT_EQ(subPage->ParentsGrid().GetRowCount(), 2);
    EXPECT_EQ(subPage->SelectedParent(), 0);
    EXPECT_EQ(subPage->SubItemsGrid().GetRowCount(), 3);
    EXPECT_NE(dialog.windowTitle().toStdString().find("[modified]"), std::string::npos);

    // The number format of the second sub-item, through the property grid.
    SelectGridRow(subPage->SubItemsGrid(), 2);
    // Grid row 2 is sub-item index 1. The selection decides which sub-item the property grid
    // edits, so it has to be made before EndEdit.
    ASSERT_EQ(subPage->SelectedSubItem(), mbe.GetSubItem(1));
    CGridCtrl& properties = subPage->SubPropertiesGrid();
    // A property row that does not apply has no height, so this proves that the row edited next is
    // one the user could reach.
    ASSERT_GT(properties.GetRowHeight(21), 0) << "the Nr Format row is shown";
    const int before = mbe.GetSubItem(1)->property.nrFormat->type;
    // The sub-item changes its place further down, so it is recognised in the saved file by its
    // uid and not by its index.
    const std::int32_t formattedUid = mbe.GetSubItem(1)->uid;
    // The new format is chosen to differ from the present one, so that the edit surely changes
    // something: type 4 goes to "x.x", which is type 2, and any other type goes to "x.xxx", which
    // is type 4.
    const char* format = before == 4 ? "x.x" : "x.xxx";
    EndEdit(properties, 21, 1, format);
    EXPECT_EQ(mbe.GetSubItem(1)->property.nrFormat->type, before == 4 ? 2 : 4);
    EXPECT_EQ(properties.GetItemText(21, 1), format);

    // The final layout page: the last row (the second new sub-item) up.
    dialog.SelectPage(0, 2);
    auto* layoutPage = qobject_cast<CPropertyLayout*>(dialog.PropertyWindow().GetContent());
    ASSERT_NE(layoutPage, nullptr);
    CGridCtrl& list = layoutPage->ListGrid();
    // Six rows are the heading, the two fixture items, the multibeam item and its two sub-items,
    // which puts the second sub-item in row 5.
    ASSERT_EQ(list.GetRowCount(), 6);
    const std::string moved = list.GetItemText(5, 1);
    SelectGridRow(list, 5);
    layoutPage->OnMoveUp();
    EXPECT_EQ(list.GetItemText(4, 1), moved);
    // The selection has to travel with the row, otherwise a second move up would act on its
    // neighbour.
    EXPECT_EQ(GetSingleSelectedRow(list), 4);

    // OnOK writes the layout back to the path it was opened from and clears the modified mark. The
    // settings are written by a separate call, which the query at the end of the test depends on.
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.IsModified());
    dialog.WriteSettings();
    dialog.hide();

    const std::string written = ReadText(path);
    // The unmasked file is kept in the build folder before the comparison, so that after a failure
    // it can be compared with the golden file by hand.
    std::ofstream(std::string(KVE_BINARY_DIR) + "/EditedExport.xml", std::ios::binary) << written;
    EXPECT_EQ(Masked(written), Masked(ReadText(std::filesystem::path(KVE_TEST_DATA_DIR) /
                                               "EditedExport.golden.xml")));
    // xmllint exits with 0 only for well-formed XML; the test also fails where the tool is not
    // installed.
    EXPECT_EQ(std::system(("xmllint --noout '" + path.string() + "' 2>/dev/null").c_str()), 0);

    // Loading into a fresh object shows that the file alone carries the items, their uids and the
    // order of the sub-items; the hidden dialog still holds the layout to compare with.
    CRynexXml reread;
    ASSERT_TRUE(reread.Load(path.string(), LayoutKindExport));
    ASSERT_EQ(reread.GetItemCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const CRynexItem& a = *reread.GetItem(i);
        const CRynexItem& b = *dialog.Layout.GetItem(i);
        EXPECT_EQ(a.itemId, b.itemId);
        EXPECT_EQ(a.uid, b.uid);
        ASSERT_EQ(a.GetSubItemCount(), b.GetSubItemCount());
        for (int s = 0; s < a.GetSubItemCount(); ++s)
        {
            EXPECT_EQ(a.GetSubItem(s)->itemId, b.GetSubItem(s)->itemId);
            EXPECT_EQ(a.GetSubItem(s)->order, b.GetSubItem(s)->order);
        }
    }
    // The moved row: the formatted sub-item now stands first.
    ASSERT_EQ(reread.GetItem(2)->GetSubItem(0)->uid, formattedUid);
    EXPECT_EQ(reread.GetItem(2)->GetSubItem(0)->property.nrFormat->type, before == 4 ? 2 : 4);

    // The settings went to the temporary store, under the editor's key.
    const char* config = std::getenv("KVE_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    // The store is queried with the sqlite3 tool and not through the settings classes, so a
    // mistake shared by their reading and writing would still show.
    const std::string keys =
        RunCommand("sqlite3 '" + std::string(config) +
                   "/settings.sqlite' \"select key from registry_values where name='3_MRU'\"");
    EXPECT_NE(keys.find("Utilities\\Mosvane"), std::string::npos) << keys;
}

TEST_F(EditorWorkflow, EveryShortcutGroupRendered)
{
    // The dialog is given the address of the request, so the request is declared first and
    // outlives it.
    EditorRequest request = MakeEditorRequest();
    request.Kind = LayoutKindDisplay;
    CMosvaneDlg dialog(&request, nullptr);
    dialog.InitFromRequest();
    dialog.Settings.showTooltips = 1;
    dialog.show();
    // A multibeam system whose system is not in the template database.
    CRynexItem& mbe =
        *dialog.Layout.items.emplace_back(std::make_unique<CRynexItem>(203, &dialog.Defaults));
    mbe.uid = dialog.Layout.NextItemUid();
    mbe.sourceIds[CRynexItem::SlotSystem1] = 9;
    for (const int id : NumberSubItems())
    {
        auto sub = std::make_unique<CRynexItem>(id, &dialog.Defaults);
        sub->uid = dialog.Layout.NextItemUid();
        dialog.Layout.AddSubItem(mbe, std::move(sub));
    }
    int rendered = 0;
    for (const ShortcutGroup& group : dialog.Groups())
    {
        // Each group is opened at its first entry, so a group without entries must not occur here.
        // The group's page number keeps the picture names apart.
        dialog.SelectPage(group.page, group.entries.front().page);
        const QImage image = Grab(dialog, "editor_group_" + std::to_string(group.page) + ".png");
        // A page that failed to paint would be almost entirely white and stay below this count.
        EXPECT_GT(CountPixels(image, [](QColor c) { return c != QColor(Qt::white); }), 1000)
            << group.caption;
        ++rendered;
    }
    EXPECT_EQ(rendered, 7);

    // The final layout page shows the unknown source in red.
    dialog.SelectPage(0, 2);
    const QImage layout = Grab(dialog, "editor_final_layout.png");
    // The limits leave room for smoothed text edges: (230, 40, 40) counts as red, (200, 0, 0) does
    // not.
    EXPECT_GT(CountPixels(layout, [](QColor c)
                          { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }),
              20);

    // The multibeam page with a sub-item selected: the display rows' label
    // tints of the property grid.
    dialog.SelectPage(19, 22);
    auto* subPage = qobject_cast<CPropertySubItems*>(dialog.PropertyWindow().GetContent());
    ASSERT_NE(subPage, nullptr);
    SelectGridRow(subPage->SubItemsGrid(), 1);
    const QImage page = Grab(dialog, "editor_multibeam.png");
    // The tint is a flat fill, so an exact colour match is enough here.
    EXPECT_GT(CountPixels(page, [](QColor c) { return c == QColor(224, 255, 255); }), 200);
    dialog.hide();
}

TEST_F(EditorWorkflow, ShortcutBarSelectsPagesAndKeepsItsState)
{
    EditorRequest request = MakeEditorRequest();
    request.Kind = LayoutKindDisplay;
    {
        // The inner block destroys this dialog before the second one is built, so the second can
        // learn the icon size only from the stored settings.
        CMosvaneDlg dialog(&request, nullptr);
        dialog.ReadSettings();
        dialog.InitFromRequest();
        dialog.show();
        CShortcutBarCtrl& bar = dialog.ShortcutBar();
        ASSERT_EQ(bar.GetGroupCount(), static_cast<int>(dialog.Groups().size()));
        for (std::size_t g = 0; g < dialog.Groups().size(); ++g)
        {
            // The bar keeps the groups in the order of Groups() and carries each page number as
            // data, which lets the code below translate between bar indexes and pages.
            EXPECT_EQ(bar.GetGroupData(static_cast<int>(g)), dialog.Groups()[g].page);
            EXPECT_EQ(bar.GetItemCount(static_cast<int>(g)),
                      static_cast<int>(dialog.Groups()[g].entries.size()));
        }
        // Selecting a page opens its group and selects its item.
        const ShortcutGroup& last = dialog.Groups().back();
        dialog.SelectPage(last.page, last.entries.back().page);
        EXPECT_EQ(bar.GetGroupData(bar.GetOpenGroup()), last.page);
        EXPECT_EQ(bar.GetItemData(bar.GetOpenGroup(), bar.GetSelectedItem()),
                  last.entries.back().page);
        // A click on an item reaches the editor through the bar's message.
        const int group = bar.FindGroupByData(0);
        ASSERT_GE(group, 0);
        bar.OpenGroup(group);
        // The message carries two bar indexes, group and item, not page numbers. The handler has
        // to translate them back, which is why 0 and 2, the data searched for, are expected below.
        const std::int32_t picked[] = {group, bar.FindItemByData(group, 2)};
        bar.SelectItem(group, picked[1]);
        dialog.OnShortcutNotify(CShortcutBarCtrl::SBN_ITEMSELECTED, picked);
        EXPECT_EQ(dialog.SelectedGroup, 0);
        EXPECT_EQ(dialog.SelectedPage, 2);
        // Small icons are set for this one group, and WriteSettings has to follow or nothing would
        // be stored.
        bar.SetSmallIcons(true, group);
        dialog.WriteSettings();
        dialog.hide();
    }
    // The icon size comes back from the "SC:" values.
    CMosvaneDlg again(&request, nullptr);
    again.ReadSettings();
    again.InitFromRequest();
    CShortcutBarCtrl& bar = again.ShortcutBar();
    // The group is looked up again by its data, because an index taken from the first bar says
    // nothing about this one.
    EXPECT_TRUE(bar.HasSmallIcons(bar.FindGroupByData(0)));
    const char* config = std::getenv("KVE_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    const std::string names =
        RunCommand("sqlite3 '" + std::string(config) +
                   "/settings.sqlite' \"select name from registry_values where name like 'SC:%'\"");
    EXPECT_NE(names.find("SC:Version"), std::string::npos) << names;
}
