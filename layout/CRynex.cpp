/*
 * Owns a tree two levels deep, top-level items and their sub-items, and keeps its numbering
 * consistent. Sub-items refer to their parent by its index in the item list, so removing a
 * top-level item renumbers those references. New uids come from a cached maximum that is filled on
 * first use and, once the integer range is used up, from a search for gaps; clearing the layout
 * drops both caches. The item lists handed out hold plain pointers into the tree and are good only
 * while those items live.
 */
#include "layout/CRynex.h"

#include "layout/ItemCatalogue.h"
#include "layout/LayoutText.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

CRynex::CRynex() : project_(std::make_unique<LayoutProject>()) {}

CRynex::~CRynex()
{
    Clear();
}

void CRynex::Clear()
{
    for (std::string& text : creation)
        text.clear();
    header.Reset();
    items.clear();
    fileTime = 0;
    // Zero means the highest uid is not known yet, so the next request scans the tree.
    nextUid_ = 0;
    usedUids_.clear();
    usedUidsValid_ = false;
    freeUidFrom_ = 1;
}

// Items are cloned one by one, so the two layouts share none. The target keeps its own project,
// and its uid caches stay as Clear left them, to be rebuilt from the copied items.
void CRynex::CopyFrom(const CRynex& source)
{
    if (this == &source)
        return;
    Clear();
    header.CopyFrom(source.header);
    creation = source.creation;
    for (const auto& item : source.items)
    {
        auto copy = std::make_unique<CRynexItem>();
        copy->CopyFrom(*item);
        items.push_back(std::move(copy));
    }
    fileTime = source.fileTime;
}

// The item must not be null, because the loops over the list dereference their entries unchecked.
// The new item's index is the returned count less one.
int CRynex::AddItem(std::unique_ptr<CRynexItem> item)
{
    items.push_back(std::move(item));
    header.modified = 1;
    return GetItemCount();
}

CRynexItem* CRynex::GetItem(int i) const
{
    if (i < 0 || i >= GetItemCount())
        return nullptr;
    return items[static_cast<std::size_t>(i)].get();
}

void CRynex::RemoveItem(const CRynexItem* item)
{
    for (auto it = items.begin(); it != items.end(); ++it)
    {
        if (it->get() == item)
        {
            items.erase(it);
            header.modified = 1;
            break;
        }
        // A parent index of -1 marks a top-level item, which spares the search through the
        // sub-items.
        if (item && item->parentIndex != -1)
        {
            auto& subs = (*it)->subItems;
            auto found = std::find_if(subs.begin(), subs.end(), [item](const auto& s) { return s.get() == item; });
            if (found != subs.end())
            {
                subs.erase(found);
                header.modified = 1;
                // Top-level positions have not moved, so the parent indexes still hold and
                // renumbering is skipped.
                return;
            }
        }
    }
    RenumberParents();
}

void CRynex::RenumberParents()
{
    for (std::size_t i = 0; i < items.size(); ++i)
        for (auto& sub : items[i]->subItems)
            sub->parentIndex = static_cast<std::int32_t>(i);
}

int CRynex::CountItems(int group) const
{
    if (group == -1)
        return GetItemCount();
    const int end = GetItemCategoryEnd(group);
    if (end == -1)
        return 0;
    // A group item's category is the group id alone; counting up to but not
    // including it would find nothing, so its own items are counted.
    return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const auto& item) {
        return item->itemId >= group && (item->itemId < end || item->itemId == group);
    }));
}

int CRynex::CollectItemsOfGroup(int startId, std::vector<CRynexItem*>& list) const
{
    list.clear();
    const int end = GetItemCategoryEnd(startId);
    if (end == -1)
        return 0;
    // Unlike in CountItems, an item with the end id itself is taken, so the two can give different
    // numbers for one group.
    for (const auto& item : items)
        if (item->itemId >= startId && item->itemId <= end)
            list.push_back(item.get());
    return static_cast<int>(list.size());
}

int CRynex::CollectOutputItems(std::vector<CRynexItem*>& list)
{
    list.clear();
    for (const auto& item : items)
    {
        if (item->subItems.empty())
            list.push_back(item.get());
        else
            for (const auto& sub : item->subItems)
                list.push_back(sub.get());
    }
    const auto n = static_cast<std::int32_t>(list.size());
    // Items without an order get numbers from n + 1 up. With orders 2, 0, 1 the zero becomes 4,
    // and after sorting the three are renumbered 1 to 3.
    std::int32_t next = n + 1;
    for (CRynexItem* item : list)
        if (item->order == 0)
            item->order = next++;
    // Background items are drawn behind everything: they sort last.
    for (CRynexItem* item : list)
        if (GetItemTypeFlags(item->itemId) & ItemFlag::Background)
            item->order = next++;
    // A stable sort keeps items with equal order numbers in tree order.
    if (n > 1)
        std::stable_sort(list.begin(), list.end(),
                         [](const CRynexItem* a, const CRynexItem* b) { return a->order < b->order; });
    for (std::int32_t k = 0; k < n; ++k)
        list[static_cast<std::size_t>(k)]->order = k + 1;
    return n;
}

void CRynex::InsertSubItemsByOrder(const CRynexItem& group, std::vector<CRynexItem*>& list) const
{
    if (group.subItems.empty())
        return;
    const std::int32_t order = group.subItems.front()->order;
    // Searching from the back finds the last entry with this order, so the sub-items land behind
    // those that already share it. If there is none, the list stays as it is.
    auto found = std::find_if(list.rbegin(), list.rend(), [order](const CRynexItem* i) { return i->order == order; });
    if (found == list.rend())
        return;
    auto at = found.base(); // just after the found entry
    for (const auto& sub : group.subItems)
    {
        sub->order = order;
        // Inserting may move the vector's storage, so the position is taken afresh from the
        // returned iterator. The step of one keeps the sub-items in their own sequence.
        at = list.insert(at, sub.get()) + 1;
    }
}

std::set<std::int32_t> CRynex::CollectSourceIds(int slot) const
{
    std::set<std::int32_t> ids;
    if (slot < 0 || slot >= CRynexItem::SlotCount)
        return ids;
    for (const auto& item : items)
        if (const std::int32_t id = item->sourceIds[static_cast<std::size_t>(slot)]; id != 0)
            ids.insert(id);
    return ids;
}

std::int32_t CRynex::NextItemUid()
{
    if (nextUid_ == 0)
    {
        // The maximum starts at zero, so negative uids have no effect. With uids 3 and 7 the first
        // call returns 8; an empty layout starts at 1.
        for (const auto& item : items)
        {
            nextUid_ = std::max(nextUid_, item->uid);
            for (const auto& sub : item->subItems)
                nextUid_ = std::max(nextUid_, sub->uid);
        }
    }
    if (nextUid_ < INT32_MAX)
        return ++nextUid_;
    return NextFreeUid();
}

std::int32_t CRynex::NextFreeUid()
{
    if (!usedUidsValid_)
    {
        usedUids_.clear();
        for (const auto& item : items)
        {
            usedUids_.insert(item->uid);
            for (const auto& sub : item->subItems)
                usedUids_.insert(sub->uid);
        }
        usedUidsValid_ = true;
    }
    // A layout cannot hold 2^31 items, so a free uid is always found.
    std::int32_t uid = freeUidFrom_;
    // The set is sorted, so the walk stops at the first gap: with 1, 2 and 4 taken it returns 3,
    // and the next call returns 5.
    for (auto used = usedUids_.lower_bound(uid); used != usedUids_.end() && *used == uid; ++used)
        ++uid;
    usedUids_.insert(uid);
    freeUidFrom_ = uid;
    return uid;
}

void CRynex::MakeUidsUnique()
{
    // Items read since the last search may hold uids the search has not
    // seen: look at the tree afresh.
    usedUidsValid_ = false;
    freeUidFrom_ = 1;
    std::set<std::int32_t> seen;
    // The first item found with a uid keeps it; zeros and repeats get a new one. With no maximum
    // cached, 5, 5, 0 become 5, 6, 7.
    auto visit = [&](CRynexItem& item) {
        if (item.uid == 0 || seen.count(item.uid))
            item.uid = NextItemUid();
        seen.insert(item.uid);
    };
    for (auto& item : items)
    {
        visit(*item);
        for (auto& sub : item->subItems)
            visit(*sub);
    }
}

void CRynex::ClearItemMarks()
{
    // Walking backwards keeps the indexes still to be visited valid while RemoveItem erases
    // entries.
    for (std::size_t i = items.size(); i-- > 0;)
    {
        CRynexItem* item = items[i].get();
        if (item->flags & CRynexItem::FlagHidden)
            item->SetHiddenRecursive(false);
        if (item->flags & CRynexItem::FlagGenerated)
            RemoveItem(item);
    }
}

// Reads the flags of the listed items, so it has to run before ClearItemMarks, which deletes the
// generated items the list points to.
void CRynex::RemoveMarkedFromArray(std::vector<CRynexItem*>& list)
{
    std::erase_if(list, [](const CRynexItem* item) { return item->flags & CRynexItem::FlagGenerated; });
}

void CRynex::SetLayoutVersion(const std::string& text)
{
    std::string version = ToLower(text);
    if (version == "now")
    {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
        version = FormatText("%4d.%02d.%02d.1", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    }
    header.version = version;
}
