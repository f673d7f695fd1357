/*
 * Finds the stops around a key and blends their colours.
 */
#include "cad/draw2d/InterpolateMap.h"

namespace Kve
{
color interpolate_map::lookup(float key) const
{
    if (empty())
        throw empty_error();
    // An exact hit above the first stop gives t = 1, hence that stop's colour.
    auto upper = lower_bound(key);
    if (upper == begin())
        return upper->second;
    if (upper == end())
        return std::prev(end())->second;
    auto lower = std::prev(upper);
    // Stops 10 and 20 with key 15 give t = 0.5.
    const float t = (key - lower->first) / (upper->first - lower->first);
    const color& c0 = lower->second;
    const color& c1 = upper->second;
    return color{c0.red + t * (c1.red - c0.red), c0.green + t * (c1.green - c0.green),
                 c0.blue + t * (c1.blue - c0.blue), c1.alpha};
}
} // namespace Kve
