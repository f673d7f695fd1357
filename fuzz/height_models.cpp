// Height model files of the older datum layer: the input loaded directly as
// a grid model file in the format the first byte picks (the own formats,
// the little-endian binary, BYN, Surfer and GTX grids), then heights asked
// at the grid's corners and middle. The model list is kept out of the
// user's folders: the product folders point into a scratch folder.

#include "core/Klog.h"
#include "fuzz/FuzzInput.h"
#include "geodesy/legacy_geoid/CGeoidGrid.h"
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/CGeoidModel.h"

#include <cstdlib>
#include <iterator>

namespace
{

constexpr int kFormats[] = {10, 20, 25, 13, 17, 19, 28};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = []
    {
        Klog::SetFlags(0);
        ::setenv("KVE_CONFIG_HOME", (KveFuzz::ScratchFolder() + "/config").c_str(), 1);
        ::setenv("KVE_COMMON_HOME", (KveFuzz::ScratchFolder() + "/common").c_str(), 1);
        SetGeoidModelSource(0);
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    const int format = kFormats[data[0] % std::size(kFormats)];
    const KveFuzz::MemoryFile file(data + 1, size - 1);
    CGeoidModel model;
    if (!model.LoadFile(5, 10, file.Path().c_str(), 1.0, 0.0, format))
        return 0;
    if (const CGeoidGrid* g = model.Grid())
    {
        const double xs[] = {g->min1, (g->min1 + g->max1) / 2, g->max1};
        const double ys[] = {g->min2, (g->min2 + g->max2) / 2, g->max2};
        for (double x : xs)
            for (double y : ys)
                (void)model.GetHeight(x, y, 0.0);
    }
    (void)model.GetHeight(50.0, 10.0, 0.0);
    return 0;
}
