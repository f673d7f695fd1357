#pragma once
// The result of one tide source (a tide file, an observation, or a clipped
// or filtered source), published in "TIDE_SOURCE_RESULTS_BUFFER".
//
// Stored form, version 2 (version 1 lacks the time and the standard deviation):
//   int32 version; time pair first time; time pair time (v2); int32 source id;
//   double first value; double second value; float quality;
//   float standard deviation (v2); int32 status

#include "core/CKVETime.h"
#include "core/ISerializable.h"

#include <cstdint>
#include <memory>

namespace Kve::Tides
{

class CTideSourceResult : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;

    bool IsEqual(const CTideSourceResult& other) const;
    bool IsDifferent(const CTideSourceResult& other) const { return !IsEqual(other); }
    std::unique_ptr<CTideSourceResult> Clone() const { return std::make_unique<CTideSourceResult>(*this); }

    CKVETime GetFirstTime() const { return m_firstTime; }
    void SetFirstTime(const CKVETime& time) { m_firstTime = time; }
    CKVETime GetTime() const { return m_time; }
    void SetTime(const CKVETime& time) { m_time = time; }
    std::int32_t GetSourceId() const { return m_sourceId; }
    void SetSourceId(std::int32_t id) { m_sourceId = id; }
    double GetFirstValue() const { return m_firstValue; }
    void SetFirstValue(double value) { m_firstValue = value; }
    double GetSecondValue() const { return m_secondValue; }
    void SetSecondValue(double value) { m_secondValue = value; }
    float GetQuality() const { return m_quality; }
    void SetQuality(float value) { m_quality = value; }
    float GetSd() const { return m_sd; }
    void SetSd(float value) { m_sd = value; }
    std::int32_t GetStatus() const { return m_status; }
    void SetStatus(std::int32_t status) { m_status = status; }

    /// Status bit 0 or bit 1 is set.
    bool HasStatus() const { return (m_status & 3) != 0; }
    /// The first value when status bit 1 is set, else the second value.
    double GetValue() const { return (m_status & 2) ? m_firstValue : m_secondValue; }

private:
    CKVETime m_firstTime;
    CKVETime m_time;
    std::int32_t m_sourceId = 0;
    double m_firstValue = 0.0;
    double m_secondValue = 0.0;
    float m_quality = 0.0f;
    float m_sd = 0.0f;
    std::int32_t m_status = 0;
};

} // namespace Kve::Tides
