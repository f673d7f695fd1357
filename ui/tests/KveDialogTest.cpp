// The dialog base: placements kept in a temporary settings store, window
// menu entries, translucency and the size grip.
#include "core/CKVERegistry.h"
#include "ui/KveDialog.h"
#include "GuiTestApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

namespace fs = std::filesystem;

// Drives Kve::QDialog through its public calls and compares the resulting geometry, menu and
// alpha. In the first test one dialog saves its position and a second one reads it back, then the
// test overwrites the stored values through a CKVERegistry opened with the same section and
// version. Both sides meet only in the folder KVE_CONFIG_HOME names, so a TempConfig has to exist
// before either is used. The monitors set there hold for all dialogs until they are reset.
class MenuDialog : public Kve::QDialog
{
protected:
    std::string LoadMenuText(std::uint32_t id) const override { return id == 101 ? "&About..." : ""; }
};

struct TempConfig
{
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path path = fs::temp_directory_path() / ("kve_dialog_" + std::to_string(::getpid()));
    TempConfig()
    {
        fs::create_directories(path);
        setenv("KVE_CONFIG_HOME", path.c_str(), 1);
    }
    ~TempConfig()
    {
        unsetenv("KVE_CONFIG_HOME");
        // The monitor list is static and would outlive the test, so it is emptied here along with
        // the variable.
        Kve::QDialog::SetMonitors({});
        fs::remove_all(path);
    }
};

} // namespace

TEST(KveDialog, PlacementsAndRectanglesRoundTrip)
{
    GuiTestApp();
    TempConfig config;
    // Monitors are left, top, right, bottom: the second spans x 1920 to 3840 and is 1920 wide, not
    // 3840.
    Kve::QDialog::SetMonitors({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}});
    {
        Kve::QDialog first;
        first.SetSettingsSection(2, 5, "Dialog");
        first.setGeometry(100, 120, 400, 300);
        EXPECT_FALSE(first.RestorePlacement(true)); // first start: nothing stored
        EXPECT_FALSE(first.RestoreRectangle());
        first.SavePlacement();
        first.SaveRectangle();
    }
    Kve::QDialog second;
    second.SetSettingsSection(2, 5, "Dialog");
    second.setGeometry(0, 0, 400, 300);
    ASSERT_TRUE(second.RestorePlacement(false));
    EXPECT_EQ(second.geometry(), QRect(100, 120, 400, 300));
    // With false a stored placement smaller than the present window is refused and the geometry
    // stays; with true it is taken all the same.
    second.setGeometry(0, 0, 401, 300); // the stored one is 1 px narrower
    EXPECT_FALSE(second.RestorePlacement(false));
    EXPECT_EQ(second.geometry(), QRect(0, 0, 401, 300));
    EXPECT_TRUE(second.RestorePlacement(true));
    second.setGeometry(5, 5, 50, 50);
    ASSERT_TRUE(second.RestoreRectangle());
    EXPECT_EQ(second.geometry(), QRect(100, 120, 400, 300));

    // Off every monitor: moved onto the primary, size kept; starting on the
    // second monitor and reaching past its edge: moved inside it; inside
    // it: left alone.
    Kve::CKVERegistry store(QApplication::applicationName().toStdString(), "Dialog", 2, 5);
    Kve::WindowPlacement placement;
    // Also left, top, right, bottom: 400 x 300 at x -900. Only x has to change, to 0; y 200
    // already fits.
    placement.normalPosition = {-900, 200, -500, 500};
    store.WriteWindowPlacement(placement);
    ASSERT_TRUE(second.RestorePlacement(true));
    EXPECT_EQ(second.geometry(), QRect(0, 200, 400, 300));
    // The right edge 4100 passes 3840, so the left one becomes 3840 - 400 = 3440.
    placement.normalPosition = {3700, 100, 4100, 400};
    store.WriteWindowPlacement(placement);
    ASSERT_TRUE(second.RestorePlacement(true));
    EXPECT_EQ(second.geometry(), QRect(3440, 100, 400, 300));
    placement.normalPosition = {3000, 100, 3400, 400};
    store.WriteWindowPlacement(placement);
    ASSERT_TRUE(second.RestorePlacement(true));
    EXPECT_EQ(second.geometry(), QRect(3000, 100, 400, 300));
    // Larger than its monitor: as large as the monitor.
    placement.normalPosition = {2000, 0, 4500, 1500};
    store.WriteWindowPlacement(placement);
    ASSERT_TRUE(second.RestorePlacement(true));
    EXPECT_EQ(second.geometry(), QRect(1920, 0, 1920, 1080));
    second.setGeometry(3000, 100, 400, 300);

    // Left equals right, so the rectangle has no width. Restoring still reports true but leaves
    // the window where it was.
    const std::int32_t empty[4] = {10, 10, 10, 50};
    store.WriteBinary("Dialog Rectangle", empty, sizeof empty);
    EXPECT_TRUE(second.RestoreRectangle());
    EXPECT_EQ(second.geometry(), QRect(3000, 100, 400, 300));

    // The section was opened as 2, 5; with another version in the store, placement and rectangle
    // both count as absent.
    store.WriteDword("Version", 2);
    EXPECT_FALSE(second.RestorePlacement(true));
    EXPECT_FALSE(second.RestoreRectangle());
    EXPECT_FALSE(second.CheckSettings(false));
}

TEST(KveDialog, MenuEntriesTransparencyAndGrip)
{
    GuiTestApp();
    MenuDialog dialog;
    const int before = dialog.SystemMenu().actions().size();
    // None of these three adds anything: text id 0, command 0, and id 102, whose text is empty.
    dialog.OnInitDialog({0, 16, true}, {101, 0, true}, {102, 16, true});
    EXPECT_EQ(dialog.SystemMenu().actions().size(), before);
    dialog.OnInitDialog({101, 16, true});
    const auto actions = dialog.SystemMenu().actions();
    // One valid entry adds two actions, a separator and the item, whose data is the command
    // number.
    ASSERT_EQ(actions.size(), before + 2);
    EXPECT_TRUE(actions[before]->isSeparator());
    EXPECT_EQ(actions[before + 1]->text(), "&About...");
    EXPECT_EQ(actions[before + 1]->data().toUInt(), 16u);
    std::uint32_t command = 0;
    QObject::connect(&dialog, &Kve::QDialog::SystemCommand, [&](std::uint32_t c) { command = c; });
    actions[before + 1]->trigger();
    EXPECT_EQ(command, 16u);

    dialog.RemoveCloseCommand();
    dialog.RemoveSizeCommands();
    for (QAction* action : dialog.SystemMenu().actions())
        EXPECT_NE(action->data().toUInt(), Kve::QDialog::kScClose);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    // The values fit 255 * (100 - percent) / 100, rounded: 30 gives 178.5, so 179. Percentages are
    // held to 0 to 100 and alpha stays at 1 or more.
    const struct { int percent; int alpha; } cases[] = {{0, 255}, {50, 128}, {100, 1}, {150, 1}, {-5, 255}, {30, 179}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(dialog.SetTransparency(c.percent));
        EXPECT_EQ(dialog.Alpha(), c.alpha) << c.percent;
    }

    dialog.resize(200, 100);
    QRect grip;
    const int height = dialog.GetSizeGripRect(grip);
    // QRect's bottom right is the last pixel inside, hence 199, 99 for 200 x 100.
    EXPECT_EQ(grip.bottomRight(), QPoint(199, 99));
    EXPECT_EQ(grip.height(), height);
    EXPECT_GT(height, 0);
}
