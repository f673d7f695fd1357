// The file dialog locked in its folder, project file types, the folder
// browser's cancel, and the line-type choice.
#include "ui/CKVEFileDialog.h"
#include "GuiTestApp.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(CKVEFileDialog, LockedInItsFolderWithoutSubfolders)
{
    GuiTestApp();
    const fs::path dir = fs::temp_directory_path() / ("kve_filedlg_" + std::to_string(::getpid()));
    // One subfolder and one matching file: the file model should list both, the dialog's proxy
    // only the file.
    fs::create_directories(dir / "Sub");
    std::ofstream(dir / "a.lin") << "x";

    CKVEFileDialog dialog(true, "txt", "C:\\Data\\Lines\\a.txt", 0, "Text files (*.txt)|*.txt|All files (*.*)|*.*||");
    // Only type 4 has settings. The lambda refers to the local folder path, which is declared
    // before the dialog and so outlives it.
    dialog.SetProjectSettings([&](std::uint32_t type) -> std::optional<ProjectFileType> {
        if (type != 4)
            return std::nullopt;
        return ProjectFileType{dir.string() + "/", "lin", "Line files (*.lin)|*.lin||"};
    });
    dialog.SetFileType(4, false, true);
    // Locking to the project folder drops the caller's directory and keeps the bare name. The
    // suffix and filter also come from the type's settings, replacing "txt" and the two filters
    // passed in.
    EXPECT_EQ(dialog.PresetFileName(), "a.txt");
    EXPECT_EQ(dialog.directory().absolutePath().toStdString(), dir.string());
    EXPECT_EQ(dialog.defaultSuffix(), "lin");
    EXPECT_EQ(dialog.nameFilters(), QStringList{"Line files (*.lin)"});
    // Looks up the folder box of Qt's own dialog by its object name; disabled, it can't be used to
    // move to another folder.
    auto* look = dialog.findChild<QWidget*>("lookInCombo");
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(look->isEnabled());

    dialog.show();
    auto* files = dialog.findChild<QFileSystemModel*>();
    auto* proxy = dialog.proxyModel();
    ASSERT_NE(files, nullptr);
    ASSERT_NE(proxy, nullptr);
    const QString folder = QString::fromStdString(dir.string());
    // QFileSystemModel reads folders in the background, so the test keeps events running for up to
    // five seconds until both rows are there. Checking the proxy earlier could pass merely because
    // the subfolder had not been listed yet.
    const bool loaded = QTest::qWaitFor([&] { return files->rowCount(files->index(folder)) == 2; }, 5000);
    ASSERT_TRUE(loaded) << files->rowCount(files->index(folder)) << " rows under " << files->rootPath().toStdString();
    const QModelIndex listed = proxy->mapFromSource(files->index(folder));
    EXPECT_EQ(proxy->rowCount(listed), 1);
    // An invalid mapped index means the proxy has filtered the row out.
    EXPECT_FALSE(proxy->mapFromSource(files->index(QString::fromStdString((dir / "Sub").string()))).isValid());
    EXPECT_TRUE(proxy->mapFromSource(files->index(QString::fromStdString((dir / "a.lin").string()))).isValid());
    dialog.hide();

    // Unknown file types and open navigation leave the caller's name.
    CKVEFileDialog free(true, "txt", "/data/b.txt", CKVEFileDialog::kAllowMultiSelect, "");
    free.SetFileType(9, false, true);
    EXPECT_EQ(free.PresetFileName(), "/data/b.txt");
    EXPECT_EQ(free.fileMode(), QFileDialog::ExistingFiles);
    free.SetInitialFolder(dir.string(), true);
    // The requested type 9 is not kept, and with no proxy installed subfolders are not hidden.
    EXPECT_EQ(free.FileType(), 0u);
    EXPECT_EQ(free.proxyModel(), nullptr);
    fs::remove_all(dir);
}

TEST(CKVEFileDialog, FolderBrowserAndLineTypes)
{
    GuiTestApp();
    std::string started;
    const auto previous = SetFolderBrowser([&](const std::string& start, const std::string&, bool) {
        started = start;
        return std::optional<std::string>();
    });
    std::string folder = "/srv/survey";
    EXPECT_FALSE(BrowseForFolder(folder, "Choose", nullptr, false));
    EXPECT_EQ(folder, "/srv/survey");
    EXPECT_EQ(started, "/srv/survey");
    // With a choice made, the caller's string is overwritten by the chosen path.
    SetFolderBrowser([](const std::string&, const std::string&, bool) { return std::optional<std::string>("/tmp"); });
    EXPECT_TRUE(BrowseForFolder(folder, "Choose", nullptr, true));
    EXPECT_EQ(folder, "/tmp");
    // The browser setting outlives this test, so the earlier one is put back.
    SetFolderBrowser(previous);

    QComboBox combo;
    FillLineTypeCombo(&combo, 1);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), "Single Line");
    EXPECT_EQ(combo.itemData(2).toInt(), 2);
    // Type 5 matches none of the three entries, so nothing is selected, yet the list is still
    // filled.
    FillLineTypeCombo(&combo, 5);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.itemText(0), "Point");
}
