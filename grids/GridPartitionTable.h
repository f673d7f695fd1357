#pragma once
// The partitions of one layer of a layered grid, of all six levels, in the
// order they became known; found by tile numbers through one sparse matrix
// per level (cell (T / f, U / f) holds the partition's place in the list).

#include "grids/GridPartition.h"
#include "grids/GridSparseMatrix.h"

#include <memory>
#include <vector>

/// Widths of the six levels in level-0 bins: 1, 2, 4, 8, 16, 64; 0 for any other.
int LevelFactor(int level);

class CKVEGridPartitionTable
{
public:
    CKVEGridPartitionTable();
    ~CKVEGridPartitionTable() { Clear(); }

    /// False when the tile already has a partition at that level: the first wins.
    bool Add(std::unique_ptr<CKVEGridPartition>& partition);
    CKVEGridPartition* Find(int level, int tileColumn, int tileRow) const;
    int CountAtLevel(int level) const;
    CKVEGridPartition* FirstAtLevel(int level);
    CKVEGridPartition* NextAtLevel(int level);
    CKVEGridPartition* First();
    CKVEGridPartition* Next();
    /// Closes and frees every partition.
    void Clear();

    CKVEGridPartition*& LastUsed(int level) { return m_lastUsed[level]; }

private:
    CKVEGridSparseMatrix m_levels[6];
    std::vector<std::unique_ptr<CKVEGridPartition>> m_partitions;
    CKVEGridPartition* m_lastUsed[6] = {};
    std::size_t m_cursor = 0;
};
