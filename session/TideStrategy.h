#pragma once
// Tide strategies: the methods by which the controller finds the tide for a
// position and time. The programs hold, compare, copy and exchange them; the
// results arrive separately (CTideStrategyResult).
//
// Stored form (byte-vector archive, little-endian; text = uint32 length + bytes):
//   base part      int32 1; text name; uint32 id
//   Gauge, File    int32 2; int32 integer; float real; bool time-out enabled;
//                  float time-out; uint32 n; n x uint32 source id
//   Closest        as Gauge, with uint32 second integer before n
//   Computed       int32 1; int32 integer; float real; float real 2;
//                  int32 integer 2; bool time-out enabled; float time-out; int32 integer 3
//   Disabled, MWLM int32 1
// Version 1 of Gauge/File/Closest carries a dropped (float, int32) after the
// real setting and three dropped (bool, float) pairs after the time-out.

#include "core/ISerializable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kve::Tides
{

class CTideStrategyBase : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    virtual std::int32_t GetKind() const = 0;
    virtual bool IsEqual(const CTideStrategyBase& other) const;
    bool IsNotEqual(const CTideStrategyBase& other) const { return !IsEqual(other); }
    virtual std::unique_ptr<CTideStrategyBase> Clone() const = 0;

    std::uint32_t GetId() const { return m_id; }
    void SetId(std::uint32_t id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    /// Id 0 and an empty name.
    void Reset();

protected:
    /// Back to the defaults of the concrete class before a read.
    virtual void RestoreDefaults() { Reset(); }

private:
    std::uint32_t m_id = 0;
    std::string m_name;
};

class CTideStrategyWithSources : public CTideStrategyBase
{
public:
    bool IsEqual(const CTideStrategyBase& other) const override;

    void AddSourceId(std::uint32_t id) { m_sourceIds.push_back(id); }
    void ClearSourceIds() { m_sourceIds.clear(); }
    std::size_t GetSourceIdCount() const { return m_sourceIds.size(); }
    const std::vector<std::uint32_t>& GetSourceIds() const { return m_sourceIds; }

protected:
    void RestoreDefaults() override;
    void WriteSourceIds(Kve::IArchive& archive) const;
    void ReadSourceIds(Kve::IArchive& archive);

private:
    std::vector<std::uint32_t> m_sourceIds;
};

/// Settings shared by the gauge, file and closest strategies.
class CTideStrategyTimed : public CTideStrategyWithSources
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    bool IsEqual(const CTideStrategyBase& other) const override;

    std::int32_t GetIntegerSetting() const { return m_integer; }
    void SetIntegerSetting(std::int32_t value) { m_integer = value; }
    float GetRealSetting() const { return m_real; }
    void SetRealSetting(float value) { m_real = value; }
    bool GetTimeOutEnabled() const { return m_timeOutEnabled; }
    void SetTimeOutEnabled(bool value) { m_timeOutEnabled = value; }
    float GetTimeOut() const { return m_timeOut; }
    void SetTimeOut(float seconds) { m_timeOut = seconds; }

protected:
    explicit CTideStrategyTimed(float defaultTimeOut) : m_defaultTimeOut(defaultTimeOut), m_timeOut(defaultTimeOut) {}
    void RestoreDefaults() override;
    /// Fields a kind stores between the time-out and the source ids.
    virtual void WriteExtra(Kve::IArchive&) const {}
    virtual void ReadExtra(Kve::IArchive&) {}
    virtual const char* ReaderName() const = 0;

private:
    float m_defaultTimeOut;
    std::int32_t m_integer = -1;
    float m_real = 0.0f;
    bool m_timeOutEnabled = false;
    float m_timeOut;
};

class CTideStrategyGauge : public CTideStrategyTimed
{
public:
    CTideStrategyGauge() : CTideStrategyTimed(60.0f) {}
    std::int32_t GetKind() const override { return 1; }
    std::unique_ptr<CTideStrategyBase> Clone() const override { return std::make_unique<CTideStrategyGauge>(*this); }

protected:
    const char* ReaderName() const override { return "Kve::Tides::CTideStrategyGauge::serialize_from"; }
};

class CTideStrategyFile : public CTideStrategyTimed
{
public:
    CTideStrategyFile() : CTideStrategyTimed(300.0f) {}
    std::int32_t GetKind() const override { return -2; }
    std::unique_ptr<CTideStrategyBase> Clone() const override { return std::make_unique<CTideStrategyFile>(*this); }

protected:
    const char* ReaderName() const override { return "Kve::Tides::CTideStrategyFile::serialize_from"; }
};

class CTideStrategyClosest : public CTideStrategyTimed
{
public:
    CTideStrategyClosest() : CTideStrategyTimed(60.0f) {}
    std::int32_t GetKind() const override { return 2; }
    bool IsEqual(const CTideStrategyBase& other) const override;
    std::unique_ptr<CTideStrategyBase> Clone() const override { return std::make_unique<CTideStrategyClosest>(*this); }

    std::uint32_t GetSecondIntegerSetting() const { return m_secondInteger; }
    void SetSecondIntegerSetting(std::uint32_t value) { m_secondInteger = value; }

protected:
    void RestoreDefaults() override;
    void WriteExtra(Kve::IArchive& archive) const override;
    void ReadExtra(Kve::IArchive& archive) override;
    const char* ReaderName() const override { return "Kve::Tides::CTideStrategyClosest::serialize_from"; }

private:
    std::uint32_t m_secondInteger = 0;
};

class CTideStrategyComputed : public CTideStrategyBase
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    std::int32_t GetKind() const override { return -3; }
    bool IsEqual(const CTideStrategyBase& other) const override;
    std::unique_ptr<CTideStrategyBase> Clone() const override { return std::make_unique<CTideStrategyComputed>(*this); }

    void SetIntegerSetting(std::int32_t value) { m_integer = value; }
    void SetRealSetting(float value) { m_real = value; }
    void SetSecondRealSetting(float value) { m_real2 = value; }
    void SetSecondIntegerSetting(std::int32_t value) { m_integer2 = value; }
    void SetTimeOutEnabled(bool value) { m_timeOutEnabled = value; }
    void SetTimeOut(float seconds) { m_timeOut = seconds; }
    void SetThirdIntegerSetting(std::int32_t value) { m_integer3 = value; }
    std::int32_t GetIntegerSetting() const { return m_integer; }
    float GetRealSetting() const { return m_real; }
    float GetSecondRealSetting() const { return m_real2; }
    std::int32_t GetSecondIntegerSetting() const { return m_integer2; }
    bool GetTimeOutEnabled() const { return m_timeOutEnabled; }
    float GetTimeOut() const { return m_timeOut; }
    std::int32_t GetThirdIntegerSetting() const { return m_integer3; }

protected:
    void RestoreDefaults() override;

private:
    std::int32_t m_integer = -1;
    float m_real = 0.0f;
    float m_real2 = 10.0f;
    std::int32_t m_integer2 = 1;
    bool m_timeOutEnabled = false;
    float m_timeOut = 60.0f;
    std::int32_t m_integer3 = -1;
};

/// A strategy without settings of its own (Disabled, MWLM).
class CTideStrategyPlain : public CTideStrategyBase
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;

protected:
    virtual const char* ReaderName() const = 0;
};

class CTideStrategyDisabled : public CTideStrategyPlain
{
public:
    std::int32_t GetKind() const override { return -1; }
    std::unique_ptr<CTideStrategyBase> Clone() const override { return std::make_unique<CTideStrategyDisabled>(*this); }

protected:
    const char* ReaderName() const override { return "Kve::Tides::CTideStrategyDisabled::serialize_from"; }
};

class CTideStrategyMWLM : public CTideStrategyPlain
{
public:
    std::int32_t GetKind() const override { return -9; }
    std::unique_ptr<CTideStrategyBase> Clone() const override { return std::make_unique<CTideStrategyMWLM>(*this); }

protected:
    const char* ReaderName() const override { return "Kve::Tides::CTideStrategyMWLM::serialize_from"; }
};

/// A new strategy of kind 1 Gauge, 2 Closest, -1 Disabled, -2 File,
/// -3 Computed or -9 MWLM, with defaults; null for any other kind.
std::unique_ptr<CTideStrategyBase> CreateTideStrategy(std::int32_t kind);

} // namespace Kve::Tides
