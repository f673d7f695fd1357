/*
 * Builds grid and TIN operations from stored model settings and supplies presets for particular
 * formats. Constructors run from base to derived, so a preset states only what differs from the
 * defaults of its base. The component kind decides between a position and a height operation, and
 * create_operation and operation_kind must agree on it. The grid presets add no fields of their
 * own, which is why the inherited clone, returning a plain shift_grid, still carries their whole
 * definition.
 */
#include "geodesy/shifts/shift.h"

#include "core/StringUtilities.h"
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/operations/operation.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/shifts/tin_shift_operation.h"

namespace Kve::geo2
{
namespace
{

std::string WithExtension(const std::string& name, const std::string& extension)
{
    // The extension counts wherever it occurs in the name: "alps" becomes "alps.gsb", while
    // "ALPS.GSB" and "alps.gsb.old" stay as they are.
    return Kve::string_contains(name, extension, true) ? name : name + extension;
}

// Compared for equality, not used as bit masks: a kind of 0x00FF matches neither and yields no
// operation.
constexpr std::uint16_t position_component = 0x000F;
constexpr std::uint16_t height_component = 0x00F0;

} // namespace

std::string shift::format_keyword() const { return grid_format_name(file_format); }

operation* shift_grid::create_operation() const
{
    // The spline falls back to bilinear where its stencil is missing.
    const std::int32_t spline_flag = interpolation == 1 ? 0 : -1;
    if (component_kind == position_component)
        return new grid_position_operation(coordinate_kind, interpolation, spline_flag, format_keyword(),
                                           scale.data(), mask_value, first_file, second_file);
    if (component_kind == height_component)
        return new grid_height_operation(coordinate_kind, interpolation, spline_flag, format_keyword(),
                                         scale.data(), mask_value, height_file);
    return nullptr;
}

std::int32_t shift_grid::operation_kind() const
{
    if (component_kind == position_component)
        return operation_kinds::grid_position;
    if (component_kind == height_component)
        return operation_kinds::grid_height;
    return 0;
}

operation* shift_tin::create_operation() const
{
    return new tin_height_operation(coordinate_kind, format_keyword(), scale.data(), mask_value, tin_file);
}

shift_grid::shift_grid() : shift(0)
{
    set_name("grid shift");
}

shift_grid::shift_grid(const shift& other) : shift(other)
{
    // The argument may be a TIN item, for which the cast gives null and the three file names stay
    // empty.
    if (const auto* grid = dynamic_cast<const shift_grid*>(&other))
    {
        first_file = grid->first_file;
        second_file = grid->second_file;
        height_file = grid->height_file;
    }
}

shift_geographic::shift_geographic()
{
    component_kind = 0x000F;
    coordinate_kind = 530;
    file_format = 0;
    interpolation = 0;
}

shift_ntv2::shift_ntv2(const std::string& file_name)
{
    // Replaces the format 0 set by shift_geographic; its coordinate kind 530 and interpolation 0
    // remain.
    file_format = 6;
    first_file = WithExtension(file_name, ".gsb");
}

shift_nadcon::shift_nadcon(const std::string& stem)
{
    file_format = 8;
    // Arc-seconds to degrees, with the second factor's sign reversed: 7.2 becomes 0.002 through
    // the first and -0.002 through the second. The longitude file takes the first place, the
    // latitude file the second.
    scale = {1.0 / 3600.0, -1.0 / 3600.0, 1.0 / 3600.0};
    first_file = WithExtension(stem, ".los");
    second_file = WithExtension(stem, ".las");
}

shift_projected::shift_projected()
{
    component_kind = 0x000F;
    coordinate_kind = 4116;
    file_format = 10;
    interpolation = 0;
}

shift_rdnaptrans::shift_rdnaptrans()
{
    file_format = 7;
    // Interpolation 1 makes create_operation pass a spline flag of 0 instead of -1.
    interpolation = 1;
}

shift_ostn02::shift_ostn02()
{
    first_file = "OSTN02E.BIN";
    second_file = "OSTN02N.BIN";
    // Reverses the sign of the grid values; format 10 and the projected coordinate kind come from
    // shift_projected.
    scale = {-1.0, -1.0, -1.0};
    mask_value = grid_defaults().grid_mask_value;
}

shift_ostn15::shift_ostn15()
{
    first_file = "OSTN15E.BIN";
    second_file = "OSTN15N.BIN";
    scale = {-1.0, -1.0, -1.0};
    mask_value = grid_defaults().grid_mask_value;
}

shift_tin::shift_tin() : shift(1)
{
    set_name("TIN shift");
    // The same value as height_component. The file format stays at -1 here, so a plain TIN item
    // needs one set before its keyword can name a loader.
    component_kind = 240;
    coordinate_kind = 4116;
}

shift_bfz::shift_bfz()
{
    file_format = 20;
    interpolation = 2;
}

shift_pro::shift_pro()
{
    file_format = 19;
    interpolation = 2;
}

} // namespace Kve::geo2
