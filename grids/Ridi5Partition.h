#pragma once
// The cells of a Ridi5 grid are stored in partitions of 128 x 128 cells of
// one layer, one level of detail (0-7; a level-L cell is 2^L level-0 cells
// wide) and one cell configuration. A partition is listed at opening and
// reads its cells on first use through a view of the grid file.

#include "grids/Ridi5CellData.h"
#include "grids/Ridi5GridFile.h"
#include "grids/Ridi5SparseMatrix.h"
#include "grids/Ridi5StoredRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kve::Ridi5
{

inline constexpr std::int32_t level_count = 8;

/// 1, 2, 4 ... 128 for levels 0 to 7; 1 for any other level.
std::int32_t level_factor(std::int32_t level);

class grid_partition
{
public:
    grid_partition() = default;
    /// From a stored partition entry.
    explicit grid_partition(const partition_entry& entry);
    virtual ~grid_partition() = default;
    grid_partition(const grid_partition&) = delete;
    grid_partition& operator=(const grid_partition&) = delete;

    /// Makes the cells available: reads them, or zeroes them with
    /// `zero_fill`. False, leaving the partition unloaded, when the block
    /// lies outside the file, cannot be read or is not a partition block.
    bool load(const grid_file& file, bool zero_fill);
    bool is_loaded() const { return m_view && m_view->is_open(); }
    /// Copies w x h cells from (c, r), row by row, into the buffer; false
    /// unless loaded, the record sizes agree, the rectangle lies inside the
    /// partition and the buffer holds it.
    bool copy_cells(std::int32_t c, std::int32_t r, std::int32_t w, std::int32_t h,
                    grid_cell_data& buffer) const;
    bool copy_cell(std::int32_t c, std::int32_t r, grid_cell_data& buffer) const
    {
        return copy_cells(c, r, 1, 1, buffer);
    }
    /// Writes dirty cells back (never through a read-only file).
    void flush();
    /// `flush`, then drops the view and the cells.
    bool release();

    partition_block_header header;
    std::int32_t layer_id = 0;
    std::int32_t level = 0;
    std::array<double, 2> x_range{};
    std::array<double, 2> y_range{};
    double value = 1.0;
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int64_t block_offset = 0;
    std::int32_t configuration_type = 0;
    std::int32_t record_size = 0;
    std::int32_t variant = 0;
    grid_partition* previous = nullptr;
    grid_partition* next = nullptr;
    bool dirty = false;

    unsigned char* cells() { return m_cells.data(); }
    std::size_t cells_length() const { return m_cells.size(); }

private:
    std::vector<unsigned char> m_cells;
    std::unique_ptr<grid_file> m_view;
};

/// The partitions of one layer, with one sparse matrix per level mapping a
/// partition position to the head of its chain in the list.
class grid_partition_container
{
public:
    grid_partition_container();
    virtual ~grid_partition_container() = default;

    /// Takes the partition when it answers true; a refused one stays with
    /// the caller.
    bool add(std::unique_ptr<grid_partition>& partition);
    grid_partition* find(std::int32_t level, std::int32_t configuration_type, std::int32_t variant,
                         std::int32_t column, std::int32_t row) const;
    std::size_t size() const { return m_list.size(); }
    const grid_sparse_matrix& matrix(std::int32_t level) const
    {
        return m_matrices[static_cast<std::size_t>(level)];
    }

private:
    std::vector<std::unique_ptr<grid_partition>> m_list;
    std::array<grid_sparse_matrix, level_count> m_matrices;
};

} // namespace Kve::Ridi5
