#pragma once
// Options a datum carries on its ellipsoid: a HARN grid (option kind 3)
// or a prime meridian other than Greenwich (option kind 8900).

#include "geodesy/legacy_datum/DatumTrafoSetup.h"

struct sEllipsoid;

/// Loads the HARN grid pair of the datum's option shift id and attaches it
/// to the ellipsoid when the shift definition's spheroid is the datum's.
void AttachHarnGrid(const sDatumRecord& datum, sEllipsoid& ellipsoid);
/// Attaches the prime meridian of the datum's option shift id; false when
/// that id is not a meridian definition.
bool AttachPrimeMeridian(const sDatumRecord& datum, sEllipsoid& ellipsoid);
bool AttachPrimeMeridian(int shiftId, sEllipsoid& ellipsoid);
