#pragma once
// Sorts scattered (x, y, z) values into square cells and keeps one result
// per occupied cell: the lowest z (mode 0), the highest z (mode 1), or an
// inverse-distance-weighted sum spread over the cell and its neighbours
// (mode 2; spread 1 own cell, 2 plus edge neighbours, 3 plus diagonals).
// Any other mode only counts hits.

#include <cstdint>
#include <map>
#include <utility>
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

    void Add(double x, double y, double z, std::int32_t tag);
    /// The occupied cells ordered by x index, then y index.
    void GetCells(std::vector<Cell>& cells) const;
    /// Index of the cell holding the coordinate along one axis.
    std::int32_t IndexOf(double coordinate, double origin) const;

private:
    struct SpreadEntry {
        double value;
        double weight;
        std::int32_t i;
        std::int32_t j;
        double centreX;
        double centreY;
    };

    void SpreadPoint(double x, double y, double z, std::int32_t i, std::int32_t j, bool rebuild);

    std::int32_t m_mode;
    std::int32_t m_spread;
    double m_originX;
    double m_originY;
    double m_size;
    std::map<std::pair<std::int32_t, std::int32_t>, Cell> m_cells;
    std::int32_t m_lastI = 0;
    std::int32_t m_lastJ = 0;
    std::int32_t m_count = 0;
    std::vector<SpreadEntry> m_entries;
};
static_assert(sizeof(CBinner::Cell) == 48, "a binner cell is 48 bytes");
