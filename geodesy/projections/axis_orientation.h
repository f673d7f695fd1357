#pragma once
// Axis orientations of the projection classes whose grid may point either
// way (the projection item's orientation value).

#include <cstdint>

namespace Kve::geo2
{

inline constexpr std::int32_t orientation_east_north = 1;
inline constexpr std::int32_t orientation_west_south = 2;

} // namespace Kve::geo2
