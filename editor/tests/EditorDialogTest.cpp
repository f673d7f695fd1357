// The editor dialog offscreen: started from requests, closed with OK after
// an edit, rendered to a picture.

#include "EditorTestSupport.h"
#include "editor/CMosvaneDlg.h"
#include "editor/CSheetGeneralSettings.h"
#include "layout/LayoutFolders.h"
#include "ui/tests/GuiTestApp.h"

#include <QImage>
#include <QPushButton>

#include <cstring>
#include <set>

namespace
{

// Writes a layout file holding items with ids 1 to items, so 2 gives ids 1 and 2, and returns its
// path as the string that requests and Load take. A failed save is reported with EXPECT, since
// ASSERT cannot be used in a function that returns a value; the path comes back either way.
std::string SaveLayout(const std::filesystem::path& path, int kind, const std::string& name, int items)
{
    CRynexXml layout;
    layout.header.kind = kind;
    layout.header.name = name;
    for (int i = 0; i < items; ++i)
        layout.AddItem(std::make_unique<CRynexItem>(i + 1));
    EXPECT_TRUE(layout.Save(path.string())) << path;
    return path.string();
}

// Finds a push button by its exact caption, hidden ones included, and returns null if there is
// none. Tests ask isHidden rather than isVisible, because in a dialog that was never shown no
// button counts as visible.
QPushButton* Button(CMosvaneDlg& dialog, const char* text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QString::fromLatin1(text))
            return button;
    return nullptr;
}

} // namespace

class EditorDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object must exist before the first widget is built.
        GuiTestApp();
        folder_ = EditorTestFolder("dialog");
    }
    std::filesystem::path folder_;
};

TEST_F(EditorDialog, FixedDisplayKindOpensResultPathNamesItAndSavesOnOk)
{
    // Saved in place: the layout lies in the Display layouts' folder.
    CRynexXml probe;
    // The folder depends on the project as well as on the kind, so a default layout is asked for
    // its project.
    const std::filesystem::path kindFolder = GetLayoutFolder(LayoutKindDisplay, probe.Project());
    ASSERT_FALSE(kindFolder.empty());
    std::filesystem::create_directories(kindFolder);
    const std::string path = SaveLayout(kindFolder / "Display.xml", LayoutKindDisplay, "Harbour", 2);
    EditorRequest request = MakeEditorRequest();
    request.Kind = LayoutKindDisplay;
    std::strcpy(request.ResultPath, path.c_str());
    std::strcpy(request.ShortName, "OVERVIEW");
    CMosvaneDlg dialog(&request, nullptr);
    dialog.InitFromRequest();
    EXPECT_EQ(dialog.Mode, LayoutKindDisplay);
    EXPECT_EQ(dialog.GetLayoutPath(), path);
    EXPECT_EQ(dialog.Layout.header.name, "Harbour") << "a named layout keeps its name";
    ASSERT_NE(Button(dialog, "OK"), nullptr);
    EXPECT_FALSE(Button(dialog, "Cancel")->isHidden());
    EXPECT_FALSE(Button(dialog, "Apply")->isHidden());

    // Fails the test if it is called; the empty string it returns counts as a cancelled Save As.
    dialog.AskSaveAsPath = [](const std::string&, const std::string&) {
        ADD_FAILURE() << "Save As asked for a layout inside its folder";
        return std::string();
    };
    // The item goes straight into the layout and not through a page, so the modified state is set
    // by hand. The two saved items and this one make the three counted in the reread file.
    dialog.Layout.AddItem(std::make_unique<CRynexItem>(7));
    dialog.SetModified(true);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    CRynexXml reread;
    ASSERT_TRUE(reread.Load(path, LayoutKindDisplay));
    EXPECT_EQ(reread.GetItemCount(), 3);
    EXPECT_EQ(reread.header.name, "Harbour");
}

TEST_F(EditorDialog, NewDisplayLayoutTakesTheShortName)
{
    EditorRequest request = MakeEditorRequest();
    request.Kind = LayoutKindDisplay;
    std::strcpy(request.ShortName, "OVERVIEW");
    CMosvaneDlg dialog(&request, nullptr);
    dialog.InitFromRequest();
    EXPECT_EQ(dialog.Layout.header.kind, LayoutKindDisplay);
    EXPECT_EQ(dialog.Layout.header.name, "OVERVIEW");
    EXPECT_EQ(dialog.GetLayoutPath(), "");
    std::vector<std::string> asked;
    dialog.AskSaveAsPath = [&](const std::string&, const std::string& name) {
        asked.push_back(name);
        return std::string();
    };
    dialog.SetModified(true);
    // OK with unsaved changes needs a path, and this layout has none, so Save As is asked. The
    // cancelled answer must keep the dialog unaccepted and the layout modified, so that no edit is
    // lost.
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "Save As was cancelled";
    EXPECT_EQ(asked, std::vector<std::string>{"OVERVIEW"});
    EXPECT_TRUE(dialog.IsModified());
}

TEST_F(EditorDialog, SaveOutsideTheKindsFolderGoesToSaveAs)
{
    const std::string path = SaveLayout(folder_ / "Outside.xml", LayoutKindExport, "Out", 1);
    EditorRequest request = MakeEditorRequest();
    request.Kind = LayoutKindExport;
    std::strcpy(request.LayoutPath, path.c_str());
    CMosvaneDlg dialog(&request, nullptr);
    dialog.InitFromRequest();
    const std::string chosen = (folder_ / "Chosen.xml").string();
    std::string startFolder, startName;
    dialog.AskSaveAsPath = [&](const std::string& folder, const std::string& name) {
        startFolder = folder;
        startName = name;
        return chosen;
    };
    dialog.SetModified(true);
    EXPECT_NE(dialog.windowTitle().toStdString().find("Outside.xml [modified]"), std::string::npos);
    ASSERT_TRUE(dialog.SaveLayout());
    // The suggested name is that of the present file, but the starting folder is the kind's own,
    // not the one the file lay in.
    EXPECT_EQ(startName, "Outside.xml");
    EXPECT_EQ(startFolder, GetLayoutFolder(LayoutKindExport, dialog.Layout.Project()));
    EXPECT_EQ(dialog.GetLayoutPath(), chosen);
    EXPECT_FALSE(dialog.IsModified());
    EXPECT_EQ(dialog.windowTitle().toStdString().rfind("Chosen.xml - Mosvane Export Layout Editor", 0), 0u);
    CRynexXml reread;
    ASSERT_TRUE(reread.Load(chosen, LayoutKindExport));
    EXPECT_EQ(reread.GetItemCount(), 1);
    EXPECT_EQ(reread.header.name, "Out");
    // The shell returns 0 when xmllint has parsed the file. The single quotes keep a path with
    // spaces in one piece.
    EXPECT_EQ(std::system(("xmllint --noout '" + chosen + "' 2>/dev/null").c_str()), 0) << "not well-formed XML";
}

TEST_F(EditorDialog, FreeEditingReplacesALastControllerLayoutByANewDisplayLayout)
{
    const std::string path = SaveLayout(folder_ / "Controller.xml", LayoutKindController, "C", 3);
    EditorRequest request = MakeEditorRequest();
    CMosvaneDlg dialog(&request, nullptr);
    // Both values are set before InitFromRequest, which uses them to pick the layout to start
    // with.
    dialog.AutoRetrieve = true;
    dialog.LastLayout = path;
    dialog.InitFromRequest();
    EXPECT_EQ(dialog.FixedKind, -1);
    EXPECT_EQ(dialog.Mode, LayoutKindDisplay);
    EXPECT_EQ(dialog.Layout.header.kind, LayoutKindDisplay);
    // The controller file has three items, so a count of zero shows that its content was not taken
    // over.
    EXPECT_EQ(dialog.Layout.GetItemCount(), 0);
    EXPECT_NE(Button(dialog, "Close"), nullptr);
    EXPECT_TRUE(Button(dialog, "Cancel")->isHidden());
    EXPECT_TRUE(Button(dialog, "Apply")->isHidden());
}

TEST_F(EditorDialog, ControllerViewBitOpensThatPage)
{
    EditorRequest request = MakeEditorRequest();
    // 128 is 1 shifted left by 7, and entry 7 of group 0 is the page expected below.
    request.Flags = 128;
    CMosvaneDlg dialog(&request, nullptr);
    dialog.InitFromRequest();
    EXPECT_EQ(dialog.SelectedGroup, 0);
    EXPECT_EQ(dialog.SelectedPage, 7);
    EXPECT_EQ(dialog.Generator.kind, GeneratorKind::None);
}

TEST_F(EditorDialog, RendersOffscreen)
{
    const std::string path = SaveLayout(folder_ / "Export.xml", LayoutKindExport, "E", 4);
    EditorRequest request = MakeEditorRequest();
    request.Kind = LayoutKindExport;
    std::strcpy(request.LayoutPath, path.c_str());
    CMosvaneDlg dialog(&request, nullptr);
    dialog.InitFromRequest();
    dialog.show();
    // Lets the pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const QImage image = dialog.grab().toImage();
    ASSERT_GE(image.width(), 840);
    ASSERT_GE(image.height(), 512);
    const std::string png = std::string(KVE_BINARY_DIR) + "/editor_dialog.png";
    EXPECT_TRUE(image.save(QString::fromStdString(png)));
    // The page area is not one flat colour: the item rows are drawn.
    std::set<QRgb> colours;
    // Every fourth pixel down the middle column is sampled, 128 of them at a height of 512. More
    // than two colours must turn up, so a background with a single text colour would fail.
    for (int y = 0; y < image.height(); y += 4)
        colours.insert(image.pixel(image.width() / 2, y));
    EXPECT_GT(colours.size(), 2u);
    dialog.hide();
}

TEST_F(EditorDialog, SettingsSheetTakenBackOnOkOnly)
{
    EditorRequest request = MakeEditorRequest();
    request.Kind = LayoutKindExport;
    CMosvaneDlg dialog(&request, nullptr);
    dialog.InitFromRequest();
    // Reads the groups anew on each call, so it sees the shortcuts as they are after a sheet has
    // run. Gives 0 if no group has page 28.
    const auto resultEntries = [&dialog] {
        for (const ShortcutGroup& group : dialog.Groups())
            if (group.page == 28)
                return group.entries.size();
        return std::size_t{0};
    };
    EXPECT_EQ(resultEntries(), 14u);
    // Captured by reference, so the same callback first rejects the sheet and, after the flip
    // below, accepts it.
    bool accept = false;
    dialog.RunSettingsSheet = [&accept](CSheetGeneralSettings& sheet) {
        sheet.settings.showPpsResults = 1;
        sheet.settings.saveAsSaveAs = 0;
        return accept ? QDialog::Accepted : QDialog::Rejected;
    };
    // The callback changes the sheet's settings here too; the unchanged count shows that a
    // rejected sheet leaves the dialog's shortcuts alone.
    dialog.OnSettingsSheet();
    EXPECT_EQ(resultEntries(), 14u);
    accept = true;
    dialog.OnSettingsSheet();
    EXPECT_EQ(resultEntries(), 15u);
    EXPECT_EQ(dialog.Settings.saveAsSave, 0);
    EXPECT_EQ(dialog.Groups().front().entries[4].caption, " Save");
}
