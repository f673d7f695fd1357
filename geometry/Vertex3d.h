#pragma once
// The 3-D point of the computational-geometry layer: a plane vertex with a
// height. The height may be of another type than the plane coordinates
// (point clouds of the drawing model keep it as a float).

#include "geometry/Vertex.h"

namespace Kve
{
template <typename T, typename Z = T> struct vertex3d : vertex<T> {
    Z z{};

    vertex3d() = default;
    vertex3d(T x_, T y_, Z z_) : vertex<T>{x_, y_}, z(z_) {}

    bool operator==(const vertex3d& o) const { return this->x == o.x && this->y == o.y && z == o.z; }
    bool operator!=(const vertex3d& o) const { return !(*this == o); }
};
} // namespace Kve
