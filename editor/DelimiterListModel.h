#pragma once
// The delimiter page's list: the characters written between two fields of
// an output line, one code a row, chosen from the short or the extended
// character list. A code in neither list stays and shows an empty cell.

#include "editor/RowGridModel.h"

#include <cstdint>
#include <string>
#include <vector>

class DelimiterListModel : public RowGridModel
{
public:
    DelimiterListModel(std::vector<std::int32_t>& codes, bool extendedList);

    std::vector<std::string> Headers() const override { return {"Delimiter"}; }
    int RowCount() const override { return static_cast<int>(m_codes.size()); }
    GridCellView Cell(int row, int column) const override;
    bool ReadBack(const std::vector<GridCellEdit>& edits) override;

    void AddRow() override { m_codes.push_back(' '); }
    bool RemoveRow(int row) override;
    bool MoveRowUp(int row) override;
    bool MoveRowDown(int row) override;

    /// "Field1" to "Field4", the delimiters after each of the first three.
    std::string Sample() const;

    const std::vector<std::string>& ChoiceTexts() const { return m_texts; }

private:
    std::vector<std::int32_t>& m_codes;
    std::vector<std::string> m_texts;
    std::vector<std::int32_t> m_values;
};

/// The codes of a stored delimiter text ("9 44"); empty fields skipped.
std::vector<std::int32_t> ReadDelimiterCodes(const std::string& text);
/// The stored form: the codes separated by single blanks.
std::string WriteDelimiterCodes(const std::vector<std::int32_t>& codes);
