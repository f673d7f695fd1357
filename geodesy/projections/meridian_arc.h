#pragma once
// The meridian arc from the equator and the footpoint latitude of an arc,
// as series in e^2 or in the third flattening n. An order above 6 takes
// the long series (to e^10 or n^5 and sin 10 phi), else the short one (to
// e^6 or n^3 and sin 6 phi).

#include "geodesy/definitions/ellipsoid.h"

namespace Kve::geo2
{

/// Signed arc length in the ellipsoid's unit, series in e^2.
double meridian_arc(const ellipsoid& ellipsoid, double phi, int order);
/// The same as a series in n = f / (2 - f).
double meridian_arc_n(const ellipsoid& ellipsoid, double phi, int order);
/// The latitude of an arc by Newton steps on meridian_arc.
double meridian_arc_inverse(const ellipsoid& ellipsoid, double arc, int order);
/// The latitude of an arc in closed form, series in e^2.
double footpoint_latitude(const ellipsoid& ellipsoid, double arc, int order);
/// The same as a series in n.
double footpoint_latitude_n(const ellipsoid& ellipsoid, double arc, int order);
/// cos phi nu(phi) dlambda.
double parallel_arc(const ellipsoid& ellipsoid, double phi, double dlambda);

} // namespace Kve::geo2
