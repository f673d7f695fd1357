#pragma once
// The cell of a grid layer at a world position: the partition that covers
// the position at a level of detail, loaded when needed, and the one cell
// copied into the caller's buffer. No interpolation: a position outside the
// stored partitions gives no answer.

#include "grids/Ridi5CellData.h"
#include "grids/Ridi5Grid.h"

#include <array>
#include <cstdint>

namespace Kve::Ridi5
{

/// Biased partition column and row of a position at a level; false when
/// either had to be clamped into 0..65535 (or the level or partition size
/// is unusable).
bool partition_index(const grid& g, std::int32_t level, double x, double y, std::int32_t& column,
                     std::int32_t& row);
/// The cell (0..127 each way) of the position inside that partition.
void cell_index(const grid& g, std::int32_t level, double x, double y, std::int32_t column,
                std::int32_t row, std::int32_t& cell_column, std::int32_t& cell_row);
/// World box of a partition; each range ordered, empty when its bounds do
/// not compare.
void partition_box(double origin_x, double origin_y, std::int32_t level, std::int32_t column,
                   std::int32_t row, double cell_size, std::array<double, 2>& x_range,
                   std::array<double, 2>& y_range);
/// World box of the populated extent in header B.
void header_extent(const header_b& h, double* x_range, double* y_range);

class grid_reader
{
public:
    grid_reader(grid& g, std::int32_t layer_id, std::int32_t level, std::int32_t variant = 0)
        : m_grid(g), m_layer_id(layer_id), m_level(level), m_variant(variant)
    {
    }
    virtual ~grid_reader() = default;
    bool read(double x, double y, grid_cell_data& buffer);

private:
    grid& m_grid;
    std::int32_t m_layer_id;
    std::int32_t m_level;
    std::int32_t m_variant;
};

class grid_sampler
{
public:
    grid_sampler(grid& g, grid_cell_data& buffer, std::int32_t layer_id = 1, std::int32_t level = 0)
        : m_grid(g), m_layer_id(layer_id), m_level(level), m_buffer(buffer)
    {
    }
    virtual ~grid_sampler() = default;
    grid& target() const { return m_grid; }
    std::int32_t layer_id() const { return m_layer_id; }
    std::int32_t level() const { return m_level; }
    grid_cell_data& buffer() const { return m_buffer; }

private:
    grid& m_grid;
    std::int32_t m_layer_id;
    std::int32_t m_level;
    std::int32_t m_value_0 = 0;
    std::int32_t m_value_1 = 1;
    grid_cell_data& m_buffer;
};

/// The cell of the layer at (x, y) at the level, into `buffer`; false, with
/// the buffer zeroed, when there is none.
bool grid_sample(grid& g, grid_cell_data& buffer, std::int32_t layer_id, std::int32_t level,
                 double x, double y);

} // namespace Kve::Ridi5
