#pragma once
// The plane point of the computational-geometry layer.

namespace Kve
{
template <typename T> struct vertex {
    T x{};
    T y{};
    bool operator==(const vertex& o) const { return x == o.x && y == o.y; }
    bool operator!=(const vertex& o) const { return !(*this == o); }
};
} // namespace Kve
