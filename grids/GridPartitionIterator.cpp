/*
 * Steps through the partitions of one layer and level, either by tile position or along the
 * layer's partition list. Begin must come first, as it only stores the selection; First then picks
 * the walk and Next continues it. A tile walk keeps its position in the iterator, but a list walk
 * uses the cursor of the layer's table, so another walk over the same table disturbs it.
 */
#include "grids/GridPartitionIterator.h"

#include "grids/CKVEGrid.h"

#include <algorithm>

bool CKVEGridPartitionIterator::Begin(int layer, int level, const CRealRectPosUp& area)
{
    m_area.Set(area.left, area.top, area.right, area.bottom);
    m_layer = layer;
    m_level = level;
    // An invalid layer or level makes First and Next return null.
    m_valid = layer >= 0 && layer < m_grid.GetLayerCount() && level >= 0 && level <= 5;
    return m_valid;
}

// Four exact zeros stand for no area, which selects the whole level. A rectangle of zero size
// elsewhere still counts as an area.
bool CKVEGridPartitionIterator::AreaIsEmpty() const
{
    return m_area.left == 0 && m_area.top == 0 && m_area.right == 0 && m_area.bottom == 0;
}

void CKVEGridPartitionIterator::ComputeTileRange()
{
    m_grid.PointToTile(m_level, m_area.left, m_area.bottom, m_lowColumn, m_lowRow);
    m_grid.PointToTile(m_level, m_area.right, m_area.top, m_highColumn, m_highRow);
}

std::int64_t CKVEGridPartitionIterator::TilePositions() const
{
    int lowC = 0, lowR = 0, highC = 0, highR = 0;
    m_grid.PointToTile(m_level, m_area.left, m_area.bottom, lowC, lowR);
    m_grid.PointToTile(m_level, m_area.right, m_area.top, highC, highR);
    // Tile numbers at a level are f apart: at level 2, columns 32768 to 32776 give 8 / 4 + 1 = 3
    // positions.
    const int f = LevelFactor(m_level);
    // 65536 x 65536 tile positions do not fit an int.
    return (static_cast<std::int64_t>(highC - lowC) / f + 1) * ((highR - lowR) / f + 1);
}

int CKVEGridPartitionIterator::CountAtLevel() const
{
    return m_grid.GetPartitionCount(m_layer, m_level);
}

// An upper bound for progress, not the number of partitions handed out. With 20 partitions and 6
// positions it is 6, with 4 partitions it is 4; this matches the walk First chooses.
int CKVEGridPartitionIterator::Count() const
{
    if (AreaIsEmpty())
        return CountAtLevel();
    return static_cast<int>(std::min<std::int64_t>(CountAtLevel(), TilePositions()));
}

CKVEGridPartition* CKVEGridPartitionIterator::First()
{
    if (!m_valid)
        return nullptr;
    m_counter = 0;
    if (!AreaIsEmpty() && CountAtLevel() >= TilePositions())
    {
        m_walk = Walk::Tiles;
        ComputeTileRange();
        m_column = m_lowColumn;
        m_row = m_lowRow;
        return TileStep();
    }
    return FirstInList();
}

// Forces the list walk whatever the area; unlike First it neither checks the selection nor resets
// the counter.
CKVEGridPartition* CKVEGridPartitionIterator::FirstInList()
{
    m_walk = Walk::List;
    CKVEGridPartitionTable* table = m_grid.Table(m_layer);
    return table ? ListStep(table->FirstAtLevel(m_level)) : nullptr;
}

// Leaves the walk kind and the counter alone, so Next goes back to the first tile only if a tile
// walk was under way.
void CKVEGridPartitionIterator::RestartTileWalk()
{
    ComputeTileRange();
    m_column = m_lowColumn;
    m_row = m_lowRow;
}

CKVEGridPartition* CKVEGridPartitionIterator::Next()
{
    if (!m_valid)
        return nullptr;
    if (m_walk == Walk::Tiles)
        return TileStep();
    CKVEGridPartitionTable* table = m_grid.Table(m_layer);
    return table ? ListStep(table->NextAtLevel(m_level)) : nullptr;
}

CKVEGridPartition* CKVEGridPartitionIterator::TileStep()
{
    const int f = LevelFactor(m_level);
    while (m_row <= m_highRow)
    {
        CKVEGridPartition* p = m_grid.GetPartition(m_layer, m_level, m_column, m_row);
        // Advance before returning, so that the next call resumes behind this tile. Positions
        // without a partition are counted too, which keeps the counter in step with Count.
        m_column += f;
        if (m_column > m_highColumn)
        {
            m_column = m_lowColumn;
            m_row += f;
        }
        ++m_counter;
        if (p)
            return p;
    }
    return nullptr;
}

CKVEGridPartition* CKVEGridPartitionIterator::ListStep(CKVEGridPartition* p)
{
    CKVEGridPartitionTable* table = m_grid.Table(m_layer);
    while (p)
    {
        ++m_counter;
        // The overlap test comes first so that partitions outside the area are not opened. One
        // that fails to open is skipped and the walk goes on.
        if (Overlaps(p) && OpenAndTouch(p))
            return p;
        p = table->NextAtLevel(m_level);
    }
    return nullptr;
}

bool CKVEGridPartitionIterator::OpenAndTouch(CKVEGridPartition* partition)
{
    if (!partition->Open(m_grid.File(), false))
        return false;
    m_grid.TouchPartition(partition);
    return true;
}

bool CKVEGridPartitionIterator::Overlaps(const CKVEGridPartition* partition) const
{
    if (AreaIsEmpty())
        return true;
    const auto& d = partition->Descriptor();
    // Strict comparisons: a tile from x = 0 to 32 does not overlap an area whose left is 32.
    return d.highestX > m_area.left && m_area.right > d.lowestX && d.highestY > m_area.bottom &&
           m_area.top > d.lowestY;
}
