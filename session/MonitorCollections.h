#pragma once
// The collections of monitor settings and results exchanged as a whole:
// int32 version 1, uint32 count, then per element its int32 type (6 or 7)
// and its record. Order matters for equality.

#include "session/CMonitorResults.h"
#include "session/CMonitorSettings.h"

#include <vector>

namespace Kve::Monitor
{

class CMonitorSettingsCollection : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    /// Keeps the elements read before a failure; the failing one is dropped.
    void serialize_from(Kve::IArchive& archive) override;

    void RemoveAll() { m_settings.clear(); }
    /// Takes ownership; an id of 0 becomes `NextFreeId`. Answers the id.
    std::int32_t Add(std::unique_ptr<CMonitorSettings> settings);
    bool Remove(std::int32_t id);
    CMonitorSettings* FindSettings(std::int32_t id) const;
    CMonitorSettings* GetAt(std::size_t index) const;
    std::size_t GetCount() const { return m_settings.size(); }
    std::int32_t NextFreeId() const;
    /// "New Monitor", else "New Monitor 1", "New Monitor 2" … (exact comparison).
    std::string MakeUniqueName() const;
    bool IsEqual(const CMonitorSettingsCollection& other) const;
    bool IsDifferent(const CMonitorSettingsCollection& other) const { return !IsEqual(other); }
    void CopyFrom(const CMonitorSettingsCollection& other);

private:
    std::vector<std::unique_ptr<CMonitorSettings>> m_settings;
};

class CMonitorResultsCollection : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    /// Keeps the elements read before a failure; the failing one is dropped.
    void serialize_from(Kve::IArchive& archive) override;

    void RemoveAll() { m_results.clear(); }
    /// Takes ownership; the monitor id is not changed.
    void Add(std::unique_ptr<CMonitorResults> results) { m_results.push_back(std::move(results)); }
    /// Takes the first result of this monitor out of the list and deletes it.
    bool Remove(std::int32_t monitorId);
    CMonitorResults* FindResult(std::int32_t monitorId) const;
    CMonitorResults* GetAt(std::size_t index) const;
    std::size_t GetCount() const { return m_results.size(); }

private:
    std::vector<std::unique_ptr<CMonitorResults>> m_results;
};

/// "Total CPU usage" (1), "Free space Database" (2), "Dynamic Moon Pool Area"
/// (6), "Seabed Collision Avoidance" (7); "Unknown" for any other code.
std::string monitoring_type_name(std::int32_t type);
/// Codes and names of one name table (0 the first, 1 the second), in code order.
std::vector<std::int32_t> monitoring_type_codes(int table);
std::vector<std::string> monitoring_type_names(int table);

} // namespace Kve::Monitor
