#include "geodesy/legacy_datum/DatumOptions.h"

#include "geodesy/legacy_projections/sEllipsoid.h"

void AttachHarnGrid(const sDatumRecord&, sEllipsoid&) {}

void AttachPrimeMeridian(const sDatumRecord&, sEllipsoid&) {}
