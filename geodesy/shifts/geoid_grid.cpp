#include "geodesy/shifts/geoid_grid.h"

#include "geodesy/shifts/shift.h"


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

} // namespace Kve::geo2
