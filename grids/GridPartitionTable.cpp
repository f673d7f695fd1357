/*
 * Keeps a layer's partitions in one list and, for each level, a sparse matrix that maps a tile
 * position to an index in that list. Add fills both and Find goes through the matrix, while the
 * walks scan the list with a single shared cursor, so only one walk can run at a time.
 */
#include "grids/GridPartitionTable.h"

int LevelFactor(int level)
{
    // The last step is fourfold, from 16 to 64. A result of 0 marks an invalid level, which Add
    // and Find test before dividing.
    static const int factors[6] = {1, 2, 4, 8, 16, 64};
    return level >= 0 && level <= 5 ? factors[level] : 0;
}

CKVEGridPartitionTable::CKVEGridPartitionTable()
{
    for (int level = 0; level < 6; ++level)
    {
        const int size = 65536 / LevelFactor(level);
        m_levels[level].Configure(size, size, 4, -1);
    }
}

// Ownership moves only on success; after false the caller still holds the partition.
bool CKVEGridPartitionTable::Add(std::unique_ptr<CKVEGridPartition>& partition)
{
    const auto& d = partition->Descriptor();
    const int f = LevelFactor(d.level);
    if (f == 0)
        return false;
    CKVEGridSparseMatrix& matrix = m_levels[d.level];
    if (matrix.Get(d.tileColumn / f, d.tileRow / f) != -1)
        return false;
    // The index the partition will get once appended. The list grows only after the matrix has
    // accepted it, so a refused Set leaves no unindexed entry.
    const auto index = static_cast<std::int32_t>(m_partitions.size());
    if (!matrix.Set(d.tileColumn / f, d.tileRow / f, index))
        return false;
    m_partitions.push_back(std::move(partition));
    return true;
}

CKVEGridPartition* CKVEGridPartitionTable::Find(int level, int tileColumn, int tileRow) const
{
    const int f = LevelFactor(level);
    // Negative numbers are refused before the division, which truncates towards zero: -1 / 4 would
    // find tile 0.
    if (f == 0 || tileColumn < 0 || tileRow < 0)
        return nullptr;
    const std::int32_t index = m_levels[level].Get(tileColumn / f, tileRow / f);
    return index >= 0 && static_cast<std::size_t>(index) < m_partitions.size()
               ? m_partitions[index].get()
               : nullptr;
}

int CKVEGridPartitionTable::CountAtLevel(int level) const
{
    return level >= 0 && level <= 5 ? m_levels[level].GetSetCount() : 0;
}

CKVEGridPartition* CKVEGridPartitionTable::FirstAtLevel(int level)
{
    m_cursor = 0;
    return NextAtLevel(level);
}

CKVEGridPartition* CKVEGridPartitionTable::NextAtLevel(int level)
{
    while (m_cursor < m_partitions.size())
    {
        // The cursor is an index, so partitions appended during a walk do not invalidate it.
        CKVEGridPartition* p = m_partitions[m_cursor++].get();
        if (p->Descriptor().level == level)
            return p;
    }
    return nullptr;
}

CKVEGridPartition* CKVEGridPartitionTable::First()
{
    m_cursor = 0;
    return Next();
}

CKVEGridPartition* CKVEGridPartitionTable::Next()
{
    return m_cursor < m_partitions.size() ? m_partitions[m_cursor++].get() : nullptr;
}

void CKVEGridPartitionTable::Clear()
{
    // Close writes changed bins back, which destroying a partition does not do.
    for (auto& p : m_partitions)
        p->Close();
    m_partitions.clear();
    for (auto& matrix : m_levels)
        matrix.Clear();
    for (auto& last : m_lastUsed)
        last = nullptr;
    m_cursor = 0;
}
