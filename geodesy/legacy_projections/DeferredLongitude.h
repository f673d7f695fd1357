#pragma once
// The longitude of a transverse Mercator inverse kept as the terms it is made
// from: a conversion that goes on through geocentric coordinates takes the
// longitude's sine and cosine from the inverse and never reads the angle, so
// the arctangent waits until something reads the point.

struct DeferredLongitude
{
    double sinhEta = 0, cosXi = 1;
    /// The central meridian when the inverse ran.
    double origin = 0;
    /// The point lies more than a right angle from the central meridian.
    bool beyond = false;

    /// The longitude the inverse would have written, to the bit.
    double Value() const;
};
