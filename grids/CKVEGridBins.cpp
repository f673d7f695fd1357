// Tile and bin arithmetic of the layered grid, and bin access.
#include "grids/CKVEGrid.h"

#include "geometry/CRealRect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace GridFormat;

namespace
{
constexpr int kMaxTile = 65535;

// Clamps a tile number into 0..65535 (snapped to the level); true when it
// needed no clamping.
bool ClampTile(int level, double raw, int& tile)
{
    const int f = LevelFactor(level);
    // Both limits are tested while the number is still a double; converted first, a far-off
    // coordinate would overflow the int.
    if (raw < 0)
    {
        tile = 0;
        return false;
    }
    if (raw > kMaxTile)
    {
        // Snapped down to a multiple of the level's factor: with a factor of 4, 65535 % 4 is 3 and
        // the last tile is 65532.
        tile = kMaxTile - kMaxTile % f;
        return false;
    }
    tile = static_cast<int>(raw);
    return true;
}

// The tile number along one axis of a coordinate `d` from the origin.
bool TileAlong(int level, double d, double tileWidth, int& tile)
{
    const int f = LevelFactor(level);
    const double w = tileWidth * f;
    // floor, unlike truncation, puts a point just below the origin in the tile below it. With a
    // factor of 4 and a tile width of 32, w is 128: d = 300 gives 4 * 2 = 8 above kTileCentre, and
    // d = -1 gives 4 below it.
    return ClampTile(level, f * std::floor(d / w) + kTileCentre, tile);
}
} // namespace

// Distance in world units from the origin to the low edge of the tile; callers add the origin
// themselves. With a factor of 4, a bin size of 0.5 and a tile 6 above kTileCentre, 6 is cut to 4
// and the result is 4 * 32 * 0.5 = 64.
double CKVEGrid::TileOffset(int level, int tile) const
{
    const int f = LevelFactor(level);
    const int t = tile - kTileCentre;
    return static_cast<double>(t - t % f) * 32 * m_header.binSize;
}

// Expects a tile number of 0 or more: with a factor of 4, 32771 becomes 32768.
int CKVEGrid::SnapTile(int level, int tile) { return tile - tile % LevelFactor(level); }

// Here `v` already counts from the origin, as nothing is subtracted, and the result is not clamped
// to 0..65535 as it is in TileAlong.
int CKVEGrid::TileNumber(int level, double v) const
{
    const int f = LevelFactor(level);
    return f * static_cast<int>(std::floor(v / (f * m_header.tileWidth))) + kTileCentre;
}

bool CKVEGrid::IsTileInExtent(int level, int tileColumn, int tileRow) const
{
    return tileColumn >= GetMinTileColumn(level) && tileColumn <= GetMaxTileColumn(level) &&
           tileRow >= GetMinTileRow(level) && tileRow <= GetMaxTileRow(level);
}

// Unclamped with regard to the grid's extent, which PointToTile applies. The 0..65535 limit of
// ClampTile still holds, and the result is false when either axis met it.
bool CKVEGrid::PointToTileUnclamped(int level, double x, double y, int& tileColumn,
                                    int& tileRow) const
{
    // Not through TileColumnAt and TileRowAt, which a shared library calls
    // through its symbol table: this runs once per bin read.
    const double x0 = m_header.cellMode == 1 ? 0 : m_header.originX;
    // Both axes are worked out before the results are joined, so the row is set even when the
    // column had to be clamped.
    const bool okT = TileAlong(level, x - x0, m_header.tileWidth, tileColumn);
    const bool okU = TileAlong(level, y - m_header.originY, m_header.tileWidth, tileRow);
    return okT && okU;
}

// Gives the same column as PointToTileUnclamped, so CKVEGridBinCursor can keep it per coordinate
// and still read the same tile.
bool CKVEGrid::TileColumnAt(int level, double x, int& tileColumn) const
{
    // In cell mode 1 the columns count from x = 0 and originX plays no part; rows use originY in
    // either mode.
    const double x0 = m_header.cellMode == 1 ? 0 : m_header.originX;
    return TileAlong(level, x - x0, m_header.tileWidth, tileColumn);
}

bool CKVEGrid::TileRowAt(int level, double y, int& tileRow) const
{
    return TileAlong(level, y - m_header.originY, m_header.tileWidth, tileRow);
}

// Gives the tile of the point, or the nearest one within the extent together with false.
bool CKVEGrid::PointToTile(int level, double x, double y, int& tileColumn, int& tileRow) const
{
    if (m_empty)
    {
        // An empty grid has no extent to clamp to, so the centre tile stands in.
        tileColumn = tileRow = kTileCentre;
        return false;
    }
    PointToTileUnclamped(level, x, y, tileColumn, tileRow);
    bool inside = true;
    // The flag is only ever cleared, so one axis outside the extent is enough to make the result
    // false.
    auto clampTo = [&inside](int& tile, int lowest, int highest) {
        if (tile < lowest)
            tile = lowest, inside = false;
        else if (tile > highest)
            tile = highest, inside = false;
    };
    clampTo(tileColumn, GetMinTileColumn(level), GetMaxTileColumn(level));
    clampTo(tileRow, GetMinTileRow(level), GetMaxTileRow(level));
    return inside;
}

// Looks the partition up without opening it or touching the cache. c and r are written only on
// success.
bool CKVEGrid::PointToBin(int layer, int level, double x, double y, int& c, int& r) const
{
    int t = 0, u = 0;
    if (m_empty || !PointToTile(level, x, y, t, u) || !IsTileInExtent(level, t, u) || layer < 0 ||
        layer >= static_cast<int>(m_tables.size()))
        return false;
    const CKVEGridPartition* p = m_tables[layer]->Find(level, t, u);
    if (!p)
        return false;
    const auto& d = p->Descriptor();
    // With bins of 0.5 from lowestX = 100, x = 101.7 gives 3.4 and so bin 3. Truncation is enough,
    // as the point lies in the tile and the difference is not negative.
    c = static_cast<int>((x - d.lowestX) / d.binSize);
    r = static_cast<int>((y - d.lowestY) / d.binSize);
    return true;
}

// Needs no partition. A point outside the tile gets the nearest edge bin, which is why the result
// is true in every case.
bool CKVEGrid::BinInTile(int level, double x, double y, int tileColumn, int tileRow, int& c,
                         int& r) const
{
    const double h = GetLevelCellSize(level);
    const double x0 = m_header.cellMode == 1 ? 0 : m_header.originX;
    // With h = 2 and lowest = 100, 105 gives bin 2, while 99 gives 0 and 164 or more gives 31.
    auto index = [h](double v, double lowest) {
        if (v < lowest)
            return 0;
        if (v >= lowest + 32 * h)
            return 31;
        return static_cast<int>(std::floor((v - lowest) / h));
    };
    c = index(x, TileOffset(level, tileColumn) + x0);
    r = index(y, TileOffset(level, tileRow) + m_header.originY);
    return true;
}

// The corner with the lowest x and y. BinCentre builds on it by adding half a bin on both axes.
void CKVEGrid::BinCorner(int level, int tileColumn, int tileRow, int c, int r, double& x,
                         double& y) const
{
    const double h = GetLevelCellSize(level);
    const double x0 = m_header.cellMode == 1 ? 0 : m_header.originX;
    x = TileOffset(level, tileColumn) + x0 + c * h;
    y = TileOffset(level, tileRow) + m_header.originY + r * h;
}

void CKVEGrid::BinCentre(int level, int tileColumn, int tileRow, int c, int r, double& x,
                         double& y) const
{
    const double h = GetLevelCellSize(level);
    BinCorner(level, tileColumn, tileRow, c, r, x, y);
    x += h / 2;
    y += h / 2;
}

// x and y go in as the centre of the bin and come out as the point inside it. Only the low eight
// bits of a position count, and each of the 256 steps stands for its middle: with h = 2 and x =
// 101, px = 127 gives 127.5 / 256 * 2 + 100, about 100.996.
void PositionToPoint(int px, int py, double h, double& x, double& y)
{
    x = ((px & 0xFF) + 0.5) / 256 * h + (x - h / 2);
    y = ((py & 0xFF) + 0.5) / 256 * h + (y - h / 2);
}

// The leading :: in the call is needed, because inside the class the member's name hides the free
// function.
void CKVEGrid::PositionToPoint(int level, int px, int py, double& x, double& y) const
{
    ::PositionToPoint(px, py, GetLevelCellSize(level), x, y);
}

// Moves the given point by a fraction of a bin; starting from BinCorner's result, 0.5 and 0.5 lead
// to the centre.
void CKVEGrid::FractionToPoint(int level, double fx, double fy, double& x, double& y) const
{
    const double h = GetLevelCellSize(level);
    x += h * fx;
    y += h * fy;
}

void CoarseTile(int level, int tileColumn, int tileRow, int& coarseColumn, int& coarseRow)
{
    // Levels above 5 are treated as 5. With a factor of 8, tile 45 belongs to coarse tile 40.
    const int f = LevelFactor(std::min(level, 5));
    coarseColumn = tileColumn - tileColumn % f;
    coarseRow = tileRow - tileRow % f;
}

// One coarse bin spans n fine bins along an axis, so a fine tile covers 32 / n coarse bins,
// shifted by its place within the coarse tile. With factors 1 and 4, tile 32770 is number 2 in its
// coarse tile, and bin 13 becomes 13 / 4 + 8 * 2 = 19.
void FineToCoarseBin(int fine, int coarse, int tileColumn, int tileRow, int c, int r, int& cc,
                     int& cr)
{
    const int fa = LevelFactor(fine), fb = LevelFactor(coarse);
    const int n = fb / fa;
    cc = c / n + (32 / n) * ((tileColumn % fb) / fa);
    cr = r / n + (32 / n) * ((tileRow % fb) / fa);
}

// The way back from FineToCoarseBin, giving the first of the n fine bins. With factors 4 and 1,
// coarse tile 32768 and bin 19 give k = 8, fine tile 32768 + 2 and fine bin 4 * 3 = 12; bins 12 to
// 15 share that coarse bin.
void CoarseToFineBin(int coarse, int fine, int tileColumn, int tileRow, int c, int r,
                     int& fineColumn, int& fineRow, int& fc, int& fr)
{
    const int fa = LevelFactor(coarse), fb = LevelFactor(fine);
    const int n = fa / fb;
    // n must lie in 1..32: with a larger n, k is 0 and the divisions below fail.
    const int k = 32 / n;
    fineColumn = tileColumn + fb * (c / k);
    fineRow = tileRow + fb * (r / k);
    fc = n * (c % k);
    fr = n * (r % k);
}

void CKVEGrid::GetWorldRect(CRealRectPosUp& rect) const
{
    if (!IsOpen() || m_empty || !IsOriginSet())
    {
        rect.Set(0, 0, 0, 0);
        return;
    }
    const double s = m_header.binSize;
    const double x0 = m_header.cellMode == 1 ? 0 : m_header.originX;
    // In doubles: the tile numbers come from the file and may be anything.
    auto tiles = [](std::int32_t tile, int base) { return (static_cast<double>(tile) - base) * 32; };
    const double left = tiles(m_header.minTileColumn, kTileCentre) * s + x0;
    // The base is one lower than 32768 so that the far edge of the last tile is meant: column
    // 32769 ends 2 * 32 = 64 bins from the origin.
    const double right = tiles(m_header.maxTileColumn, 32767) * s + x0;
    const double bottom = tiles(m_header.minTileRow, kTileCentre) * s + m_header.originY;
    const double top = tiles(m_header.maxTileRow, 32767) * s + m_header.originY;
    rect.Set(left, top, right, bottom);
}

// Widens the rectangle outwards to the bin lines of the level; an edge already on a line stays
// there.
void CKVEGrid::SnapRectToLevel(int level, CRealRectPosUp& rect) const
{
    // The all-zero rectangle is what GetWorldRect gives when there is no area, and it is left as
    // it is.
    if (!IsOpen() || !IsOriginSet() ||
        (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0))
        return;
    const double c = m_header.binSize * LevelFactor(level);
    // The bin lines lie at dx plus multiples of c, not at plain multiples of c.
    const double dx = std::fmod(m_header.originX, c), dy = std::fmod(m_header.originY, c);
    // With c = 4 and dx = 1, a left edge of 10 moves to 2 * 4 + 1 = 9, and a right edge of 10
    // moves to 4 * 4 - 3 = 13.
    rect.left = std::floor((rect.left - dx) / c) * c + dx;
    rect.right = std::ceil((c - dx + rect.right) / c) * c - (c - dx);
    // The top is the larger y here, so it is rounded up and the bottom down.
    rect.top = std::ceil((c - dy + rect.top) / c) * c - (c - dy);
    rect.bottom = std::floor((rect.bottom - dy) / c) * c + dy;
}

void CKVEGrid::ZeroRecords(int layer, unsigned char* out, int n) const
{
    // A negative count is taken as 0; turned into a size_t it would become a huge length.
    std::memset(out, 0, static_cast<std::size_t>(GetRecordLength(layer)) * std::max(n, 0));
}

// On failure `out` holds one zeroed record of the layer's length, so the caller finds defined
// bytes either way.
bool CKVEGrid::GetBinRecordAtPoint(int layer, int level, double x, double y, unsigned char* out)
{
    int t = 0, u = 0;
    // The tile is not moved into the extent: a point off the grid must read as no data, not as a
    // bin at the edge.
    if (level >= 0 && level <= 5 && PointToTileUnclamped(level, x, y, t, u))
    {
        if (CKVEGridPartition* p = GetPartition(layer, level, t, u))
            if (p->GetBinRecordAtPoint(x, y, out))
                return true;
    }
    ZeroRecords(layer, out, 1);
    return false;
}

bool CKVEGrid::GetBinRecord(int layer, int level, int tileColumn, int tileRow, int c, int r,
                            unsigned char* out)
{
    if (CKVEGridPartition* p = GetPartition(layer, level, tileColumn, tileRow))
        return p->GetBinRecord(c, r, out);
    ZeroRecords(layer, out, 1);
    return false;
}

// `out` must have room for n records, since a missing partition zeroes all n of them.
bool CKVEGrid::GetBinRecords(int layer, int level, int tileColumn, int tileRow, int c, int r,
                             unsigned char* out, int n)
{
    if (CKVEGridPartition* p = GetPartition(layer, level, tileColumn, tileRow))
        return p->GetBinRecords(c, r, out, n);
    ZeroRecords(layer, out, n);
    return false;
}

bool CKVEGrid::SetBinRecord(int layer, int level, int tileColumn, int tileRow, int c, int r,
                            const unsigned char* record)
{
    return SetBinRecords(layer, level, tileColumn, tileRow, c, r, record, 1);
}

// Writing makes the partition of a tile that has none, whereas reading such a tile gives zeros.
bool CKVEGrid::SetBinRecords(int layer, int level, int tileColumn, int tileRow, int c, int r,
                             const unsigned char* records, int n)
{
    if (m_readOnly)
        return false;
    CKVEGridPartition* p = GetPartition(layer, level, tileColumn, tileRow);
    if (!p)
    {
        p = NewPartition(layer, level, tileColumn, tileRow);
        // From here on PointToTile works with the extent instead of answering with the centre
        // tile.
        if (p)
            m_empty = false;
    }
    return p && p->SetBinRecords(c, r, records, n);
}

int CombineCode(int valueIndex, int operation)
{
    // Operation 4 has a single code whatever the value index, so SplitCode can give back only
    // index 0 for it.
    if (operation == 4)
        return 20;
    static const int table[3][3] = {{13, 18, 14}, {11, 17, 12}, {15, 19, 16}};
    if (valueIndex < 0 || valueIndex > 2 || operation < 1 || operation > 3)
        return 10;
    // Rows go by value index and columns by operation: index 1 with operation 2 gives 17.
    return table[valueIndex][operation - 1];
}

// Reverses CombineCode by trying its inputs: under selector 6, code 18 gives index 0 and operation
// 2. A code that matches none leaves both at 0.
void SplitCode(int selector, int code, int& valueIndex, int& operation)
{
    // Any selector but 6 is itself the value index, with no operation.
    if (selector != 6)
    {
        valueIndex = selector;
        operation = 0;
        return;
    }
    valueIndex = operation = 0;
    for (int v = 0; v <= 2; ++v)
        for (int op = 1; op <= 4; ++op)
            if (CombineCode(v, op) == code && !(op == 4 && v != 0))
            {
                valueIndex = v;
                operation = op;
                return;
            }
}

// Operation 0, as SplitCode gives for a plain value, falls to the default and returns p unchanged.
double CombineValues(double p, double q, int operation)
{
    switch (operation)
    {
    case 1: return p - q;
    case 2: return q - p;
    case 3: return p + q;
    case 4: return q;
    default: return p;
    }
}

bool IsDifferenceOperation(int operation) { return operation != 3 && operation != 4; }
