#pragma once
// A survey system of a recording: identity, type, opaque settings, two
// values, its error model and its transducers. Systems travel inside the
// meta data record as the systems block (SystemsBlock.h).
//
// Stored form, version 6 (the only one written):
// | offset | type            | field                   |
// |--------|-----------------|-------------------------|
// | 0      | int32           | version, 6              |
// | 4      | counted string  | name                    |
// | +0     | int32           | systemId                |
// | +4     | int32           | systemType              |
// | +8     | byte[136]       | settingsBlock           |
// | +144   | uint16          | n (2)                   |
// | +146   | n x f64         | systemValues            |
// Read: 1 id; 2 + type; 3 + int32 value; 4 id, type, n, values; 5 as 6.

#include "core/ISerializable.h"
#include "pointdata/ywd2/CTotalPropagatedError.h"
#include "pointdata/ywd2/CTransducer.h"
#include "pointdata/ywd2/LegacyPointRecords.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Kve::YWD2
{

class CSystem : public ISerializable
{
public:
    std::vector<double> systemValues{0.0, 0.0};
    std::int32_t version = 6;
    std::string name;
    std::int32_t systemId = 0;
    std::int32_t systemType = 0;
    bool empty = false;
    std::vector<CTransducerData> transducerData;
    std::vector<CPointData> pointData;
    std::vector<std::unique_ptr<CTransducer>> transducers;
    std::array<unsigned char, 136> settingsBlock{};
    CTotalPropagatedError errorModel;

    CSystem() { Clear(); }
    CSystem(const CSystem& other);
    CSystem& operator=(const CSystem& other);
    ~CSystem() override = default;

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
    void Clear();
    void AddTransducer(const CTransducer& t);
    CTransducer* FindTransducer(std::int32_t transducerId) const;
    std::int32_t CountFootprints() const;
    std::int32_t CountValidFootprints() const;
    std::int32_t CountInvalidFootprints() const
    {
        return CountFootprints() - CountValidFootprints();
    }
    std::int32_t CountPings() const;
    std::int32_t CountValidPings() const;
    std::int32_t CountInvalidPings() const { return CountPings() - CountValidPings(); }
    void MarkAllBeams();
    void UnmarkAllBeams();
    bool HasFootprintType() const;
    bool HasNonZeroValue() const;
    void CopyHeader(CSystem& out) const;

    // Flat lists of older files (CSystemLegacy.cpp).
    void GrowTransducerData(std::int32_t n);
    void GrowPointData(std::int32_t n);
    double MinValidatedPointZ() const;
    double MaxValidatedPointZ() const;
    double MeanValidatedPointZ() const;
    bool GetPointTimeRange(double& min, double& max) const;
    // Turns the flat lists into one transducer with one ping per transducer
    // position; false (nothing changes) when both lists are empty.
    bool ConvertLegacyData();

    bool operator==(const CSystem& o) const;
    bool operator!=(const CSystem& o) const { return !(*this == o); }
};

} // namespace Kve::YWD2
