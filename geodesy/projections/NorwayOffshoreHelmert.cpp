/*
 * Defines four constant transformations by passing stored Helmert parameters through one helper.
 * They are built by run-time initialisers, so static initialisers in other source files must not
 * rely on them.
 */
#include "geodesy/projections/NorwayOffshoreHelmert.h"

namespace Kve::geo2
{
namespace
{

// Only the rotations change sign: set A's rx of -1.893e-06 reaches the constructor as +1.893e-06.
affine StoredSet(double tx, double ty, double tz, double rx, double ry, double rz, double ds)
{
    return affine(tx, ty, tz, -rx, -ry, -rz, ds, 0);
}

} // namespace

const affine norway_offshore_helmert_a = StoredSet(-1.51, -0.84, -3.5, -1.893e-06, -6.87e-07, -2.764e-06, 6.09e-07);
const affine norway_offshore_helmert_b =
    StoredSet(-116.641, -56.931, -110.559, 4.3294e-06, 4.4651e-06, -4.4457e-06, -3.52e-06);
const affine norway_offshore_helmert_c =
    StoredSet(-90.365, -101.13, -123.384, 1.6144e-06, 3.733e-07, 4.3342e-06, 1.994e-06);
const affine norway_offshore_helmert_d =
    StoredSet(-82.981, -99.719, -110.709, -5.076e-07, 1.503e-07, 3.898e-07, -3.143e-07);

} // namespace Kve::geo2
