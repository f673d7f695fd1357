#pragma once
// Visits the partitions of one layer and level of a layered grid, only
// those inside an area when one is given, opening each through the
// partition cache before handing it out. It walks the tile numbers of the
// area when the level holds at least as many partitions as the area has
// tile positions, and the layer's partition list otherwise.

#include "geometry/CRealRect.h"

#include <cstdint>

class CKVEGrid;
class CKVEGridPartition;

class CKVEGridPartitionIterator
{
public:
    explicit CKVEGridPartitionIterator(CKVEGrid& grid) : m_grid(grid) {}
    virtual ~CKVEGridPartitionIterator() = default;

    bool Begin(int layer, int level, const CRealRectPosUp& area);
    CKVEGridPartition* First();
    CKVEGridPartition* Next();
    int Count() const;
    int CountAtLevel() const;
    int Counter() const { return m_counter; }
    void RestartTileWalk();
    CKVEGridPartition* FirstInList();
    bool OpenAndTouch(CKVEGridPartition* partition);
    bool Overlaps(const CKVEGridPartition* partition) const;

private:
    bool AreaIsEmpty() const;
    std::int64_t TilePositions() const;
    void ComputeTileRange();
    CKVEGridPartition* TileStep();
    CKVEGridPartition* ListStep(CKVEGridPartition* p);

    enum class Walk
    {
        Tiles,
        List,
    };

    CKVEGrid& m_grid;
    CRealRectPosUp m_area;
    int m_layer = 0, m_level = 0;
    bool m_valid = false;
    int m_counter = 0;
    Walk m_walk = Walk::List;
    int m_lowColumn = 0, m_highColumn = 0, m_lowRow = 0, m_highRow = 0;
    int m_column = 0, m_row = 0;
};
