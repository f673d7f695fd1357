// The translator page: rules edited in the grid, then applied by the
// layout's translator as an item's value is formatted.

#include "editor/CPropTranslator.h"
#include "editor/CSheetFormatSpecifier.h"
#include "editor/TranslatorRulesModel.h"
#include "editor/tests/PageTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace
{

// Passed to Apply as the kind of the value. A comparison rule takes the same "12.5" as a match
// under this kind and leaves it alone under the text kind.
constexpr std::int32_t kNumberValue = 1;
constexpr std::int32_t kTextValue = 4;

// `text` is taken by value because Apply rewrites it in place; the caller's string stays as it
// was.
std::string Translate(const CRynexTranslator& translator, std::string text, std::int32_t kind)
{
    translator.Apply(text, nullptr, kind);
    return text;
}

// Runs a translator sheet; `edit` works on the page while it is shown.
CRynexTranslator EditRules(std::int32_t colourMode, bool expressions,
                           const std::function<void(CPropTranslator&)>& edit)
{
    // The sheet is local to this function, so the translator is returned as a copy that outlives
    // it.
    CSheetFormatSpecifier sheet(6, 0, nullptr);
    sheet.translatorContext[0] = colourMode;
    sheet.translatorContext[1] = expressions ? 1 : 0;
    auto* page = sheet.GetPage<CPropTranslator>();
    RunSheetWith(sheet,
                 [&](CSheetFormatSpecifier& shown)
                 {
                     // The edits have to come before accept(), which commits the page's working
                     // rules to its translator.
                     edit(*page);
                     shown.accept();
                 });
    return page->translator;
}

} // namespace

TEST(TranslatorPage, RulesEditedThenApplied)
{
    GuiTestApp();
    using M = TranslatorRulesModel;
    // Rules 1 -> 2 and 2 -> 3 turn 1 into 3: the second sees the replaced text.
    CRynexTranslator chain =
        EditRules(0, false,
                  [](CPropTranslator& page)
                  {
                      // EditCell's column numbers run one ahead of the grid's: grid column 0 is
                      // the input that EditCell addresses as 1.
                      EXPECT_EQ(page.Grid()->columnCount(), 2);
                      page.Button(0)->click();
                      EXPECT_EQ(page.Grid()->item(0, 0)->text().toStdString(), "[New Input]");
                      EXPECT_EQ(page.Grid()->item(0, 1)->text().toStdString(), "*");
                      page.EditCell(0, 1, "1");
                      page.EditCell(0, 2, "2");
                      page.Button(0)->click();
                      page.EditCell(1, 1, "2");
                      page.EditCell(1, 2, "3");
                  });
    EXPECT_EQ(Translate(chain, "1", kTextValue), "3");
    // No rule matches "5", so it comes back unchanged.
    EXPECT_EQ(Translate(chain, "5", kTextValue), "5");

    CRynexTranslator compare =
        EditRules(0, true,
                  [](CPropTranslator& page)
                  {
                      EXPECT_EQ(page.Grid()->horizontalHeaderItem(0)->text().toStdString(), "Expr");
                      page.Button(0)->click();
                      page.EditCell(0, 1, ">");
                      page.EditCell(0, 2, "10");
                      page.EditCell(0, 3, "big");
                  });
    // As a number 12.5 > 10 holds and the rule's output replaces the value.
    EXPECT_EQ(Translate(compare, "12.5", kNumberValue), "big");
    EXPECT_EQ(Translate(compare, "12.5", kTextValue), "12.5");

    CRynexTranslator replace =
        EditRules(1, false,
                  [](CPropTranslator& page)
                  {
                      page.Button(0)->click();
                      EXPECT_EQ(page.Grid()->item(0, 2)->text().toStdString(), "[From Item]");
                      page.EditCell(0, 1, "replace");
                      page.EditCell(0, 2, "-BY.");
                      // The keyword typed in lower case is stored in upper case.
                      EXPECT_EQ(page.WorkingRules()[0].input, "REPLACE");
                      page.NoDataEdit()->setText(QStringLiteral("---"));
                      // The picture is taken after the edits above, so changing any of them
                      // changes what is rendered.
                      ExpectRenderedPage(*page.window(), "translator_page");
                  });
    // "-BY." swaps each "-" for ".", not just the first.
    EXPECT_EQ(Translate(replace, "1-2-3", kTextValue), "1.2.3");

    // The model works directly on `rules`, so an accepted edit shows up in the vector without a
    // page.
    std::vector<CRynexTranslator::TextTrans> rules;
    M rgb(rules, 2, false);
    rgb.AddRow();
    EXPECT_TRUE(rgb.ReadBack({{0, rgb.ColumnOf(M::ColourColumn), "RGB(1,2,3)"}}));
    // Red sits in the lowest byte: 1 + 2 * 256 + 3 * 65536 = 0x030201.
    EXPECT_EQ(rules[0].rgb, 0x030201);
    // 300 does not fit a colour component; the edit is refused and the cell keeps its earlier
    // colour.
    EXPECT_FALSE(rgb.ReadBack({{0, rgb.ColumnOf(M::ColourColumn), "RGB(1,2,300)"}}));
    EXPECT_EQ(rgb.Cell(0, 3).text, "RGB(1,2,3)");
}

TEST(TranslatorPage, ListStepsAndCancel)
{
    GuiTestApp();
    CSheetFormatSpecifier sheet(6, 0, nullptr);
    auto* page = sheet.GetPage<CPropTranslator>();
    // Rules added before the sheet is shown are the ones the page starts with.
    page->translator.AddRuleFields(0, "a", "b", -1, -1);
    page->translator.AddRuleFields(0, "c", "d", -1, -1);
    page->noDataText = "none";
    RunSheetWith(sheet,
                 [&](CSheetFormatSpecifier& shown)
                 {
                     EXPECT_EQ(page->SelectedRow(), -1);
                     EXPECT_FALSE(page->Button(1)->isEnabled());
                     page->SelectRow(1);
                     // Row 1 is the last of two, so it cannot move further down.
                     EXPECT_FALSE(page->Button(3)->isEnabled());
                     // Moving row 1 up puts "c" ahead of "a".
                     page->Button(2)->click();
                     EXPECT_EQ(page->WorkingRules()[0].input, "c");
                     // The second click works without a new SelectRow because a row stays selected
                     // while any is left.
                     page->Button(1)->click();
                     page->Button(1)->click();
                     EXPECT_EQ(page->Grid()->rowCount(), 0);
                     EXPECT_EQ(page->SelectedRow(), -1);
                     shown.reject();
                 });
    // Both deletions touched the working rules only, so reject() leaves the two original rules in
    // the translator.
    EXPECT_EQ(page->translator.GetRuleCount(), 2);
    EXPECT_EQ(page->noDataText, "none");
}
