/*
 * Builds the transform from geographic radians to geocentric metres for a datum, or for an
 * ellipsoid with a prime meridian, and passes it to the base class together with the kinds of both
 * ends.
 */
#include "geodesy/operations/geodetic_datum_operation.h"

#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/operations/longitude_rotation.h"
#include "geodesy/projections/combine.h"
#include "geodesy/projections/geocentric.h"

namespace Kve::geo2
{
namespace
{

/// λ + λpm, then geocentric; no rotation on the Greenwich meridian.
transform* ToGeocentric(const ellipsoid& e, double meridian)
{
    // The comparison is exact: a longitude that is not zero, however small, adds the rotation
    // step.
    if (meridian == 0.0)
        return new geographic_to_geocentric(e);
    // The rotation comes first because the geocentric step needs longitudes from Greenwich: 0.04
    // rad counted from a meridian at 0.01 rad has to enter it as 0.05.
    return new combine(combine::construct_owned(new longitude_rotation(meridian, 0, 0),
                                                new geographic_to_geocentric(e)));
}

} // namespace

geodetic_datum_operation::geodetic_datum_operation(const geodetic_datum& datum)
    : transform_operation(operation_kinds::geodetic_datum, kinds::geographic_radian, kinds::geocentric_metre,
                          datum.name(), ToGeocentric(datum.ellipsoid(), datum.meridian().longitude()))
{
}

geodetic_datum_operation::geodetic_datum_operation(const datum_ellipsoid& e, const prime_meridian& meridian)
    : transform_operation(operation_kinds::geodetic_datum, kinds::geographic_radian, kinds::geocentric_metre,
                          e.name(), ToGeocentric(e, meridian.longitude()))
{
}

} // namespace Kve::geo2
