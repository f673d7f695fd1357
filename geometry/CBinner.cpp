/*
 * Bins points into square cells whose records sit in a flat grid or, when the occupied cells are
 * too scattered, in a hash map. Add finds the cell of a point, spreads its value over neighbours
 * if asked, and passes each share to Touch, which merges it into the record. CellAt serves cells
 * within the grid; others go through CellOutsideGrid, which enlarges the grid or changes the
 * storage. A count of 0 marks a free record, and the extent and number of occupied cells steer
 * growth, clearing and output. Cells come out in the same order from either storage.
 */
#include "geometry/CBinner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/MathConstants.h"

namespace {

// A grid may hold this many free slots whatever it holds, and this many more
// per occupied cell; beyond that the cells go to the hash map. They come
// back once they would fill a grid twice as well.
constexpr std::uint64_t kFreeSlots = 4096;
constexpr std::uint64_t kSlotsPerCell = 16;
// Room a new grid leaves on a side it grows towards, at least.
constexpr std::int64_t kMinGrowth = 16;

// Both indexes pass through 32 unsigned bits; otherwise a negative j would be sign-extended over
// the bits of i. Cell (1, -1) gives 0x00000001FFFFFFFF.
std::uint64_t KeyOf(std::int64_t i, std::int64_t j)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(i)) << 32) |
           static_cast<std::uint32_t>(j);
}

// Cell indexes are 32 bits wide, so the margin added to a grid must not reach past that range.
std::int64_t ClampIndex(std::int64_t i)
{
    return std::clamp<std::int64_t>(i, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
}

} // namespace

// The origin is the lower corner of cell (0, 0): centre 10 with size 4 gives 8, and the cell spans
// 8 to 12. Spreading applies to mode 2 only; other modes always use the point's own cell. The cell
// size must not be 0.
CBinner::CBinner(double centreX, double centreY, double cellSize, std::int32_t mode,
                 std::int32_t spread)
    : m_mode(mode), m_spread(mode == 2 ? spread : 1), m_originX(centreX - cellSize / 2.0),
      m_originY(centreY - cellSize / 2.0), m_size(cellSize), m_inverseSize(1.0 / cellSize)
{
}

// Repeats the constructor's assignments, so a change to one belongs in the other.
void CBinner::Reset(double centreX, double centreY, double cellSize, std::int32_t mode, std::int32_t spread)
{
    m_mode = mode;
    m_spread = mode == 2 ? spread : 1;
    m_originX = centreX - cellSize / 2.0;
    m_originY = centreY - cellSize / 2.0;
    m_size = cellSize;
    m_inverseSize = 1.0 / cellSize;
    Clear();
}

void CBinner::Clear()
{
    // Only the occupied extent of the grid can hold cells; the rest of its
    // slots are free already. The grid keeps its place in index space: the
    // next set of points lies about as far from its own centre.
    if (!m_sparse && m_occupied > 0) {
        for (std::int64_t i = m_minI; i <= m_maxI; ++i) {
            Cell* row = m_grid.data() + static_cast<std::size_t>((i - m_gridI0) * static_cast<std::int64_t>(m_gridNj));
            std::fill(row + (m_minJ - m_gridJ0), row + (m_maxJ - m_gridJ0) + 1, Cell{});
        }
    }
    m_sparseCells.clear();
    m_sparse = false;
    // A maximum below the minimum makes loops over the extent run zero times while nothing is
    // occupied.
    m_minI = m_minJ = 0;
    m_maxI = m_maxJ = -1;
    m_occupied = 0;
    m_lastI = m_lastJ = 0;
    m_count = 0;
    m_entries.clear();
}

// Fills m_entries with the cells a point contributes to and its share for each. Without rebuild,
// the cells and centres of the previous call are kept and only the shares are computed anew.
void CBinner::SpreadPoint(double x, double y, double z, std::int32_t i, std::int32_t j,
                          bool rebuild)
{
    if (m_spread == 1) {
        // The point's own cell only, with its whole value.
        if (rebuild)
            m_entries.assign(1, {0.0, 0.0, i, j, m_originX + (i + 0.5) * m_size, m_originY + (j + 0.5) * m_size});
        m_entries[0].weight = 1.0;
        m_entries[0].value = z;
        return;
    }
    if (rebuild) {
        m_entries.clear();
        auto add = [&](std::int32_t ci, std::int32_t cj) {
            m_entries.push_back({0.0, 0.0, ci, cj, m_originX + (ci + 0.5) * m_size,
                                 m_originY + (cj + 0.5) * m_size});
        };
        if (m_spread == 3) {
            add(i - 1, j - 1), add(i + 1, j + 1), add(i + 1, j - 1), add(i - 1, j + 1);
        }
        if (m_spread == 2 || m_spread == 3) {
            add(i - 1, j), add(i, j + 1), add(i + 1, j), add(i, j - 1);
        }
        if (m_spread >= 1 && m_spread <= 3)
            add(i, j);
    }
    if (m_entries.size() == 1) {
        m_entries[0].weight = 1.0;
        m_entries[0].value = z;
        return;
    }
    double sum = 0.0;
    for (SpreadEntry& e : m_entries) {
        double d = std::hypot(x - e.centreX, y - e.centreY);
        // A point exactly on a centre gets a huge weight instead of a division by zero, so that
        // cell takes practically the whole value.
        e.weight = d == 0.0 ? Kve::Geo::MaxDouble : 1.0 / d;
        sum += e.weight;
    }
    for (SpreadEntry& e : m_entries) {
        // The shares add up to 1. With spread 2, size 1 and a point 0.25 right of its centre, the
        // weights are 4 for its own cell, 1.33 right, 0.8 left and 0.97 above and below; the own
        // cell gets 4 / 8.07, about 0.495 of z.
        e.weight = sum == 0.0 ? 1.0 / m_entries.size() : e.weight / sum;
        e.value = e.weight * z;
    }
}

void CBinner::Add(double x, double y, double z, std::int32_t tag)
{
    std::int32_t i = IndexOf(x, m_originX), j = IndexOf(y, m_originY);
    if (m_spread == 1) {
        // The point's own cell with its whole value: the spread entries
        // would only hand over (i, j), its centre and z.
        ++m_count;
        m_lastI = i;
        m_lastJ = j;
        Touch(i, j, m_originX + (i + 0.5) * m_size, m_originY + (j + 0.5) * m_size, x, y, z, z, tag);
        return;
    }
    // The count check matters for the first point: the last indexes start at 0, so a point in cell
    // (0, 0) would otherwise reuse an empty list.
    bool reuse = m_count > 0 && i == m_lastI && j == m_lastJ;
    SpreadPoint(x, y, z, i, j, !reuse);
    ++m_count;
    m_lastI = i;
    m_lastJ = j;
    for (const SpreadEntry& e : m_entries)
        Touch(e.i, e.j, e.centreX, e.centreY, x, y, z, e.value, tag);
}

inline void CBinner::Touch(std::int32_t i, std::int32_t j, double centreX, double centreY, double x, double y, double z,
                    double value, std::int32_t tag)
{
    // This may reallocate the grid, so a reference to a cell must not be held across another call.
    Cell& c = CellAt(i, j);
    if (c.count == 0) {
        c = Cell{centreX, centreY, x, y, value, tag, 1};
        // The first occupied cell sets the extent outright, since the empty extent of 0 to -1 is
        // no real range to widen.
        if (m_occupied++ == 0) {
            m_minI = m_maxI = i;
            m_minJ = m_maxJ = j;
        } else {
            m_minI = std::min<std::int64_t>(m_minI, i), m_maxI = std::max<std::int64_t>(m_maxI, i);
            m_minJ = std::min<std::int64_t>(m_minJ, j), m_maxJ = std::max<std::int64_t>(m_maxJ, j);
        }
        return;
    }
    switch (m_mode) {
    case 0:
    case 1:
        // The comparison is strict, so of equal values the first one stays, along with its
        // position and tag.
        if (m_mode == 0 ? z < c.value : z > c.value)
            c.x = x, c.y = y, c.value = value, c.tag = tag;
        break;
    case 2: {
        // Running mean of the positions, not weighted by distance: a mean of 2 over 3 points and a
        // new x of 6 give 3. It needs the count before this point, which is raised only after the
        // switch.
        double n = c.count;
        c.x = (n * c.x + x) / (n + 1.0);
        c.y = (n * c.y + y) / (n + 1.0);
        c.value += value;
        c.tag = tag;
        break;
    }
    // Other modes keep the position, value and tag of the first point.
    default:
        break;
    }
    ++c.count;
}

// With 100 occupied cells the limit is 4096 + 16 * 101 = 5712 slots, or 2856 when coming back from
// the hash map. That gap stops the storage from switching to and fro. Each side is checked alone
// first, so the product cannot overflow.
bool CBinner::FitsGrid(std::int64_t ni, std::int64_t nj) const
{
    const std::uint64_t limit = kFreeSlots + kSlotsPerCell * (m_occupied + 1);
    const auto a = static_cast<std::uint64_t>(ni), b = static_cast<std::uint64_t>(nj);
    return a <= limit && b <= limit && a * b <= (m_sparse ? limit / 2 : limit);
}

// Rebuilds the storage as a grid over the given bounds, which must cover every occupied cell,
// since place does not check. On false nothing has changed.
bool CBinner::GrowGrid(std::int64_t i0, std::int64_t j0, std::int64_t i1, std::int64_t j1)
{
    const std::int64_t ni = i1 - i0 + 1, nj = j1 - j0 + 1;
    if (!FitsGrid(ni, nj))
        return false;
    std::vector<Cell> grid(static_cast<std::size_t>(ni * nj));
    auto place = [&](std::int64_t i, std::int64_t j, const Cell& c) {
        // Rows run along i: with i0 = -2, j0 = 0 and nj = 10, cell (1, 4) lands in slot 34.
        grid[static_cast<std::size_t>((i - i0) * nj + (j - j0))] = c;
    };
    if (m_sparse) {
        for (const auto& [key, c] : m_sparseCells)
            place(static_cast<std::int32_t>(key >> 32), static_cast<std::int32_t>(key & 0xffffffffu), c);
        m_sparseCells = {};
        // CellOutsideGrid calls CellAt again after this; with the flag still set, that call would
        // come straight back here.
        m_sparse = false;
    } else {
        for (std::uint64_t a = 0; a < m_gridNi; ++a)
            for (std::uint64_t b = 0; b < m_gridNj; ++b)
                if (const Cell& c = m_grid[a * m_gridNj + b]; c.count != 0)
                    place(m_gridI0 + static_cast<std::int64_t>(a), m_gridJ0 + static_cast<std::int64_t>(b), c);
    }
    m_grid = std::move(grid);
    m_gridI0 = i0, m_gridJ0 = j0;
    m_gridNi = static_cast<std::uint64_t>(ni), m_gridNj = static_cast<std::uint64_t>(nj);
    return true;
}

void CBinner::MoveToSparse()
{
    m_sparseCells.reserve(m_occupied * 2);
    for (std::uint64_t a = 0; a < m_gridNi; ++a)
        for (std::uint64_t b = 0; b < m_gridNj; ++b)
            if (const Cell& c = m_grid[a * m_gridNj + b]; c.count != 0)
                m_sparseCells.emplace(KeyOf(m_gridI0 + static_cast<std::int64_t>(a),
                                            m_gridJ0 + static_cast<std::int64_t>(b)), c);
    m_grid = {};
    // Zero sizes make the next grid start around its first cell instead of extending the old
    // place.
    m_gridNi = m_gridNj = 0;
    m_sparse = true;
}

CBinner::Cell& CBinner::CellOutsideGrid(std::int32_t i, std::int32_t j)
{
    // The occupied extent with the new cell.
    std::int64_t i0 = i, j0 = j, i1 = i, j1 = j;
    // The empty extent is left out, as it would draw index 0 into the bounds.
    if (m_occupied > 0) {
        i0 = std::min(i0, m_minI), i1 = std::max(i1, m_maxI);
        j0 = std::min(j0, m_minJ), j1 = std::max(j1, m_maxJ);
    }
    if (!m_sparse) {
        // Grow towards the new cell by the grid's size, so that filling an
        // extent in any order copies each cell a few times only.
        std::int64_t gi0 = i, gj0 = j, gi1 = i, gj1 = j;
        if (m_gridNi > 0) {
            gi0 = std::min(gi0, m_gridI0), gi1 = std::max<std::int64_t>(gi1, m_gridI0 + m_gridNi - 1);
            gj0 = std::min(gj0, m_gridJ0), gj1 = std::max<std::int64_t>(gj1, m_gridJ0 + m_gridNj - 1);
        }
        const std::int64_t gi = std::max<std::int64_t>(static_cast<std::int64_t>(m_gridNi), kMinGrowth);
        const std::int64_t gj = std::max<std::int64_t>(static_cast<std::int64_t>(m_gridNj), kMinGrowth);
        // Only the sides the new cell lies beyond are moved. A first cell at 0 gives a grid from
        // -8 to 8; a cell at 9 then extends it to 17 and leaves -8 alone.
        if (m_gridNi == 0 || i < m_gridI0)
            gi0 = ClampIndex(gi0 - gi / 2);
        if (m_gridNi == 0 || i > m_gridI0 + static_cast<std::int64_t>(m_gridNi) - 1)
            gi1 = ClampIndex(gi1 + gi / 2);
        if (m_gridNj == 0 || j < m_gridJ0)
            gj0 = ClampIndex(gj0 - gj / 2);
        if (m_gridNj == 0 || j > m_gridJ0 + static_cast<std::int64_t>(m_gridNj) - 1)
            gj1 = ClampIndex(gj1 + gj / 2);
        // The roomy bounds are tried first, then the bare extent, and only then the hash map.
        // Cells 0 and 100000 in one row need 100001 slots against a limit of 4128, so they go to
        // the map.
        if (GrowGrid(gi0, gj0, gi1, gj1) || GrowGrid(i0, j0, i1, j1))
            return CellAt(i, j);
        MoveToSparse();
    } else if (GrowGrid(i0, j0, i1, j1)) {
        return CellAt(i, j);
    }
    // Creates a record with count 0 if the cell is new. Touch has to fill it at once, because
    // every entry of the map is taken as occupied.
    return m_sparseCells[KeyOf(i, j)];
}

void CBinner::GetCells(std::vector<Cell>& cells) const
{
    cells.clear();
    cells.reserve(m_occupied);
    if (!m_sparse) {
        // The occupied extent only: a grid kept across Reset may be far
        // larger than the points of this set need.
        for (std::int64_t i = m_minI; i <= m_maxI; ++i) {
            const Cell* row =
                m_grid.data() + static_cast<std::size_t>((i - m_gridI0) * static_cast<std::int64_t>(m_gridNj));
            for (const Cell* c = row + (m_minJ - m_gridJ0); c <= row + (m_maxJ - m_gridJ0); ++c)
                if (c->count != 0)
                    cells.push_back(*c);
        }
        return;
    }
    for (const Cell* c : SparseCellsInOrder())
        cells.push_back(*c);
}

std::vector<const CBinner::Cell*> CBinner::SparseCellsInOrder() const
{
    std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, const Cell*>> sorted;
    sorted.reserve(m_sparseCells.size());
    for (const auto& [key, c] : m_sparseCells)
        sorted.push_back({{static_cast<std::int32_t>(key >> 32), static_cast<std::int32_t>(key & 0xffffffffu)}, &c});
    // Sorts by the signed indexes, not by the packed key, in which negative indexes would come
    // after the positive ones. The pointers hold until the map is emptied.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Cell*> cells;
    cells.reserve(sorted.size());
    for (const auto& entry : sorted)
        cells.push_back(entry.second);
    return cells;
}

void CBinner::TakeCells(std::vector<Cell>& cells)
{
    cells.clear();
    // The number of cells has to be read before the call below, which resets it to 0.
    cells.reserve(CellCount());
    TakeCells([&cells](const Cell& c) { cells.push_back(c); });
}
