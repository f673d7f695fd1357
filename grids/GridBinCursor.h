#pragma once
// Reads the bins of one layer and level of a layered grid at many points,
// in place: the record GetBinRecordAtPoint would copy out for a point,
// without the copy, and without working out again the tile and the bin of a
// coordinate it has met before. The points of a ping's footprints, reduced
// to one per design cell, lie on a few hundred columns and rows, so the
// divisions of a read are paid about once per column and row instead of
// once per point. The records are those GetBinRecordAtPoint gives, bit for
// bit, and the grid's partition cache is used as by those reads.
//
// A cursor serves one run of reads: Start it before each, and read the
// grid at its level through nothing else in between (the partition it
// holds must stay the grid's last used one). It keeps its tables across
// runs, so that a caller reading ping after ping allocates them once.

#include "grids/CKVEGrid.h"

#include <bit>
#include <cstdint>
#include <vector>

class CKVEGridBinCursor
{
public:
    void Start(CKVEGrid& grid, int layer, int level);

    /// The record at (x, y), or nullptr where GetBinRecordAtPoint finds
    /// none; valid until the next read.
    const unsigned char* RecordAt(double x, double y)
    {
        Axis& column = Find(m_columns, x);
        Axis& row = Find(m_rows, y);
        if (column.run != m_run)
            Fill(column, x, &CKVEGrid::TileColumnAt);
        if (row.run != m_run)
            Fill(row, y, &CKVEGrid::TileRowAt);
        if (column.tile < 0 || row.tile < 0)
            return nullptr;
        if (column.tile != m_tileColumn || row.tile != m_tileRow)
            UsePartition(column.tile, row.tile);
        if (m_partition == nullptr)
            return nullptr;
        if (m_bins == nullptr)
            return ReadThroughGrid(x, y);
        if (column.partition != m_partition)
            Locate(column, x, &CKVEGridPartition::ColumnAt);
        if (row.partition != m_partition)
            Locate(row, y, &CKVEGridPartition::RowAt);
        if (column.bin < 0 || row.bin < 0)
            return nullptr;
        const unsigned char* record = m_bins + static_cast<std::size_t>(column.bin + 32 * row.bin) * m_recordLength;
        // A partition keeps its bins row by row: a caller that reads column
        // after column down the rows reads the bins beside these next.
        __builtin_prefetch(record + 64);
        return record;
    }

private:
    // What a coordinate met in this run gives along one axis: its tile
    // (-1 where the grid clamps it) and, within `partition`, its bin (-1
    // for none).
    struct Axis
    {
        double value = 0;
        const CKVEGridPartition* partition = nullptr;
        std::uint32_t run = 0;
        std::int32_t tile = -1;
        std::int32_t bin = -1;
    };
    static constexpr int kSlotBits = 10;

    Axis& Find(std::vector<Axis>& axis, double v)
    {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        Axis& slot = axis[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
        // Compared as bits: a coordinate is met again exactly or not at all.
        if (slot.run == m_run && std::bit_cast<std::uint64_t>(slot.value) != bits)
            slot.run = 0;
        return slot;
    }
    /// Learns the tile of a coordinate met first in this run.
    void Fill(Axis& a, double v, bool (CKVEGrid::*tileAt)(int, double, int&) const);
    /// Learns its bin in the current partition.
    void Locate(Axis& a, double v, int (CKVEGridPartition::*binAt)(double) const);
    /// Makes the tile's partition (none where the grid has none) the
    /// current one, its bins read in place where they are in memory.
    void UsePartition(int tileColumn, int tileRow);
    /// Reads as GetBinRecordAtPoint does, for a partition whose bins are not
    /// laid out as the layer's records.
    const unsigned char* ReadThroughGrid(double x, double y);

    CKVEGrid* m_grid = nullptr;
    int m_layer = 0;
    int m_level = 0;
    std::uint32_t m_run = 0;
    std::vector<Axis> m_columns;
    std::vector<Axis> m_rows;
    // The current partition and where its bins lie.
    CKVEGridPartition* m_partition = nullptr;
    int m_tileColumn = -1;
    int m_tileRow = -1;
    const unsigned char* m_bins = nullptr;
    std::size_t m_recordLength = 0;
    std::vector<unsigned char> m_record;
};
