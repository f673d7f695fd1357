/*
 * Copies, compares and describes driver events and their classes, and keeps classes in an owning
 * list. Copy construction, assignment and Reset all end in Assign, so a field left out there is
 * lost in every copy. Lookups run front to back and settle on the first match.
 */
#include "session/CGenericEvent.h"

#include <algorithm>
#include <array>
#include <utility>

CGenericEvent& CGenericEvent::Assign(const CGenericEvent& o)
{
    if (this == &o)
        return *this;
    id = o.id;
    classId = o.classId;
    eventCode = o.eventCode;
    abbreviation = o.abbreviation;
    description = o.description;
    icon = o.icon;
    type = o.type;
    action = o.action;
    sequenceNumber = o.sequenceNumber;
    linkedIds = o.linkedIds;
    return *this;
}

bool CGenericEvent::HasLinkedId(std::int32_t linked) const
{
    return std::find(linkedIds.begin(), linkedIds.end(), linked) != linkedIds.end();
}

void CGenericEvent::AddLinkedId(std::int32_t linked)
{
    if (!HasLinkedId(linked))
        linkedIds.push_back(linked);
}

void CGenericEvent::RemoveLinkedId(std::int32_t linked)
{
    const auto at = std::find(linkedIds.begin(), linkedIds.end(), linked);
    if (at != linkedIds.end())
        linkedIds.erase(at);
}

bool CGenericEvent::MatchesTypeMask() const
{
    // Type 0x0C (LN and E) fails, 0x08 (LN alone) passes, and 0x0D passes because C decides by
    // itself.
    return (type & (kEventTypeC | kEventTypeW | kEventTypeH | kEventTypeLC)) != 0 ||
           ((type & kEventTypeLN) != 0 && (type & kEventTypeE) == 0);
}

std::string CGenericEvent::GetTypeText() const
{
    if (type == 0)
        return "None";
    static const std::array<std::pair<std::int32_t, const char*>, 7> letters{
        {{kEventTypeC, "C"}, {kEventTypeS, "S"}, {kEventTypeE, "E"}, {kEventTypeLN, "LN"},
         {kEventTypeW, "W"}, {kEventTypeH, "H"}, {kEventTypeLC, "LC"}}};
    std::string text;
    // Table order sets text order: 0x0A gives "S,LN," and the last comma is cut below.
    for (const auto& [bit, letter] : letters)
        if ((type & bit) != 0)
            text += std::string(letter) + ",";
    // A type with no known bit, such as 0x80, leaves the text empty, and pop_back on an empty
    // string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

CGenericEventClass& CGenericEventClass::Assign(const CGenericEventClass& o)
{
    if (this != &o) {
        id = o.id;
        sequential = o.sequential;
        code = o.code;
        name = o.name;
        icon = o.icon;
    }
    return *this;
}

// The pointer must not be null, since Find and Remove dereference each entry.
std::size_t CGenericEventClassList::Add(std::unique_ptr<CGenericEventClass> eventClass)
{
    m_classes.push_back(std::move(eventClass));
    ++counter;
    return m_classes.size() - 1;
}

CGenericEventClass* CGenericEventClassList::Find(std::int32_t id) const
{
    for (const auto& c : m_classes)
        if (c->id == id)
            return c.get();
    return nullptr;
}

bool CGenericEventClassList::Remove(std::int32_t id)
{
    const auto at = std::find_if(m_classes.begin(), m_classes.end(),
                                 [id](const auto& c) { return c->id == id; });
    if (at == m_classes.end())
        return false;
    // Destroys the class, so pointers obtained from Find for it dangle; the counter is not
    // lowered.
    m_classes.erase(at);
    return true;
}

void CGenericEventClassList::CopyFrom(const CGenericEventClassList* other)
{
    if (other == nullptr || other == this)
        return;
    counter = other->counter;
    // Classes already held stay in front; call RemoveAll first for an exact copy.
    for (const auto& c : other->m_classes)
        m_classes.push_back(std::make_unique<CGenericEventClass>(*c));
}
