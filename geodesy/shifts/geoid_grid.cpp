#include "geodesy/shifts/geoid_grid.h"

#include "geodesy/shifts/shift.h"

#include <memory>

namespace Kve::geo2
{
namespace
{

/// The fields every height model takes from its block.
template <typename Item> Item* HeightModel(const grid_model_item& block, std::int32_t interpolation)
{
    auto* item = new Item;
    item->set_name(block.name());
    item->component_kind = 240;
    item->file_format = block.file_format();
    item->interpolation = interpolation;
    item->scale = block.scale_factors();
    item->mask_value = block.data_mask();
    return item;
}

shift* GridModel(const grid_model_item& block, std::int32_t interpolation)
{
    shift_grid* grid = HeightModel<shift_grid>(block, interpolation);
    grid->height_file = block.file_path();
    return grid;
}

} // namespace

shift* geoid_grid_bilinear::create_model() const { return GridModel(*this, 0); }

shift* geoid_grid_spline::create_model() const { return GridModel(*this, 1); }

shift* geoid_tin::create_model() const
{
    shift_tin* tin = HeightModel<shift_tin>(*this, 2);
    tin->tin_file = file_path();
    return tin;
}

geoid* make_geoid_grid(const grid_model_item& block)
{
    std::unique_ptr<geoid> made;
    if (block.file_format() == 19 || block.file_format() == 20 || block.interpolation() == 2)
        made = std::make_unique<geoid_tin>();
    else if (block.interpolation() == 1)
        made = std::make_unique<geoid_grid_spline>();
    else
        made = std::make_unique<geoid_grid_bilinear>();
    made->copy_assign(block);
    return made.release();
}

} // namespace Kve::geo2
