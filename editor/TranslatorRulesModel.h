#pragma once
// The translator page's list: the working copy of a translation table as
// grid rows (expression when asked for, input, output, colour when the
// layout shows colours). "REPLACE" in any case is stored in upper case.

#include "editor/RowGridModel.h"
#include "layout/CRynexTranslator.h"

#include <cstdint>
#include <vector>

class TranslatorRulesModel : public RowGridModel
{
public:
    enum ColumnType
    {
        ExpressionColumn = 1,
        InputColumn,
        OutputColumn,
        ColourColumn,
    };

    /// `colourMode` 0 none, 1 palette (S52) colours, else RGB colours.
    TranslatorRulesModel(std::vector<CRynexTranslator::TextTrans>& rules, std::int32_t colourMode,
                         bool expressionColumn);

    /// The type of grid column `column` (1 and up).
    ColumnType TypeOfColumn(int column) const;
    /// The grid column of a type; -1 when absent.
    int ColumnOf(ColumnType type) const;

    std::vector<std::string> Headers() const override;
    std::string HeaderTip(int column) const override;
    int RowCount() const override { return static_cast<int>(m_rules.size()); }
    GridCellView Cell(int row, int column) const override;
    bool ReadBack(const std::vector<GridCellEdit>& edits) override;

    void AddRow() override;
    bool RemoveRow(int row) override;
    bool MoveRowUp(int row) override;
    bool MoveRowDown(int row) override;

    /// "[From Item]", a palette colour's name or "RGB(r,g,b)".
    std::string ColourText(std::int32_t colour) const;
    /// The colour a text stands for; false when it names none.
    bool ReadColourText(const std::string& text, std::int32_t& colour) const;

private:
    std::vector<CRynexTranslator::TextTrans>& m_rules;
    std::int32_t m_colourMode;
    std::vector<ColumnType> m_columns;
};
