// The format specifier sheet: one page of the kind, its members taken
// over on OK only.

#include "editor/CPropFileFormat.h"
#include "editor/CSheetFormatSpecifier.h"
#include "editor/FormatTabImages.h"
#include "ui/tests/GuiTestApp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QWhatsThis>

#include <gtest/gtest.h>

namespace
{

// Runs the sheet; `edit` changes its controls before OK or Cancel.
int RunSheet(CSheetFormatSpecifier& sheet, bool ok, const std::function<void(CSheetFormatSpecifier&)>& edit)
{
    // exec blocks until the sheet closes, so the edit is queued first and runs once the event loop
    // has started. The captured references stay valid because this function does not return before
    // exec does.
    QTimer::singleShot(0, &sheet, [&] {
        edit(sheet);
        ok ? sheet.accept() : sheet.reject();
    });
    return sheet.exec();
}

} // namespace

TEST(FormatSheet, OnePageOfTheKind)
{
    GuiTestApp();
    for (int kind : {0, 4, 9, 10})
    {
        CSheetFormatSpecifier sheet(kind, 0, nullptr);
        RunSheet(sheet, false, [&](CSheetFormatSpecifier& shown) {
            const auto tabs = shown.findChildren<QTabWidget*>();
            // A failed ASSERT leaves just this lambda. RunSheet then still rejects the sheet, so
            // the test does not hang in the modal loop.
            ASSERT_EQ(tabs.size(), 1);
            ASSERT_EQ(tabs[0]->count(), 1);
            EXPECT_EQ(tabs[0]->tabText(0).toStdString(), CSheetFormatSpecifier::PageCaption(kind));
            // The tab's picture is the kind's own.
            const QImage shownImage = tabs[0]->tabIcon(0).pixmap(16, 16).toImage();
            EXPECT_EQ(shownImage, FormatTabImage(kind).pixmap(16, 16).toImage()) << kind;
            // Comparing with the neighbouring kind catches one picture being used for several
            // kinds. Kind 10 can be compared too, since kind 11 has a picture although it has no
            // caption.
            EXPECT_NE(shownImage, FormatTabImage(kind + 1).pixmap(16, 16).toImage()) << kind;
            EXPECT_TRUE(shown.windowFlags() & Qt::WindowContextHelpButtonHint);
            // Help is taken and shows nothing.
            QEvent help(QEvent::EnterWhatsThisMode);
            // The event is delivered before sendEvent returns, so it can live on the stack.
            EXPECT_TRUE(QCoreApplication::sendEvent(&shown, &help));
            EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
            // Pictures are saved only when this variable names a folder.
            if (const char* folder = std::getenv("KVE_PNG_DIR"))
                shown.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/format_sheet_%1.png").arg(kind));
        });
    }
    EXPECT_STREQ(CSheetFormatSpecifier::PageCaption(9), "Events");
    // An unknown kind gives an empty caption, not a null pointer, so the result can be used as
    // text directly.
    EXPECT_STREQ(CSheetFormatSpecifier::PageCaption(11), "");
    EXPECT_FALSE(FormatTabImage(11).isNull());
    EXPECT_TRUE(FormatTabImage(12).isNull());
    EXPECT_TRUE(CSheetFormatSpecifier(1, 32 | 1, nullptr).IsIntegerItem());
    EXPECT_FALSE(CSheetFormatSpecifier(1, 16, nullptr).IsIntegerItem());
}

TEST(FormatSheet, FileNameMembersTakenOverOnOkOnly)
{
    GuiTestApp();
    for (bool ok : {true, false})
    {
        CSheetFormatSpecifier sheet(CSheetFormatSpecifier::FileNameKind, 0, nullptr);
        // The backslash parts the folder from the file mask. The edit box holds just the mask, so
        // typing F.txt keeps "/out\" in front of it.
        sheet.fullFileText = "/out\\E_%Y.txt";
        sheet.utcTime = true;
        const int result = RunSheet(sheet, ok, [](CSheetFormatSpecifier& shown) {
            shown.GetPage<CPropFileFormat>()->MaskEdit()->setText(QStringLiteral("F.txt"));
            // Flipping every box exercises both time options at once: on OK utcTime goes from true
            // to false and staticTime from false to true, while Cancel leaves both as they were.
            for (QCheckBox* box : shown.findChildren<QCheckBox*>())
                box->setChecked(!box->isChecked());
        });
        EXPECT_EQ(result, ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(sheet.fullFileText, ok ? "/out\\F.txt" : "/out\\E_%Y.txt");
        EXPECT_EQ(sheet.utcTime, !ok);
        EXPECT_EQ(sheet.staticTime, ok);
    }
}
