#pragma once
// The Helmert parameter sets of the Norway offshore 1991 and 2001
// operations, built once at start-up with composition kind 0 from the
// stored translations (m), rotations (rad, signs reversed for the
// constructor) and scale differences:
//   set  tx        ty       tz        rx          ry          rz          ds
//   A    -1.51     -0.84    -3.5      -1.893e-06  -6.87e-07   -2.764e-06   6.09e-07   1991
//   B    -116.641  -56.931  -110.559   4.3294e-06  4.4651e-06 -4.4457e-06 -3.52e-06   2001
//   C    -90.365   -101.13  -123.384   1.6144e-06  3.733e-07   4.3342e-06  1.994e-06  2001
//   D    -82.981   -99.719  -110.709  -5.076e-07   1.503e-07   3.898e-07  -3.143e-07  1991, 2001

#include "geodesy/projections/affine.h"

namespace Kve::geo2
{

extern const affine norway_offshore_helmert_a;
extern const affine norway_offshore_helmert_b;
extern const affine norway_offshore_helmert_c;
extern const affine norway_offshore_helmert_d;

} // namespace Kve::geo2
