#pragma once
// The owned items of one generic driver definition: numbering, pairs of a
// value item and its quality-indicator item, and slot numbers by position.

#include "session/CGenericItem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CGenericItemList
{
public:
    /// Takes the item over; returns its position.
    std::size_t Add(std::unique_ptr<CGenericItem> item);
    /// A new item numbered one above the last number.
    std::size_t AddNew(std::int32_t systemId, std::int32_t valueKind);
    bool Contains(std::int32_t number) const { return Find(number) != nullptr; }
    CGenericItem* Find(std::int32_t number) const;
    std::optional<std::size_t> FindPosition(std::int32_t number) const;
    /// Drops the item's pair and deletes it; false when no item has the number.
    bool Remove(std::int32_t number);
    void RemoveAll();
    void Renumber();
    void PairQualityItems();
    void Pair(CGenericItem* valueItem, CGenericItem* qualityItem);
    /// (value item, quality item) of the pair holding the item, or (null, null).
    std::pair<CGenericItem*, CGenericItem*> FindPair(const CGenericItem* item) const;
    bool IsPaired(const CGenericItem* item) const;
    bool IsPairedWith(const CGenericItem* item, const CGenericItem* other) const;
    int Unpair(const CGenericItem* item);
    void AssignSlots();
    void AssignSlotsOfKind(std::int32_t valueKind);
    void CopySlotsToPartners();

    std::size_t GetCount() const { return m_items.size(); }
    CGenericItem& At(std::size_t i) const { return *m_items.at(i); }
    std::int32_t GetLastNumber() const { return m_lastNumber; }

private:
    std::vector<std::unique_ptr<CGenericItem>> m_items;
    std::int32_t m_lastNumber = 0;
    std::map<const CGenericItem*, CGenericItem*> m_pairs; // value item -> quality item
};
