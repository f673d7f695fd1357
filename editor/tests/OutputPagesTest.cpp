// The output's pages: file name and events.

#include "editor/CPropDelimiter.h"
#include "editor/CPropEvent.h"
#include "editor/CPropFileFormat.h"
#include "editor/CSheetFormatSpecifier.h"
#include "editor/EventMaskRows.h"
#include "editor/FileNameSample.h"
#include "editor/tests/PageTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <ctime>

// Checks how output file names, event masks and delimiter codes are turned into what the pages
// show, and how edits come back. The sampler, path, mask and list functions are called directly,
// without a window. The page tests set the sheet's or page's inputs first, since the page reads
// them when the sheet runs, then drive the controls inside the callback of RunSheetWith. Results
// are read from the sheet or page after it has closed.
TEST(FileNameSample, PatternsAndRememberedExtension)
{
    const CKVETime time = CKVETime::FromDateTime(2024, 3, 5, 7, 8, 9.0);
    // #X gives the layout's file name without its extension, #P the last folder of the project
    // path, and #J the third text. The trailing slash of the project path does not count.
    const FileNameContext context{"/layouts/Export A.xml", "/projects/North Sea/", "J-77"};
    FileNameSampler sampler;
    std::string pattern = "#P_%Y%m%d.txt";
    EXPECT_EQ(sampler.Sample(pattern, "C:\\Logs", context, time), "North Sea_20240305.txt");
    // This pattern has no extension, so the sampler adds the .txt it remembers from the call
    // before, and writes it into the pattern itself. The calls on one sampler therefore depend on
    // their order.
    pattern = "#X #J #T #L #Q";
    EXPECT_EQ(sampler.Sample(pattern, "", context, time),
              "Export A J-77 triggersystem mainline 1.txt");
    EXPECT_EQ(pattern, "#X #J #T #L #Q.txt");
    // The sample itself is not needed here; the call makes .csv the remembered extension, which
    // even an empty pattern then receives.
    pattern = "#S.csv";
    sampler.Sample(pattern, "", context, time);
    pattern = "#S";
    EXPECT_EQ(sampler.Sample(pattern, "", context, time), "database.csv");
    pattern = "";
    EXPECT_EQ(sampler.Sample(pattern, "", context, time), ".csv");

    // A new sampler remembers no extension, so an empty pattern stays empty.
    FileNameSampler fresh;
    pattern = "";
    EXPECT_EQ(fresh.Sample(pattern, "", context, time), "");
    pattern = "L_%S.txt"; // seconds would open a file every second: refused
    EXPECT_EQ(fresh.Sample(pattern, "", context, time), "#ERROR");

    // A project named outside ASCII is named as the disk names it, letters
    // of Windows-1252 and others alike (the sample is UTF-8).
    for (const char* project : {"\xC3\x86r\xC3\xB8 2026", "\xC5\x81" "eba 2026"})
    {
        // The literals are split after an escape because a hex escape takes in every hex digit
        // that follows, and "be" would belong to it.
        const FileNameContext named{"/layouts/pp.xml", std::string("/Hafen \xC3\x9C" "bersee/") + project, ""};
        pattern = "#P_#S_pp.txt";
        EXPECT_EQ(fresh.Sample(pattern, "", named, time), std::string(project) + "_database_pp.txt");
    }

    std::string folder, name;
    EXPECT_EQ(SplitOutputPath("C:\\Logs\\#P.txt", folder, name), '\\');
    EXPECT_EQ(folder, "C:\\Logs");
    EXPECT_EQ(name, "#P.txt");
    // Without a folder the separator is still reported as a backslash, and joining puts it in
    // front of the name.
    EXPECT_EQ(SplitOutputPath("#S.txt", folder, name), '\\');
    EXPECT_EQ(JoinOutputPath(folder, name), "\\#S.txt");
}

TEST(FileNamePage, RefusedPatternAndUtcSample)
{
    GuiTestApp();
    CSheetFormatSpecifier sheet(7, 0, nullptr);
    // %S in the starting pattern makes the first accept fail.
    sheet.fullFileText = "C:\\Logs\\L_%S.txt";
    sheet.defaultFolder = "/no/such/default";
    auto* page = sheet.GetPage<CPropFileFormat>();
    std::string browsedFrom;
    // Stands in for the folder dialog, which would wait for a user. It records the folder it is
    // offered and returns another one.
    page->SetFolderBrowser(
        [&](std::string& folder)
        {
            browsedFrom = folder;
            folder = "/data/out";
            return true;
        });
    // Answers the refusal message, which would otherwise hold up the test inside the modal sheet.
    MessageCapture messages;
    const int result =
        RunSheetWith(sheet,
                     [&](CSheetFormatSpecifier& shown)
                     {
                         EXPECT_EQ(page->FolderEdit()->text().toStdString(), "C:\\Logs");
                         EXPECT_EQ(page->Result(0), "#ERROR");
                         // The refused accept leaves the sheet open, reports once and puts the
                         // focus on the pattern, so the same run can correct it.
                         shown.accept();
                         EXPECT_TRUE(shown.isVisible());
                         EXPECT_EQ(messages.texts.size(), 1u);
                         EXPECT_EQ(shown.focusWidget(), page->MaskEdit());
                         // The new pattern has no extension; .txt comes from the refused one,
                         // which the sampler still remembered.
                         page->MaskEdit()->setText(QStringLiteral("E_%Y"));
                         page->UtcBox()->click();
                         const std::time_t now = std::time(nullptr);
                         char year[8];
                         // The expected year is taken in UTC because the box has just been ticked;
                         // local time can differ around New Year.
                         std::strftime(year, sizeof year, "%Y", std::gmtime(&now));
                         EXPECT_EQ(page->Result(0), std::string("E_") + year + ".txt");
                         page->BrowseButton()->click();
                         // Browsing starts at the default folder here, not at the C:\Logs shown in
                         // the edit.
                         EXPECT_EQ(browsedFrom, "/no/such/default");
                         ExpectRenderedPage(shown, "file_name_page");
                         shown.accept();
                     });
    EXPECT_EQ(result, QDialog::Accepted);
    // The folder is the browsed one, but the backslash of the path as first split is kept.
    EXPECT_EQ(sheet.fullFileText, "/data/out\\E_%Y.txt");
    EXPECT_TRUE(sheet.utcTime);
}

TEST(EventPage, RowsOverTheMask)
{
    GuiTestApp();
    // Rows do not follow the order of the bits: row 1 is bit 64, while row 0 is bit 1, so 257
    // becomes 256. A row past the end, such as 9, leaves the mask as it is.
    EXPECT_EQ(SetEventRow(0, 1, true), 64);
    EXPECT_EQ(SetEventRow(257, 0, false), 256);
    EXPECT_EQ(SetEventRow(5, 9, true), 5);
    struct Case
    {
        std::int32_t mask;
        int row;
        bool checked;
        std::int32_t after;
        int checkedRows;
    };
    // Bits without a row survive an edit: 257 is 256 + 1 and shows one checked row, and clearing
    // it keeps 256. With -1 all eight rows are checked, and clearing row 7, bit 128, gives -129.
    for (const Case& c :
         {Case{0, 1, true, 64, 0}, Case{257, 0, false, 256, 1}, Case{-1, 7, false, -129, 8}})
    {
        CSheetFormatSpecifier sheet(9, 0, nullptr);
        sheet.eventMask = c.mask;
        auto* page = sheet.GetPage<CPropEvent>();
        RunSheetWith(sheet,
                     [&](CSheetFormatSpecifier& shown)
                     {
                         int checkedRows = 0;
                         // Counted before the edit, so the number describes the mask as it was
                         // loaded.
                         for (int row = 0; row < page->List()->count(); ++row)
                             checkedRows += page->List()->item(row)->checkState() == Qt::Checked;
                         EXPECT_EQ(checkedRows, c.checkedRows) << c.mask;
                         page->List()->item(c.row)->setCheckState(c.checked ? Qt::Checked
                                                                            : Qt::Unchecked);
                         if (c.mask == 0)
                             ExpectRenderedPage(shown, "event_page");
                         shown.accept();
                     });
        EXPECT_EQ(sheet.eventMask, c.after);
    }
}

TEST(DelimiterList, CodesChoicesAndSample)
{
    EXPECT_EQ(ReadDelimiterCodes("44  32"), (std::vector<std::int32_t>{44, 32}));
    EXPECT_EQ(WriteDelimiterCodes({9, 200, 44}), "9 200 44");
    EXPECT_EQ(WriteDelimiterCodes({}), "");

    // Both models work on this one vector, so an edit through `extended` shows up in `codes`.
    std::vector<std::int32_t> codes = {9, 44, 200, 'a'};
    DelimiterListModel shortList(codes, false);
    EXPECT_EQ(shortList.Cell(0, 1).text, "TAB");
    EXPECT_EQ(shortList.Cell(1, 1).text, "COMMA");
    EXPECT_EQ(shortList.Cell(2, 1).text, "");
    EXPECT_EQ(shortList.Cell(3, 1).text, "");
    // The short list leaves out the 52 letters: 5 + 94 - 52 = 47 choices. That is why 'a' has no
    // text in it, while the extended list covers codes 1 to 127 and shows it.
    EXPECT_EQ(shortList.ChoiceTexts().size(), 5u + 94u - 52u);
    DelimiterListModel extended(codes, true);
    EXPECT_EQ(extended.Cell(3, 1).text, " a");
    EXPECT_EQ(extended.ChoiceTexts().size(), 127u);
    EXPECT_EQ(extended.ChoiceTexts().front(), "SOH");
    EXPECT_EQ(extended.ChoiceTexts().back(), "DEL");
    // Names are matched without regard to case; an unknown one is refused and leaves the 27 in
    // place.
    EXPECT_TRUE(extended.ReadBack({{2, 1, "esc"}}));
    EXPECT_EQ(codes[2], 27);
    EXPECT_FALSE(extended.ReadBack({{2, 1, "no such"}}));
    EXPECT_EQ(codes[2], 27);
}

TEST(DelimiterPage, SampleAndCodesText)
{
    GuiTestApp();
    // Runs the same edit twice, since codesText may change only when the sheet is accepted, not
    // when it is cancelled.
    for (bool ok : {true, false})
    {
        CSheetFormatSpecifier sheet(4, 0, nullptr);
        auto* page = sheet.GetPage<CPropDelimiter>();
        page->codesText = "9 44 200";
        RunSheetWith(sheet,
                     [&](CSheetFormatSpecifier& shown)
                     {
                         EXPECT_EQ(page->Grid()->rowCount(), 3);
                         // The whole set of delimiters stands between two fields, with code 200 as
                         // the single byte C8. The literal is broken before each "Field" because F
                         // is a hex digit and would extend the escape.
                         EXPECT_EQ(page->SampleText(), "Field1\t,\xC8"
                                                       "Field2\t,\xC8"
                                                       "Field3\t,\xC8"
                                                       "Field4");
                         page->SelectRow(2);
                         page->Button(1)->click();
                         EXPECT_EQ(page->SampleText(), "Field1\t,Field2\t,Field3\t,Field4");
                         if (ok)
                             ExpectRenderedPage(shown, "delimiter_page");
                         ok ? shown.accept() : shown.reject();
                     });
        EXPECT_EQ(page->codesText, ok ? "9 44" : "9 44 200");
    }
    // Without codes the grid has no rows and the fields run together.
    CSheetFormatSpecifier empty(4, 0, nullptr);
    auto* page = empty.GetPage<CPropDelimiter>();
    RunSheetWith(empty,
                 [&](CSheetFormatSpecifier& shown)
                 {
                     EXPECT_EQ(page->Grid()->rowCount(), 0);
                     EXPECT_EQ(page->SampleText(), "Field1Field2Field3Field4");
                     shown.accept();
                 });
    EXPECT_EQ(page->codesText, "");
}
