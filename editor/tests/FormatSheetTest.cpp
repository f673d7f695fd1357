// The format specifier sheet: one page of the kind, its members taken
// over on OK only.

#include "editor/CPropFileFormat.h"
#include "editor/CSheetFormatSpecifier.h"
#include "ui/tests/GuiTestApp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// Runs the sheet; `edit` changes its controls before OK or Cancel.
int RunSheet(CSheetFormatSpecifier& sheet, bool ok, const std::function<void(CSheetFormatSpecifier&)>& edit)
{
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
            ASSERT_EQ(tabs.size(), 1);
            ASSERT_EQ(tabs[0]->count(), 1);
            EXPECT_EQ(tabs[0]->tabText(0).toStdString(), CSheetFormatSpecifier::PageCaption(kind));
        });
    }
    EXPECT_STREQ(CSheetFormatSpecifier::PageCaption(9), "Events");
    EXPECT_STREQ(CSheetFormatSpecifier::PageCaption(11), "");
    EXPECT_TRUE(CSheetFormatSpecifier(1, 32 | 1, nullptr).IsIntegerItem());
    EXPECT_FALSE(CSheetFormatSpecifier(1, 16, nullptr).IsIntegerItem());
}

TEST(FormatSheet, FileNameMembersTakenOverOnOkOnly)
{
    GuiTestApp();
    for (bool ok : {true, false})
    {
        CSheetFormatSpecifier sheet(CSheetFormatSpecifier::FileNameKind, 0, nullptr);
        sheet.fullFileText = "/out\\E_%Y.txt";
        sheet.utcTime = true;
        const int result = RunSheet(sheet, ok, [](CSheetFormatSpecifier& shown) {
            shown.GetPage<CPropFileFormat>()->MaskEdit()->setText(QStringLiteral("F.txt"));
            for (QCheckBox* box : shown.findChildren<QCheckBox*>())
                box->setChecked(!box->isChecked());
        });
        EXPECT_EQ(result, ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(sheet.fullFileText, ok ? "/out\\F.txt" : "/out\\E_%Y.txt");
        EXPECT_EQ(sheet.utcTime, !ok);
        EXPECT_EQ(sheet.staticTime, ok);
    }
}
