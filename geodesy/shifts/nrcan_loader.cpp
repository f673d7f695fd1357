/*
 * Validates an NRCan geoid header, takes the grid edges as stored and derives the value scale and
 * no-data mark from the file's own factor.
 */
#include "geodesy/shifts/nrcan_loader.h"

#include "geodesy/shifts/loader_registry.h"

#include <algorithm>
#include <cmath>

namespace Kve::geo2
{

void nrcan_loader::register_prototype() const
{
    if (!find_grid_loader("nrcan"))
        add_grid_loader("nrcan", nrcan_loader());
}

bool nrcan_loader::decode_header(const unsigned char* h, double f)
{
    // In the opposite byte order a stored 1 would read as 256, so such a file is refused here.
    if (stored::read<std::int16_t>(h + 22) != 1 || stored::read<std::int16_t>(h + 32) != 4 ||
        stored::read<std::int16_t>(h + 40) != 0 || stored::read<std::int16_t>(h + 48) != 1)
        return reject("NRCan header checks fail");
    y_limits = {stored::read<std::int32_t>(h) * f, stored::read<std::int32_t>(h + 4) * f,
                stored::read<std::uint16_t>(h + 16) * f};
    x_limits = {stored::read<std::int32_t>(h + 8) * f, stored::read<std::int32_t>(h + 12) * f,
                stored::read<std::uint16_t>(h + 18) * f};
    seam_closed = false;
    const double factor = stored::read<double>(h + 24);
    // A factor of 1000 gives a scale of 0.001 and a mask of 9999000, which is in stored units,
    // before scaling. A zero or non-finite factor leaves scales and mask as they were; one so
    // large that its inverse is negligible changes the mask alone.
    if (factor != 0.0 && std::isfinite(factor)) {
        const double inverse = 1.0 / factor;
        if (std::abs(inverse) > 2.220446049250313e-16)
            scale_x = scale_y = inverse;
        mask_value = factor * 9999.0;
        apply_units();
    }
    data_offset = 80;
    record_skip = 0;
    return true;
}
} // namespace Kve::geo2
