#include "geodesy/shifts/dsbb_loader.h"

#include "geodesy/shifts/loader_registry.h"

#include <algorithm>
#include <cmath>

namespace Kve::geo2
{

void dsbb_loader::register_prototype() const
{
    if (!find_grid_loader("dsbb"))
        add_grid_loader("dsbb", dsbb_loader());
}

bool dsbb_loader::decode_header(const unsigned char* h, double f)
{
    const auto nx = stored::read<std::uint16_t>(h + 4);
    const auto ny = stored::read<std::uint16_t>(h + 6);
    if (nx < 2 || ny < 2)
        return reject("DSBB node counts below 2");
    x_limits.minimum = stored::read<double>(h + 8) * f;
    x_limits.maximum = stored::read<double>(h + 16) * f;
    y_limits.minimum = stored::read<double>(h + 24) * f;
    y_limits.maximum = stored::read<double>(h + 32) * f;
    x_limits.step = (x_limits.maximum - x_limits.minimum) / (nx - 1);
    y_limits.step = (y_limits.maximum - y_limits.minimum) / (ny - 1);
    seam_closed = false;
    const double zlo = stored::read<double>(h + 40);
    const double zhi = stored::read<double>(h + 48);
    if (std::abs(zlo) > 2.220446049250313e-16 && std::abs(zhi) > 2.220446049250313e-16) {
        const double a = zlo * factor_x;
        const double b = zhi * factor_y;
        value_minimum = std::min(a, b);
        value_maximum = std::max(a, b);
    }
    data_offset = 56;
    record_skip = 0;
    return true;
}
} // namespace Kve::geo2
