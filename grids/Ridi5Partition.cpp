/*
 * Loads, copies and writes back the cells of stored partitions, and indexes a layer's partitions
 * by position. A partition built from a stored entry has no cells until load gives it a view of
 * the file, and an open view is what counts as loaded. Nothing here sets dirty, so whoever changes
 * cells must do it for flush to write them. The container owns its partitions and keeps one matrix
 * per level, whose values lead to a chain of partitions sharing a position.
 */
#include "grids/Ridi5Partition.h"

#include <cstring>
#include <limits>

namespace Kve::Ridi5
{

std::int32_t level_factor(std::int32_t level)
{
    return level >= 0 && level < level_count ? 1 << level : 1;
}

grid_partition::grid_partition(const partition_entry& entry)
    : layer_id(entry.layer_id), level(entry.level), value(entry.value), column(entry.column),
      row(entry.row), block_offset(entry.block_offset),
      configuration_type(entry.configuration_type), record_size(entry.record_size),
      variant(entry.variant)
{
    // An inverted, empty range: the first value merged in by minimum and maximum becomes both
    // bounds.
    x_range = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    y_range = x_range;
}

bool grid_partition::load(const grid_file& file, bool zero_fill)
{
    if (!file.is_open())
        return false;
    // A loaded partition keeps its cells, edits included, even when zero_fill is asked for.
    if (is_loaded())
        return true;
    const std::int64_t cell_bytes = static_cast<std::int64_t>(record_size) * cells_per_partition;
    const std::int64_t block = static_cast<std::int64_t>(partition_block_header_size) + cell_bytes;
    const std::int64_t available = file.available();
    // The entry's numbers come from the file: the whole block must lie in
    // it before anything is allocated or read.
    if (record_size <= 0 || block_offset < 0 || block_offset > available - block)
        return false;
    m_view = file.make_view();
    unsigned char image[partition_block_header_size];
    if (!m_view || m_view->seek(block_offset, std::ios::beg) != block_offset ||
        !m_view->read(image, sizeof image))
    {
        m_view.reset();
        return false;
    }
    Ridi5::load(image, header);
    // Resetting the view on failure matters, because is_loaded looks only at the view and would
    // otherwise report cells that were never read.
    if (header.kind != kind_partition_block)
    {
        m_view.reset();
        return false;
    }
    if (m_cells.size() != static_cast<std::size_t>(cell_bytes))
        m_cells.assign(static_cast<std::size_t>(cell_bytes), 0);
    // The header is still read and checked in this case; only the stored cells are skipped.
    if (zero_fill)
    {
        std::fill(m_cells.begin(), m_cells.end(), 0);
        return true;
    }
    if (m_view->seek(block_offset + static_cast<std::int64_t>(partition_block_header_size),
                     std::ios::beg) < 0 ||
        !m_view->read(m_cells.data(), cell_bytes))
    {
        m_view.reset();
        m_cells.clear();
        return false;
    }
    return true;
}

bool grid_partition::copy_cells(std::int32_t c, std::int32_t r, std::int32_t w, std::int32_t h,
                                grid_cell_data& buffer) const
{
    if (!is_loaded() || buffer.record_size() != record_size || !buffer.has_bytes() ||
        static_cast<std::int64_t>(w) * record_size <= 0 || h < 0)
        return false;
    if (c < 0 || r < 0 || c + w > partition_cells || r + h > partition_cells ||
        buffer.byte_size() <
            static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * record_size)
        return false;
    const std::size_t line = static_cast<std::size_t>(w) * static_cast<std::size_t>(record_size);
    unsigned char* out = buffer.bytes();
    for (std::int32_t i = 0; i < h; ++i)
    {
        // Cells lie row by row: with 128 cells a row and 4-byte records, column 3 of row 2 starts
        // at (2 * 128 + 3) * 4 = 1036. The output lines are packed without gaps.
        const std::size_t from =
            (static_cast<std::size_t>(r + i) * partition_cells + static_cast<std::size_t>(c)) *
            record_size;
        std::memcpy(out + line * static_cast<std::size_t>(i), m_cells.data() + from, line);
    }
    return true;
}

void grid_partition::flush()
{
    if (!is_loaded() || m_view->is_read_only() || !dirty)
        return;
    if (m_view->seek(block_offset, std::ios::beg) != block_offset)
        return;
    bool ok = true;
    // A block whose header is already marked written gets only its cells rewritten. Otherwise the
    // header goes out first, which leaves the stream exactly where the cells begin.
    if (header.written)
        ok = m_view->seek(block_offset + static_cast<std::int64_t>(partition_block_header_size),
                          std::ios::beg) >= 0;
    else
    {
        header.written = 1;
        unsigned char image[partition_block_header_size];
        store(header, image);
        ok = m_view->write(image, sizeof image);
    }
    // dirty is cleared only once the cells are written, so after a failed cell write the partition
    // still counts as changed.
    if (ok && m_view->write(m_cells.data(), static_cast<std::int64_t>(m_cells.size())))
        dirty = false;
}

// Destruction does not flush, so changed cells reach the file only through flush or this call.
bool grid_partition::release()
{
    flush();
    m_view.reset();
    m_cells.clear();
    m_cells.shrink_to_fit();
    return true;
}

grid_partition_container::grid_partition_container()
{
    // Higher levels need fewer positions: level 3 has a factor of 8 and so 8192 each way. The
    // value -1 is what add takes for an empty position.
    for (std::int32_t level = 0; level < level_count; ++level)
        m_matrices[static_cast<std::size_t>(level)].init(65536 / level_factor(level),
                                                         65536 / level_factor(level), 4, -1);
}

bool grid_partition_container::add(std::unique_ptr<grid_partition>& partition)
{
    if (!partition || partition->level < 0 || partition->level >= level_count ||
        partition->column < 0 || partition->column > 65535 || partition->row < 0 ||
        partition->row > 65535)
        return false;
    // Columns and rows count in level-0 partitions, so they are divided down to the level's own
    // positions: at level 2 the factor is 4, and columns 12 to 15 all map to 3.
    const std::int32_t f = level_factor(partition->level);
    grid_sparse_matrix& m = m_matrices[static_cast<std::size_t>(partition->level)];
    const std::int32_t x = partition->column / f, y = partition->row / f;
    const std::int32_t head = m.get(x, y);
    const auto index = static_cast<std::int32_t>(m_list.size());
    if (head == -1)
    {
        if (!m.set(x, y, index))
            return false;
    }
    else if (head >= 0 && head < index)
    {
        // Partitions at one position differ by configuration type or variant. The new one goes at
        // the tail, so the matrix keeps its head and find returns the earliest match.
        grid_partition* tail = m_list[static_cast<std::size_t>(head)].get();
        while (tail->next)
            tail = tail->next;
        tail->next = partition.get();
        partition->previous = tail;
    }
    else
        return false;
    // The list owns the partitions through pointers, so its growth does not move them and the
    // chain links stay valid. Indexes stay valid because nothing is removed.
    m_list.push_back(std::move(partition));
    return true;
}

grid_partition* grid_partition_container::find(std::int32_t level, std::int32_t configuration_type,
                                               std::int32_t variant, std::int32_t column,
                                               std::int32_t row) const
{
    if (level < 0 || level >= level_count)
        return nullptr;
    const std::int32_t f = level_factor(level);
    const std::int32_t head = m_matrices[static_cast<std::size_t>(level)].get(column / f, row / f);
    if (head < 0 || head >= static_cast<std::int32_t>(m_list.size()))
        return nullptr;
    for (grid_partition* p = m_list[static_cast<std::size_t>(head)].get(); p; p = p->next)
        if (p->configuration_type == configuration_type && p->variant == variant)
            return p;
    return nullptr;
}

} // namespace Kve::Ridi5
