// The window offscreen: the grid with outputs and their last texts
// ("<null>" for byte 31), the locked window, and the options dialog, each
// against its golden image within a tolerance; the window refuses to close
// until the driver reported the exit command.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "Drivers/Output/DrvKelbrin/gui/CKelbrinDlg.h"
#include "online/CRynexEncode.h"

#include <QApplication>
#include <QImage>

#include <cstdlib>

using namespace Kve::Udp;
using namespace Kve::Udp::Testing;

namespace
{

void Fill(CKelbrinModel& model)
{
    const char* names[] = {"Position", "Heading", "Depth"};
    for (int i = 0; i < 3; ++i)
    {
        CRynexEncode* output = model.outputs.AddEncode();
        output->Layout.header.name = names[i];
        output->Layout.header.filePath = std::string("/layouts/") + names[i] + ".xml";
        output->Layout.header.output.outputFlags = i == 2 ? 0 : CQOutput::FlagEnabled;
        output->Layout.header.output.triggerKind = i;
    }
    model.lastTexts = {std::string("$POS,1") + '\x1f' + "52.1,4.3\r\n", "$HDG,123.4\r\n", ""};
    model.SetDriverInfo(5000, "Survey UDP");
}

} // namespace

TEST(KelbrinDlg, OutputsAndTheLockedWindowLookAsBefore)
{
    App();
    CKelbrinModel model;
    Fill(model);
    CKelbrinDlg dialog(model, nullptr);
    dialog.useSettingsStore = false; // the outputs above stand for stored ones
    dialog.OnNotice(CKelbrinModel::SettingsDone);
    EXPECT_EQ(model.changeFlags, CKelbrinModel::ChangedAll);
    EXPECT_EQ(dialog.grid->item(0, 3)->text(), QStringLiteral("$POS,1<null>52.1,4.3<CR><LF>"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kelbrin to UDP 5000 - Survey UDP   (Tx: 0 bytes/sec)"));
    dialog.grid->selectRow(1);
    EXPECT_TRUE(dialog.remove->isEnabled());
    ExpectLooksLikeGolden(dialog, "kelbrin_dialog");

    KelbrinOptions locked = dialog.view.options;
    locked.lockUI = true;
    dialog.ApplyOptions(locked);
    EXPECT_FALSE(dialog.add->isEnabled());
    EXPECT_FALSE(dialog.remove->isEnabled());
    EXPECT_FALSE(dialog.up->isEnabled());
    EXPECT_EQ(dialog.edit->text(), QStringLiteral("&View..."));
    EXPECT_FALSE(dialog.grid->item(0, 0)->flags() & Qt::ItemIsUserCheckable);
    ExpectLooksLikeGolden(dialog, "kelbrin_dialog_locked");
}

TEST(KelbrinDlg, ClosesOnlyAfterTheExitCommand)
{
    App();
    CKelbrinModel model;
    CKelbrinDlg dialog(model, nullptr);
    dialog.useSettingsStore = false;
    dialog.show();
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnNotice(CKelbrinModel::ExitHandled);
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(KelbrinDlg, OptionsDialogLooksAsBefore)
{
    App();
    KelbrinOptions options;
    options.allowAnimation = false;
    CDiaSelectOptions dialog(options);
    dialog.resize(260, 230);
    const KelbrinOptions back = dialog.Options();
    EXPECT_FALSE(back.allowAnimation);
    EXPECT_TRUE(back.showOutput);
    ExpectLooksLikeGolden(dialog, "kelbrin_options");
}
