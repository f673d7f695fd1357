#pragma once
// An offset stored with its own resolution code: uint8 code, int16 x, y, z.

#include "pointdata/ywd2/Resolution.h"

#include <cstdint>

namespace Kve::YWD2
{

struct ScaledOffset
{
    std::uint8_t code = 2;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t z = 0;

    void Set(const std::int16_t v[3], std::uint32_t resolution);
    void SetFromPosition(double px, double py, double pz, std::uint32_t resolution);
    // Code 5: y and z carry the height in cm as y * 32767 + z.
    void SetExtendedHeight(std::int32_t cm);

    bool operator==(const ScaledOffset&) const = default;
};

} // namespace Kve::YWD2
