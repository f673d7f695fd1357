#pragma once
// The point records of every transform. Geographic points: x longitude,
// y latitude (radians), z ellipsoidal height; projected points: easting,
// northing, height; geocentric points: X, Y, Z (metres).

namespace Kve::geo2
{

struct vertex3d
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

/// A position without height: for geographic positions x is the longitude
/// and y the latitude in radians.
struct vertex
{
    double x = 0.0;
    double y = 0.0;
};

} // namespace Kve::geo2
