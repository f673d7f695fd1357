#pragma once
// A regular grid of node values and its interpolation: bilinear with a
// per-node validity mask (the valid corners choose the formula), or the
// Catmull-Rom cubic convolution over 4 × 4 nodes with a bilinear fallback.
// N is the number of components of a node (1: a height, 2: a horizontal
// shift); every component uses the same weights and the same validity.
//
// Node (c, r) is values[c + r × stride]; row 0 lies at origin.y.
// Interpolation reads at most 16 nodes and allocates nothing.

#include "geodesy/operations/operation_errors.h"
#include "geodesy/shifts/grid_cell.h"
#include "geodesy/shifts/grid_data_check.h"
#include "geodesy/shifts/zeroed_pages_allocator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace Kve::geo2
{

template <std::size_t N>
using grid_node = std::array<double, N>;
/// A grid's nodes: a grid held whole costs only the rows written.
template <std::size_t N>
using grid_values = std::vector<grid_node<N>, zeroed_pages_allocator<grid_node<N>>>;
using offset_height = grid_node<1>;

/// The cubic convolution weights of the four nodes around t in [0, 1].
inline std::array<double, 4> catmull_rom_weights(double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    return {t2 - t / 2 - t3 / 2, 1 - 2.5 * t2 + 1.5 * t3, 2 * t2 + t / 2 - 1.5 * t3, t3 / 2 - t2 / 2};
}

template <std::size_t N>
class grid_interpolate
{
public:
    using node = grid_node<N>;

    grid_values<N> values{node{}};
    std::uint32_t stride = 1;
    double origin[2] = {0.0, 0.0};
    double spacing[2] = {1.0, 1.0};
    double lower[2] = {0.0, 0.0};
    double upper[2] = {0.0, 0.0};
    /// 0 bilinear, 1 spline, anything else: no interpolation.
    std::int32_t method = 0;
    /// Where the spline cannot interpolate: 0 bilinear, anything else none.
    std::int32_t fallback_method = -1;
    std::unique_ptr<grid_data_check> check = std::make_unique<grid_data_check>();

    grid_interpolate() = default;
    grid_interpolate(const grid_interpolate& o)
        : values(o.values), stride(o.stride), origin{o.origin[0], o.origin[1]},
          spacing{o.spacing[0], o.spacing[1]}, lower{o.lower[0], o.lower[1]}, upper{o.upper[0], o.upper[1]},
          method(o.method), fallback_method(o.fallback_method), check(o.check->clone())
    {
    }
    virtual ~grid_interpolate() = default;

    std::uint32_t row_count() const { return stride == 0 ? 0 : static_cast<std::uint32_t>(values.size() / stride); }

    /// Throws geo_error "geo2::grid has invalid index" outside the values.
    node& at(std::uint32_t column, std::uint32_t row)
    {
        const std::uint64_t k = column + std::uint64_t{row} * stride;
        if (column >= stride || k >= values.size())
            throw geo_error("geo2::grid has invalid index");
        return values[k];
    }
    const node& at(std::uint32_t column, std::uint32_t row) const
    {
        return const_cast<grid_interpolate*>(this)->at(column, row);
    }

    /// The grid takes the limits: origin at the minima, corners one
    /// spacing beyond the last node, columns × rows nodes.
    void resize(std::uint32_t columns, std::uint32_t rows)
    {
        reshape(columns, rows);
        std::fill(values.begin(), values.end(), node{});
    }
    /// The geometry of resize; the nodes keep what they held.
    void reshape(std::uint32_t columns, std::uint32_t rows)
    {
        stride = columns;
        values.resize(std::size_t{columns} * rows);
        lower[0] = origin[0];
        lower[1] = origin[1];
        upper[0] = origin[0] + columns * spacing[0];
        upper[1] = origin[1] + rows * spacing[1];
    }
    void clear()
    {
        values.clear();
        stride = 0;
        origin[0] = origin[1] = spacing[0] = spacing[1] = 0.0;
        lower[0] = lower[1] = upper[0] = upper[1] = 0.0;
    }

    bool valid(const node& n) const
    {
        if constexpr (N == 1)
            return check->is_valid(n[0]);
        else
            return check->is_valid_pair(n[0], n[1]);
    }

    /// Throws undefined_result where no value can be given.
    virtual node interpolate(double x, double y) const
    {
        if (method == 1)
            return spline(x, y);
        if (method == 0)
            return bilinear(x, y);
        throw undefined_result({x, y, 0.0}, result_not_defined_text);
    }

    node bilinear(double x, double y) const
    {
        return with_check([&](const auto& ok) { return bilinear_with(ok, x, y); });
    }
    node spline(double x, double y) const
    {
        return with_check([&](const auto& ok) { return spline_with(ok, x, y); });
    }

    /// The cell the bilinear interpolation reads at (x, y), its indexes and
    /// the point's fractions of it; throws as bilinear does where the point
    /// has no cell.
    struct located_cell
    {
        grid_cell<N> cell;
        std::uint32_t i = 0, j = 0;
        double fu = 0.0, fv = 0.0;
    };
    void bilinear_cell(double x, double y, located_cell& out) const
    {
        with_check([&](const auto& ok) {
            cell_with(ok, x, y, out);
            return node{};
        });
    }

    /// Where a grid's nodes lie and how many there are: a grid of this
    /// shape finds a point's cell as `frame` says, whatever nodes it holds.
    struct frame
    {
        double origin[2] = {0.0, 0.0};
        double spacing[2] = {1.0, 1.0};
        double lower[2] = {0.0, 0.0};
        double upper[2] = {0.0, 0.0};
        std::uint32_t columns = 0;
        std::uint64_t nodes = 0;
    };
    frame shape() const
    {
        return {{origin[0], origin[1]}, {spacing[0], spacing[1]}, {lower[0], lower[1]}, {upper[0], upper[1]},
                stride, values.size()};
    }
    /// The cell a grid of shape f reads at (x, y): its indexes and the
    /// point's fractions in `out`, and whether its right (b, d) and upper
    /// (c, d) nodes exist; false where the point has no cell.
    [[gnu::always_inline]] static bool locate_cell(const frame& f, double x, double y, located_cell& out,
                                                   bool& has_b, bool& has_c)
    {
        if (x < f.lower[0] || y < f.lower[1] || x > f.upper[0] || y > f.upper[1] || f.columns == 0)
            return false;
        const double u = (x - f.origin[0]) / f.spacing[0];
        const double v = (y - f.origin[1]) / f.spacing[1];
        // Truncation is the floor here: u and v are not negative.
        if (!(u >= 0.0 && v >= 0.0 && u < 4294967295.0 && v < 4294967295.0))
            return false;
        const auto i = static_cast<std::uint32_t>(u);
        const auto j = static_cast<std::uint32_t>(v);
        // Row r exists when (r + 1) × columns ≤ nodes: no integer division.
        if (i >= f.columns || (std::uint64_t{j} + 1) * f.columns > f.nodes)
            return false;
        out.i = i;
        out.j = j;
        out.fu = u - i;
        out.fv = v - j;
        has_b = i + 1 < f.columns;
        has_c = (std::uint64_t{j} + 2) * f.columns <= f.nodes;
        return true;
    }
    /// The cell's corner bits from its nodes (those present) by the grid's check.
    void set_corners(grid_cell<N>& cell, bool has_b, bool has_c) const
    {
        with_check([&](const auto& ok) {
            corners_with(ok, cell, has_b, has_c);
            return node{};
        });
    }

    /// bilinear's value at (x, y) where the point's cell has four corners
    /// present and usable (the common cell), with the cell's column and
    /// row; false for any other point, which bilinear answers as it does.
    [[gnu::always_inline]] bool full_cell_value(double x, double y, node& value, std::uint32_t& i,
                                                std::uint32_t& j) const
    {
        located_cell at;
        bool has_b = false;
        bool has_c = false;
        if (!locate_cell(shape(), x, y, at, has_b, has_c) || !has_b || !has_c)
            return false;
        grid_cell<N>& cell = at.cell;
        read_corners(at, true, true);
        const bool full = with_check([&](const auto& ok) {
            corners_with(ok, cell, true, true);
            return cell.corners == 15;
        });
        if (!full)
            return false;
        value = cell.value(at.fu, at.fv, x, y);
        i = at.i;
        j = at.j;
        return true;
    }

    /// The node indexes the interpolation uses at (x, y).
    void cell_around(double x, double y, std::int64_t& i0, std::int64_t& j0, std::int64_t& i1,
                     std::int64_t& j1) const;

private:
    /// Calls f with the check as its own class where that is one of the
    /// library's (its node tests then inline), else with the base.
    template <class F>
    [[gnu::always_inline]] auto with_check(F&& f) const -> decltype(f(grid_accept_all{}))
    {
        const grid_data_check& c = *check;
        // The check's class is found once for each class of check the grid
        // is given: comparing type names point after point costs as much
        // as the interpolation, the identity of the check's type little.
        const std::type_info& type = typeid(c);
        if (&type != m_classified) {
            m_check_class = type == typeid(grid_min_max_check) ? check_class::min_max
                            : type == typeid(grid_mask_check)  ? check_class::mask
                            : type == typeid(grid_data_check)  ? check_class::accept_all
                                                               : check_class::other;
            m_classified = &type;
        }
        switch (m_check_class) {
        case check_class::min_max:
            return f(static_cast<const grid_min_max_check&>(c));
        case check_class::mask:
            return f(static_cast<const grid_mask_check&>(c));
        case check_class::accept_all:
            return f(grid_accept_all{});
        case check_class::other:
            break;
        }
        return f(c);
    }
    enum class check_class { min_max, mask, accept_all, other };
    mutable const std::type_info* m_classified = nullptr;
    mutable check_class m_check_class = check_class::other;
    template <class Check>
    static bool valid_with(const Check& ok, const node& n)
    {
        if constexpr (N == 1)
            return ok.is_valid(n[0]);
        else
            return ok.is_valid_pair(n[0], n[1]);
    }
    template <class Check>
    node bilinear_with(const Check& ok, double x, double y) const
    {
        located_cell at;
        cell_with(ok, x, y, at);
        return at.cell.value(at.fu, at.fv, x, y);
    }
    template <class Check>
    void cell_with(const Check& ok, double x, double y, located_cell& out) const;
    /// The located cell's nodes a b (row j) and c d (row j + 1), from one
    /// index; those not present zero.
    [[gnu::always_inline]] void read_corners(located_cell& at, bool has_b, bool has_c) const
    {
        const node* row = values.data() + (at.i + std::size_t{at.j} * stride);
        grid_cell<N>& cell = at.cell;
        cell.a = row[0];
        cell.b = has_b ? row[1] : node{};
        cell.c = has_c ? row[stride] : node{};
        cell.d = has_b && has_c ? row[stride + 1] : node{};
    }
    template <class Check>
    static void corners_with(const Check& ok, grid_cell<N>& cell, bool has_b, bool has_c)
    {
        // Each corner present and valid sets its bit: 15 is the common cell.
        cell.corners = int{valid_with(ok, cell.a)} | int{has_b && valid_with(ok, cell.b)} << 1 |
                       int{has_c && valid_with(ok, cell.c)} << 2 | int{has_b && has_c && valid_with(ok, cell.d)} << 3;
    }
    template <class Check>
    node spline_with(const Check& ok, double x, double y) const;

    [[noreturn]] static void reject(double x, double y) { grid_cell<N>::reject(x, y); }
};

template <std::size_t N>
template <class Check>
void grid_interpolate<N>::cell_with(const Check& ok, double x, double y, located_cell& out) const
{
    bool has_b = false;
    bool has_c = false;
    if (!locate_cell(shape(), x, y, out, has_b, has_c))
        reject(x, y);
    read_corners(out, has_b, has_c);
    corners_with(ok, out.cell, has_b, has_c);
}

template <std::size_t N>
template <class Check>
typename grid_interpolate<N>::node grid_interpolate<N>::spline_with(const Check& ok, double x, double y) const
{
    const double u = (x - origin[0]) / spacing[0];
    const double v = (y - origin[1]) / spacing[1];
    const std::int64_t cols = stride;
    const std::int64_t nrows = row_count();
    if (u >= 0.0 && v >= 0.0 && u < static_cast<double>(cols) && v < static_cast<double>(nrows)) {
        const auto i = static_cast<std::int64_t>(std::floor(u));
        const auto j = static_cast<std::int64_t>(std::floor(v));
        const double fu = u - i;
        const double fv = v - j;
        if (fu == 0.0 && fv == 0.0) {
            const node& a = values[i + j * cols];
            if (!valid_with(ok, a))
                reject(x, y);
            return a;
        }
        if (u >= 1.0 && u < cols - 2 && v >= 1.0 && v < nrows - 2) {
            const auto wx = catmull_rom_weights(fu);
            const auto wy = catmull_rom_weights(fv);
            node sum{};
            bool usable = true;
            for (int r = 0; r < 4 && usable; ++r) {
                for (int c = 0; c < 4; ++c) {
                    const node& n = values[(i - 1 + c) + (j - 1 + r) * cols];
                    if (!valid_with(ok, n)) {
                        usable = false;
                        break;
                    }
                    for (std::size_t k = 0; k < N; ++k)
                        sum[k] += wy[r] * wx[c] * n[k];
                }
            }
            if (usable)
                return sum;
        }
    }
    if (fallback_method == 0)
        return bilinear_with(ok, x, y);
    reject(x, y);
}

template <std::size_t N>
void grid_interpolate<N>::cell_around(double x, double y, std::int64_t& i0, std::int64_t& j0, std::int64_t& i1,
                                      std::int64_t& j1) const
{
    if (method != 0 && method != 1)
        return;
    if (spacing[0] == 0.0 || spacing[1] == 0.0 || !(x >= lower[0] && x <= upper[0] && y >= lower[1] && y <= upper[1]))
        reject(x, y);
    const double u = (x - origin[0]) / spacing[0];
    const double v = (y - origin[1]) / spacing[1];
    const auto i = static_cast<std::int64_t>(std::floor(u));
    const auto j = static_cast<std::int64_t>(std::floor(v));
    const std::int64_t cols = stride;
    const std::int64_t nrows = row_count();
    if (method == 1) {
        if (u == static_cast<double>(i) && v == static_cast<double>(j)) {
            i0 = i1 = i;
            j0 = j1 = j;
            return;
        }
        if (u >= 1.0 && u < cols - 2 && v >= 1.0 && v < nrows - 2) {
            i0 = i - 1;
            j0 = j - 1;
            i1 = i0 + 3;
            j1 = j0 + 3;
            return;
        }
    }
    i0 = i;
    j0 = j;
    i1 = i + 1 >= cols ? i : i + 1;
    j1 = j + 1 >= nrows ? j : j + 1;
}

} // namespace Kve::geo2
