/*
 * Stores, searches and streams the monitor settings and results, and translates monitor type codes
 * into names. Both collections own their elements through unique pointers and share one pair of
 * templates for the archive format; on reading, a factory turns each stored type code into an
 * object that then reads its own record. Lookups walk the list from the front, so among equal ids
 * the first one wins. Pointers handed out stay owned by the collection and end with their element.
 */
#include "session/MonitorCollections.h"

#include "session/ArchiveErrors.h"

#include <algorithm>
#include <array>

namespace Kve::Monitor
{
namespace
{
struct TypeName
{
    std::int32_t code;
    const char* name;
};
// Both tables need the same length: the functions below choose between them in one expression,
// which compiles only while their array types match. The order here is the order of the answered
// lists.
constexpr std::array<TypeName, 2> kFirstTable{{{1, "Total CPU usage"}, {2, "Free space Database"}}};
constexpr std::array<TypeName, 2> kSecondTable{
    {{6, "Dynamic Moon Pool Area"}, {7, "Seabed Collision Avoidance"}}};

// The type goes ahead of the record because the reader must create the right object before it can
// read into it. An empty list is just the version 1 and the count 0. Elements must not be null.
template <class List>
void WriteElements(Kve::IArchive& archive, const List& list)
{
    archive.WriteInt32(1).WriteUInt32(static_cast<std::uint32_t>(list.size()));
    for (const auto& element : list)
    {
        archive.WriteInt32(element->GetType());
        element->serialize_to(archive, 0);
    }
}

template <class List, class Create>
void ReadElements(Kve::IArchive& archive, List& list, Create create, const std::string& reader)
{
    // The old content goes first, so it is lost even when the version or the first element then
    // fails to read.
    list.clear();
    ReadVersionOne(archive, reader);
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::int32_t type = 0;
        archive.ReadInt32(type);
        auto element = create(type);
        if (!element)
        {
            const std::string text = "Unsupported object type in " + reader;
            archive.ReportError(Kve::ArchiveErrorUnreadable, text);
            // Should ReportError return, the throw still ends the reading; going on would use the
            // null element, and the unknown record's length is not known, so it could not be
            // skipped.
            throw Kve::IArchiveException(Kve::ArchiveErrorUnreadable, text);
        }
        // The element joins the list only once it is read completely, so an exception here
        // destroys it and leaves the earlier ones in place.
        element->serialize_from(archive);
        list.push_back(std::move(element));
    }
}
} // namespace

// --- settings -----------------------------------------------------------------

void CMonitorSettingsCollection::serialize_to(Kve::IArchive& archive, unsigned) const
{
    WriteElements(archive, m_settings);
}

void CMonitorSettingsCollection::serialize_from(Kve::IArchive& archive)
{
    ReadElements(archive, m_settings, CreateMonitorSettings,
                 "Kve::Monitor::CMonitorSettingsCollection::serialize_from");
}

// The settings must not be null. A nonzero id is kept without a check for duplicates. The id is
// read before the move, as the pointer is empty afterwards.
std::int32_t CMonitorSettingsCollection::Add(std::unique_ptr<CMonitorSettings> settings)
{
    if (settings->GetId() == 0)
        settings->SetId(NextFreeId());
    const std::int32_t id = settings->GetId();
    m_settings.push_back(std::move(settings));
    return id;
}

bool CMonitorSettingsCollection::Remove(std::int32_t id)
{
    const auto it = std::find_if(m_settings.begin(), m_settings.end(), [id](const auto& s) { return s->GetId() == id; });
    if (it == m_settings.end())
        return false;
    m_settings.erase(it);
    return true;
}

CMonitorSettings* CMonitorSettingsCollection::FindSettings(std::int32_t id) const
{
    for (const auto& s : m_settings)
        if (s->GetId() == id)
            return s.get();
    return nullptr;
}

CMonitorSettings* CMonitorSettingsCollection::GetAt(std::size_t index) const
{
    return index < m_settings.size() ? m_settings[index].get() : nullptr;
}

// The smallest positive id not in use: with 1, 2 and 4 present it gives 3. Ids of removed settings
// are therefore given out again.
std::int32_t CMonitorSettingsCollection::NextFreeId() const
{
    std::int32_t id = 1;
    while (FindSettings(id))
        ++id;
    return id;
}

// Only proposes a name and reserves nothing, so two calls without an Add in between give the same
// text. With "New Monitor" and "New Monitor 1" taken the loop stops at "New Monitor 2".
std::string CMonitorSettingsCollection::MakeUniqueName() const
{
    auto taken = [this](const std::string& name) {
        return std::any_of(m_settings.begin(), m_settings.end(), [&](const auto& s) { return s->GetName() == name; });
    };
    std::string candidate = "New Monitor";
    for (int n = 1; taken(candidate); ++n)
        candidate = "New Monitor " + std::to_string(n);
    return candidate;
}

bool CMonitorSettingsCollection::IsEqual(const CMonitorSettingsCollection& other) const
{
    // The size test also keeps the index within the other list in the loop below.
    if (m_settings.size() != other.m_settings.size())
        return false;
    for (std::size_t i = 0; i < m_settings.size(); ++i)
        if (m_settings[i]->IsDifferent(*other.m_settings[i]))
            return false;
    return true;
}

void CMonitorSettingsCollection::CopyFrom(const CMonitorSettingsCollection& other)
{
    // Without this test copying a collection onto itself would clear the source before it is read.
    if (&other == this)
        return;
    RemoveAll();
    for (const auto& s : other.m_settings)
    {
        auto copy = CreateMonitorSettings(s->GetType());
        // A type the factory does not know is skipped, so the copy can hold fewer elements than
        // its source.
        if (!copy)
            continue;
        copy->CopyFrom(*s);
        m_settings.push_back(std::move(copy));
    }
}

// --- results ------------------------------------------------------------------

void CMonitorResultsCollection::serialize_to(Kve::IArchive& archive, unsigned) const
{
    WriteElements(archive, m_results);
}

void CMonitorResultsCollection::serialize_from(Kve::IArchive& archive)
{
    ReadElements(archive, m_results, CreateMonitorResults, "Kve::Monitor::CMonitorResultsCollection::serialize_from");
}

// Removes one result per call; Add accepts several for the same monitor, and later ones stay.
bool CMonitorResultsCollection::Remove(std::int32_t monitorId)
{
    const auto it = std::find_if(m_results.begin(), m_results.end(),
                                 [monitorId](const auto& r) { return r->GetMonitorId() == monitorId; });
    if (it == m_results.end())
        return false;
    m_results.erase(it);
    return true;
}

CMonitorResults* CMonitorResultsCollection::FindResult(std::int32_t monitorId) const
{
    for (const auto& r : m_results)
        if (r->GetMonitorId() == monitorId)
            return r.get();
    return nullptr;
}

// An index past the end gives null instead of an error.
CMonitorResults* CMonitorResultsCollection::GetAt(std::size_t index) const
{
    return index < m_results.size() ? m_results[index].get() : nullptr;
}

// --- names --------------------------------------------------------------------

std::string monitoring_type_name(std::int32_t type)
{
    for (const auto* table : {&kFirstTable, &kSecondTable})
        for (const auto& entry : *table)
            if (entry.code == type)
                return entry.name;
    return "Unknown";
}

// Any table number other than 0 selects the second table.
std::vector<std::int32_t> monitoring_type_codes(int table)
{
    std::vector<std::int32_t> codes;
    for (const auto& entry : table == 0 ? kFirstTable : kSecondTable)
        codes.push_back(entry.code);
    return codes;
}

// Runs parallel to monitoring_type_codes: for the same table, the name at an index belongs to the
// code at that index.
std::vector<std::string> monitoring_type_names(int table)
{
    std::vector<std::string> names;
    for (const auto& entry : table == 0 ? kFirstTable : kSecondTable)
        names.push_back(entry.name);
    return names;
}

} // namespace Kve::Monitor
