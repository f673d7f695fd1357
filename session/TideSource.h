#pragma once
// Tide sources: the data tide strategies draw on (a tide gauge observation
// of the survey database, or a tide file).
//
// Stored form (byte-vector archive, little-endian; text = uint32 length + bytes):
//   base part      int32 1; uint32 id
//   File           int32 1; uint32 node id; text file path
//   Observation    int32 2; uint32 observation id; clipping part; filtering part
//                  (version 1 ends after the observation id)
//   clipping part  int32 version (0); bool enabled; double lower; double upper   (21 bytes)
//   filtering part int32 version (the version hint); bool enabled; int32 integer;
//                  double real                                                   (17 bytes)

#include "core/ISerializable.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace Kve::Tides
{

class CTideSourceBase : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    virtual std::int32_t GetKind() const = 0;
    virtual bool IsEqual(const CTideSourceBase& other) const = 0;
    bool IsNotEqual(const CTideSourceBase& other) const { return !IsEqual(other); }
    virtual bool IsSameSource(const CTideSourceBase& other) const = 0;
    virtual std::unique_ptr<CTideSourceBase> Clone() const = 0;
    /// One line per field, each ended by std::endl.
    virtual void Dump(std::ostream& out) const;

    std::uint32_t GetId() const { return m_id; }
    void SetId(std::uint32_t id) { m_id = id; }

protected:
    virtual void RestoreDefaults() { m_id = 0; }

private:
    std::uint32_t m_id = 0;
};

class CTideSourceFile : public CTideSourceBase
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    std::int32_t GetKind() const override { return 2; }
    bool IsEqual(const CTideSourceBase& other) const override;
    bool IsSameSource(const CTideSourceBase& other) const override;
    std::unique_ptr<CTideSourceBase> Clone() const override { return std::make_unique<CTideSourceFile>(*this); }
    void Dump(std::ostream& out) const override;

    std::uint32_t GetNodeId() const { return m_nodeId; }
    void SetNodeId(std::uint32_t id) { m_nodeId = id; }
    const std::string& GetFilePath() const { return m_filePath; }
    void SetFilePath(const std::string& path) { m_filePath = path; }

protected:
    void RestoreDefaults() override;

private:
    std::uint32_t m_nodeId = 0;
    std::string m_filePath;
};

class CTideSourceClipping : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    bool operator==(const CTideSourceClipping& o) const
    {
        return enabled == o.enabled && lower == o.lower && upper == o.upper;
    }

    bool enabled = false;
    double lower = -10.0;
    double upper = 10.0;
};

class CTideSourceFiltering : public Kve::ISerializable
{
public:
    /// Writes `version` as its version number.
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    bool operator==(const CTideSourceFiltering& o) const
    {
        return enabled == o.enabled && integer == o.integer && real == o.real;
    }

    bool enabled = false;
    std::int32_t integer = 2;
    double real = 0.2;
};

class CTideSourceObservation : public CTideSourceBase
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    std::int32_t GetKind() const override { return 1; }
    bool IsEqual(const CTideSourceBase& other) const override;
    bool IsSameSource(const CTideSourceBase& other) const override;
    std::unique_ptr<CTideSourceBase> Clone() const override { return std::make_unique<CTideSourceObservation>(*this); }
    void Dump(std::ostream& out) const override;

    std::uint32_t GetObservationId() const { return m_observationId; }
    void SetObservationId(std::uint32_t id) { m_observationId = id; }
    CTideSourceClipping& Clipping() { return m_clipping; }
    const CTideSourceClipping& Clipping() const { return m_clipping; }
    CTideSourceFiltering& Filtering() { return m_filtering; }
    const CTideSourceFiltering& Filtering() const { return m_filtering; }

protected:
    void RestoreDefaults() override;

private:
    std::uint32_t m_observationId = 0;
    CTideSourceClipping m_clipping;
    CTideSourceFiltering m_filtering;
};

/// A new source of kind 1 (observation) or 2 (file); null for any other kind.
std::unique_ptr<CTideSourceBase> CreateTideSource(std::int32_t kind);

} // namespace Kve::Tides
