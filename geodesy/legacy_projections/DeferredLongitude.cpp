#include "geodesy/legacy_projections/DeferredLongitude.h"

#include "geodesy/legacy_projections/LatitudeFunctions.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

#include <cmath>

double DeferredLongitude::Value() const
{
    const double lambdaPrime = std::atan(sinhEta / cosXi);
    // Reflected back from the far side of the sphere.
    const double dLambda = beyond ? LegacyGeodesy::ReflectBack(lambdaPrime) : lambdaPrime;
    return NormalizeLongitude(origin + dLambda);
}
