/*
 * Shows a caller's vector of translation rules as a text grid and writes edits straight back into
 * it. The constructor settles the column list once, and both Cell and ReadBack go through
 * TypeOfColumn, so that list alone decides which rule field a grid column stands for. ColourText
 * and ReadColourText convert in opposite directions and share one text for "no own colour", stored
 * as -1. The vector is held by reference, so it must outlive the model. Grid rows count from 0,
 * columns from 1.
 */
#include "editor/TranslatorRulesModel.h"

#include "editor/RgbColourText.h"
#include "editor/RowListEdits.h"
#include "layout/ChoiceLists.h"
#include "layout/LayoutText.h"

namespace
{

constexpr const char* kFromItem = "[From Item]";
constexpr int kExpressionCount = 6;
constexpr int kPaletteCount = 24;

} // namespace

TranslatorRulesModel::TranslatorRulesModel(std::vector<CRynexTranslator::TextTrans>& rules,
                                           std::int32_t colourMode, bool expressionColumn)
    : m_rules(rules), m_colourMode(colourMode)
{
    if (expressionColumn)
        m_columns.push_back(ExpressionColumn);
    m_columns.push_back(InputColumn);
    m_columns.push_back(OutputColumn);
    if (colourMode != 0)
        m_columns.push_back(ColourColumn);
}

// Column 0 wraps to a huge index, so `at` throws for it just as it does for a column past the end.
TranslatorRulesModel::ColumnType TranslatorRulesModel::TypeOfColumn(int column) const
{
    return m_columns.at(static_cast<std::size_t>(column - 1));
}

// Positions shift with the optional columns: without the expression column, OutputColumn (enum
// value 3) is grid column 2. Enum values must therefore not be used as column numbers.
int TranslatorRulesModel::ColumnOf(ColumnType type) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == type)
            return static_cast<int>(i) + 1;
    return -1;
}

std::vector<std::string> TranslatorRulesModel::Headers() const
{
    std::vector<std::string> headers;
    for (ColumnType type : m_columns)
        headers.push_back(type == ExpressionColumn ? "Expr"
                          : type == InputColumn    ? "Input"
                          : type == OutputColumn   ? "Output"
                                                   : "Color");
    return headers;
}

std::string TranslatorRulesModel::HeaderTip(int column) const
{
    if (TypeOfColumn(column) != InputColumn)
        return {};
    return "Special Input field values:\n"
           "- An asterisk (*) translates all other input values to the defined output.\n"
           "- REPLACE with an output value of the form xBYy replaces every x by y.";
}

std::string TranslatorRulesModel::ColourText(std::int32_t colour) const
{
    // Any negative colour shows as "[From Item]", but reading that text back gives exactly -1.
    if (colour < 0)
        return kFromItem;
    if (m_colourMode == 1)
        return GetPaletteColorName(colour);
    return RgbColourText(colour);
}

bool TranslatorRulesModel::ReadColourText(const std::string& text, std::int32_t& colour) const
{
    if (EqualsNoCase(text, kFromItem))
        return colour = -1, true;
    if (m_colourMode == 1)
    {
        // On no match `colour` keeps the caller's value, so the result must be checked before it
        // is used.
        for (int index = 0; index < kPaletteCount; ++index)
            if (EqualsNoCase(text, GetPaletteColorName(index)))
                return colour = index, true;
        return false;
    }
    return ReadRgbColourText(text, colour);
}

GridCellView TranslatorRulesModel::Cell(int row, int column) const
{
    const CRynexTranslator::TextTrans& rule = m_rules.at(static_cast<std::size_t>(row));
    GridCellView cell;
    switch (TypeOfColumn(column))
    {
    case ExpressionColumn:
        // The list position of a name equals the stored comparison number, the same numbering
        // ReadBack searches.
        for (int expression = 0; expression < kExpressionCount; ++expression)
            cell.choices.push_back(GetTranslatorExpressionName(expression, true));
        cell.text = GetTranslatorExpressionName(rule.comparison, true);
        break;
    case InputColumn:
        cell.text = rule.input;
        break;
    case OutputColumn:
        cell.text = rule.output;
        break;
    case ColourColumn:
        // Palette index and RGB value live in separate fields, so switching the mode leaves the
        // other value intact. Only the palette offers a choice list.
        cell.text = ColourText(m_colourMode == 1 ? rule.s52 : rule.rgb);
        if (m_colourMode == 1)
        {
            cell.choices.push_back(kFromItem);
            for (int index = 0; index < kPaletteCount; ++index)
                cell.choices.push_back(GetPaletteColorName(index));
        }
        break;
    }
    return cell;
}

bool TranslatorRulesModel::ReadBack(const std::vector<GridCellEdit>& edits)
{
    bool changed = false;
    for (const GridCellEdit& edit : edits)
    {
        // Edits outside the grid are skipped here, because the row access below is unchecked and
        // TypeOfColumn would throw.
        if (edit.row < 0 || edit.row >= RowCount() || edit.column < 1 ||
            edit.column > static_cast<int>(m_columns.size()))
            continue;
        CRynexTranslator::TextTrans& rule = m_rules[static_cast<std::size_t>(edit.row)];
        // Generic because the fields differ in type. An equal value does not count as a change, so
        // reading back an untouched grid returns false.
        auto store = [&changed](auto& field, const auto& value)
        {
            if (field != value)
                field = value, changed = true;
        };
        switch (TypeOfColumn(edit.column))
        {
        case ExpressionColumn:
        {
            // A text that matches no expression name is stored as -1, whereas an unreadable colour
            // leaves the rule as it was.
            std::int32_t expression = -1;
            for (int e = 0; e < kExpressionCount; ++e)
                if (EqualsNoCase(edit.text, GetTranslatorExpressionName(e, true)))
                    expression = e;
            store(rule.comparison, expression);
            break;
        }
        case InputColumn:
            // Only a text that is the whole word is raised: "replace" becomes "REPLACE", while
            // "replace me" stays as typed.
            store(rule.input, EqualsNoCase(edit.text, "REPLACE") ? ToUpper(edit.text) : edit.text);
            break;
        case OutputColumn:
            store(rule.output, edit.text);
            break;
        case ColourColumn:
        {
            std::int32_t colour = -1;
            if (ReadColourText(edit.text, colour))
                store(m_colourMode == 1 ? rule.s52 : rule.rgb, colour);
            break;
        }
        }
    }
    return changed;
}

void TranslatorRulesModel::AddRow()
{
    CRynexTranslator::TextTrans rule;
    rule.input = "[New Input]";
    rule.output = "*";
    m_rules.push_back(rule);
}

bool TranslatorRulesModel::RemoveRow(int row)
{
    return RemoveRowAt(m_rules, row);
}

bool TranslatorRulesModel::MoveRowUp(int row)
{
    // The `::` is required: the member of the same name hides the free function, and an
    // unqualified call would not compile.
    return ::MoveRowUp(m_rules, row);
}

bool TranslatorRulesModel::MoveRowDown(int row)
{
    return ::MoveRowDown(m_rules, row);
}
