#pragma once
// Sorts scattered (x, y, z) values into square cells and keeps one result
// per occupied cell: the lowest z (mode 0), the highest z (mode 1), or an
// inverse-distance-weighted sum spread over the cell and its neighbours
// (mode 2; spread 1 own cell, 2 plus edge neighbours, 3 plus diagonals).
// Any other mode only counts hits.

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CBinner
{
public:
    /// A cell as `GetCells` returns it (48 bytes, no padding).
    struct Cell {
        double centreX;
        double centreY;
        double x;
        double y;
        double value;
        std::int32_t tag;
        std::int32_t count;
    };

    /// (centreX, centreY) is the centre of cell (0, 0).
    CBinner(double centreX, double centreY, double cellSize, std::int32_t mode, std::int32_t spread);
    virtual ~CBinner() = default;

    /// Starts over as if newly constructed with these arguments, keeping the
    /// storage of the cells for the next set of points: a caller that bins a
    /// set of footprints per ping pays for growing the grid once.
    void Reset(double centreX, double centreY, double cellSize, std::int32_t mode, std::int32_t spread);

    void Add(double x, double y, double z, std::int32_t tag);
    /// Readies the cell of a point that is to be added soon: a caller adding
    /// scattered points one by one lets the memory work on the next points'
    /// cells while it adds this one. It changes nothing. (Forced inline:
    /// the compiler otherwise finds a call that changes nothing and drops it.)
    [[gnu::always_inline]] void Prefetch(double x, double y) const
    {
        // Near enough for a hint, without the divisions of IndexOf, and in
        // doubles, so that no coordinate is too large to convert.
        const double di = (x - m_originX) * m_inverseSize - static_cast<double>(m_gridI0);
        const double dj = (y - m_originY) * m_inverseSize - static_cast<double>(m_gridJ0);
        if (!m_sparse && di >= 0 && di < static_cast<double>(m_gridNi) && dj >= 0 &&
            dj < static_cast<double>(m_gridNj))
            __builtin_prefetch(m_grid.data() +
                               (static_cast<std::uint64_t>(di) * m_gridNj + static_cast<std::uint64_t>(dj)));
    }
    /// The occupied cells ordered by x index, then y index.
    void GetCells(std::vector<Cell>& cells) const;
    /// The number of occupied cells.
    std::size_t CellCount() const { return m_occupied; }
    /// The cells as GetCells gives them, leaving the binner empty (its
    /// storage kept, as by Reset) in the same pass.
    void TakeCells(std::vector<Cell>& cells);
    /// The same, handing each cell to `visit` in that order where it lies,
    /// so that a caller working through the cells copies none of them.
    /// `visit` must not use the binner.
    template <class Visit>
    void TakeCells(Visit visit);
    /// Index of the cell holding the coordinate along one axis.
    std::int32_t IndexOf(double coordinate, double origin) const
    {
        const double d = coordinate - origin;
        const auto i = static_cast<std::int32_t>(std::trunc(d / m_size));
        return d < 0.0 ? i - 1 : i;
    }

private:
    struct SpreadEntry {
        double value;
        double weight;
        std::int32_t i;
        std::int32_t j;
        double centreX;
        double centreY;
    };

    void Clear();
    /// The hash map's cells in GetCells order.
    std::vector<const Cell*> SparseCellsInOrder() const;
    void SpreadPoint(double x, double y, double z, std::int32_t i, std::int32_t j, bool rebuild);
    /// Bins a contribution of `value` (z weighted) from (x, y, z) into cell (i, j).
    /// Inline (defined where the points are added): it runs once per point.
    inline void Touch(std::int32_t i, std::int32_t j, double centreX, double centreY, double x, double y, double z,
               double value, std::int32_t tag);
    /// The record of cell (i, j); a free one has count 0.
    Cell& CellAt(std::int32_t i, std::int32_t j)
    {
        const auto di = static_cast<std::uint64_t>(std::int64_t{i} - m_gridI0);
        const auto dj = static_cast<std::uint64_t>(std::int64_t{j} - m_gridJ0);
        if (!m_sparse && di < m_gridNi && dj < m_gridNj)
            return m_grid[di * m_gridNj + dj];
        return CellOutsideGrid(i, j);
    }
    Cell& CellOutsideGrid(std::int32_t i, std::int32_t j);
    bool GrowGrid(std::int64_t i0, std::int64_t j0, std::int64_t i1, std::int64_t j1);
    void MoveToSparse();
    bool FitsGrid(std::int64_t ni, std::int64_t nj) const;

    std::int32_t m_mode;
    std::int32_t m_spread;
    double m_originX;
    double m_originY;
    double m_size;
    double m_inverseSize;
    // Footprints arrive by the hundred thousand over a compact extent, so the
    // cells live in a flat grid over the extent seen so far (x index major,
    // which is the order GetCells hands them out in); a count of 0 marks a
    // free slot. Where the occupied cells are too few for their extent they
    // move to a hash map, and back once they fill it well enough.
    std::vector<Cell> m_grid;
    std::int64_t m_gridI0 = 0;
    std::int64_t m_gridJ0 = 0;
    std::uint64_t m_gridNi = 0;
    std::uint64_t m_gridNj = 0;
    bool m_sparse = false;
    std::unordered_map<std::uint64_t, Cell> m_sparseCells;
    std::int64_t m_minI = 0, m_minJ = 0, m_maxI = -1, m_maxJ = -1; // extent of the occupied cells
    std::size_t m_occupied = 0;
    std::int32_t m_lastI = 0;
    std::int32_t m_lastJ = 0;
    std::int32_t m_count = 0;
    std::vector<SpreadEntry> m_entries;
};
static_assert(sizeof(CBinner::Cell) == 48, "a binner cell is 48 bytes");

template <class Visit>
void CBinner::TakeCells(Visit visit)
{
    if (m_sparse) {
        for (const Cell* c : SparseCellsInOrder())
            visit(*c);
        Clear();
        return;
    }
    // One pass that reads each cell and frees its slot, where GetCells and
    // Reset would each walk the occupied extent.
    for (std::int64_t i = m_minI; i <= m_maxI; ++i) {
        Cell* row = m_grid.data() + static_cast<std::size_t>((i - m_gridI0) * static_cast<std::int64_t>(m_gridNj));
        for (Cell* c = row + (m_minJ - m_gridJ0); c <= row + (m_maxJ - m_gridJ0); ++c)
            if (c->count != 0) {
                visit(static_cast<const Cell&>(*c));
                c->count = 0;
            }
    }
    m_occupied = 0;
    Clear();
}
