// The operator list: cells, read-back with constants and corrections,
// samples, the list steps, and the page in its sheet.

#include "editor/CPropOperator.h"
#include "editor/CSheetFormatSpecifier.h"
#include "editor/EditorBeep.h"
#include "editor/OperatorListModel.h"
#include "editor/tests/PageTestSupport.h"

#include <QPushButton>
#include <QTableWidget>

#include <numbers>

namespace
{

using COperator = CRynexNrFormat::COperator;

// Counts the editor's beeps while it is in scope, taking the place of the current handler and
// putting that one back at the end. The installed lambda holds `this`, so a copied or moved
// counter would leave the handler counting into the first object.
struct BeepCounter
{
    BeepCounter()
    {
        previous = SetEditorBeepHandler([this] { ++count; });
    }
    ~BeepCounter() { SetEditorBeepHandler(previous); }
    int count = 0;
    std::function<void()> previous;
};

// Source 0 is the manual one in the fixtures below; a nonzero source makes the operand come from
// an item.
COperator Op(std::int32_t type, double operand = 0.0, std::int32_t source = 0)
{
    COperator op;
    op.type = type;
    op.operand = operand;
    op.operandItem = source;
    return op;
}

// The model works directly on `ops`, so the tests check an edit by looking at the vector. `ops`
// has to be declared before `model`, because members are initialised in that order. Source texts
// and values run in parallel: "Heading" belongs to 77.
struct ModelFixture
{
    std::vector<COperator> ops;
    OperatorListModel model{ops, {"[ Manual ]", "Heading"}, {0, 77}};
};

} // namespace

TEST(OperatorList, SamplesThroughTheChain)
{
    // `plus` is the text expected for a sample of 100, `minus` the one for -100.
    struct Case
    {
        std::vector<COperator> ops;
        const char* plus;
        const char* minus;
    };
    // Operators apply from first to last: (100 + 2.5) * 2 = 205 and (-100 + 2.5) * 2 = -195.
    // Angle360 wraps -100 to 260, and Mod keeps the sign of its input, so -100 with 7 gives -2.
    // Max passes a lone sample through, and an operand with a source still counts with its stored
    // value, giving 101.
    const Case cases[] = {
        {{}, "100.0", "-100.0"},
        {{Op(COperator::Sqrt)}, "10.0", "#invalid operator"},
        {{Op(COperator::Angle360)}, "100.0", "260.0"},
        {{Op(COperator::Angle180)}, "100.0", "-100.0"},
        {{Op(COperator::Add, 2.5), Op(COperator::Mul, 2)}, "205.0", "-195.0"},
        {{Op(COperator::Div, 0)}, "#invalid operator", "#invalid operator"},
        {{Op(COperator::Mod, 7)}, "2.0", "-2.0"},
        {{Op(COperator::Max), Op(COperator::Add, 1, 77)}, "101.0", "-99.0"},
        {{Op(COperator::None)}, "100.0", "-100.0"},
        {{Op(COperator::Inv)}, "0.01", "-0.01"},
    };
    for (const Case& c : cases)
    {
        // The cases are const while the model edits the vector it is given, so each run needs its
        // own copy.
        std::vector<COperator> ops = c.ops;
        OperatorListModel model(ops, {}, {});
        EXPECT_EQ(model.Sample(100.0), c.plus);
        EXPECT_EQ(model.Sample(-100.0), c.minus);
    }
}

TEST(OperatorList, ValueTextsAndCorrections)
{
    // Names are matched without regard to case, a single comma serves as the decimal sign, and an
    // empty text reads as 0.
    const std::pair<const char*, double> values[] = {
        {"2*PI", std::numbers::pi},
        {"halfpi", std::numbers::pi / 2},
        {"TwoPi", 2 * std::numbers::pi},
        {"rad2deg", 57.29577951308232},
        {"DEG2RAD", 0.017453292519943295},
        {"1,5", 1.5},
        {"-0,25", -0.25},
        {"1.500", 1.5},
        {"", 0.0},
    };
    for (const auto& [text, value] : values)
        EXPECT_EQ(OperatorListModel::ReadValueText(text), value) << text;
    // Never read up to where the text stops being a number.
    for (const char* text : {"12.5abc", "abc", "1.500,5", "1,5,0"})
        EXPECT_FALSE(OperatorListModel::ReadValueText(text).has_value()) << text;

    BeepCounter beeps;
    ModelFixture f;
    f.model.AddRow();
    EXPECT_EQ(f.model.Cell(0, OperatorListModel::OperatorColumn).text, "ADD");
    EXPECT_TRUE(f.model.ReadBack({{0, OperatorListModel::ValueColumn, "2*PI"}}));
    EXPECT_EQ(f.ops[0].operand, std::numbers::pi);
    EXPECT_FALSE(f.model.ReadBack({{0, OperatorListModel::ValueColumn, "PI"}}));

    f.model.AddRow();
    // Switching the row to DIV leaves it with operand 1, since a zero divisor would turn every
    // sample into an invalid one.
    EXPECT_TRUE(f.model.ReadBack({{1, OperatorListModel::OperatorColumn, "div"}}));
    EXPECT_EQ(f.ops[1].type, COperator::Div);
    EXPECT_EQ(f.ops[1].operand, 1.0);
    EXPECT_EQ(beeps.count, 1);
    // MOD works with whole operands: 7.9 is cut to 7, not rounded to 8, and 0.4 becomes 1 because
    // cutting it would give 0. These three edits add one beep between them.
    EXPECT_TRUE(f.model.ReadBack({{1, OperatorListModel::OperatorColumn, "MOD"}}));
    EXPECT_TRUE(f.model.ReadBack({{1, OperatorListModel::ValueColumn, "7.9"}}));
    EXPECT_EQ(f.ops[1].operand, 7.0);
    EXPECT_TRUE(f.model.ReadBack({{1, OperatorListModel::ValueColumn, "0.4"}}));
    EXPECT_EQ(f.ops[1].operand, 1.0);
    EXPECT_EQ(beeps.count, 2);
    // An unknown operator name is refused and the row keeps the type it had.
    EXPECT_FALSE(f.model.ReadBack({{1, OperatorListModel::OperatorColumn, "no such"}}));
    EXPECT_EQ(f.ops[1].type, COperator::Mod);

    EXPECT_TRUE(f.model.ReadBack({{1, OperatorListModel::OperatorColumn, "AVE"}}));
    // A negative period is refused, not corrected; the next edit shows that the cell still takes a
    // valid one.
    EXPECT_TRUE(f.model.ReadBack({{1, OperatorListModel::PeriodColumn, "-4"}}) == false);
    EXPECT_TRUE(f.model.ReadBack({{1, OperatorListModel::PeriodColumn, "12"}}));
    EXPECT_EQ(f.ops[1].WindowLength(), 12);
}

TEST(OperatorList, CellsBySourceAndType)
{
    ModelFixture f;
    // The list is replaced after the model was built, which works because cells are made from the
    // vector when asked for. The rows cover an offered source, one that is not offered, and three
    // types without a source.
    f.ops = {Op(COperator::Add, 2, 77), Op(COperator::Sub, 1.25, 55), Op(COperator::Abs),
             Op(COperator::Min), Op(COperator::None)};
    using M = OperatorListModel;
    // With a source the stored operand is only shown, in brackets and read-only; it can be edited
    // again once the source is manual.
    const GridCellView sourced = f.model.Cell(0, M::ValueColumn);
    EXPECT_EQ(sourced.text, "[2]");
    EXPECT_TRUE(sourced.readOnly);
    EXPECT_EQ(f.model.Cell(0, M::SourceColumn).text, "Heading");
    EXPECT_EQ(f.model.Cell(1, M::SourceColumn).text, "") << "a source no longer offered";
    // Showing an empty source cell must not clear the stored 55, or merely opening the list would
    // change the data.
    EXPECT_EQ(f.ops[1].operandItem, 55);
    EXPECT_EQ(f.model.Cell(1, M::ValueColumn).text, "[1.25]");
    // ABS takes neither a value nor a period, while MIN has an editable period that starts at 0.
    EXPECT_EQ(f.model.Cell(2, M::ValueColumn).text, "n/a");
    EXPECT_EQ(f.model.Cell(2, M::PeriodColumn).text, "n/a");
    EXPECT_EQ(f.model.Cell(3, M::PeriodColumn).text, "0");
    EXPECT_FALSE(f.model.Cell(3, M::PeriodColumn).readOnly);
    EXPECT_EQ(f.model.Cell(4, M::OperatorColumn).text, "");
    // Going back to the manual source keeps the operand, so "[2]" turns into "2".
    EXPECT_TRUE(f.model.ReadBack({{0, M::SourceColumn, "[ manual ]"}}));
    EXPECT_EQ(f.model.Cell(0, M::ValueColumn).text, "2");
}

TEST(OperatorPage, ButtonsInTheSheet)
{
    GuiTestApp();
    BeepCounter beeps;
    CSheetFormatSpecifier sheet(5, 0, nullptr);
    auto* page = sheet.GetPage<CPropOperator>();
    ASSERT_NE(page, nullptr);
    // The source lists are filled before the sheet runs, index by index in parallel as in the
    // model.
    page->sourceTexts = {"[ Manual ]"};
    page->sourceValues = {0};
    RunSheetWith(sheet,
                 [&](CSheetFormatSpecifier& shown)
                 {
                     EXPECT_EQ(page->SampleText(0), "100.0");
                     EXPECT_EQ(page->SampleText(1), "-100.0");
                     // Button 0 adds a row, 1 removes the selected one and 2 moves it up; 1 and 2
                     // need a row to act on. Button 3 is disabled on the last row.
                     EXPECT_FALSE(page->Button(1)->isEnabled());
                     page->Button(2)->click(); // disabled: nothing
                     page->Button(0)->click();
                     page->Button(0)->click();
                     EXPECT_EQ(page->Grid()->rowCount(), 2);
                     EXPECT_EQ(page->SelectedRow(), 1);
                     EXPECT_TRUE(page->Button(2)->isEnabled());
                     EXPECT_FALSE(page->Button(3)->isEnabled());
                     page->EditCell(1, OperatorListModel::OperatorColumn, "SQRT");
                     // The first row still adds 0, so -100 reaches SQRT unchanged and has no root.
                     EXPECT_EQ(page->SampleText(1), "#invalid operator");
                     page->SelectRow(1);
                     page->Button(2)->click();
                     // The selection follows the moved row, so the removal further down takes SQRT
                     // and leaves ADD.
                     EXPECT_EQ(page->SelectedRow(), 0);
                     EXPECT_EQ(page->SampleText(0), "10.0");
                     EXPECT_EQ(page->Grid()->item(0, 2)->text().toStdString(), "n/a");
                     page->Button(1)->click();
                     EXPECT_EQ(page->Grid()->rowCount(), 1);
                     ExpectRenderedPage(shown, "operator_page");
                     shown.accept();
                 });
    // The format is optional and the list may be empty, so both are asserted before the first
    // operator is read.
    ASSERT_TRUE(page->item.property.nrFormat);
    ASSERT_EQ(page->item.property.nrFormat->operators.size(), 1u);
    EXPECT_EQ(page->item.property.nrFormat->operators[0].type, COperator::Add);
    EXPECT_EQ(beeps.count, 0);
}
