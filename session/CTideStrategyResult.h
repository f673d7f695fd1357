#pragma once
// One tide value a tide strategy produced for one node, published by the
// controller in "TIDE_STRATEGY_RESULTS_BUFFER". Found by (node id, strategy id).
//
// Stored form, version 2 (116 bytes; version 1 ends at offset 96):
//    0 int32 version 2        4 int32 time day       8 double time seconds
//   16 uint32 node id        20 uint32 strategy id  24 int32 integer value
//   28 int32 status          32 double reference    40 double tide
//   48 double third value    56 int32 closest gauge 60 int32 second gauge
//   64..95 four doubles      96 int32 second time day  100 double second time seconds
//  108 uint32 closest gauge source                 112 uint32 second gauge source

#include "core/CKVETime.h"
#include "core/ISerializable.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Kve::Tides
{

class CTideStrategyResult : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    /// Versions up to 2; an older record leaves the second time and the two
    /// gauge sources as they were.
    void serialize_from(Kve::IArchive& archive) override;

    bool IsEqual(const CTideStrategyResult& other) const;
    bool IsNotEqual(const CTideStrategyResult& other) const { return !IsEqual(other); }
    bool IsDifferent(const CTideStrategyResult& other) const { return !IsEqual(other); }
    std::unique_ptr<CTideStrategyResult> Clone() const { return std::make_unique<CTideStrategyResult>(*this); }

    CKVETime GetTime() const { return m_time; }
    void SetTime(const CKVETime& time) { m_time = time; }
    CKVETime GetSecondTime() const { return m_secondTime; }
    void SetSecondTime(const CKVETime& time) { m_secondTime = time; }
    std::uint32_t GetNodeId() const { return m_nodeId; }
    std::uint32_t GetObjectId() const { return m_nodeId; }
    void SetNodeId(std::uint32_t id) { m_nodeId = id; }
    std::uint32_t GetStrategyId() const { return m_strategyId; }
    void SetStrategyId(std::uint32_t id) { m_strategyId = id; }
    std::int32_t GetIntegerValue() const { return m_integerValue; }
    void SetIntegerValue(std::int32_t value) { m_integerValue = value; }
    std::int32_t GetStatus() const { return m_status; }
    void SetStatus(std::int32_t status) { m_status = status; }
    double GetReferenceLevel() const { return m_referenceLevel; }
    void SetReferenceLevel(double value) { m_referenceLevel = value; }
    double GetTide() const { return m_tide; }
    void SetTide(double value) { m_tide = value; }
    double GetThirdValue() const { return m_thirdValue; }
    void SetThirdValue(double value) { m_thirdValue = value; }
    std::int32_t GetClosestGauge() const { return m_closestGauge; }
    void SetClosestGauge(std::int32_t id) { m_closestGauge = id; }
    std::int32_t GetSecondGauge() const { return m_secondGauge; }
    void SetSecondGauge(std::int32_t id) { m_secondGauge = id; }
    std::uint32_t GetClosestGaugeSource() const { return m_closestGaugeSource; }
    void SetClosestGaugeSource(std::uint32_t id) { m_closestGaugeSource = id; }
    std::uint32_t GetSecondGaugeSource() const { return m_secondGaugeSource; }
    void SetSecondGaugeSource(std::uint32_t id) { m_secondGaugeSource = id; }
    /// Further values 1 to 4 by index 0 to 3.
    double GetFurtherValue(int index) const { return m_further.at(index); }
    void SetFurtherValue(int index, double value) { m_further.at(index) = value; }

private:
    CKVETime m_time;
    CKVETime m_secondTime;
    std::uint32_t m_nodeId = 0;
    std::uint32_t m_strategyId = 0;
    std::int32_t m_integerValue = -1;
    std::int32_t m_status = -1;
    double m_referenceLevel = 0.0;
    double m_tide = 0.0;
    double m_thirdValue = 0.0;
    std::int32_t m_closestGauge = -1;
    std::int32_t m_secondGauge = -1;
    std::uint32_t m_closestGaugeSource = 0;
    std::uint32_t m_secondGaugeSource = 0;
    std::array<double, 4> m_further{};
};

} // namespace Kve::Tides
