#include "geodesy/setup/installed_grid.h"

#include "geodesy/operations/operation.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/shifts/shift.h"

#include <filesystem>
#include <sstream>

namespace Kve::geo2
{

namespace
{

/// The shift's position operation; null when its file cannot be opened
/// or holds no shift (points would pass unmoved).
std::unique_ptr<grid_position_operation> open_shift(const shift_grid& shift)
{
    std::unique_ptr<operation> made;
    try
    {
        made.reset(shift.create_operation());
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    auto* position = dynamic_cast<grid_position_operation*>(made.get());
    if (position == nullptr || position->shifts.empty())
        return nullptr;
    made.release();
    return std::unique_ptr<grid_position_operation>(position);
}

/// The shift's position operation with its files found and not read;
/// null when a file is missing or the shift is not a position grid.
std::unique_ptr<grid_position_operation> find_shift(const shift_grid& shift)
{
    if (shift.operation_kind() != operation_kinds::grid_position)
        return nullptr;
    try
    {
        // The spline falls back to bilinear where its stencil is missing.
        const std::int32_t spline_flag = shift.interpolation == 1 ? 0 : -1;
        bool found = false;
        auto position = std::make_unique<grid_position_operation>(
            grid_position_operation::read_later{}, shift.coordinate_kind, shift.interpolation, spline_flag,
            shift.format_keyword(), shift.scale.data(), shift.mask_value, shift.first_file, shift.second_file, found);
        return found ? std::move(position) : nullptr;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

using shift_opener = std::unique_ptr<grid_position_operation> (*)(const shift_grid&);

/// The shift opened by `open` under its own name or else one it is installed as.
std::unique_ptr<grid_position_operation> installed_as(epsg_dataset* dataset, const shift_grid& shift, bool& inverse,
                                                      const grid_file_place& place, shift_opener open);

shift_grid placed(const shift_grid& shift, const std::string& name, const grid_file_place& place)
{
    shift_grid renamed(shift);
    renamed.first_file = place ? place(name) : name;
    if (shift.second_file == shift.first_file)
        renamed.second_file = renamed.first_file;
    return renamed;
}

/// Everything the operation is made from: two asks alike share it.
std::string key_of(const shift_grid& shift)
{
    std::ostringstream key;
    key.precision(17);
    key << shift.first_file << '\n' << shift.second_file << '\n' << shift.component_kind << ' '
        << shift.coordinate_kind << ' ' << shift.file_format << ' ' << shift.interpolation << ' '
        << shift.mask_value << ' ' << shift.scale[0] << ' ' << shift.scale[1] << ' ' << shift.scale[2];
    return key.str();
}

} // namespace

std::shared_ptr<grid_position_operation> installed_grids::open(const shift_grid& shift, bool& inverse)
{
    const std::string key = key_of(shift);
    auto found = m_opened.find(key);
    if (found == m_opened.end())
    {
        opened made;
        // Found now, read when a point first needs it: a set-up weighs
        // candidates whose grids its points may never use.
        made.grid = installed_as(m_dataset, shift, made.inverse, {}, find_shift);
        found = m_opened.emplace(key, std::move(made)).first;
    }
    inverse = found->second.inverse;
    return found->second.grid;
}

std::unique_ptr<grid_position_operation> open_installed_grid(epsg_dataset* dataset, const shift_grid& shift,
                                                             bool& inverse, const grid_file_place& place)
{
    return installed_as(dataset, shift, inverse, place, open_shift);
}

namespace
{

std::unique_ptr<grid_position_operation> installed_as(epsg_dataset* dataset, const shift_grid& shift, bool& inverse,
                                                      const grid_file_place& place, shift_opener open)
{
    inverse = false;
    if (auto position = open(place ? placed(shift, shift.first_file, place) : shift))
        return position;
    // One file holds both components (NTv2); pairs of files keep their names.
    if (dataset == nullptr || (shift.second_file != shift.first_file && !shift.second_file.empty()))
        return nullptr;
    // The dataset knows files by name, wherever a caller found them.
    const std::string name = std::filesystem::path(shift.first_file).filename().string();
    for (const grid_alternative& alternative : dataset->grid_alternatives(name))
    {
        const std::string file =
            place ? alternative.file
                  : std::filesystem::path(shift.first_file).replace_filename(alternative.file).string();
        if (auto position = open(placed(shift, file, place)))
        {
            inverse = alternative.inverse;
            return position;
        }
    }
    return nullptr;
}

} // namespace

} // namespace Kve::geo2
