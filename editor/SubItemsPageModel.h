#pragma once
// The sub-items page's model: a group whose items are parents holding
// sub-items (a system, a node, an anchor ...). It lists the group's
// parents, the selected parent's sub-items and the group's catalogue
// items, and adds, removes, reorders, copies and changes them.

#include "editor/EditorChoiceLists.h"
#include "editor/EditorDocument.h"

#include <string>
#include <vector>

class CRynexItem;

/// String 2009 for one parent, 2010 for several.
std::string RemoveParentsQuestion(const std::vector<CRynexItem*>& parents);
/// String 2007 filled with the parent's catalogue name.
std::string CopyParentQuestion(const CRynexItem& parent);

class SubItemsPageModel
{
public:
    SubItemsPageModel(EditorDocument document, int groupStart);

    int GroupStart() const { return m_start; }
    const std::vector<int>& AvailableIds() const { return m_available; }
    /// " <short name>".
    std::string AvailableText(int row) const;

    const std::vector<CRynexItem*>& Parents() const { return m_parents; }
    /// "<name>  - <source>".
    std::string ParentText(int row) const;
    /// The parent row holding the item (itself a parent or one of its
    /// sub-items); -1 when none.
    int FindParentRow(const CRynexItem* item) const;

    /// The sub-items of a parent row (none for -1).
    std::vector<CRynexItem*> SubItems(int parentRow) const;
    const EditorChoices& SubItemChoices() const { return m_choices; }
    std::string SubItemText(const CRynexItem& subItem) const;

    /// Adds a parent of the group start id; its row.
    int AddParent();
    /// Adds sub-items of the ids to the parent row, first adding a parent
    /// when `parentRow` is -1; the parent row (-1: locked or no ids).
    int AddSubItems(int parentRow, const std::vector<int>& ids);
    /// False (the caller beeps) without a parent.
    bool AddAllSubItems(int parentRow);
    int RemoveParents(const std::vector<int>& rows);
    /// Removes the sub-items of the parent's rows; false without any.
    bool RemoveSubItems(int parentRow, const std::vector<int>& rows);
    bool MoveParent(int row, int step);
    bool MoveSubItem(int parentRow, int row, int step);
    /// A deep copy of the parent at the end of the layout with new uids and
    /// no output positions; its row, -1 when it could not be made.
    int CopyParent(int row);
    bool ChangeSubItemId(int parentRow, int row, int itemId);
    void Unlock();

    struct Availability
    {
        bool grey = false;
        std::string tooltip;
    };
    /// Whether an available sub-item applies to the parent (monitoring
    /// type, export-only items).
    Availability GetAvailability(int parentRow, int availableRow) const;

    bool IsLocked() const { return m_document.IsLocked(); }
    EditorDocument& Document() { return m_document; }
    void Refresh();

private:
    bool ValidParent(int row) const { return row >= 0 && row < static_cast<int>(m_parents.size()); }

    EditorDocument m_document;
    int m_start;
    int m_end;
    std::vector<int> m_available;
    std::vector<CRynexItem*> m_parents;
    EditorChoices m_choices;
};
