/*
 * Keeps a row list of the layout's items in one catalogue group and applies the page's edits to
 * the layout. Edits go to the document first, which is marked modified, and then Refresh collects
 * the rows again, so row numbers and item pointers obtained earlier should not be reused after an
 * edit. The available ids and the choice list are built once in the constructor, from the group's
 * id range.
 */
#include "editor/ItemsPageModel.h"

#include "layout/CRynexDefaultProperty.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"

#include <algorithm>

// An empty list takes the plural text with 0, so front() is reached only when there is exactly one
// item.
std::string RemoveItemsQuestion(const std::vector<CRynexItem*>& items)
{
    if (items.size() == 1)
        return "Remove item \"" + items.front()->GetName() + "\" from the layout";
    return "Remove the " + std::to_string(items.size()) + " selected items from the layout";
}

void FillGroupItemChoices(int groupStart, bool shortNames, EditorChoices& choices)
{
    choices.Clear();
    choices.Add("[none]", groupStart);
    const int end = GetItemGroupEnd(groupStart);
    for (int id = groupStart + 1; id < end; ++id)
    {
        const bool nameOnly = shortNames || (GetItemTypeFlags(id) & ItemFlag::Comment) != 0;
        choices.Add(GetItemName(id, nameOnly), id);
    }
}

// An id outside the choices leaves the name empty, though the parameter suffix can still follow.
// If a value occurs twice, the later name wins.
std::string ItemCellText(const EditorChoices& choices, const CRynexItem& item)
{
    std::string text;
    for (std::size_t i = 0; i < choices.values.size(); ++i)
        if (choices.values[i] == item.itemId)
            text = choices.names[i];
    if (GetItemTypeFlags(item.itemId) & ItemFlag::Parameter)
        text += " [" + GetItemParameterName(item.itemId, item.property.parameter, true) + "]";
    return text;
}

ItemsPageModel::ItemsPageModel(EditorDocument document, int groupStart)
    : m_document(document), m_start(groupStart), m_end(GetItemGroupEnd(groupStart))
{
    for (int id = m_start + 1; id < m_end; ++id)
        m_available.push_back(id);
    FillGroupItemChoices(m_start, false, m_choices);
    Refresh();
}

std::string ItemsPageModel::Title() const
{
    return GetItemName(m_start);
}

std::string ItemsPageModel::AvailableText(int row) const
{
    return " " + GetItemName(m_available.at(static_cast<std::size_t>(row)));
}

std::string ItemsPageModel::ItemText(int row) const
{
    return ItemCellText(m_choices, *m_items.at(static_cast<std::size_t>(row)));
}

// The rows are plain pointers filled in by the layout; this class does not free them.
void ItemsPageModel::Refresh()
{
    m_items.clear();
    m_document.layout->CollectItemsOfGroup(m_start, m_items);
}

int ItemsPageModel::AddItems(const std::vector<int>& ids)
{
    if (IsLocked() || ids.empty())
        return -1;
    // The old row count is the row of the first new item when new ones are appended: with 3 items,
    // adding 2 returns 3. The final min keeps the result within the refreshed list.
    const int first = static_cast<int>(m_items.size());
    for (const int id : ids)
        m_document.layout->AddItem(m_document.CreateItem(id));
    m_document.MarkModified();
    Refresh();
    return std::min(first, static_cast<int>(m_items.size()) - 1);
}

int ItemsPageModel::AddAllItems()
{
    return AddItems(m_available);
}

int ItemsPageModel::AddNewItem()
{
    return AddItems({m_start});
}

int ItemsPageModel::RemoveRows(const std::vector<int>& rows)
{
    // Rows are turned into pointers before the first removal, while m_items still matches the
    // caller's row numbers. Rows out of range are skipped.
    std::vector<CRynexItem*> doomed;
    for (const int row : rows)
        if (row >= 0 && row < static_cast<int>(m_items.size()))
            doomed.push_back(m_items[static_cast<std::size_t>(row)]);
    for (CRynexItem* item : doomed)
        m_document.layout->RemoveItem(item);
    if (!doomed.empty())
        m_document.MarkModified();
    Refresh();
    // The lowest removed row is selected next, or the last row if the list became shorter:
    // removing rows 2 and 3 of 4 returns 1. An emptied list gives -1.
    const int former = rows.empty() ? 0 : *std::min_element(rows.begin(), rows.end());
    return std::min(former, static_cast<int>(m_items.size()) - 1);
}

bool ItemsPageModel::MoveUp(int row)
{
    if (IsLocked() || row < 1 || row >= static_cast<int>(m_items.size()))
        return false;
    m_document.layout->SwapItems(*m_items[static_cast<std::size_t>(row)], *m_items[static_cast<std::size_t>(row - 1)]);
    m_document.MarkModified();
    Refresh();
    return true;
}

bool ItemsPageModel::MoveDown(int row)
{
    if (row < 0 || row + 1 >= static_cast<int>(m_items.size()))
        return false;
    // Moving a row down is the same swap as moving its successor up, so MoveUp also supplies the
    // lock check, the modified mark and the refresh.
    return MoveUp(row + 1);
}

bool ItemsPageModel::ChangeItemId(int row, int itemId)
{
    if (IsLocked() || row < 0 || row >= static_cast<int>(m_items.size()))
        return false;
    CRynexItem& item = *m_items[static_cast<std::size_t>(row)];
    // Choosing the same id again returns before the document is marked modified.
    if (item.itemId == itemId)
        return false;
    item.SetItemId(itemId, m_document.defaults);
    m_document.MarkModified();
    Refresh();
    return true;
}

void ItemsPageModel::Unlock()
{
    m_document.Unlock();
    Refresh();
}

// The up and down limits match those of MoveUp and MoveDown: with 3 rows, up is enabled for rows 1
// and 2, down for 0 and 1. The layout state ignores the lock, and its range test must stay ahead
// of the index into m_items.
ItemsPageModel::States ItemsPageModel::GetStates(bool availableSelected, bool anyRowSelected, int singleRow) const
{
    States states;
    const bool editable = !IsLocked();
    const int count = static_cast<int>(m_items.size());
    states.select = editable && availableSelected;
    states.add = editable;
    states.remove = editable && anyRowSelected;
    states.up = editable && singleRow >= 1 && singleRow <= count - 1;
    states.down = editable && singleRow >= 0 && singleRow <= count - 2;
    states.layout = singleRow >= 0 && singleRow < count &&
                    (GetItemTypeFlags(m_items[static_cast<std::size_t>(singleRow)]->itemId) & ItemFlag::Single) != 0;
    return states;
}
