#include "geometry/CBinner.h"

#include <cmath>

#include "geometry/MathConstants.h"

CBinner::CBinner(double centreX, double centreY, double cellSize, std::int32_t mode,
                 std::int32_t spread)
    : m_mode(mode), m_spread(mode == 2 ? spread : 1), m_originX(centreX - cellSize / 2.0),
      m_originY(centreY - cellSize / 2.0), m_size(cellSize)
{
}

std::int32_t CBinner::IndexOf(double c, double origin) const
{
    double d = c - origin;
    auto i = static_cast<std::int32_t>(std::trunc(d / m_size));
    return d < 0.0 ? i - 1 : i;
}

void CBinner::SpreadPoint(double x, double y, double z, std::int32_t i, std::int32_t j,
                          bool rebuild)
{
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
        e.weight = d == 0.0 ? Kve::Geo::MaxDouble : 1.0 / d;
        sum += e.weight;
    }
    for (SpreadEntry& e : m_entries) {
        e.weight = sum == 0.0 ? 1.0 / m_entries.size() : e.weight / sum;
        e.value = e.weight * z;
    }
}

void CBinner::Add(double x, double y, double z, std::int32_t tag)
{
    std::int32_t i = IndexOf(x, m_originX), j = IndexOf(y, m_originY);
    bool reuse = m_count > 0 && i == m_lastI && j == m_lastJ;
    SpreadPoint(x, y, z, i, j, !reuse);
    ++m_count;
    m_lastI = i;
    m_lastJ = j;
    for (const SpreadEntry& e : m_entries) {
        auto [it, isNew] = m_cells.try_emplace({e.i, e.j},
                                               Cell{e.centreX, e.centreY, x, y, e.value, tag, 1});
        if (isNew)
            continue;
        Cell& c = it->second;
        switch (m_mode) {
        case 0:
        case 1:
            if (m_mode == 0 ? z < c.value : z > c.value)
                c.x = x, c.y = y, c.value = e.value, c.tag = tag;
            break;
        case 2: {
            double n = c.count;
            c.x = (n * c.x + x) / (n + 1.0);
            c.y = (n * c.y + y) / (n + 1.0);
            c.value += e.value;
            c.tag = tag;
            break;
        }
        default:
            break;
        }
        ++c.count;
    }
}

void CBinner::GetCells(std::vector<Cell>& cells) const
{
    cells.clear();
    cells.reserve(m_cells.size());
    for (const auto& [key, cell] : m_cells)
        cells.push_back(cell);
}
