// Layered grids: CKVEGrid opened read-only from the input, then every
// reading path: layers, partition tables, bin records at cells and at
// points, and the partition iterator over an area.

#include "fuzz/FuzzInput.h"
#include "geometry/CRealRect.h"
#include "grids/CKVEGrid.h"
#include "grids/GridPartitionIterator.h"

#include <stdexcept>
#include <vector>

namespace
{

// Walks an opened grid through its reading paths, layer by layer and level by level: partitions
// are listed from the table first, then read by tile, by point and through the iterator. Values
// read are dropped; what counts is that damaged input neither crashes nor hangs.
void ReadEverything(CKVEGrid& grid)
{
    unsigned char record[512];
    std::string name;
    std::int32_t value = 0;
    const int layers = std::min(grid.GetLayerCount(), 64);
    // The loop starts one below zero and includes the count itself: a count of 3 asks for -1, 0,
    // 1, 2 and 3.
    for (int layer = -1; layer <= layers; ++layer)
    {
        grid.GetLayerName(layer, name);
        grid.GetLayerValue(layer, value);
        // Nothing here catches this error, so an overlong record ends the run before a bin of this
        // layer is read into the 512-byte buffer.
        if (grid.GetRecordLength(layer) > 256)
            throw std::logic_error("a record longer than a grid record can be");
        for (int level = 0; level < 6; ++level)
        {
            grid.GetPartitionCount(layer, level);
            // Descriptors are copied out before the reads, so no partition pointer is held while
            // the grid is called below. The cap of 256 also ends a chain that loops.
            std::vector<GridPartitionDescriptor> found;
            if (CKVEGridPartitionTable* table = grid.Table(layer))
                for (CKVEGridPartition* p = table->FirstAtLevel(level); p && found.size() < 256;
                     p = table->NextAtLevel(level))
                    found.push_back(p->Descriptor());
            for (const auto& d : found)
            {
                grid.GetBinRecord(layer, level, d.tileColumn, d.tileRow, 3, 4, record);
                grid.GetBinRecords(layer, level, d.tileColumn, d.tileRow, 0, 0, record, 1);
                grid.GetBinRecordAtPoint(layer, level, (d.lowestX + d.highestX) / 2, (d.lowestY + d.highestY) / 2,
                                         record);
                GridPartitionDescriptor out;
                grid.GetPartitionDescriptor(layer, level, d.tileColumn, d.tileRow, out);
            }
            grid.GetBinRecordAtPoint(layer, level, 1000.5, 2000.5, record);
            CRealRectPosUp world;
            grid.GetWorldRect(world);
            CKVEGridPartitionIterator it(grid);
            CRealRectPosUp area;
            area.Set(900, 2300, 1300, 1900);
            int visited = 0;
            // The count rises before the test, so at most 255 partitions are read.
            if (it.Begin(layer, level, area))
                for (CKVEGridPartition* p = it.First(); p && ++visited < 256; p = it.Next())
                    p->GetBinRecord(0, 0, record);
        }
    }
    grid.Refresh();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::MemoryFile file(data, size);
    CKVEGrid grid;
    if (grid.Open(file.Path(), true))
        ReadEverything(grid);
    return 0;
}
