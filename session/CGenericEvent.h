#pragma once
// The events a generic input driver can raise and their classes, as a
// generic driver definition declares them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Type bits of an event, in the order the type text lists them.
enum GenericEventType : std::int32_t
{
    kEventTypeC = 0x01,
    kEventTypeS = 0x02,
    kEventTypeE = 0x04,
    kEventTypeLN = 0x08,
    kEventTypeW = 0x10,
    kEventTypeH = 0x20,
    kEventTypeLC = 0x40
};

class CGenericEvent
{
public:
    CGenericEvent() = default;
    CGenericEvent(const CGenericEvent& other) { Assign(other); }
    CGenericEvent& operator=(const CGenericEvent& other) { return Assign(other); }
    virtual ~CGenericEvent() = default;

    void Reset() { *this = CGenericEvent{}; }
    virtual CGenericEvent& Assign(const CGenericEvent& other);
    bool HasLinkedId(std::int32_t id) const;
    /// Appends the id unless it is there already.
    void AddLinkedId(std::int32_t id);
    /// Removes the first occurrence of the id.
    void RemoveLinkedId(std::int32_t id);
    /// Any of C, W, H, LC, or LN without E.
    bool MatchesTypeMask() const;
    /// "None" for 0, else the letters of the set bits joined by ",".
    std::string GetTypeText() const;

    std::int32_t id = -1;
    std::int32_t classId = -1;
    std::string eventCode;
    std::string abbreviation;
    std::string description;
    std::string icon;
    std::int32_t type = 0;
    std::int32_t action = 0;
    std::int32_t sequenceNumber = 0;
    std::vector<std::int32_t> linkedIds;
};

class CGenericEventClass
{
public:
    CGenericEventClass() = default;
    CGenericEventClass(const CGenericEventClass& other) { Assign(other); }
    CGenericEventClass& operator=(const CGenericEventClass& other) { return Assign(other); }
    virtual ~CGenericEventClass() = default;

    void Reset() { *this = CGenericEventClass{}; }
    virtual CGenericEventClass& Assign(const CGenericEventClass& other);

    std::int32_t id = -1;
    std::int32_t sequential = 0;
    std::string code;
    std::string name;
    std::string icon;
};

/// The owned event classes of one definition, in order.
class CGenericEventClassList
{
public:
    /// Takes the class over; returns its position.
    std::size_t Add(std::unique_ptr<CGenericEventClass> eventClass);
    bool Contains(std::int32_t id) const { return Find(id) != nullptr; }
    CGenericEventClass* Find(std::int32_t id) const;
    bool Remove(std::int32_t id);
    /// The counter stays.
    void RemoveAll() { m_classes.clear(); }
    /// Takes the other's counter and appends copies of its classes.
    void CopyFrom(const CGenericEventClassList* other);
    std::size_t GetCount() const { return m_classes.size(); }
    CGenericEventClass& At(std::size_t i) const { return *m_classes.at(i); }

    std::int32_t counter = 0;

private:
    std::vector<std::unique_ptr<CGenericEventClass>> m_classes;
};
