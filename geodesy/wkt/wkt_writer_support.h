#pragma once
// Small pieces the writer's node files share: a named node, and a value as
// the writer presents it, in the definition's own unit when that unit is
// usable, else converted into a default unit. A definition without a
// usable unit holds its value in the base unit (metre, radian, unity).

#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/wkt/wkt_object.h"

#include <string>

namespace Kve::geo2::wkt
{

/// KEYWORD["name"].
wkt_object named_node(const std::string& keyword, const std::string& name);

struct presented
{
    double value = 0.0;
    unit_of_measure unit;
};

presented present(double value, const unit_of_measure& own, const unit_of_measure& fallback);

} // namespace Kve::geo2::wkt
