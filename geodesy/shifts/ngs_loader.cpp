/*
 * Turns the fixed 44-byte header of an NGS geoid grid into axis limits, after checking the data
 * kind and node counts. The values follow the header directly.
 */
#include "geodesy/shifts/ngs_loader.h"

#include "geodesy/shifts/loader_registry.h"

namespace Kve::geo2
{

void ngs_loader::register_prototype() const
{
    if (!find_grid_loader("ngs"))
        add_grid_loader("ngs", ngs_loader());
}

bool ngs_loader::decode_header(const unsigned char* h, double f)
{
    // Checked first because it also exposes the byte order: a big-endian 1 reads here as 16777216.
    if (stored::read<std::int32_t>(h + 40) != 1)
        return reject("NGS data kind is not 1 (float values)");
    const auto row_count = stored::read<std::int32_t>(h + 32);
    const auto column_count = stored::read<std::int32_t>(h + 36);
    if (row_count < 1 || column_count < 1)
        return reject("NGS node counts below 1");
    const double y0 = stored::read<double>(h) * f;
    const double x0 = stored::read<double>(h + 8) * f;
    const double dy = stored::read<double>(h + 16) * f;
    const double dx = stored::read<double>(h + 24) * f;
    // The header stores no northern or eastern edge, so both are computed: 21 rows from 40 at a
    // spacing of 0.5 end at 20 × 0.5 + 40 = 50.
    y_limits = {y0, (row_count - 1) * dy + y0, dy};
    x_limits = {x0, (column_count - 1) * dx + x0, dx};
    seam_closed = false;
    data_offset = 44;
    record_skip = 0;
    return true;
}
} // namespace Kve::geo2
