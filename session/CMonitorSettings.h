#pragma once
// Settings of the monitors that watch a vessel's operations (dynamic moon
// pool area, seabed collision avoidance). Exchanged in
// "MONITOR_SETTINGS_BUFFER" and stored in the survey database's
// "Monitor Definitions" block.
//
// Stored form (byte-vector archive; text = uint32 length + bytes):
//   base part:   int32 1; text name; int32 id
//   moon pool:   int32 1; int32 reference 1; int32 reference 2; text file path;
//                uint32 n; n x (double key, double value) in ascending key order
//   seabed:      int32 1; int32 reference; double real; text file path;
//                int32 reference 2; uint16 mode; int32 reference 3

#include "core/ISerializable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kve::Monitor
{

class CMonitorSettings : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    /// Id 0 and an empty name (the kinds also restore their own defaults).
    virtual void Clear();
    virtual std::int32_t GetType() const = 0;
    virtual std::int32_t GetCategory() const = 0;
    virtual bool IsEqual(const CMonitorSettings& other) const = 0;
    virtual bool IsNotEqual(const CMonitorSettings& other) const { return !IsEqual(other); }
    bool IsDifferent(const CMonitorSettings& other) const { return IsNotEqual(other); }
    /// Clears, takes the other's name and id and, when it is of the same
    /// kind, all its own fields (true); false for another kind.
    virtual bool CopyFrom(const CMonitorSettings& other) = 0;

    std::int32_t GetId() const { return m_id; }
    void SetId(std::int32_t id) { m_id = id; }
    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

protected:
    bool BaseEqual(const CMonitorSettings& other) const { return m_id == other.m_id && m_name == other.m_name; }

private:
    std::int32_t m_id = 0;
    std::string m_name;
};

class CDynamicMoonPoolSettings : public CMonitorSettings
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Clear() override;
    std::int32_t GetType() const override { return 6; }
    std::int32_t GetCategory() const override { return 1; }
    bool IsEqual(const CMonitorSettings& other) const override;
    bool CopyFrom(const CMonitorSettings& other) override;

    /// The entry at `index` in ascending key order; false past the end.
    bool GetEntry(std::size_t index, double& key, double& value) const;
    /// Inserts the key or replaces its value.
    void SetEntry(double key, double value) { m_table[key] = value; }
    std::size_t GetEntryCount() const { return m_table.size(); }
    std::string GetFilePath() const { return m_filePath; }
    void SetFilePath(const std::string& path) { m_filePath = path; }
    /// The file name after the last backslash, cut at its first dot.
    std::string GetFileName() const;

    std::int32_t firstReferenceId = -1;
    std::int32_t secondReferenceId = -1;

private:
    std::string m_filePath;
    std::map<double, double> m_table;
};

class CSeabedCollisionSettings : public CMonitorSettings
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Clear() override;
    std::int32_t GetType() const override { return 7; }
    std::int32_t GetCategory() const override { return 1; }
    bool IsEqual(const CMonitorSettings& other) const override;
    bool CopyFrom(const CMonitorSettings& other) override;

    std::string GetFilePath() const { return m_filePath; }
    void SetFilePath(const std::string& path) { m_filePath = path; }
    /// The file name after the last backslash.
    std::string GetFileName() const;

    std::int32_t referenceId = -1;
    double realSetting = 60.0;
    std::int32_t secondReferenceId = -1;
    std::uint16_t mode = 2;
    std::int32_t thirdReferenceId = -1;

private:
    std::string m_filePath;
};

/// A new default settings object of type 6 or 7; null for any other type.
std::unique_ptr<CMonitorSettings> CreateMonitorSettings(std::int32_t type);

} // namespace Kve::Monitor
