#pragma once
// Helpers the editor's dialogs use on their standard controls: filling
// choice lists with a value per entry (kept in Qt::UserRole), finding
// entries by value or text, sizing and sorting list columns, enabling,
// showing and masking dialog items, and exchanging a combo box's selection
// by value. Dialog items are found by the identifier set with SetDlgItemId.

#include <QFont>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QString;
class QAbstractItemView;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

/// Marks `control` as its dialog's item `id`.
void SetDlgItemId(QWidget* control, int id);
/// The child of `parent` with item identifier `id`, or null.
QWidget* GetDlgItem(QWidget* parent, int id);
/// A group box, dialog item `id`, holding `content` alone.
QGroupBox* MakeItemGroup(const QString& title, int id, QWidget* content, QWidget* parent);

/// A combo box whose entries are kept in text order (case-insensitive),
/// as a sorted drop-down list does.
void SetComboSorted(QComboBox* combo, bool sorted);

int FindComboItemByData(const QComboBox* combo, std::int32_t value);
int FindComboItemByText(const QComboBox* combo, const std::string& text);
int FindListBoxItemByData(const QListWidget* list, std::int32_t value);
/// List views are QTreeWidgets of top-level items.
int FindListCtrlItemByData(const QTreeWidget* list, std::int32_t value);
/// Depth-first in pre-order.
QTreeWidgetItem* FindTreeItemByData(const QTreeWidget* tree, std::int32_t value);

/// Fills with `texts` (values: null or one per text), selects the first
/// entry carrying `select` (else index 0) and, with `disableWhenSingle`,
/// disables a control left with one entry.
void FillComboBox(QComboBox* combo, const std::vector<std::string>& texts, const std::int32_t* values,
                  bool disableWhenSingle, std::int32_t select);
/// As FillComboBox, selecting the last entry whose text equals `select`
/// case-insensitively (null: index 0).
void FillComboBoxSelectText(QComboBox* combo, const std::vector<std::string>& texts, const std::int32_t* values,
                            bool disableWhenSingle, const char* select);
void FillListBox(QListWidget* list, const std::vector<std::string>& texts, const std::int32_t* values,
                 bool disableWhenSingle, std::int32_t select);
void FillListBoxSelectText(QListWidget* list, const std::vector<std::string>& texts, const std::int32_t* values,
                           bool disableWhenSingle, const char* select);

void SelectDlgItemText(int id, QWidget* parent);
void SelectEditText(QLineEdit* edit);
/// Sets a single-line field's text with the caret at its start: a text
/// wider than the field shows its beginning, not its end.
void SetFieldText(QLineEdit* edit, const QString& text);
/// A field in a layout asks for the width its text needs, up to `most`
/// pixels: the dialog opens showing the text whole.
void FitFieldToText(QLineEdit* edit, int most);
/// A list or table in a layout asks for the width that shows all its
/// columns (as their contents and headers need them) without a sideways
/// scroll bar, up to `most` pixels.
void FitViewToColumns(QAbstractItemView* view, int most);
std::string GetComboSelText(const QComboBox* combo);
int GetListColumnCount(const QTreeWidget* list);
/// One column, or all for a negative `column`; never narrower than 10 px.
void AutoSizeListColumns(QTreeWidget* list, int column);
void SetActiveTabText(QTabWidget* sheet, const std::string& text);
bool EnableDlgItem(QWidget* parent, int id, bool enable);
bool ShowDlgItem(QWidget* parent, int id, bool show);
/// Masks (hide) or shows plainly the text of the edit item.
bool SetPasswordMode(QWidget* parent, int id, bool hide);
/// Sorts the texts (Windows-1252) with their values by UTF-8 bytes;
/// `keepFirst` leaves the first pair first. Unequal or short arrays stay.
void SortStringsWithData(std::vector<std::string>& texts, std::vector<std::uint32_t>& values, bool keepFirst);
/// Covers the parent's client area, or a tab widget's page area.
void FitToParent(QWidget* window);
bool SortListCtrl(QTreeWidget* list, int column, bool ascending, bool caseSensitive);

struct ListSortRecord
{
    bool caseSensitive;
    bool ascending;
    std::int32_t column;
    QTreeWidget* list;
};
int CompareListItems(int first, int second, const ListSortRecord& record);

/// Gives the window and its descendants the message-box font, kept in
/// `font` by the caller.
bool SetMessageFont(QWidget* window, QFont& font);
/// Saving: `value` = the selected entry's value (0: none selected).
/// Loading: selects the first entry carrying `value`, else none.
void DDX_CBItemData(bool saving, QComboBox* combo, std::int32_t& value);
