/*
 * Owns a driver's items, numbers them, pairs values with quality indicators and derives slots from
 * positions. Pairs are held as raw pointers into the owned items, so a pair has to go before its
 * item does. The slot steps build on each other: AssignSlots gives the numbers PairQualityItems
 * matches on, and CopySlotsToPartners needs the finished pairs.
 */
#include "session/CGenericItemList.h"

#include <algorithm>

std::size_t CGenericItemList::Add(std::unique_ptr<CGenericItem> item)
{
    // Must precede the move, which leaves item null. After adding number 7, AddNew hands out 8.
    // Removing items does not lower the mark, so numbers are not reused before Renumber.
    m_lastNumber = std::max(m_lastNumber, item->number);
    m_items.push_back(std::move(item));
    return m_items.size() - 1;
}

std::size_t CGenericItemList::AddNew(std::int32_t systemId, std::int32_t valueKind)
{
    auto item = std::make_unique<CGenericItem>(systemId, valueKind);
    item->number = ++m_lastNumber;
    m_items.push_back(std::move(item));
    return m_items.size() - 1;
}

CGenericItem* CGenericItemList::Find(std::int32_t number) const
{
    const auto at = FindPosition(number);
    return at ? m_items[*at].get() : nullptr;
}

std::optional<std::size_t> CGenericItemList::FindPosition(std::int32_t number) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->number == number)
            return i;
    return std::nullopt;
}

bool CGenericItemList::Remove(std::int32_t number)
{
    const auto at = FindPosition(number);
    if (!at)
        return false;
    // Has to come before the erase, or the map would keep a pointer to a destroyed item.
    Unpair(m_items[*at].get());
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(*at));
    return true;
}

void CGenericItemList::RemoveAll()
{
    m_pairs.clear();
    m_items.clear();
}

void CGenericItemList::Renumber()
{
    // Pairs survive, since they refer to items by address and not by number.
    std::int32_t next = 0;
    for (auto& item : m_items)
        item->number = ++next;
    m_lastNumber = next;
}

void CGenericItemList::PairQualityItems()
{
    for (auto& q : m_items) {
        // Here q is the value side, despite its letter: quality-indicator kinds and items already
        // paired are passed over.
        if (IsQualityIndicatorKind(q->valueKind) || IsPaired(q.get()))
            continue;
        for (auto& s : m_items) {
            // Takes the first free indicator with the same system and slot, so among several
            // values that match it, the earliest in the list gets it.
            if (s != q && !IsPaired(s.get()) && IsQualityIndicatorKind(s->valueKind) &&
                s->systemId == q->systemId && s->slotNumber == q->slotNumber) {
                Pair(q.get(), s.get());
                break;
            }
        }
    }
}

void CGenericItemList::Pair(CGenericItem* valueItem, CGenericItem* qualityItem)
{
    // An existing pair of the value item is kept. The quality side is not checked here;
    // PairQualityItems does that before calling.
    if (valueItem && qualityItem && !m_pairs.count(valueItem))
        m_pairs[valueItem] = qualityItem;
}

std::pair<CGenericItem*, CGenericItem*> CGenericItemList::FindPair(const CGenericItem* item) const
{
    // Scans all pairs because the item may be either half, while the map is keyed by the value
    // item.
    for (const auto& [value, quality] : m_pairs)
        if (value == item || quality == item)
            return {const_cast<CGenericItem*>(value), quality};
    return {nullptr, nullptr};
}

bool CGenericItemList::IsPaired(const CGenericItem* item) const
{
    return item != nullptr && FindPair(item).first != nullptr;
}

bool CGenericItemList::IsPairedWith(const CGenericItem* item, const CGenericItem* other) const
{
    // Compares with the quality half, so argument order matters: (value, quality) is true,
    // (quality, value) false. Without the null checks, an unpaired item would match a null
    // partner.
    return item != nullptr && other != nullptr && FindPair(item).second == other;
}

int CGenericItemList::Unpair(const CGenericItem* item)
{
    const auto pair = FindPair(item);
    return pair.first != nullptr && m_pairs.erase(pair.first) > 0 ? 1 : 0;
}

void CGenericItemList::AssignSlots()
{
    // Each kind counts its slots from 0; items of other kinds keep the slot they have.
    for (std::int32_t kind : {10, 12, 16, 15, 30, 31, 70, 71})
        AssignSlotsOfKind(kind);
}

void CGenericItemList::AssignSlotsOfKind(std::int32_t valueKind)
{
    struct sItemSlotInfo
    {
        std::int32_t number;
        std::int32_t position;
    };
    std::vector<sItemSlotInfo> slots;
    for (const auto& item : m_items)
        if (item->valueKind == valueKind)
            slots.push_back({item->number, item->position});
    // Positions 5, 2 and 9 get slots 1, 0 and 2. Equal positions keep their list order. Item
    // numbers must be unique, because Find below returns the first item with a number.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const auto& a, const auto& b) { return a.position < b.position; });
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (CGenericItem* item = Find(slots[i].number))
            item->slotNumber = static_cast<std::int32_t>(i);
}

void CGenericItemList::CopySlotsToPartners()
{
    for (auto& [value, quality] : m_pairs)
        quality->slotNumber = value->slotNumber;
}
