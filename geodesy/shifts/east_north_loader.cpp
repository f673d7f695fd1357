#include "geodesy/shifts/east_north_loader.h"

#include "geodesy/shifts/loader_registry.h"

namespace Kve::geo2
{

void east_north_loader::register_prototype() const
{
    if (!find_grid_loader("eednnd"))
        add_grid_loader("eednnd", east_north_loader());
}

bool east_north_loader::decode_header(const unsigned char* h, double f)
{
    x_limits = {stored::read<float>(h) * f, stored::read<float>(h + 4) * f, stored::read<float>(h + 8) * f};
    y_limits = {stored::read<float>(h + 12) * f, stored::read<float>(h + 16) * f, stored::read<float>(h + 20) * f};
    seam_closed = false;
    record_skip = 0;
    return true;
}
} // namespace Kve::geo2
