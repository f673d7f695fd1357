// The window offscreen: the grid with outputs and their last texts
// ("<null>" for byte 31), the locked window, and the options dialog, each
// against its golden image within a tolerance; the window refuses to close
// until the driver reported the exit command.
#include <gtest/gtest.h>

#include "Drivers/Output/DrvKelbrin/gui/CKelbrinDlg.h"
#include "online/CRynexEncode.h"

#include <QApplication>
#include <QImage>

#include <cstdlib>

using namespace Kve::Udp;

namespace
{

QApplication& App()
{
    static int argc = 1;
    static char name[] = "kve_kelbrin_gui_tests";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

double DifferentShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return 1.0;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
                std::abs(qBlue(p) - qBlue(q)) > 48)
                ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

// Saves the widget's picture beside the build and compares it with the golden one.
void ExpectLooksLikeGolden(QWidget& widget, const std::string& name)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(image.save(QString::fromStdString(std::string(KVE_BINARY_DIR) + "/" + name + ".png")));
    const QImage golden(QString::fromStdString(std::string(KVE_TEST_DATA_DIR) + "/" + name + ".png"));
    ASSERT_FALSE(golden.isNull()) << name;
    EXPECT_LT(DifferentShare(image, golden.convertToFormat(QImage::Format_RGB32)), 0.02) << name;
}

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
