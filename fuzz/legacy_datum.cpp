// The legacy datum layer's files: NADCON shift grid pairs, projection
// correction grid pairs, and the shift and spheroid definition lists. The
// first byte picks the reader; for a pair the next two give the length of
// the first file (the rest is the second). A loaded grid is applied both
// ways at points inside, on the edge of and outside its area.

#include "fuzz/FuzzInput.h"
#include "geodesy/legacy_datum/CShiftList.h"
#include "geodesy/legacy_datum/CSpheroidList.h"
#include "geodesy/legacy_datum/CorrectionGridFiles.h"
#include "geodesy/legacy_datum/NadconGrid.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace
{

void Nadcon(const KveFuzz::MemoryFile& latitude, const KveFuzz::MemoryFile& longitude, int kind)
{
    CNadConGrid grid(latitude.Path(), longitude.Path(), kind);
    if (grid.Kind() < 0)
        return;
    const double x0 = grid.XMin(), y0 = grid.YMin();
    const double x1 = x0 + grid.Dx() * (grid.Columns() - 1), y1 = y0 + grid.Dy() * (grid.Rows() - 1);
    for (const auto& [x, y] : {std::pair{(x0 + x1) / 2, (y0 + y1) / 2}, {x0, y0}, {x1, y1}, {x0 - 1, y1 + 1},
                               {-75.5, 40.25}})
    {
        double lat = y, lon = x;
        grid.ApplyForward(lat, lon);
        lat = y, lon = x;
        grid.ApplyInverse(lat, lon);
        double dLat = 0, dLon = 0;
        lon = x, lat = y;
        grid.ShiftForwardDegrees(lon, lat, dLat, dLon);
        lon = x, lat = y;
        grid.ShiftInverseDegrees(lon, lat, dLat, dLon);
    }
}

// Correction grids are found by name in the "Shift" folder below the
// current one: the scratch folder, made current once.
void CorrectionPair(const std::uint8_t* east, std::size_t eastSize, const std::uint8_t* north, std::size_t northSize,
                    int kind)
{
    static const bool inScratch = [] {
        ::mkdir((KveFuzz::ScratchFolder() + "/Shift").c_str(), 0700);
        return ::chdir(KveFuzz::ScratchFolder().c_str()) == 0;
    }();
    if (!inScratch)
        return;
    const KveFuzz::ScratchFile e("Shift/fuzzE.bin", east, eastSize), n("Shift/fuzzN.bin", north, northSize);
    CCorrectionGridPair grid("fuzzE", "fuzzN", -999.0, kind);
    for (const auto& [e, n] : {std::pair{0.5, 0.5}, {100.0, 200.0}, {-1e6, 1e6}, {5e5, 5.8e6}})
    {
        double x = e, y = n;
        grid.ApplyForward(x, y);
        x = e, y = n;
        grid.ApplyInverse(x, y);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int reader = data[0] % 4;
    const std::size_t rest = size - 3;
    const std::size_t first = std::min<std::size_t>(rest, data[1] | data[2] << 8);
    const std::uint8_t* body = data + 3;
    switch (reader)
    {
    case 0:
    {
        const KveFuzz::MemoryFile a(body, first), b(body + first, rest - first);
        Nadcon(a, b, data[0] & 0x10 ? 3 : 2);
        break;
    }
    case 1:
        CorrectionPair(body, first, body + first, rest - first, data[0] & 0x10 ? 6 : 1);
        break;
    case 2:
    {
        const KveFuzz::MemoryFile file(data + 1, size - 1);
        CShiftList list;
        if (list.ReadFile(file.Path()))
        {
            std::int32_t id = 0, kind = 0;
            list.GetIdAndKind(1, id, kind);
            (void)list.Find(1);
        }
        break;
    }
    default:
    {
        const KveFuzz::MemoryFile file(data + 1, size - 1);
        CSpheroidList list;
        if (list.ReadFile(file.Path()))
            (void)list.FindById(1);
        break;
    }
    }
    return 0;
}
