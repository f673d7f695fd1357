#pragma once
// The items page's model: a group whose items stand directly in the layout.
// It lists the group's catalogue items ("Available") and the layout's items
// of the group ("Items"), and adds, removes, reorders and changes them. The
// Qt page is a thin view over it; tests drive it directly.

#include "editor/EditorChoiceLists.h"
#include "editor/EditorDocument.h"

#include <string>
#include <vector>

class CRynexItem;

/// The texts of the removal question: string 2000 for one item, 2008 for
/// several.
std::string RemoveItemsQuestion(const std::vector<CRynexItem*>& items);

/// "[none]" = the group start, then every available id under its name (the
/// short name for free-text ids when `shortNames` is clear, always the
/// short name when it is set).
void FillGroupItemChoices(int groupStart, bool shortNames, EditorChoices& choices);
/// The item cell: the choice text of the item's id, with "[<parameter>]"
/// for ids that take a parameter.
std::string ItemCellText(const EditorChoices& choices, const CRynexItem& item);

class ItemsPageModel
{
public:
    ItemsPageModel(EditorDocument document, int groupStart);

    int GroupStart() const { return m_start; }
    /// The catalogue name of the group start: the page's caption.
    std::string Title() const;

    /// The ids start + 1 to end - 1, with their texts " <name>".
    const std::vector<int>& AvailableIds() const { return m_available; }
    std::string AvailableText(int row) const;

    /// The layout's items of the group, in layout order (re-collected after
    /// every change).
    const std::vector<CRynexItem*>& Items() const { return m_items; }
    const EditorChoices& ItemChoices() const { return m_choices; }
    std::string ItemText(int row) const;

    /// Adds one item per id; the row of the first new item, -1 when nothing
    /// was added (locked or no ids).
    int AddItems(const std::vector<int>& ids);
    int AddAllItems();
    int AddNewItem();
    /// Removes the items of the rows; the row to select afterwards.
    int RemoveRows(const std::vector<int>& rows);
    /// False (the caller beeps) when the row cannot move that way.
    bool MoveUp(int row);
    bool MoveDown(int row);
    /// Gives the row's item another id; true when it changed.
    bool ChangeItemId(int row, int itemId);
    void Unlock();

    struct States
    {
        bool select = false, add = false, remove = false, up = false, down = false, layout = false;
    };
    /// The buttons' states for the selection (-1 in `singleRow`: not
    /// exactly one row).
    States GetStates(bool availableSelected, bool anyRowSelected, int singleRow) const;

    bool IsLocked() const { return m_document.IsLocked(); }
    EditorDocument& Document() { return m_document; }

    void Refresh();

private:
    EditorDocument m_document;
    int m_start;
    int m_end;
    std::vector<int> m_available;
    std::vector<CRynexItem*> m_items;
    EditorChoices m_choices;
};
