#pragma once
// The stored forms of a window's placement ("Window", 44 bytes) and of the
// display program's settings ("Display Registry Settings", 64 bytes):
//    0 int32 length (always 44) |  4 flags | 8 show command
//   12/16 minimised x, y | 20/24 maximised x, y | 28..40 normal left, top, right, bottom
// The display record adds five 32-bit words at 44..60 whose meaning its user defines.

#include <cstdint>

namespace Kve
{

struct WindowPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct WindowRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct WindowPlacement
{
    std::int32_t length = 44;
    std::int32_t flags = 0;
    std::int32_t showCmd = 0;
    WindowPoint minPosition;
    WindowPoint maxPosition;
    WindowRect normalPosition;
};
static_assert(sizeof(WindowPlacement) == 44);

struct DisplayRegistrySettings
{
    WindowPlacement placement;
    std::int32_t words[5] = {};
};
static_assert(sizeof(DisplayRegistrySettings) == 64);

} // namespace Kve
