/*
 * Keeps a driver's events in order and repairs their ids and mutual links when the order changes.
 * Links are stored as plain ids, so whatever changes an id must also rewrite the link lists that
 * name it: Remove does so through Renumber, and the two moves through SwapWithPrevious. Sequence
 * numbers are not touched by either path; Resequence has to be called for them.
 */
#include "session/CGenericEventList.h"

#include <algorithm>

std::size_t CGenericEventList::Add(std::unique_ptr<CGenericEvent> event)
{
    // The event must not be null, because the searches dereference each entry.
    m_events.push_back(std::move(event));
    ++counter;
    return m_events.size() - 1;
}

CGenericEvent* CGenericEventList::Find(std::int32_t id) const
{
    const auto at = FindPosition(id);
    return at ? m_events[*at].get() : nullptr;
}

std::optional<std::size_t> CGenericEventList::FindPosition(std::int32_t id) const
{
    for (std::size_t i = 0; i < m_events.size(); ++i)
        if (m_events[i]->id == id)
            return i;
    return std::nullopt;
}

bool CGenericEventList::Remove(std::int32_t id)
{
    const auto at = FindPosition(id);
    if (at) {
        m_events.erase(m_events.begin() + static_cast<std::ptrdiff_t>(*at));
        // Links to the removed event would otherwise be renumbered onto the
        // event that takes over its id, giving that event a false partner.
        if (!Contains(id))
            for (auto& e : m_events)
                e->RemoveLinkedId(id);
    }
    Renumber();
    return at.has_value();
}

void CGenericEventList::Renumber()
{
    // Ids become 1, 2, 3 in list order. With events 2 and 3 linked to each other, 2 becomes 1 and
    // its partner's link changes from 2 to 1; then 3 becomes 2 and the first event's link changes
    // from 3 to 2.
    std::int32_t next = 1;
    for (auto& e : m_events) {
        const std::int32_t oldId = e->id;
        e->id = next++;
        // Walks a copy because an event linked to itself can be its own partner, and the calls
        // below would then change the list being walked.
        for (const std::int32_t linked : std::vector<std::int32_t>(e->linkedIds)) {
            CGenericEvent* partner = Find(linked);
            if (partner == nullptr)
                continue;
            partner->RemoveLinkedId(oldId);
            partner->AddLinkedId(e->id);
        }
    }
}

// Needs an index from 1 to the last position; both callers check that. Ids stay with the positions
// while the events trade places: moving event 3 up makes it 2, the former 2 becomes 3, and a link
// to 3 elsewhere turns into a link to 2.
void CGenericEventList::SwapWithPrevious(std::size_t index)
{
    CGenericEvent& e = *m_events[index];
    CGenericEvent& p = *m_events[index - 1];
    const std::int32_t a = e.id;
    const std::int32_t b = p.id;
    e.id = b;
    p.id = a;
    std::swap(m_events[index], m_events[index - 1]);
    for (auto& x : m_events) {
        const bool holdsA = x->HasLinkedId(a);
        const bool holdsB = x->HasLinkedId(b);
        // Holding both ids means the same two partners after the swap, so nothing needs rewriting.
        if (holdsA && holdsB)
            continue;
        if (holdsA) {
            x->RemoveLinkedId(a);
            x->AddLinkedId(b);
        } else if (holdsB) {
            x->RemoveLinkedId(b);
            x->AddLinkedId(a);
        }
    }
}

bool CGenericEventList::MoveUp(std::int32_t id)
{
    const auto at = FindPosition(id);
    if (!at || *at == 0)
        return false;
    SwapWithPrevious(*at);
    return true;
}

bool CGenericEventList::MoveDown(std::int32_t id)
{
    const auto at = FindPosition(id);
    if (!at || *at + 1 >= m_events.size())
        return false;
    SwapWithPrevious(*at + 1);
    return true;
}

// Wraps around: with sequence numbers 1 to 3, n = 3 finds no 4 and returns the event numbered 1.
// Zero marks an event outside any sequence, as Resequence sets it, and has no successor.
CGenericEvent* CGenericEventList::FindNextInSequence(std::int32_t classId, std::int32_t n) const
{
    if (n == 0)
        return nullptr;
    auto first = [&](std::int32_t sequence) -> CGenericEvent* {
        for (const auto& e : m_events)
            if (e->classId == classId && e->sequenceNumber == sequence)
                return e.get();
        return nullptr;
    };
    CGenericEvent* next = first(n + 1);
    return next ? next : first(1);
}

// Counts from 1 within each sequential class, in list order. Events whose class is not in the list
// keep their old number.
void CGenericEventList::Resequence(const CGenericEventClassList& classes)
{
    for (std::size_t c = 0; c < classes.GetCount(); ++c) {
        const CGenericEventClass& eventClass = classes.At(c);
        std::int32_t k = 1;
        for (auto& e : m_events)
            if (e->classId == eventClass.id)
                e->sequenceNumber = eventClass.sequential ? k++ : 0;
    }
}

bool CGenericEventList::ValidateLinks(std::int32_t& id) const
{
    id = 0;
    for (const auto& e : m_events)
        if ((e->type & (kEventTypeS | kEventTypeE)) != 0 && e->linkedIds.empty()) {
            id = e->id;
            return false;
        }
    return true;
}

void CGenericEventList::SyncLinks(const CGenericEvent& source)
{
    // Id and links are copied first because the source may be one of the events edited in the
    // loop.
    const std::int32_t sourceId = source.id;
    const std::vector<std::int32_t> links = source.linkedIds;
    for (auto& x : m_events) {
        for (const std::int32_t linked : links)
            if (x->id != sourceId && x->id == linked)
                x->AddLinkedId(sourceId);
        // Drops the back link where the source no longer names the event. If source 2 links to
        // {3}, event 3 gains 2 and an event 1 still holding 2 loses it.
        if (sourceId != 0 && std::find(links.begin(), links.end(), x->id) == links.end())
            x->RemoveLinkedId(sourceId);
    }
}

void CGenericEventList::RemoveDanglingLinks()
{
    for (auto& e : m_events) {
        auto& ids = e->linkedIds;
        ids.erase(std::remove_if(ids.begin(), ids.end(), [this](std::int32_t id) { return !Contains(id); }),
                  ids.end());
    }
}

bool CGenericEventList::HasAction() const
{
    return std::any_of(m_events.begin(), m_events.end(), [](const auto& e) { return e->action != 0; });
}

void CGenericEventList::CopyFrom(const CGenericEventList* other)
{
    if (other == nullptr || other == this)
        return;
    counter = other->counter;
    // Appends behind the events already held, as plain CGenericEvent objects, so fields of a
    // derived class are not carried over.
    for (const auto& e : other->m_events)
        m_events.push_back(std::make_unique<CGenericEvent>(*e));
}
