#pragma once
// Beams of a ping and the small fixed structures stored with them.

#include "pointdata/ywd2/StatusPair.h"

#include <cstdint>

namespace Kve::YWD2
{

struct Beam
{
    std::uint16_t beamId = 0;
    std::int16_t offset[3] = {0, 0, 0}; // in the resolution of status.status
    StatusPair status;
    std::uint8_t quality = 0;
    float intensity = 0.0f;

    bool operator==(const Beam& o) const
    {
        return beamId == o.beamId && offset[0] == o.offset[0] && offset[1] == o.offset[1] &&
               offset[2] == o.offset[2] && status == o.status && quality == o.quality &&
               intensity == o.intensity;
    }
};

// Where a beam starts relative to the ping's reference position (10 bytes).
struct BeamOrigin
{
    std::int16_t dx = 0; // cm
    std::int16_t dy = 0;
    std::int16_t dz = 0;
    std::int16_t extra = 0;
    std::uint16_t heading = 0; // units of 0.005494505494 degree

    bool operator==(const BeamOrigin&) const = default;
};

// Inputs of the uncertainty model (16 bytes).
struct TpuInput
{
    std::uint32_t soundVelocity = 0; // cm/s
    std::uint16_t horizontalTpu = 0; // cm
    std::uint16_t verticalTpu = 0;   // cm
    std::int16_t roll = 0;           // 1e-4 rad
    std::int16_t pitch = 0;          // 1e-4 rad
    std::uint16_t heading = 0;       // 1e-4 rad
    std::uint16_t extra = 0;

    bool operator==(const TpuInput&) const = default;
};

} // namespace Kve::YWD2
