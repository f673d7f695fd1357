#pragma once
// One flat record per beam, for point lists, exports and grids: a fixed
// BeamRecord, or an AttributeRow laid out by an iterator's effective
// attribute list (YWDIterator::FillBeamRecord / FillAttributeRow).

#include "pointdata/ywd2/AttributeCatalogue.h"

#include <cstdint>
#include <vector>

namespace Kve::YWD2
{

struct BeamRecord
{
    double positionValidated[3] = {0, 0, 0};
    double positionRaw[3] = {0, 0, 0};
    double transducerPosition[3] = {0, 0, 0};
    double time = 0;
    double travelTime = 0;
    std::int32_t fileIndex = 0;
    std::int32_t fileOffset = 0;
    std::int32_t systemId = 0;
    std::int32_t transducerId = 0;
    std::int32_t pingId = 0;
    std::int32_t pingNumber = 0;
    std::int32_t beamIndex = 0;
    std::uint32_t beamId = 0;
    std::uint32_t status = 0;
    std::uint32_t statusEx = 0;
    float intensity = 0;
    float tpuHorizontal = 0;
    float tpuVertical = 0;
    std::int32_t positionMode = 0;
    float tide = 0;
    float launchAngleHorizontal = 0;
    float launchAngleVertical = 0;
    float transducerDepth = 0;
    float soundVelocity = 0;
    float heading = 0;
    float pitch = 0;
    float roll = 0;
    std::uint8_t quality = 0;
    std::uint8_t classification = 0;
};

struct AttributeRow
{
    // Both tables cover every catalogue index from the start.
    std::vector<std::int32_t> positionOf = std::vector<std::int32_t>(AttributeCount, -1);
    std::vector<std::int32_t> offsetOf = std::vector<std::int32_t>(AttributeCount, -1);
    std::vector<const Attribute*> attributes;
    std::int32_t size = 0;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> defaults;

    // The value bytes of catalogue attribute k, or null when the row lacks it.
    const std::uint8_t* Value(std::int32_t k) const
    {
        return k >= 0 && k < AttributeCount && offsetOf[static_cast<std::size_t>(k)] >= 0
                   ? data.data() + offsetOf[static_cast<std::size_t>(k)]
                   : nullptr;
    }
};

} // namespace Kve::YWD2
