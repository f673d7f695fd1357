#pragma once
// A colour ramp: an ordered map from a float key to a colour (its entries are
// the stops). A lookup between two stops blends red, green and blue linearly
// and takes the upper stop's alpha; outside the stops it clamps to the end
// colours.

#include <map>
#include <stdexcept>

#include "cad/model/Color.h"

namespace Kve
{
class interpolate_map : public std::map<float, color>
{
public:
    class empty_error : public std::runtime_error
    {
    public:
        empty_error() : std::runtime_error("cannot query empty interpolate_map") {}
    };

    /// Throws empty_error on an empty ramp.
    color lookup(float key) const;
};
} // namespace Kve
