#pragma once
// The final layout page's model: the layout as it will be output, one row
// per output item in output order and one column per switched-on column
// kind, with the cell texts, the cell choices and the write-back of an
// edited cell. The Qt page is a thin view over it.

#include "editor/EditorChoiceLists.h"
#include "editor/EditorDocument.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CRynex;
class CRynexItem;
class CRynexProperty;

enum FinalLayoutColumn
{
    ColumnIndex = 0,
    ColumnItem,
    ColumnSource,
    ColumnFormat,
    ColumnProperties,
    ColumnUnit,
    ColumnOperator,
    ColumnTranslation,
    ColumnDisplay,
    ColumnRow,
    ColumnColumn,
    ColumnFont,
    ColumnSize,
    ColumnColor,
    FinalLayoutColumnCount
};

constexpr std::int32_t GeneralColumnsMask = 126;
constexpr std::int32_t DisplayColumnsMask = 0x3F00;

/// The bit of "2_ShowColumns" that switches a column kind on (0 for the
/// two columns always shown).
std::int32_t ColumnBit(int kind);
/// The header title of a column kind.
const char* ColumnTitle(int kind);
/// The column kinds of a layout kind under the column setting.
std::vector<int> BuildColumnList(int layoutKind, std::int32_t columnMask);

/// The properties summary of an item (statistic or parameter, C-O, height
/// reference, deskew, reference, range, rotation, heading, time).
std::string GetPropertiesSummary(const CRynexItem& item, const CRynexItem* parent,
                                 const std::array<std::string, 3>& datumNames);
/// The operators of the item's number format, each followed by a blank.
std::string GetOperatorList(const CRynex& layout, const CRynexItem& item);
/// The description of the item's first format: its type name, with the
/// mask for a user-defined format.
std::string GetFormatDescription(const CRynexProperty& property);

class FinalLayoutModel
{
public:
    explicit FinalLayoutModel(EditorDocument document);

    /// Re-collects the output items (renumbering their positions 1 to n,
    /// without marking the layout modified) and rebuilds the column list.
    void Rebuild();

    const std::vector<int>& Columns() const { return m_columns; }
    const std::vector<CRynexItem*>& Rows() const { return m_rows; }
    /// "Final Layout (%d items)".
    std::string Caption() const;

    std::string CellText(int row, int kind) const;
    /// True when the cell is drawn red (a source naming "[unknown]").
    bool CellIsRed(int row, int kind) const;
    /// Whether the cell can be edited in place, and its choices for a combo.
    bool CellEditable(int row, int kind) const;
    bool CellChoices(int row, int kind, EditorChoices& choices) const;

    struct WriteResult
    {
        bool changed = false;
        bool rebuild = false;
    };
    /// Reads an edited cell back into its item: the typed text, or for a
    /// combo the chosen value (with its text).
    WriteResult WriteCell(int row, int kind, const std::string& text, std::int32_t value);

    bool MoveUp(int row);
    bool MoveDown(int row);
    /// Removes the rows' items; the row to select afterwards.
    int RemoveRows(const std::vector<int>& rows);

    /// Column commands: toggle one kind's bit, or all general / all display
    /// columns; the list is rebuilt.
    void ToggleColumn(int kind);
    void ShowAllGeneralColumns();
    void ShowAllDisplayColumns();

    struct States
    {
        bool remove = false, up = false, down = false, properties = false;
    };
    States GetStates(bool anyRowSelected, int singleRow) const;

    /// The parent of a sub-item row; null for top-level items.
    CRynexItem* ParentOf(const CRynexItem& item) const;
    EditorDocument& Document() { return m_document; }

private:
    std::int32_t& ColumnMask();
    bool IsDisplayLayout() const;
    bool UsesRgb() const;

    EditorDocument m_document;
    std::vector<int> m_columns;
    std::vector<CRynexItem*> m_rows;
};
