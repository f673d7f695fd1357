/*
 * Accepts state 2 at once, otherwise compares the survey ellipsoid with WGS 84, to within 1 mm in
 * the semi-major axis; side is 0 on failure.
 */
#include "geodesy/legacy_datum/Wgs84Side.h"

#include <cmath>

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

bool Wgs84SideOf(const CDatumTrafo& trafo, int& side)
{
    side = kWgs84Side;
    if (trafo.GetState() == 2)
        return true;
    side = 0;
    const sEllipsoid* e = trafo.SurveyEllipsoid();
    return trafo.GetState() != 0 && e && std::abs(e->semiMajor * e->metresPerUnit - 6378137.0) < 1e-3 &&
           std::abs(e->flattening - 1 / 298.257223563) < 1e-12;
}
