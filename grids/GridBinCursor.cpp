/*
 * Does the slower steps behind the cursor's inline RecordAt, which comes here only for something
 * not yet known. A new coordinate first gets its tile, a change of tile fetches the partition from
 * the grid, and the bin is then worked out within that partition. Start must come before the first
 * read, since it sets the grid and allocates the slots.
 */
#include "grids/GridBinCursor.h"

#include "grids/CKVEGrid.h"

#include <algorithm>

void CKVEGridBinCursor::Start(CKVEGrid& grid, int layer, int level)
{
    m_grid = &grid;
    m_layer = layer;
    m_level = level;
    if (m_columns.empty()) {
        m_columns.resize(std::size_t{1} << kSlotBits);
        m_rows.resize(std::size_t{1} << kSlotBits);
    }
    // A new run number forgets every coordinate met so far in one step.
    if (++m_run == 0) {
        // After the counter wraps, old slots could bear a number that comes up again. Run 0 marks
        // a free slot, so counting resumes at 1.
        for (auto* axis : {&m_columns, &m_rows})
            std::fill(axis->begin(), axis->end(), Axis{});
        m_run = 1;
    }
    m_partition = nullptr;
    // No tile is numbered -1, so the first read is bound to fetch its partition.
    m_tileColumn = m_tileRow = -1;
    m_bins = nullptr;
}

void CKVEGridBinCursor::Fill(Axis& a, double v, bool (CKVEGrid::*tileAt)(int, double, int&) const)
{
    int tile = 0;
    const bool inside = m_level >= 0 && m_level <= 5 && (m_grid->*tileAt)(m_level, v, tile);
    a = Axis{v, nullptr, m_run, inside ? tile : -1, -1};
}

void CKVEGridBinCursor::Locate(Axis& a, double v, int (CKVEGridPartition::*binAt)(double) const)
{
    a.partition = m_partition;
    a.bin = (m_partition->*binAt)(v);
}

void CKVEGridBinCursor::UsePartition(int tileColumn, int tileRow)
{
    m_tileColumn = tileColumn;
    m_tileRow = tileRow;
    m_partition = m_grid->GetPartition(m_layer, m_level, tileColumn, tileRow);
    m_bins = nullptr;
    if (m_partition == nullptr)
        return;
    const std::int32_t length = m_partition->Descriptor().recordLength;
    if (length > 0 && length == m_grid->GetRecordLength(m_layer) &&
        m_partition->Bins().size() == 1024 * static_cast<std::size_t>(length)) {
        m_bins = m_partition->Bins().data();
        m_recordLength = static_cast<std::size_t>(length);
    }
}

const unsigned char* CKVEGridBinCursor::ReadThroughGrid(double x, double y)
{
    const std::int32_t length = std::max(m_partition->Descriptor().recordLength, m_grid->GetRecordLength(m_layer));
    // Sized for the larger length: the grid either copies a record of the partition or zeroes one
    // of the layer.
    m_record.assign(static_cast<std::size_t>(std::max(length, 1)), 0);
    return m_grid->GetBinRecordAtPoint(m_layer, m_level, x, y, m_record.data()) ? m_record.data() : nullptr;
}
