/*
 * Both constructors only fill the matrix, either with the identity or with the one build_helmert
 * makes from the seven parameters.
 */
#include "geodesy/projections/affine.h"

#include "geodesy/projections/helmert.h"

namespace Kve::geo2
{

affine::affine() : m_matrix(identity_matrix()) {}

affine::affine(double tx, double ty, double tz, double rx, double ry, double rz, double scaleDifference,
               int kind)
    : m_matrix(build_helmert({tx, ty, tz}, {rx, ry, rz}, scaleDifference, kind).matrix())
{
}

} // namespace Kve::geo2
