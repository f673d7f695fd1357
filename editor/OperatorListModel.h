#pragma once
// The operator page's list: the operators of an item's number format as
// grid rows (operator, source, value, period), edits read back with the
// named constants and the corrections of MOD, MASK and DIV, and the
// samples of 100 and -100 run through the list.

#include "editor/RowGridModel.h"
#include "layout/CRynexNrFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OperatorListModel : public RowGridModel
{
public:
    enum Column
    {
        OperatorColumn = 1,
        SourceColumn,
        ValueColumn,
        PeriodColumn,
    };

    /// `operators` is edited in place; the source choices are "[ Manual ]"
    /// (0) and the layout's number items by uid.
    OperatorListModel(std::vector<CRynexNrFormat::COperator>& operators,
                      std::vector<std::string> sourceTexts, std::vector<std::int32_t> sourceValues);

    std::vector<std::string> Headers() const override;
    std::string HeaderTip(int column) const override;
    int RowCount() const override { return static_cast<int>(m_operators.size()); }
    GridCellView Cell(int row, int column) const override;
    bool ReadBack(const std::vector<GridCellEdit>& edits) override;

    void AddRow() override;
    bool RemoveRow(int row) override;
    bool MoveRowUp(int row) override;
    bool MoveRowDown(int row) override;

    /// "%.14f" without trailing zeros (one decimal kept), or
    /// "#invalid operator".
    std::string Sample(double value) const;

    /// The value a cell text stands for: HALFPI, TWOPI, PI, RAD2DEG and
    /// DEG2RAD anywhere in it (in that order), else the number it is (a
    /// point or a comma as the decimal mark; 0 for no text); nothing for a
    /// text that is no number, which is refused rather than cut.
    static std::optional<double> ReadValueText(const std::string& text);

private:
    std::vector<CRynexNrFormat::COperator>& m_operators;
    std::vector<std::string> m_operatorTexts;
    std::vector<int> m_operatorTypes;
    std::vector<std::string> m_sourceTexts;
    std::vector<std::int32_t> m_sourceValues;
};
