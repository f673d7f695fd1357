#pragma once
// A value as the writer presents it: in the definition's own unit when that
// unit is usable, else converted into a default unit. A definition without
// a usable unit holds its value in the base unit (metre, radian, unity).

#include "geodesy/definitions/unit_of_measure.h"

namespace Kve::geo2::wkt
{

struct presented
{
    double value = 0.0;
    unit_of_measure unit;
};

presented present(double value, const unit_of_measure& own, const unit_of_measure& fallback);

} // namespace Kve::geo2::wkt
