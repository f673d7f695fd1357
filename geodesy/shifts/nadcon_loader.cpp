/*
 * Decodes the header of a NADCON grid into axis limits and a data position, and resolves file
 * names against the NADCON folder. The header takes up a whole row-sized record, so the first
 * row's position depends on the column count.
 */
#include "geodesy/shifts/nadcon_loader.h"

#include "geodesy/shifts/loader_registry.h"
#include "core/StringUtilities.h"
#include "geodesy/operations/settings.h"

namespace Kve::geo2
{

void nadcon_loader::register_prototype() const
{
    if (!find_grid_loader("nadcon"))
        add_grid_loader("nadcon", nadcon_loader());
}

void nadcon_loader::set_file(const std::string& name)
{
    // With no NADCON folder configured the containment test is skipped and the name goes to the
    // NADCON lookup.
    const std::string folder = settings::directory(directory_kinds::nadcon);
    std::string path = !folder.empty() && string_contains(name, folder, true)
                           ? settings::find_file(name, directory_kinds::unnamed)
                           : settings::find_file(name, directory_kinds::nadcon);
    // Outside the data folders the name is taken as it stands.
    grid_loader::set_file(path.empty() ? name : path);
}

bool nadcon_loader::decode_header(const unsigned char* h, double f)
{
    const auto nc = stored::read<std::int32_t>(h + 64);
    const auto nr = stored::read<std::int32_t>(h + 68);
    if (stored::read<std::int32_t>(h + 72) != 1)
        return reject("NADCON nz is not 1");
    if (nc < 1 || nr < 1)
        return reject("NADCON node counts below 1");
    const double x0 = stored::read<float>(h + 76) * f;
    const double dx = stored::read<float>(h + 80) * f;
    const double y0 = stored::read<float>(h + 84) * f;
    const double dy = stored::read<float>(h + 88) * f;
    // The upper limit is derived from the count: 121 columns from -131 at a spacing of 0.25 end at
    // 120 × 0.25 - 131 = -101.
    x_limits = {x0, (nc - 1) * dx + x0, dx};
    y_limits = {y0, (nr - 1) * dy + y0, dy};
    seam_closed = false;
    // Skips record 0 at its full length, not just the 96 header bytes: 121 columns give (121 + 1)
    // × 4 = 488. Widening nc first keeps the addition from overflowing.
    data_offset = (static_cast<std::uint64_t>(nc) + 1) * value_size();
    record_skip = 1;
    return true;
}
} // namespace Kve::geo2
