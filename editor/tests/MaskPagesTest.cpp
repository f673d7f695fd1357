// The mask pages: the number, text, time and view previews as tables, then
// each page in its sheet: typing, Test, and OK refused on "#ERROR".

#include "core/MessageNotifier.h"
#include "editor/CPropGeoFormat.h"
#include "editor/CPropNumberFormat.h"
#include "editor/CPropTextFormat.h"
#include "editor/CPropTimeFormat.h"
#include "editor/CPropViewFormat.h"
#include "editor/CSheetFormatSpecifier.h"
#include "editor/MaskPreviews.h"
#include "editor/NumberFormatSamples.h"
#include "editor/tests/PageTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

// Runs format masks first through the plain preview functions and then through the pages of
// CSheetFormatSpecifier. In the page tests the mask is placed in the sheet or page before it is
// shown, RunSheetWith hands the shown sheet to a callback, and each callback ends by accepting or
// rejecting it. What the sheet or page holds afterwards shows whether the edit was taken over. A
// mask that cannot be formatted gives the error sample, and this is also what makes OK refuse to
// close.
TEST(NumberSamples, MasksOnRealAndIntegerItems)
{
    struct Case
    {
        const char* mask;
        bool integer;
        const char* first;
        const char* second;
    };
    // -99 as a 32-bit two's complement number. The string must outlive the table, which keeps only
    // a pointer to its characters.
    const std::string minus99Bits = "11111111111111111111111110011101";
    // Some rows follow from the sample values. "#STA_" shows -99.9876542321 times 1000, about
    // -99987.7, split before the last two whole digits as "-999-87.7". "#i" puts a sign in front
    // of the formatted number, which has its own minus, hence "--100.0". Up to three conversions
    // repeat the same value; a fourth is refused.
    const Case cases[] = {
        {"%.2lf", false, "0.12", "-99.99"},
        {"%5d", true, "  100", "  -99"},
        {"#B", true, "1100100", minus99Bits.c_str()},
        {"%.3le__", false, "1.235e-01", "-9.999e+01"},
        {"%.3lE__", false, "1.235E-01", "-9.999E+01"},
        {"", false, "", ""},
        {"#i%.1lf", false, "+0.1", "--100.0"},
        {"#STA_", false, "1+23.5", "-999-87.7"},
        // Masks printf would misuse: never formatted, refused.
        {"%s", false, "#ERROR", "#ERROR"},
        {"%n", true, "#ERROR", "#ERROR"},
        {"%d%d%d%d", true, "#ERROR", "#ERROR"},
        {"%*d", true, "#ERROR", "#ERROR"},
        {"%d%d%d", true, "100100100", "-99-99-99"},
    };
    for (const Case& c : cases)
    {
        const MaskSamples samples = SampleNumberMask(c.mask, c.integer);
        EXPECT_EQ(samples.first, c.first) << c.mask;
        EXPECT_EQ(samples.second, c.second) << c.mask;
    }
    // The labels name the sample value, so they differ between whole and real numbers even for an
    // empty mask.
    EXPECT_EQ(SampleNumberMask("", true).firstLabel, "  100 becomes");
    EXPECT_EQ(SampleNumberMask("", false).secondLabel, "  -99.9876542321 becomes");
}

TEST(MaskPreviews, TextAndView)
{
    // "#S" gives upper and "#s" lower case. One %s is accepted with width and precision, so
    // "%5.5s" keeps five characters, but a second %s is an error.
    const std::pair<const char*, const char*> texts[] = {
        {"#S", "THE MATRIX"}, {"#s!", "the matrix!"},
        {"%5.5s", "The M"},   {"%-12s|", "The Matrix  |"},
        {"plain", "plain"},   {"", ""},
        {"%d", "#ERROR"},     {"%s%s", "#ERROR"},
        {"%n", "#ERROR"},
    };
    for (const auto& [mask, expected] : texts)
        EXPECT_EQ(PreviewTextMask(mask), expected) << mask;

    // Tabs and line ends are typed as a backslash and a letter, and the preview turns them into
    // the real characters. An upper-case "#L" or "#U" gives the long name and the lower-case
    // letter the short one. "#d" is empty in the sample and takes the brackets around it along.
    const std::pair<const char*, const char*> views[] = {
        {"#L:\\t#V [#u] [#r][#d]", "Steered Node Line Offset:\t987.20 [m] [True]"},
        {"#l (#d)#U", "Line Offset Meters"},
        {"#O=#v\\r\\n#P", "OPERATOR=987.20\r\nSteered Node"},
        {"#S|", "1  |"},
    };
    for (const auto& [mask, expected] : views)
        EXPECT_EQ(PreviewViewMask(mask), expected) << mask;
}

TEST(MaskPreviews, TimeOfAKnownInstant)
{
    const CKVETime time = CKVETime::FromDateTime(2024, 3, 5, 7, 8, 9.456);
    // The letters after the percent sign set the number of decimals, which are cut, not rounded:
    // 9.456 seconds give "09.45".
    EXPECT_EQ(PreviewTimeMask("%H%M%S.%ss", time), "070809.45");
    EXPECT_EQ(PreviewTimeMask("%Y-%m-%d", time), "2024-03-05");
    EXPECT_EQ(PreviewTimeMask("", time), "");
}

TEST(MaskPages, OkRefusedWithMessageAndMaskFocused)
{
    GuiTestApp();
    struct Case
    {
        int kind;
        std::uint32_t flags;
        const char* bad;
        const char* good;
    };
    // Each case first tries OK with a bad mask, then types a good one. The cases cover a real
    // number, a whole number chosen by flag 32, and a text.
    for (const Case& c :
         {Case{1, 0, "%s", "%.3lf"}, Case{1, 32, "%n", "%6d"}, Case{0, 0, "%d", "#S"}})
    {
        CSheetFormatSpecifier sheet(c.kind, c.flags, nullptr);
        sheet.formatText = c.bad;
        MessageCapture messages;
        const int result = RunSheetWith(
            sheet,
            [&](CSheetFormatSpecifier& shown)
            {
                auto* page = shown.GetPage<CMaskFormatPage>();
                ASSERT_NE(page, nullptr);
                EXPECT_EQ(page->Mask(), c.bad);
                // This OK must be refused: the sheet stays open, exactly one message appears, and
                // the bad mask is focused and selected, ready to be typed over.
                shown.accept();
                EXPECT_TRUE(shown.isVisible()) << c.bad;
                ASSERT_EQ(messages.texts.size(), 1u);
                EXPECT_EQ(messages.texts[0],
                          "The given format specifier is not valid\nPlease modify...");
                EXPECT_EQ(shown.focusWidget(), page->MaskEdit());
                EXPECT_EQ(page->MaskEdit()->selectedText(), QString::fromLatin1(c.bad));
                page->MaskEdit()->setText(QString::fromLatin1(c.good));
                // Typing enables the Test button. Pressing it computes the samples and disables it
                // until the next edit.
                EXPECT_TRUE(page->TestButton()->isEnabled());
                page->TestButton()->click();
                EXPECT_FALSE(page->TestButton()->isEnabled());
                EXPECT_NE(page->Result(0), kErrorSample);
                shown.accept();
            });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(sheet.formatText, c.good);
    }
}

TEST(MaskPages, ViewMaskIsThePagesOwnAndCancelKeepsIt)
{
    GuiTestApp();
    for (bool ok : {true, false})
    {
        CSheetFormatSpecifier sheet(8, 0, nullptr);
        auto* page = sheet.GetPage<CPropViewFormat>();
        ASSERT_NE(page, nullptr);
        // The view page keeps its mask in its own field. The sheet's formatText stays empty
        // whichever way the sheet is closed.
        page->mask = "#V";
        RunSheetWith(sheet,
                     [&](CSheetFormatSpecifier& shown)
                     {
                         EXPECT_EQ(page->Result(0), "987.20");
                         page->MaskEdit()->setText(QStringLiteral("#l: #V #u"));
                         // OK writes the typed mask back to the page, and cancel leaves "#V".
                         ok ? shown.accept() : shown.reject();
                     });
        EXPECT_EQ(page->mask, ok ? "#l: #V #u" : "#V");
        EXPECT_TRUE(sheet.formatText.empty());
    }
}

TEST(MaskPages, TimePageTimerRunsWhileShown)
{
    GuiTestApp();
    CSheetFormatSpecifier sheet(2, 0, nullptr);
    sheet.formatText = "%H:%M:%S.%sss";
    auto* page = sheet.GetPage<CPropTimeFormat>();
    ASSERT_NE(page, nullptr);
    RunSheetWith(sheet,
                 [&](CSheetFormatSpecifier& shown)
                 {
                     EXPECT_TRUE(page->IsTimerRunning());
                     // Two digits each for hours, minutes and seconds, three separators and three
                     // decimals make twelve characters.
                     EXPECT_EQ(page->Result(0).size(), 12u);
                     shown.reject();
                     // Closing the sheet must stop the timer, which would otherwise go on updating
                     // a hidden page.
                     EXPECT_FALSE(page->IsTimerRunning());
                 });
}

TEST(MaskPages, RenderedPages)
{
    GuiTestApp();
    for (int kind : {0, 1, 2, 8})
    {
        CSheetFormatSpecifier sheet(kind, 0, nullptr);
        // Each kind gets a mask it can format. Kind 8 reads its mask from the page, so it is set
        // there as well.
        sheet.formatText = kind == 1 ? "%.3lf" : (kind == 2 ? "%H%M%S.%ss" : "#S");
        if (kind == 8)
            sheet.GetPage<CPropViewFormat>()->mask = "#L:\\t#V [#u] [#r][#d]";
        RunSheetWith(sheet,
                     [&](CSheetFormatSpecifier& shown)
                     {
                         ExpectRenderedPage(shown, "mask_page_" + std::to_string(kind));
                         shown.reject();
                     });
    }
}

TEST(GeoPage, HemispheresSwapInTheSample)
{
    GuiTestApp();
    CSheetFormatSpecifier sheet(3, 0, nullptr);
    sheet.formatText = "#0dd;#0m;#0s.sssss #h";
    auto* page = sheet.GetPage<CPropGeoFormat>();
    ASSERT_NE(page, nullptr);
    RunSheetWith(sheet,
                 [&](CSheetFormatSpecifier& shown)
                 {
                     // 60.3943055 degrees are 60 degrees, 23 minutes and 39.4998 seconds. The zero
                     // in "#0dd" pads the degrees to three digits.
                     EXPECT_EQ(page->Result(0), "060;23;39.49980 N");
                     EXPECT_EQ(page->Result(1), "005;19;33.30912 E");
                     // Swapping changes the sign of the sample values, so the same digits appear
                     // with S and W.
                     page->SwapBox()->click();
                     EXPECT_EQ(page->Result(0), "060;23;39.49980 S");
                     EXPECT_EQ(page->Result(1), "005;19;33.30912 W");
                     EXPECT_EQ(page->samples.latitude, -60.3943055);
                     ExpectRenderedPage(shown, "geo_page");
                     // An empty mask is valid here, so OK closes the sheet and stores the empty
                     // text.
                     page->MaskEdit()->setText(QString());
                     shown.accept();
                 });
    EXPECT_EQ(sheet.formatText, "");
    const MaskSamples labels = SampleGeoMask("#d", GeoSampleValues{}, 0);
    EXPECT_NE(labels.firstLabel.find("becomes"), std::string::npos);
    EXPECT_NE(labels.firstLabel, labels.secondLabel);
}

// Layout texts are single-byte: a degree sign (0xB0) shows as one and is
// given back as the same byte, on every mask page, edited or not.
TEST(MaskPages, ADegreeSignShowsAndComesBackAsItsByte)
{
    GuiTestApp();
    struct Case
    {
        int kind;
        const char* mask;
        const char* shownStart;
    };
    // The mask holds the single byte 0xB0, while the expected start holds the Unicode degree sign,
    // which the edit field must show.
    const Case cases[] = {
        {0, "#S\xB0", "#S\u00B0"},
        {1, "%.1lf\xB0", "%.1lf\u00B0"},
        {3, "#ddd\xB0#0m'#0s.ss\"#h", "#ddd\u00B0#0m"},
        {8, "#V\xB0", "#V\u00B0"},
    };
    for (const Case& c : cases)
    {
        CSheetFormatSpecifier sheet(c.kind, 0, nullptr);
        sheet.formatText = c.mask;
        // The mask goes into both places, since only the view page uses a field of its own.
        if (auto* view = sheet.GetPage<CPropViewFormat>())
            view->mask = c.mask;
        auto* page = dynamic_cast<CMaskFormatPage*>(sheet.GetPage());
        ASSERT_NE(page, nullptr) << c.kind;
        RunSheetWith(sheet,
                     [&](CSheetFormatSpecifier& shown)
                     {
                         // Only the start is compared, because the table lists just the beginning
                         // of the longer geographic mask.
                         EXPECT_TRUE(page->MaskEdit()->text().startsWith(QString::fromUtf8(c.shownStart))) << c.kind;
                         EXPECT_EQ(page->Mask(), c.mask) << c.kind;
                         if (c.kind == 3) {
                             // The literal is split after \xB0 because a hex escape takes every
                             // hex digit that follows and would swallow the 19.
                             EXPECT_EQ(page->Result(1), "  5\xB0" "19'33.31\"E");
                         }
                         shown.accept();
                     });
        auto* view = sheet.GetPage<CPropViewFormat>();
        // The mask is read back from where its kind keeps it. It was not edited, so it must be the
        // same byte for byte.
        EXPECT_EQ(view ? view->mask : sheet.formatText, c.mask) << c.kind;
    }
}
