#pragma once
// Settings records the driver hands to the output list for the evaluation.

#include <cstdint>

/// The fixing settings of the survey (mode, intervals, numbering).
struct sFixingSettings
{
    std::int32_t mode = 0;
    float preloadTime = 0.0f;
    float fixInterval = 0.0f;
    float triggerTimeout = 0.0f;
    std::int32_t firstFix = 0;
    std::int32_t fixIncrement = 0;
    std::uint8_t serialPort = 0;
};
