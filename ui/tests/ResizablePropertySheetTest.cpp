// The resizable sheet: controls and pages follow the size, the minimum is
// the built size, a wizard's next page fills the grown page area, and the
// rectangle kept in a temporary settings store.
#include "core/CKVERegistry.h"
#include "ui/CResizablePropertySheet.h"
#include "GuiTestApp.h"

#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>

#include <filesystem>

namespace
{

namespace fs = std::filesystem;

// Checks the sheet by comparing geometries before and after a resize, in tabbed and in wizard
// form, then its stored rectangle and its window menu. The layout tests follow one order: add
// pages, call OnInitDialog, show, note the rectangles, resize, compare. For storage a first sheet
// saves and a second one with the same keys loads, both using the folder that TempConfig puts into
// KVE_CONFIG_HOME. Monitors are set explicitly there, so the results do not depend on the real
// screen.
struct TempConfig
{
    fs::path path = fs::temp_directory_path() / ("kve_sheet_" + std::to_string(::getpid()));
    TempConfig()
    {
        fs::create_directories(path);
        setenv("KVE_CONFIG_HOME", path.c_str(), 1);
    }
    ~TempConfig()
    {
        unsetenv("KVE_CONFIG_HOME");
        // The monitor list is static, so later tests would otherwise still see this one's.
        Kve::QDialog::SetMonitors({});
        fs::remove_all(path);
    }
};

// Numbers pages from 0, so the number in a caption is the index that SetActivePage takes. The
// callers add pages before OnInitDialog.
void AddPages(CResizablePropertySheet& sheet, int count)
{
    for (int i = 0; i < count; ++i)
    {
        auto* page = new QLabel(QString("Page %1").arg(i));
        page->setAutoFillBackground(true);
        sheet.AddPage(page, QString("Tab %1").arg(i));
    }
}

} // namespace

TEST(CResizablePropertySheet, ControlsAndPagesFollowTheSize)
{
    GuiTestApp();
    CResizablePropertySheet sheet("Sheet");
    AddPages(sheet, 3);
    ASSERT_TRUE(sheet.OnInitDialog());
    sheet.show(); // a hidden window learns of its new size only when shown
    const QSize initial = sheet.size();
    EXPECT_EQ(sheet.minimumSize(), initial);
    // Copies taken before the resize; the controls themselves move along with the sheet.
    const QRect ok = sheet.GetDlgItem(CResizablePropertySheet::kIdOk)->geometry();
    const QRect apply = sheet.GetDlgItem(CResizablePropertySheet::kIdApply)->geometry();
    const QRect tabs = sheet.GetDlgItem(CResizablePropertySheet::kIdTabControl)->geometry();
    const QRect page = sheet.GetPageRect();
    EXPECT_EQ(sheet.GetActivePage()->geometry(), page);
    // A tabbed sheet has no Back button, and asking for a control that is absent gives null.
    EXPECT_EQ(sheet.GetDlgItem(CResizablePropertySheet::kIdBack), nullptr);

    sheet.resize(initial + QSize(40, 30));
    // Buttons keep their size and shift by the full growth, while the tab control and the page
    // keep their upper left corner and stretch.
    EXPECT_EQ(sheet.GetDlgItem(CResizablePropertySheet::kIdOk)->geometry(), ok.translated(40, 30));
    EXPECT_EQ(sheet.GetDlgItem(CResizablePropertySheet::kIdApply)->geometry(), apply.translated(40, 30));
    EXPECT_EQ(sheet.GetDlgItem(CResizablePropertySheet::kIdTabControl)->geometry(),
              tabs.adjusted(0, 0, 40, 30));
    EXPECT_EQ(sheet.GetPageRect(), page.adjusted(0, 0, 40, 30));
    EXPECT_EQ(sheet.GetActivePage()->geometry(), sheet.GetPageRect());
    // Another tab: the page takes the grown rectangle.
    sheet.SetActivePage(2);
    // This page was not the active one during the resize, so it must get the new rectangle when it
    // is switched to.
    EXPECT_EQ(sheet.GetActivePage()->geometry(), page.adjusted(0, 0, 40, 30));
    EXPECT_TRUE(sheet.GetActivePage()->isVisibleTo(&sheet));

    // The grip sits in the lower right corner.
    QRect grip;
    sheet.GetSizeGripRect(grip);
    EXPECT_EQ(grip.bottomRight(), QPoint(sheet.width() - 1, sheet.height() - 1));

    // For looking at only: nothing is compared, and the picture stays in the temporary folder
    // after the run.
    const QImage image = sheet.grab().toImage();
    const auto dir = fs::temp_directory_path() / "kve_ui_png";
    fs::create_directories(dir);
    image.save(QString::fromStdString((dir / "resizable_sheet.png").string()));
}

TEST(CResizablePropertySheet, WizardPagesFillTheGrownArea)
{
    GuiTestApp();
    CResizablePropertySheet wizard("Wizard");
    // The mode is chosen before OnInitDialog, after which the wizard's own controls are looked up.
    wizard.SetWizardMode(true);
    AddPages(wizard, 3);
    wizard.OnInitDialog();
    wizard.show();
    auto* back = wizard.GetDlgItem(CResizablePropertySheet::kIdBack);
    auto* next = wizard.GetDlgItem(CResizablePropertySheet::kIdNext);
    auto* line = wizard.GetDlgItem(CResizablePropertySheet::kIdLine);
    // The pointers are used below, so a missing control has to end the test here.
    ASSERT_TRUE(back && next && line);
    EXPECT_FALSE(back->isEnabled());
    const QRect page = wizard.GetPageRect();
    const QRect lineBefore = line->geometry();
    wizard.resize(wizard.size() + QSize(60, 20));
    // Top and bottom both move by 20, so the line keeps its height; only the right edge moves by
    // 60.
    EXPECT_EQ(line->geometry(), lineBefore.adjusted(0, 20, 60, 20)); // stretched, moved down
    static_cast<QAbstractButton*>(next)->click();
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    EXPECT_EQ(wizard.GetActivePage()->geometry(), page.adjusted(0, 0, 60, 20));
    EXPECT_TRUE(back->isEnabled());
    // From index 1 to 2, the last of three pages, where Next is disabled.
    static_cast<QAbstractButton*>(next)->click();
    EXPECT_FALSE(next->isEnabled());
    static_cast<QAbstractButton*>(back)->click();
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
}

TEST(CResizablePropertySheet, RectangleKeptInTheSettingsStore)
{
    GuiTestApp();
    TempConfig config;
    Kve::QDialog::SetMonitors({{0, 0, 1920, 1080}});
    QRect saved;
    {
        CResizablePropertySheet first("First");
        AddPages(first, 1);
        first.SetRegistryKeys(3, 4, "Sheet");
        first.OnInitDialog();
        EXPECT_FALSE(first.LoadDialogRectangle()); // nothing stored yet
        // Larger than the built size, which is the sheet's minimum and would otherwise limit the
        // geometry.
        first.setGeometry(QRect(QPoint(100, 80), first.size() + QSize(50, 40)));
        saved = first.geometry();
        first.SaveDialogRectangle();
        first.SaveWindowPlacement();
    }
    CResizablePropertySheet second("Second");
    AddPages(second, 1);
    second.SetRegistryKeys(3, 4, "Sheet");
    second.OnInitDialog();
    // Moved away first, so that a load that does nothing cannot pass.
    second.move(0, 0);
    // Accepted because the stored size is larger than this sheet's built size.
    ASSERT_TRUE(second.LoadDialogRectangle());
    EXPECT_EQ(second.geometry(), saved);
    // One pixel wider than the stored rectangle is enough to refuse it. LoadWindowPlacement
    // follows the same rule unless it is given true, and then shrinks the sheet.
    second.resize(saved.size() + QSize(1, 0)); // the stored one is 1 px narrower
    EXPECT_FALSE(second.LoadDialogRectangle());
    EXPECT_FALSE(second.LoadWindowPlacement(false));
    EXPECT_TRUE(second.LoadWindowPlacement(true));
    EXPECT_EQ(second.geometry(), saved);

    Kve::CKVERegistry store(QApplication::applicationName().toStdString(), "Sheet", 3, 4);
    // Off every monitor: moved onto the primary.
    const std::int32_t off[4] = {-2000, 50, -2000 + saved.width(), 50 + saved.height()};
    store.WriteBinary("Dialog Rectangle", off, sizeof off);
    // Back to the stored size; still one pixel wider, the sheet would refuse the rectangle.
    second.resize(saved.size());
    ASSERT_TRUE(second.LoadDialogRectangle());
    // Only x is corrected, from -2000 to 0; y 50 already lies on the monitor.
    EXPECT_EQ(second.geometry(), QRect(QPoint(0, 50), saved.size()));
    // Closed while maximised: the rectangle stored before stays.
    second.showMaximized();
    second.SaveDialogRectangle();
    second.showNormal();
    // The size is set again because a larger sheet would refuse the stored rectangle and hide what
    // is tested.
    second.resize(saved.size());
    ASSERT_TRUE(second.LoadDialogRectangle());
    EXPECT_EQ(second.geometry(), QRect(QPoint(0, 50), saved.size()));
    // Another version: ignored.
    store.WriteDword("Version", 2);
    EXPECT_FALSE(second.LoadDialogRectangle());
    EXPECT_FALSE(second.LoadWindowPlacement(true));
}

TEST(CResizablePropertySheet, SystemMenuItems)
{
    GuiTestApp();
    struct Sheet : CResizablePropertySheet
    {
        // Only id 7 has a text, so each of the first three calls lacks exactly one thing or more:
        // a text id, a command, or a text.
        std::string LoadMenuText(std::uint32_t id) const override { return id == 7 ? "&Reset" : ""; }
    } sheet;
    const int before = int(sheet.SystemMenu().actions().size());
    sheet.AddSystemMenuItem(0, 100);
    sheet.AddSystemMenuItem(7, 0);
    sheet.AddSystemMenuItem(8, 100); // empty text
    EXPECT_EQ(int(sheet.SystemMenu().actions().size()), before);
    sheet.AddSystemMenuItem(7, 100);
    const auto actions = sheet.SystemMenu().actions();
    // A separator comes along with the item, hence two more actions.
    ASSERT_EQ(int(actions.size()), before + 2);
    EXPECT_TRUE(actions[before]->isSeparator());
    EXPECT_EQ(actions[before + 1]->data().toUInt(), 100u);
}
