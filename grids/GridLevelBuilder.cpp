// Rebuilding the coarser levels of a layered grid from level 0.
#include "grids/CKVEGrid.h"

#include "core/Klog.h"
#include "grids/GridPartitionIterator.h"

#include <cstdio>

namespace
{
// The working set of one rebuild.
struct CKVEGridLevelBuilder
{
    CKVEGrid& grid;
    CKVEGridPartitionIterator iterator;
    // Children takes the n x n fine records of one block, aggregate the single coarse record made
    // from them, and existing the coarse record already stored there.
    CKVEGridCodec children, aggregate, existing;
    int layer;
    CRealRectPosUp area;

    CKVEGridLevelBuilder(CKVEGrid& g, int l, const CRealRectPosUp& a)
        : grid(g), iterator(g), children(g.GetLayerCodec(l)), aggregate(g.GetLayerCodec(l)),
          existing(g.GetLayerCodec(l)), layer(l)
    {
        area.Set(a.left, a.top, a.right, a.bottom);
        aggregate.Resize(1);
        existing.Resize(1);
    }

    bool LevelPass(int coarse, IGridRebuildProgress& sink)
    {
        const int fine = coarse - 1;
        char message[256];
        std::snprintf(message, sizeof message, "Rebuilding level %d on Layer %s...", coarse,
                      grid.GetLayerCodec(layer).GetName().c_str());
        // Bins per side that merge into one coarse bin: 2 for levels 1 to 4, but 64 / 16 = 4 for
        // level 5, so 16 children there.
        const int n = LevelFactor(coarse) / LevelFactor(fine);
        children.Resize(n * n);
        // The area selects whole fine tiles: bins of a visited tile are aggregated again even
        // where they lie outside the area.
        iterator.Begin(layer, fine, area);
        const int count = iterator.Count();
        for (CKVEGridPartition* p = iterator.First(); p; p = iterator.Next())
        {
            const double fraction = count > 0 ? static_cast<double>(iterator.Counter()) / count : 1;
            // Reported before the partition is processed. A refusal ends the pass at once, and
            // coarse bins already set stay set.
            if (!sink.Progress(fraction, message, ""))
                return false;
            ProcessPartition(*p, fine, coarse, n);
        }
        return true;
    }

    void ProcessPartition(CKVEGridPartition& p, int fine, int coarse, int n)
    {
        const int length = children.GetRecordLength();
        int coarseT = 0, coarseU = 0;
        const auto& d = p.Descriptor();
        CoarseTile(coarse, d.tileColumn, d.tileRow, coarseT, coarseU);
        // A fine partition without bins contributes nothing: its blocks stay
        // empty rather than repeating the previous block's children.
        const bool readable = p.HasBins();
        if (!readable)
            Klog::Write(Klog::Error, "Level rebuild: partition (%d, %d) of level %d has no bins",
                        d.tileColumn, d.tileRow, fine);
        // With n = 2 one fine tile yields 16 x 16 coarse bins, with n = 4 only 8 x 8. Since n
        // divides 32, a run of n records never crosses the end of a bin row.
        for (int c0 = 0; c0 < 32; c0 += n)
            for (int r0 = 0; r0 < 32; r0 += n)
            {
                // Clearing first makes the block of an unreadable partition aggregate as empty.
                // Otherwise row i of the block is copied to record i * n, so for n = 4 row 2
                // starts at record 8.
                children.ClearAll();
                if (readable)
                    for (int i = 0; i < n; ++i)
                        p.GetBinRecords(c0, r0 + i, children.Buffer() + i * n * length, n);
                int cc = 0, cr = 0;
                FineToCoarseBin(fine, coarse, d.tileColumn, d.tileRow, c0, r0, cc, cr);
                aggregate.Aggregate(children.Buffer(), n);
                if (aggregate.HoldsData(aggregate.Buffer()))
                {
                    grid.SetBinRecord(layer, coarse, coarseT, coarseU, cc, cr, aggregate.Buffer());
                }
                else
                {
                    // An empty aggregate is written only over a coarse record that holds data, so
                    // that bins whose children have all become empty do not keep an old value.
                    grid.GetBinRecord(layer, coarse, coarseT, coarseU, cc, cr, existing.Buffer());
                    if (existing.HoldsData(existing.Buffer()))
                        grid.SetBinRecord(layer, coarse, coarseT, coarseU, cc, cr,
                                          aggregate.Buffer());
                }
            }
    }
};
} // namespace

// The passes must run upwards, because each reads the level that the pass before it has just
// written. If the sink stops one, the levels above it are not rebuilt.
bool CKVEGrid::RebuildLevels(int layer, const CRealRectPosUp& area, IGridRebuildProgress& sink)
{
    CKVEGridLevelBuilder builder(*this, layer, area);
    for (int coarse = 1; coarse <= 5; ++coarse)
        if (!builder.LevelPass(coarse, sink))
            return false;
    return true;
}
