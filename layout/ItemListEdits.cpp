// The editor's edits of a layout's item lists: the label of an item
// reference, adding a sub-item to a group, exchanging two items.

#include "layout/CRynex.h"
#include "layout/ItemCatalogue.h"

#include <algorithm>
#include <cstdio>

// The top items are searched in order, each before its own sub-items, and the first match gives
// the text from its own order and catalogue name. An item of order 7 gives "[  7 - ", its name and
// "]", as the order is padded to three places.
std::string CRynex::GetItemLabel(std::int32_t uid) const
{
    // Uid 0 is not looked up, so a reference of 0 reads "[unknown]" even where an item has that
    // uid.
    if (uid != 0)
        for (const auto& item : items)
        {
            const CRynexItem* found = item->uid == uid ? item.get() : nullptr;
            for (const auto& sub : item->subItems)
                if (!found && sub->uid == uid)
                    found = sub.get();
            if (found)
            {
                char label[300];
                std::snprintf(label, sizeof(label), "[%3d - %s]", found->order, GetItemName(found->itemId).c_str());
                return label;
            }
        }
    return "[unknown]";
}

// Takes ownership of the item. A group that is not one of the layout's top items changes nothing:
// the item is destroyed on return and the count stays as it was.
int CRynex::AddSubItem(CRynexItem& group, std::unique_ptr<CRynexItem> item)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == &group)
        {
            // The parent index is the group's position in the top list, and it has to be set
            // before the move empties the pointer.
            item->parentIndex = static_cast<std::int32_t>(i);
            group.AddSubItem(std::move(item));
            header.modified = 1;
            break;
        }
    return group.GetSubItemCount();
}

void CRynex::SwapItems(CRynexItem& first, CRynexItem& second)
{
    const auto swapOrders = [&] {
        if (first.order > 0 || second.order > 0)
            std::swap(first.order, second.order);
    };
    // Items of different parents keep their places in their lists; only their order numbers are
    // exchanged, and only when one of them is above 0.
    if (first.parentIndex != second.parentIndex)
    {
        if (first.order > 0 || second.order > 0)
        {
            std::swap(first.order, second.order);
            header.modified = 1;
        }
        return;
    }
    // A parent index of -1 marks a top item. Sub-items are found by address in the list that holds
    // both, not by using the index.
    std::vector<std::unique_ptr<CRynexItem>>* list = nullptr;
    if (first.parentIndex == -1)
        list = &items;
    else
        for (auto& item : items)
        {
            auto& subs = item->subItems;
            const auto has = [&](const CRynexItem& x) {
                return std::any_of(subs.begin(), subs.end(), [&](const auto& s) { return s.get() == &x; });
            };
            if (has(first) && has(second))
            {
                list = &subs;
                break;
            }
        }
    if (!list)
        return;
    const auto at = [&](const CRynexItem& x) {
        return std::find_if(list->begin(), list->end(), [&](const auto& s) { return s.get() == &x; });
    };
    auto a = at(first);
    auto b = at(second);
    if (a == list->end() || b == list->end())
        return;
    // Only the owning pointers change places, so both references stay valid. Exchanging the orders
    // as well keeps the numbers with the places: orders 3 and 5 still read 3, 5 down the list
    // afterwards.
    std::iter_swap(a, b);
    swapOrders();
    // Moving a top item changes its position, which its sub-items hold as their parent index, so
    // the indexes are written anew.
    if (list == &items)
        for (std::size_t i = 0; i < items.size(); ++i)
            for (auto& sub : items[i]->subItems)
                sub->parentIndex = static_cast<std::int32_t>(i);
    header.modified = 1;
}
