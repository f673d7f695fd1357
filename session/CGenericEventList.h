#pragma once
// The owned events of one generic driver definition. Ids follow the list
// order, links between events stay mutual and keep naming the same events
// when ids change, and events of sequential classes are numbered in order.

#include "session/CGenericEvent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CGenericEventList
{
public:
    /// Takes the event over; returns its position.
    std::size_t Add(std::unique_ptr<CGenericEvent> event);
    bool Contains(std::int32_t id) const { return Find(id) != nullptr; }
    CGenericEvent* Find(std::int32_t id) const;
    std::optional<std::size_t> FindPosition(std::int32_t id) const;
    /// Removes the first event of the id and every link to it, then renumbers
    /// (also when no event had the id); true when one was removed.
    bool Remove(std::int32_t id);
    void Renumber();
    bool MoveUp(std::int32_t id);
    bool MoveDown(std::int32_t id);
    CGenericEvent* FindNextInSequence(std::int32_t classId, std::int32_t sequenceNumber) const;
    void Resequence(const CGenericEventClassList& classes);
    /// False, with the event's id, for the first S or E event without links.
    bool ValidateLinks(std::int32_t& id) const;
    /// Makes the other events' links agree with the links of `source`.
    void SyncLinks(const CGenericEvent& source);
    void RemoveDanglingLinks();
    bool HasAction() const;
    /// The counter stays.
    void RemoveAll() { m_events.clear(); }
    void CopyFrom(const CGenericEventList* other);
    std::size_t GetCount() const { return m_events.size(); }
    CGenericEvent& At(std::size_t i) const { return *m_events.at(i); }

    std::int32_t counter = 0;

private:
    /// Swaps the event at `index` with the one at `index - 1`, ids and links following.
    void SwapWithPrevious(std::size_t index);

    std::vector<std::unique_ptr<CGenericEvent>> m_events;
};
