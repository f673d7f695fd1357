#pragma once
// A plain 3-D point or vector: (east, north, up) in the world frame,
// (starboard, forward, up) in the vessel frame.

namespace Kve
{
struct Point3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
} // namespace Kve
