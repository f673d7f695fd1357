#pragma once
// The Gauss conformal sphere of an ellipsoid at a latitude: the double
// projection of the oblique stereographic and similar methods.

#include "geodesy/definitions/ellipsoid.h"
#include "geodesy/projections/vertex.h"

namespace Kve::geo2
{

struct conformal_sphere
{
    conformal_sphere() = default;
    conformal_sphere(const ellipsoid& ellipsoid, double phi0, double lambda0);

    /// (lambda, phi, h) to (n lambda, chi, h).
    vertex3d to_sphere(const vertex3d& p) const;
    /// (Lambda, chi, h) to (Lambda / n, phi, h).
    vertex3d from_sphere(const vertex3d& p) const;

    double R = 0.0;
    double e = 0.0;
    double n = 1.0;
    double c = 0.0;
    /// lambda0 - n lambda0, kept for the caller.
    double longitude_term = 0.0;
};

} // namespace Kve::geo2
