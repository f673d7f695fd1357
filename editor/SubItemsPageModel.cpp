/*
 * Backs an editor page on which parent items of one group own sub items. The model keeps the sub
 * item ids on offer and a row list of the layout's parents; the layout itself owns the items.
 * Methods that add, remove, move or copy items change the layout, mark the document modified and
 * then call Refresh, since row numbers are positions in that cached list. Most return a row or a
 * flag from which the page can set its selection.
 */
#include "editor/SubItemsPageModel.h"

#include "editor/ItemsPageModel.h"
#include "editor/TemplateDatabase.h"
#include "layout/CRynexDefaultProperty.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "session/CMonitorSettings.h"
#include "session/MonitorCollections.h"

#include <algorithm>

std::string RemoveParentsQuestion(const std::vector<CRynexItem*>& parents)
{
    const std::string notice = "\nNotice that all sub items will be removed";
    // A single parent is asked about by name; for several, the count is given with the name of the
    // first.
    if (parents.size() == 1)
        return "Remove parent item \"" + parents.front()->GetName() + "\" from the layout" + notice;
    return "Remove the " + std::to_string(parents.size()) + " selected parent items \"" +
           (parents.empty() ? std::string() : parents.front()->GetName()) + "\" from the layout" + notice;
}

std::string CopyParentQuestion(const CRynexItem& parent)
{
    return "Copy current " + parent.GetName() + " item, inclusive all properties and sub items";
}

SubItemsPageModel::SubItemsPageModel(EditorDocument document, int groupStart)
    : m_document(document), m_start(groupStart), m_end(GetItemGroupEnd(groupStart))
{
    // The group's start id is the parent item itself, so the ids on offer begin one after it and
    // stop before the group's end: a start of 10 and an end of 14 would offer 11, 12 and 13.
    for (int id = m_start + 1; id < m_end; ++id)
        m_available.push_back(id);
    FillGroupItemChoices(m_start, true, m_choices);
    Refresh();
}

// The rows are plain pointers to items the layout owns. After items are added, removed or
// reordered they must be collected again, or a row could point to a removed item.
void SubItemsPageModel::Refresh()
{
    m_parents.clear();
    m_document.layout->CollectItemsOfGroup(m_start, m_parents);
}

std::string SubItemsPageModel::AvailableText(int row) const
{
    return " " + GetItemName(m_available.at(static_cast<std::size_t>(row)), true);
}

std::string SubItemsPageModel::ParentText(int row) const
{
    const CRynexItem& parent = *m_parents.at(static_cast<std::size_t>(row));
    return parent.GetName() + "  - " + GetItemSourceText(m_document.Sources(), parent);
}

// A sub item counts as its parent's row, so a selection of either kind leads to a parent; -1 when
// neither matches.
int SubItemsPageModel::FindParentRow(const CRynexItem* item) const
{
    for (std::size_t row = 0; row < m_parents.size(); ++row)
    {
        const CRynexItem* parent = m_parents[row];
        if (parent == item ||
            std::any_of(parent->subItems.begin(), parent->subItems.end(), [item](const auto& s) { return s.get() == item; }))
            return static_cast<int>(row);
    }
    return -1;
}

std::vector<CRynexItem*> SubItemsPageModel::SubItems(int parentRow) const
{
    // An invalid parent row yields an empty list, so the range checks of the methods that call
    // this also reject a bad parent.
    std::vector<CRynexItem*> list;
    if (ValidParent(parentRow))
        for (const auto& sub : m_parents[static_cast<std::size_t>(parentRow)]->subItems)
            list.push_back(sub.get());
    return list;
}

std::string SubItemsPageModel::SubItemText(const CRynexItem& subItem) const
{
    return ItemCellText(m_choices, subItem);
}

int SubItemsPageModel::AddParent()
{
    if (IsLocked())
        return -1;
    m_document.layout->AddItem(m_document.CreateItem(m_start));
    m_document.MarkModified();
    Refresh();
    // The new parent is taken to be the last row of the refreshed list.
    return static_cast<int>(m_parents.size()) - 1;
}

int SubItemsPageModel::AddSubItems(int parentRow, const std::vector<int>& ids)
{
    if (IsLocked() || ids.empty())
        return -1;
    // Without a valid parent a new one is made to hold the sub items. AddParent cannot refuse
    // here, as the lock was tested above, and the row returned at the end tells the caller which
    // parent was used.
    if (!ValidParent(parentRow))
        parentRow = AddParent();
    CRynexItem& parent = *m_parents[static_cast<std::size_t>(parentRow)];
    for (const int id : ids)
        m_document.layout->AddSubItem(parent, m_document.CreateSubItem(id));
    m_document.MarkModified();
    Refresh();
    return parentRow;
}

bool SubItemsPageModel::AddAllSubItems(int parentRow)
{
    if (!ValidParent(parentRow))
        return false;
    AddSubItems(parentRow, m_available);
    return true;
}

int SubItemsPageModel::RemoveParents(const std::vector<int>& rows)
{
    // Rows are turned into pointers before anything is removed, so that one removal does not
    // change what the next row number means.
    std::vector<CRynexItem*> doomed;
    for (const int row : rows)
        if (ValidParent(row))
            doomed.push_back(m_parents[static_cast<std::size_t>(row)]);
    for (CRynexItem* parent : doomed)
        m_document.layout->RemoveItem(parent);
    if (!doomed.empty())
        m_document.MarkModified();
    Refresh();
    // The selection stays at the topmost removed row, or moves to the last one left. Removing rows
    // 2 and 4 of five leaves three and selects 2; removing only row 4 selects 3. An emptied list
    // gives -1.
    const int former = rows.empty() ? 0 : *std::min_element(rows.begin(), rows.end());
    return std::min(former, static_cast<int>(m_parents.size()) - 1);
}

bool SubItemsPageModel::RemoveSubItems(int parentRow, const std::vector<int>& rows)
{
    // This snapshot fixes the meaning of the row numbers while sub items disappear from the
    // parent. Rows out of range are ignored, and if none remain the document is not marked
    // modified.
    const std::vector<CRynexItem*> subs = SubItems(parentRow);
    std::vector<CRynexItem*> doomed;
    for (const int row : rows)
        if (row >= 0 && row < static_cast<int>(subs.size()))
            doomed.push_back(subs[static_cast<std::size_t>(row)]);
    if (doomed.empty())
        return false;
    for (CRynexItem* sub : doomed)
        m_document.layout->RemoveItem(sub);
    m_document.MarkModified();
    Refresh();
    return true;
}

bool SubItemsPageModel::MoveParent(int row, int step)
{
    // Both the row and its target must exist, so a step of -1 on the first row or 1 on the last is
    // refused.
    const int other = row + step;
    if (IsLocked() || !ValidParent(row) || !ValidParent(other))
        return false;
    m_document.layout->SwapItems(*m_parents[static_cast<std::size_t>(row)], *m_parents[static_cast<std::size_t>(other)]);
    m_document.MarkModified();
    Refresh();
    return true;
}

bool SubItemsPageModel::MoveSubItem(int parentRow, int row, int step)
{
    const std::vector<CRynexItem*> subs = SubItems(parentRow);
    // The target is looked up among the same parent's sub items, so a move cannot carry one over
    // to another parent.
    const int other = row + step;
    const int count = static_cast<int>(subs.size());
    if (IsLocked() || row < 0 || row >= count || other < 0 || other >= count)
        return false;
    m_document.layout->SwapItems(*subs[static_cast<std::size_t>(row)], *subs[static_cast<std::size_t>(other)]);
    m_document.MarkModified();
    Refresh();
    return true;
}

int SubItemsPageModel::CopyParent(int row)
{
    if (IsLocked() || !ValidParent(row))
        return -1;
    CRynex& layout = *m_document.layout;
    auto copy = std::make_unique<CRynexItem>(m_start);
    copy->CopyFrom(*m_parents[static_cast<std::size_t>(row)]);
    // CopyFrom takes over the source's values, so the copy needs a uid of its own to be told apart
    // from the original.
    copy->uid = layout.NextItemUid();
    copy->order = 0;
    // The pointer is kept because the next line moves ownership to the layout and leaves copy
    // empty.
    CRynexItem* added = copy.get();
    const int index = layout.AddItem(std::move(copy)) - 1;
    // The copied sub items still carry the original's links: each gets the new parent's index, a
    // fresh uid and a cleared order. Where view properties exist, row and column are reset too, so
    // the copy does not claim the original's place.
    for (auto& sub : added->subItems)
    {
        sub->order = 0;
        sub->parentIndex = index;
        if (auto& view = sub->property.viewProperty)
        {
            view->row = 0;
            view->column = 0;
        }
        sub->uid = layout.NextItemUid();
    }
    m_document.MarkModified();
    Refresh();
    return FindParentRow(added);
}

bool SubItemsPageModel::ChangeSubItemId(int parentRow, int row, int itemId)
{
    const std::vector<CRynexItem*> subs = SubItems(parentRow);
    if (IsLocked() || row < 0 || row >= static_cast<int>(subs.size()))
        return false;
    CRynexItem& sub = *subs[static_cast<std::size_t>(row)];
    // Choosing the id it already has changes nothing and must not mark the document modified.
    if (sub.itemId == itemId)
        return false;
    // The item object stays in place under its parent, so the cached parent rows remain valid
    // without a Refresh.
    sub.SetItemId(itemId, m_document.defaults);
    m_document.MarkModified();
    return true;
}

void SubItemsPageModel::Unlock()
{
    m_document.Unlock();
    Refresh();
}

SubItemsPageModel::Availability SubItemsPageModel::GetAvailability(int parentRow, int availableRow) const
{
    // The untouched default is the answer for invalid rows, for parents without the Group flag and
    // for parents with no special rule.
    Availability result;
    if (!ValidParent(parentRow) || availableRow < 0 || availableRow >= static_cast<int>(m_available.size()))
        return result;
    const CRynexItem& parent = *m_parents[static_cast<std::size_t>(parentRow)];
    if ((GetItemTypeFlags(parent.itemId) & ItemFlag::Group) == 0)
        return result;
    const int id = m_available[static_cast<std::size_t>(availableRow)];
    if (parent.itemId == 663 && id >= 675 && id <= 681)
    {
        // Type 0 remains when there is no database or the parent's monitor is not found; it
        // matches neither needed type, so the sub item is greyed.
        int type = 0;
        if (m_document.database)
            if (const auto* settings = m_document.database->monitors.FindSettings(parent.sourceIds[CRynexItem::SlotMonitor]))
                type = settings->GetType();
        // Id 675 needs type 6 and 676 to 681 need type 7: id 678 under a monitor of type 6 is
        // greyed. The tooltip is set even when the type fits.
        const int needed = id == 675 ? 6 : 7;
        result.grey = type != needed;
        result.tooltip = "Sub item " + GetItemName(id, true) + " is only applicable to\nmonitor type " +
                         Kve::Monitor::monitoring_type_name(needed);
    }
    else if (parent.itemId == 720 && m_document.Kind() != LayoutKindExport)
    {
        // Outside an export layout this parent greys every row on offer, whichever id it holds.
        result.grey = true;
        result.tooltip = GetItemName(720, true) + " sub items are only supported for export";
    }
    return result;
}
