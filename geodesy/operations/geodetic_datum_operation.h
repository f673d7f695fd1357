#pragma once
// The operation every geodetic datum owns: its geographic coordinates
// (radians from its own prime meridian, ellipsoidal height) to its
// geocentric coordinates (Greenwich-based) and back.

#include "geodesy/operations/transformation_operation.h"

namespace Kve::geo2
{

class datum_ellipsoid;
class geodetic_datum;
class prime_meridian;

class geodetic_datum_operation : public transform_operation
{
public:
    /// Both ends named after the datum.
    explicit geodetic_datum_operation(const geodetic_datum& datum);
    /// Both ends named after the ellipsoid.
    geodetic_datum_operation(const datum_ellipsoid& ellipsoid, const prime_meridian& meridian);

    operation* clone() const override { return new geodetic_datum_operation(*this); }
    void release() override {}
};

} // namespace Kve::geo2
