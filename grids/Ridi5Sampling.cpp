/*
 * Turns a world position into a partition index, then into a cell index inside that partition, and
 * copies that one cell into a buffer. partition_index must run before cell_index, because the cell
 * is measured from the start of the partition just found. partition_box and header_extent go the
 * other way, from indices to world ranges. Indices count level-0 partitions at every level and
 * carry a bias of 32768, so positions left of or below the origin still get non-negative indices.
 */
#include "grids/Ridi5Sampling.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Kve::Ridi5
{

namespace
{
// The index is computed in double and clamped before it becomes an int, so
// far-away or non-finite positions never overflow.
bool clamp_index(double v, std::int32_t f, std::int32_t& out)
{
    // Written as a negation so that NaN, for which every comparison is false, also ends here.
    if (!(v >= 0))
    {
        out = 0;
        return false;
    }
    if (v > 65535)
    {
        // The largest multiple of f that fits: with f = 4 this is 65535 - 3 = 65532.
        out = 65535 - (65535 % f);
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

void order_range(double lo, double hi, double* range)
{
    if (lo > hi)
        std::swap(lo, hi);
    // After the swap only a NaN bound can fail this test. The range then runs from max to lowest,
    // so no value lies inside it.
    if (!(lo <= hi))
    {
        range[0] = std::numeric_limits<double>::max();
        range[1] = std::numeric_limits<double>::lowest();
        return;
    }
    range[0] = lo, range[1] = hi;
}

// Distance from the grid origin to the low edge of a partition, or -1 when the level or cell size
// is unusable.
double partition_start(std::int32_t index, std::int32_t level, double cell_size)
{
    if (level < 0 || level >= level_count || !(cell_size > 0))
        return -1;
    // In 64 bits: the index comes from a partition entry of the file.
    const std::int64_t f = level_factor(level);
    // Rounds to a multiple of the level factor. Index 32773 with factor 4 gives 5 - 1 = 4, so the
    // partition starts 4 * 128 = 512 level-0 cells from the origin.
    const std::int64_t unbiased = std::int64_t{index} - partition_bias;
    return static_cast<double>(unbiased - unbiased % f) * partition_cells * cell_size;
}

std::int32_t cell_of(double v, double start, double g)
{
    if (v < start)
        return 0;
    // Testing the far end before the division keeps the result within 0..127. It also catches g =
    // 0, where any v from start upwards returns 127 and nothing is divided by zero.
    if (v >= start + partition_cells * g)
        return partition_cells - 1;
    return static_cast<std::int32_t>(std::floor((v - start) / g));
}
} // namespace

bool partition_index(const grid& g, std::int32_t level, double x, double y, std::int32_t& column,
                     std::int32_t& row)
{
    const header_b& h = g.header_b_fields();
    const double s = h.partition_size;
    if (level < 0 || level >= level_count || !(s > 0))
    {
        column = row = 0; // -1, clamped
        return false;
    }
    const double f = level_factor(level);
    // Using floor keeps positions below the origin in their own partition. With origin 0, s = 128
    // and f = 4, x = 700 gives 4 * 1 + 32768 = 32772, and x = -1 gives 32764.
    const double c = f * std::floor((x - h.origin_x) / (f * s)) + partition_bias;
    const double r = f * std::floor((y - h.origin_y) / (f * s)) + partition_bias;
    // Both axes are clamped before the results are combined, so row is set even when column fails.
    const bool column_ok = clamp_index(c, level_factor(level), column);
    const bool row_ok = clamp_index(r, level_factor(level), row);
    return column_ok && row_ok;
}

void cell_index(const grid& g, std::int32_t level, double x, double y, std::int32_t column,
                std::int32_t row, std::int32_t& cell_column, std::int32_t& cell_row)
{
    const header_b& h = g.header_b_fields();
    // These fallback values make cell_of answer 0 below the start and 127 from there on.
    double x0 = h.origin_x - 1, y0 = h.origin_y - 1, size = 0;
    if (level >= 0 && level < level_count && h.cell_size > 0)
    {
        // The start is built from cell_size, whereas partition_index divides by partition_size.
        // The two agree only while partition_size is 128 times cell_size, as in the header
        // defaults.
        x0 = h.origin_x + partition_start(column, level, h.cell_size);
        y0 = h.origin_y + partition_start(row, level, h.cell_size);
        size = level_factor(level) * h.cell_size;
    }
    cell_column = cell_of(x, x0, size);
    cell_row = cell_of(y, y0, size);
}

void partition_box(double origin_x, double origin_y, std::int32_t level, std::int32_t column,
                   std::int32_t row, double cell_size, std::array<double, 2>& x_range,
                   std::array<double, 2>& y_range)
{
    const double span = level_factor(level) * partition_cells * cell_size;
    const double ax = partition_start(column, level, cell_size);
    const double ay = partition_start(row, level, cell_size);
    order_range(origin_x + ax, origin_x + ax + span, x_range.data());
    order_range(origin_y + ay, origin_y + ay + span, y_range.data());
}

void header_extent(const header_b& h, double* x_range, double* y_range)
{
    const bool usable = h.cell_size > 0;
    const double unit = partition_cells * h.cell_size;
    auto offset = [&](std::int32_t index, std::int32_t bias)
    { return usable ? static_cast<double>(std::int64_t{index} - bias) * unit : -1.0; };
    // The maximum index is inclusive, so its bias is one less to reach the far edge. With cell
    // size 1 and both indices 32768, the range is origin + 0 to origin + 128.
    order_range(h.origin_x + offset(h.min_column, partition_bias),
                h.origin_x + offset(h.max_column, partition_bias - 1), x_range);
    order_range(h.origin_y + offset(h.min_row, partition_bias),
                h.origin_y + offset(h.max_row, partition_bias - 1), y_range);
}

bool grid_reader::read(double x, double y, grid_cell_data& buffer)
{
    std::int32_t column = 0, row = 0, cell_column = 0, cell_row = 0;
    // A clamped index means the position lies outside the grid, or is NaN, so the edge partition
    // must not answer for it.
    if (!partition_index(m_grid, m_level, x, y, column, row))
        return false;
    cell_index(m_grid, m_level, x, y, column, row, cell_column, cell_row);
    // The configuration type is part of the partition lookup, so the buffer needs a configuration
    // before the call.
    if (!buffer.configuration())
        return false;
    grid_partition* p = m_grid.find_partition(m_layer_id, m_level, buffer.configuration()->type(),
                                              m_variant, column, row);
    return p && p->copy_cell(cell_column, cell_row, buffer);
}

bool grid_sample(grid& g, grid_cell_data& buffer, std::int32_t layer_id, std::int32_t level,
                 double x, double y)
{
    buffer.clear();
    grid_sampler sampler(g, buffer, layer_id, level);
    // The sampler holds a reference, so this is the caller's own buffer again and the result lands
    // there directly.
    sampler.buffer().clear();
    grid_reader reader(sampler.target(), sampler.layer_id(), sampler.level(), 0);
    return reader.read(x, y, sampler.buffer());
}

} // namespace Kve::Ridi5
