#include "geodesy/shifts/grid_shift.h"

#include "geodesy/operations/grid_keywords.h"

#include <algorithm>
#include <cmath>

namespace Kve::geo2
{
namespace
{

constexpr double tiny = 2.220446049250313e-16;

/// a / b for a ≥ 0 < b, in 32 bits where both fit (a far quicker division
/// than 64 bits on many processors).
std::int64_t quotient(std::int64_t a, std::int64_t b)
{
    if (a >= 0 && a <= 0xFFFFFFFF && b > 0 && b <= 0xFFFFFFFF)
        return static_cast<std::uint32_t>(a) / static_cast<std::uint32_t>(b);
    return a / b;
}

} // namespace

template <std::size_t N>
vertex3d grid_shift<N>::apply(const vertex3d& p) const
{
    const node d = grid->interpolate(p.x, p.y);
    if constexpr (N == 1)
        return {p.x, p.y, p.z - d[0]};
    else
        return {p.x - d[0], p.y - d[1], p.z};
}

template <std::size_t N>
void grid_shift<N>::take_file_geometry()
{
    const grid_loader& f = first_file();
    const axis_limits& x = f.x_limits;
    const axis_limits& y = f.y_limits;
    const double xl[2] = {x.minimum, x.maximum};
    const double yl[2] = {y.minimum, y.maximum};
    bounded_shift::set_bounds(xl, yl);
    x_spacing = x.step;
    y_spacing = y.step;
    columns = f.columns;
    rows = f.rows;
    in_kind = out_kind = f.kind;
}

template <std::size_t N>
void grid_shift<N>::set_up()
{
    take_file_geometry();
    const grid_loader& f = first_file();
    const axis_limits& x = f.x_limits;
    const axis_limits& y = f.y_limits;
    if (is_windowed()) {
        grid->clear();
    } else {
        grid->origin[0] = x.minimum;
        grid->origin[1] = y.minimum;
        grid->spacing[0] = x.step;
        grid->spacing[1] = y.step;
        // The grid is new: its nodes read zero until their rows are read,
        // and a row not read costs nothing. Fresh storage, so that not even
        // the grid's one node before is copied into it (a page faulted in).
        grid->values = grid_values<N>(std::size_t{columns} * rows);
        grid->reshape(columns, rows);
    }
    double minimum[2] = {0.0, 0.0};
    double maximum[2] = {0.0, 0.0};
    const double factor[2] = {1.0, 1.0};
    bool no_mask = true;
    for (std::size_t k = 0; k < N; ++k)
        no_mask = no_mask && std::abs(no_data[k]) <= tiny;
    if (loader_has_range(minimum, maximum)) {
        if constexpr (N == 1) {
            minimum[1] = minimum[0];
            maximum[1] = maximum[0];
        }
        grid->check = std::make_unique<grid_min_max_check>(factor, minimum, maximum);
    } else if (no_mask) {
        const double g = grid_defaults().grid_max_value_m;
        const double lo[2] = {-g, -g};
        const double hi[2] = {g, g};
        grid->check = std::make_unique<grid_min_max_check>(factor, lo, hi);
    }
}

template <std::size_t N>
void grid_shift<N>::set_grid_from(const axis_limits& x, const axis_limits& y, bool clear)
{
    grid->origin[0] = x.minimum;
    grid->origin[1] = y.minimum;
    grid->spacing[0] = x.step;
    grid->spacing[1] = y.step;
    if (clear)
        grid->resize(node_count(x), node_count(y));
    else
        grid->reshape(node_count(x), node_count(y));
}

template <std::size_t N>
std::uint32_t grid_shift<N>::node_count(const axis_limits& a)
{
    if (std::abs(a.step) <= tiny)
        return 0;
    return static_cast<std::uint32_t>((a.maximum - a.minimum) / a.step + 1.5);
}

template <std::size_t N>
typename grid_shift<N>::grid_type::frame grid_shift<N>::frame_of(const axis_limits& x, const axis_limits& y)
{
    // As set_grid_from and reshape set the grid up.
    typename grid_type::frame f;
    const std::uint32_t columns = node_count(x);
    const std::uint32_t rows = node_count(y);
    f.origin[0] = f.lower[0] = x.minimum;
    f.origin[1] = f.lower[1] = y.minimum;
    f.spacing[0] = x.step;
    f.spacing[1] = y.step;
    f.upper[0] = x.minimum + columns * x.step;
    f.upper[1] = y.minimum + rows * y.step;
    f.columns = columns;
    f.nodes = std::uint64_t{columns} * rows;
    return f;
}

template <std::size_t N>
void grid_shift<N>::take_values(const std::array<std::vector<double>, N>& in)
{
    // Straight into the grid: every node is written (no-data past the
    // values read), so the grid need not be cleared before.
    const std::size_t total = std::size_t{grid->stride} * grid->row_count();
    const std::size_t count = in[0].size();
    node* out = grid->values.data();
    for (std::size_t i = 0; i < total; ++i)
        for (std::size_t k = 0; k < N; ++k)
            out[i][k] = i < count && i < in[k].size() ? in[k][i] : no_data[k];
}

template <std::size_t N>
void grid_shift<N>::set_values(const node* values, std::size_t count)
{
    const std::uint32_t c_count = grid->stride;
    const std::uint32_t r_count = grid->row_count();
    for (std::uint32_t r = 0; r < r_count; ++r)
        for (std::uint32_t c = 0; c < c_count; ++c) {
            const std::size_t k = std::size_t{r} * c_count + c;
            grid->at(c, r) = k < count ? values[k] : no_data;
        }
    note_all_read();
}

template <std::size_t N>
void grid_shift<N>::note_all_read()
{
    m_rows_read->assign(grid->row_count() * static_cast<std::size_t>(span_count(grid->stride)), true);
}

template <std::size_t N>
bool grid_shift<N>::load_all()
{
    if (!has_loader())
        return false;
    park_tile();
    if (loader_loaded())
        return true;
    std::array<std::vector<double>, N> values;
    if (!read_whole(values))
        return false;
    const grid_loader& f = first_file();
    set_grid_from(f.x_limits, f.y_limits, false);
    take_values(values);
    note_all_read();
    return true;
}

template <std::size_t N>
bool grid_shift<N>::load_rows_around(double x, double y)
{
    if (!has_loader())
        return false;
    const grid_loader& f = first_file();
    const std::int64_t spans = span_count(f.columns);
    std::vector<bool>& read = *m_rows_read;
    if (read.empty()) {
        // The geometry a whole read gives, so the interpolation meets the
        // same origin, spacing and node indexes.
        set_grid_from(f.x_limits, f.y_limits, false);
        if (grid->stride != f.columns || grid->row_count() != f.rows || f.rows == 0)
            return false;
        read.assign(static_cast<std::size_t>(f.rows * spans), false);
    }
    // The interpolation's nodes (the spline's ring included), and a margin
    // near the grid's edge: an inverse's guesses past the edge are not
    // asked covers for (they lie outside) and read the edge's nodes beside
    // the point's. Every guess inside asks covers, which reads its own.
    const double u = std::floor((x - grid->origin[0]) / grid->spacing[0]);
    const double v = std::floor((y - grid->origin[1]) / grid->spacing[1]);
    if (!(std::abs(u) < 1e9 && std::abs(v) < 1e9))
        return false;
    const std::int64_t last_row = std::int64_t{f.rows} - 1;
    const std::int64_t last_column = std::int64_t{f.columns} - 1;
    const auto i = static_cast<std::int64_t>(u);
    const auto j = static_cast<std::int64_t>(v);
    const bool near_edge = j - 2 <= 0 || j + 3 >= last_row || i - 2 <= 0 || i + 3 >= last_column;
    const std::int64_t ring = grid->method == 1 ? 1 : 0;
    const std::int64_t below = near_edge ? 2 : ring, above = near_edge ? 3 : 1 + ring;
    const std::int64_t j0 = std::clamp<std::int64_t>(j - below, 0, last_row);
    const std::int64_t j1 = std::clamp<std::int64_t>(j + above, 0, last_row);
    const std::int64_t s0 = std::clamp<std::int64_t>(i - 2, 0, last_column) / span_columns;
    const std::int64_t s1 = std::clamp<std::int64_t>(i + 3, 0, last_column) / span_columns;
    // Each row's unread spans as one run; rows with the same run are read
    // in one call.
    const auto run_of = [&](std::int64_t r) {
        const auto at = [&](std::int64_t s) { return read[static_cast<std::size_t>(r * spans + s)]; };
        std::int64_t first = s0;
        while (first <= s1 && at(first))
            ++first;
        std::int64_t end = s1 + 1;
        while (end > first && at(end - 1))
            --end;
        return std::pair<std::int64_t, std::int64_t>{first, end};
    };
    for (std::int64_t r = j0; r <= j1;) {
        const auto run = run_of(r);
        std::int64_t next = r + 1;
        while (next <= j1 && run_of(next) == run)
            ++next;
        if (run.first < run.second && !load_spans(r, next - r, run.first, run.second))
            return false;
        r = next;
    }
    return true;
}

template <std::size_t N>
bool grid_shift<N>::load_spans(std::int64_t r0, std::int64_t height, std::int64_t first, std::int64_t end)
{
    const grid_loader& f = first_file();
    const std::int64_t spans = span_count(f.columns);
    const std::int64_t c0 = first * span_columns;
    const std::int64_t width = std::min<std::int64_t>(end * span_columns, f.columns) - c0;
    const auto count = static_cast<std::size_t>(width * height);
    std::array<std::vector<double>, N> values;
    std::array<double*, N> out{};
    for (std::size_t k = 0; k < N; ++k) {
        values[k].resize(count);
        out[k] = values[k].data();
    }
    if (!read_rows(r0, height, c0, width, out))
        return false;
    std::size_t i = 0;
    for (std::int64_t r = r0; r < r0 + height; ++r) {
        node* nodes = grid->values.data() + static_cast<std::size_t>(r * f.columns + c0);
        for (std::int64_t c = 0; c < width; ++c, ++i)
            for (std::size_t k = 0; k < N; ++k)
                nodes[c][k] = values[k][i];
        for (std::int64_t s = first; s < end; ++s)
            (*m_rows_read)[static_cast<std::size_t>(r * spans + s)] = true;
    }
    return true;
}

template <std::size_t N>
bool grid_shift<N>::load_stencil(double x, double y, std::int64_t c0, std::int64_t r0, std::int64_t side)
{
    const grid_loader& f = first_file();
    axis_limits xl;
    axis_limits yl;
    f.window_limits(c0, r0, side, xl, yl);
    // Only the nodes read below are ever looked at: the rest is not cleared.
    set_grid_from(xl, yl, false);
    // The cell's indexes as the interpolation finds them, and the spline's
    // ring around them (bilinear reads the cell's four nodes only).
    const double u = std::floor((x - grid->origin[0]) / grid->spacing[0]);
    const double v = std::floor((y - grid->origin[1]) / grid->spacing[1]);
    const std::int64_t last_c = std::int64_t{grid->stride} - 1;
    // The window's rows as set_grid_from counts them, without the integer
    // division of row_count.
    const std::int64_t last_r = std::abs(yl.step) <= tiny ? -1 : std::int64_t{node_count(yl)} - 1;
    if (!(std::abs(u) < 1e9 && std::abs(v) < 1e9))
        return true;
    const std::int64_t ring = grid->method == 0 ? 0 : 1;
    const std::int64_t i0 = std::clamp<std::int64_t>(static_cast<std::int64_t>(u) - ring, 0, last_c);
    const std::int64_t i1 = std::clamp<std::int64_t>(static_cast<std::int64_t>(u) + 1 + ring, 0, last_c);
    const std::int64_t j0 = std::clamp<std::int64_t>(static_cast<std::int64_t>(v) - ring, 0, last_r);
    const std::int64_t j1 = std::clamp<std::int64_t>(static_cast<std::int64_t>(v) + 1 + ring, 0, last_r);
    const std::int64_t width = i1 - i0 + 1;
    const std::int64_t height = j1 - j0 + 1;
    std::array<std::array<double, 16>, N> values;
    std::array<double*, N> out{};
    for (std::size_t k = 0; k < N; ++k)
        out[k] = values[k].data();
    if (width <= 0 || height <= 0 || width * height > 16 || !read_block(c0 + i0, r0 + j0, width, height, out))
        return false;
    // The clamps keep every node inside the grid's shape.
    node* nodes = grid->values.data() + static_cast<std::size_t>(i0 + j0 * std::int64_t{grid->stride});
    for (std::int64_t r = 0; r < height; ++r, nodes += grid->stride)
        for (std::int64_t c = 0; c < width; ++c)
            for (std::size_t k = 0; k < N; ++k)
                nodes[c][k] = values[k][static_cast<std::size_t>(r * width + c)];
    return true;
}

template <std::size_t N>
void grid_shift<N>::park_tile()
{
    grid_tile_cache<N>& cache = *m_tiles;
    if (cache.current < 0)
        return;
    if (const auto found = cache.tiles.find(cache.current); found != cache.tiles.end())
        found->second.values.swap(grid->values);
    cache.current = -1;
}

template <std::size_t N>
bool grid_shift<N>::load_tile_at(double x, double y, bool& tiled)
{
    const grid_loader& f = first_file();
    const std::int64_t side = f.window_side();
    // A tile must hold the 4 × 4 stencil with room to step.
    tiled = side >= 8;
    if (!tiled)
        return false;
    const std::int64_t step = side - 3;
    const auto i = static_cast<std::int64_t>(std::floor((x - f.x_limits.minimum) / f.x_limits.step));
    const auto j = static_cast<std::int64_t>(std::floor((y - f.y_limits.minimum) / f.y_limits.step));
    grid_tile_cache<N>& cache = *m_tiles;
    // Most points of a track fall in the tile in use: its cells are known
    // without the divisions that find a tile.
    if (cache.current >= 0 && cache.holds_cell(i, j, step))
        return true;
    const std::int64_t ti = quotient(std::max<std::int64_t>(i - 1, 0), step);
    const std::int64_t tj = quotient(std::max<std::int64_t>(j - 1, 0), step);
    const std::int64_t key = ti + tj * (quotient(std::int64_t{f.columns}, step) + 1);
    if (key == cache.current) {
        cache.note_cells(ti, tj, step);
        return true;
    }
    park_tile();
    if (const auto found = cache.tiles.find(key); found != cache.tiles.end()) {
        typename grid_tile_cache<N>::tile& t = found->second;
        t.values.swap(grid->values);
        grid->stride = t.stride;
        std::copy_n(t.origin, 2, grid->origin);
        std::copy_n(t.spacing, 2, grid->spacing);
        std::copy_n(t.lower, 2, grid->lower);
        std::copy_n(t.upper, 2, grid->upper);
        cache.touch(t);
        cache.current = key;
        cache.note_cells(ti, tj, step);
        return true;
    }
    // The window starts at the tile's first node (the loader centres it).
    const std::int64_t half = side / 2;
    // Points far apart read only their cell's nodes: a tile is read whole
    // when it is missed again soon.
    if (reads_blocks() && !cache.missed_lately(key)) {
        return load_stencil(x, y, grid_loader::window_start(ti * step + half, f.columns, side),
                            grid_loader::window_start(tj * step + half, f.rows, side), side);
    }
    if (!load_window_at_node(static_cast<std::int32_t>(ti * step + half),
                             static_cast<std::int32_t>(tj * step + half)))
        return false;
    const std::size_t limit =
        std::max<std::size_t>(tile_cache_bytes / (static_cast<std::size_t>(side * side) * sizeof(node)), 4);
    cache.make_room(limit);
    typename grid_tile_cache<N>::tile& t = cache.add(key);
    t.stride = grid->stride;
    std::copy_n(grid->origin, 2, t.origin);
    std::copy_n(grid->spacing, 2, t.spacing);
    std::copy_n(grid->lower, 2, t.lower);
    std::copy_n(grid->upper, 2, t.upper);
    cache.current = key;
    cache.note_cells(ti, tj, step);
    return true;
}

template <std::size_t N>
bool grid_shift<N>::load_window_at(double x, double y)
{
    park_tile();
    std::array<std::vector<double>, N> values;
    if (!has_loader() || !read_window(x, y, values))
        return false;
    const grid_loader& f = first_file();
    set_grid_from(f.x_loaded, f.y_loaded, false);
    take_values(values);
    return true;
}

template <std::size_t N>
bool grid_shift<N>::load_window_at_node(std::int32_t column, std::int32_t row)
{
    park_tile();
    std::array<std::vector<double>, N> values;
    if (!has_loader() || !read_window_node(column, row, values))
        return false;
    const grid_loader& f = first_file();
    set_grid_from(f.x_loaded, f.y_loaded, false);
    take_values(values);
    return true;
}

template <std::size_t N>
bool grid_shift<N>::load_node(std::int32_t column, std::int32_t row)
{
    if (!is_windowed())
        return load_all();
    // The grid holds the loader's window unless a cached tile is in use.
    if (m_tiles->current < 0 && loader_loaded() && first_file().in_window(column, row))
        return true;
    return load_window_at_node(column, row);
}

template <std::size_t N>
bool grid_shift<N>::stencil_in_window(double x, double y) const
{
    const grid_loader& f = first_file();
    const double u = (x - f.x_limits.minimum) / f.x_limits.step;
    const double v = (y - f.y_limits.minimum) / f.y_limits.step;
    const std::int64_t reach_low = grid->method == 1 ? 1 : 0;
    const std::int64_t reach_high = grid->method == 1 ? 2 : 1;
    const auto i = static_cast<std::int64_t>(std::floor(u));
    const auto j = static_cast<std::int64_t>(std::floor(v));
    const std::int64_t c0 = std::max<std::int64_t>(i - reach_low, 0);
    const std::int64_t r0 = std::max<std::int64_t>(j - reach_low, 0);
    const std::int64_t c1 = std::min<std::int64_t>(i + reach_high, std::int64_t{f.columns} - 1);
    const std::int64_t r1 = std::min<std::int64_t>(j + reach_high, std::int64_t{f.rows} - 1);
    return c0 >= f.window_column && r0 >= f.window_row && c1 < f.window_column + f.window_columns &&
           r1 < f.window_row + f.window_rows;
}

template <std::size_t N>
std::int64_t grid_shift<N>::file_cell(double value, const axis_limits& a)
{
    // A point in range is not below the minimum: truncation is the floor.
    const double t = (value - a.minimum) / a.step;
    return static_cast<std::int64_t>(t >= 0.0 ? t : std::floor(t));
}

template <std::size_t N>
bool grid_shift<N>::covers(vertex3d& p, coordinate_kind flags)
{
    // A shift of one loader kept from set-up asks it directly: a point far
    // from the last one comes here, and the virtual calls cost it as much as
    // the rest of its look-up.
    grid_loader* const one = m_cell_file;
    if (!one && !has_loader())
        return false;
    const grid_loader& f = one ? *one : first_file();
    if (!point_into_range(p, flags, f.x_limits, f.y_limits))
        return false;
    if (one ? one->too_large : loader_too_large()) {
        bool tiled = false;
        const bool loaded = load_tile_at(p.x, p.y, tiled);
        if (tiled)
            return loaded;
        if (!loader_loaded() || !stencil_in_window(p.x, p.y))
            return load_window_at(p.x, p.y);
        return true;
    }
    if (one ? one->loaded : loader_loaded())
        return true;
    // The first point reads its own rows, not the whole grid.
    return load_rows_around(p.x, p.y) || load_all();
}

template <std::size_t N>
bool grid_shift<N>::shift_point(vertex3d& p, coordinate_kind flags, vertex3d& shifted)
{
    if (grid->method != 0)
        return bounded_shift::shift_point(p, flags, shifted);
    if (Kve::geo2::shift_in_held_cell(*this, p, flags, shifted))
        return true;
    // A grid held whole has no file cells to read: it does not pay for the
    // call that would say so.
    if (m_cell_file && m_cell_file->too_large) {
        switch (shift_from_file_cell(p, flags, shifted)) {
        case file_cell_read::answered:
            return true;
        case file_cell_read::outside:
            return false;
        case file_cell_read::by_tiles:
            break;
        }
    } else if (Kve::geo2::shift_in_whole_grid(*this, p, flags, shifted)) {
        return true;
    }
    if (!covers(p, flags))
        return false;
    typename grid_type::located_cell at;
    grid->bilinear_cell(p.x, p.y, at);
    shifted = shifted_by(p, at.cell.value(at.fu, at.fv, p.x, p.y));
    hold_cell(p, at, grid->shape());
    return true;
}

template <std::size_t N>
typename grid_shift<N>::file_cell_read grid_shift<N>::shift_from_file_cell(vertex3d& p, coordinate_kind flags,
                                                                           vertex3d& shifted)
{
    // shift_point comes here only with a loader too large to hold.
    grid_loader* const file = m_cell_file;
    const grid_loader& f = *file;
    const std::int64_t side = f.window_side();
    if (side < 8)
        return file_cell_read::by_tiles;
    if (!point_into_range(p, flags, f.x_limits, f.y_limits))
        return file_cell_read::outside;
    // The tile search's own arithmetic (load_tile_at), so that the tile is
    // the one it would choose; in range the quotients are not negative, and
    // truncation is the floor.
    const std::int64_t i = file_cell(p.x, f.x_limits);
    const std::int64_t j = file_cell(p.y, f.y_limits);
    const std::int64_t step = side - 3;
    grid_tile_cache<N>& cache = *m_tiles;
    if (cache.current >= 0 && cache.holds_cell(i, j, step))
        return file_cell_read::by_tiles;
    // A point far from the last one waits on memory for its cell's records:
    // they are read first, while the tile's geometry is worked out.
    const std::int64_t early_width = i + 1 < std::int64_t{f.columns} ? 2 : 1;
    const std::int64_t early_height = j + 1 < std::int64_t{f.rows} ? 2 : 1;
    std::array<unsigned char, 32> raw;
    const bool early = file->copy_mapped_cell(i, j, early_width, early_height, raw);
    if (cache.axis_side != side)
        note_axis_tiles(f, side);
    const std::int64_t ti = cache.tile_index(i);
    const std::int64_t tj = cache.tile_index(j);
    const std::int64_t key = ti + tj * cache.across;
    // A tile missed again soon is read whole (and kept) by the search; a
    // tile kept already has the file's values, so it need not be looked for.
    if (key == cache.current || ti >= std::ssize(cache.axis_tiles[0]) || tj >= std::ssize(cache.axis_tiles[1]) ||
        cache.missed_lately(key))
        return file_cell_read::by_tiles;
    const auto& tx = cache.axis_tiles[0][static_cast<std::size_t>(ti)];
    const auto& ty = cache.axis_tiles[1][static_cast<std::size_t>(tj)];
    const std::int64_t c0 = tx.first;
    const std::int64_t r0 = ty.first;
    typename grid_type::frame where;
    where.origin[0] = where.lower[0] = tx.origin;
    where.origin[1] = where.lower[1] = ty.origin;
    where.spacing[0] = f.x_limits.step;
    where.spacing[1] = f.y_limits.step;
    where.upper[0] = tx.upper;
    where.upper[1] = ty.upper;
    where.columns = tx.count;
    where.nodes = std::uint64_t{tx.count} * ty.count;
    typename grid_type::located_cell at;
    bool has_b = false;
    bool has_c = false;
    if (!grid_type::locate_cell(where, p.x, p.y, at, has_b, has_c))
        grid_cell<N>::reject(p.x, p.y);
    const std::int64_t width = has_b ? 2 : 1;
    const std::int64_t height = has_c ? 2 : 1;
    std::array<std::array<double, 4>, N> values;
    std::array<double*, N> out{};
    for (std::size_t k = 0; k < N; ++k)
        out[k] = values[k].data();
    // The tile's cell is the file's but where the two geometries differ by
    // a rounding at a node.
    if (early && c0 + at.i == i && r0 + at.j == j && width <= early_width && height <= early_height) {
        convert_cell_records(raw.data(), static_cast<std::size_t>(early_width * early_height), out);
        if (width < early_width)
            for (std::size_t k = 0; k < N; ++k)
                values[k][1] = values[k][2];
    } else if (!read_block(c0 + at.i, r0 + at.j, width, height, out)) {
        return file_cell_read::outside;
    }
    grid_cell<N>& cell = at.cell;
    for (std::size_t k = 0; k < N; ++k) {
        cell.a[k] = values[k][0];
        cell.b[k] = has_b ? values[k][1] : 0.0;
        cell.c[k] = has_c ? values[k][width] : 0.0;
        cell.d[k] = has_b && has_c ? values[k][3] : 0.0;
    }
    grid->set_corners(cell, has_b, has_c);
    shifted = shifted_by(p, cell.value(at.fu, at.fv, p.x, p.y));
    hold_cell(p, at, where);
    return file_cell_read::answered;
}

template <std::size_t N>
void grid_shift<N>::note_axis_tiles(const grid_loader& f, std::int64_t side)
{
    // The tile search's arithmetic (load_tile_at, load_stencil), once for
    // every tile along each axis instead of at every point.
    grid_tile_cache<N>& cache = *m_tiles;
    const std::int64_t step = side - 3;
    const std::int64_t half = side / 2;
    cache.axis_side = side;
    cache.inverse_step = 1.0 / static_cast<double>(step);
    cache.across = quotient(std::int64_t{f.columns}, step) + 1;
    const std::int64_t count[2] = {f.columns, f.rows};
    for (std::size_t a = 0; a < 2; ++a) {
        auto& tiles = cache.axis_tiles[a];
        tiles.clear();
        // A cell lies in [0, count − 1): its tile is at most this one.
        const std::int64_t last = quotient(std::max<std::int64_t>(count[a] - 2, 0), step);
        for (std::int64_t t = 0; t <= last; ++t) {
            const std::int64_t first = grid_loader::window_start(t * step + half, count[a], side);
            axis_limits xl;
            axis_limits yl;
            f.window_limits(first, first, side, xl, yl);
            const typename grid_type::frame where = frame_of(xl, yl);
            tiles.push_back({first, where.origin[a], where.upper[a], a == 0 ? node_count(xl) : node_count(yl)});
        }
    }
}

template <std::size_t N>
void grid_shift<N>::hold_cell(const vertex3d& p, const typename grid_type::located_cell& at,
                              const typename grid_type::frame& where)
{
    // Points far apart rarely come back to a cell: only what tells the
    // next point whether it lies in this one is kept now, the rest when
    // one does.
    held_cell& h = m_cell;
    h.point = p;
    std::copy_n(where.origin, 2, h.origin);
    std::copy_n(where.spacing, 2, h.spacing);
    std::copy_n(where.lower, 2, h.lower);
    std::copy_n(where.upper, 2, h.upper);
    h.at = at;
    h.held = true;
    h.completed = false;
    h.track.clear();
}

template <std::size_t N>
void grid_shift<N>::hold_whole_cell(const vertex3d& p)
{
    typename grid_type::located_cell at;
    grid->bilinear_cell(p.x, p.y, at);
    hold_cell(p, at, grid->shape());
    complete_held_cell();
}

template <std::size_t N>
bool grid_shift<N>::complete_held_cell()
{
    held_cell& h = m_cell;
    const grid_loader& f = first_file();
    h.inside_tile = false;
    h.tiled = loader_too_large();
    if (h.tiled) {
        // Only tiles have a geometry that follows from the point; a moving
        // window has none.
        const std::int64_t side = f.window_side();
        if (side < 8) {
            h.held = false;
            return false;
        }
        h.file_i = file_cell(h.point.x, f.x_limits);
        h.file_j = file_cell(h.point.y, f.y_limits);
        // The file cells of the tile (as the tile search groups them) and
        // the file cell of the held one by the tile's geometry.
        const std::int64_t step = side - 3;
        auto beside_inside = [&](std::int64_t file, std::uint32_t in_tile, double origin, const axis_limits& a) {
            const std::int64_t t = std::max<std::int64_t>(file - 1, 0) / step;
            const std::int64_t first = t == 0 ? 0 : t * step + 1;
            const std::int64_t last = t * step + step;
            // The tile's first node: the quotient lies next to a whole number.
            const double first_node = (origin - a.minimum) / a.step;
            const std::int64_t cell =
                static_cast<std::int64_t>(first_node + (first_node >= 0.0 ? 0.5 : -0.5)) + in_tile;
            return cell - 1 >= first && cell + 1 <= last;
        };
        h.inside_tile = beside_inside(h.file_i, h.at.i, h.origin[0], f.x_limits) &&
                        beside_inside(h.file_j, h.at.j, h.origin[1], f.y_limits);
    }
    h.x = f.x_limits;
    h.y = f.y_limits;
    h.same_x[0] = std::max(f.x_limits.minimum, f.x_limits.maximum - grid_turn);
    h.same_x[1] = std::min(f.x_limits.maximum, f.x_limits.minimum + grid_turn);
    h.same_y[0] = f.y_limits.minimum;
    h.same_y[1] = f.y_limits.maximum;
    h.completed = true;
    if constexpr (N == 1)
        reduce_for_track(h);
    return true;
}

template <std::size_t N>
void grid_shift<N>::reduce_for_track(held_cell& h) const
{
    // Only a cell that shift_in_held_cell answers by the formula of all four
    // corners everywhere in it, without the file's divisions.
    constexpr std::uint32_t far = 1u << 31;
    if (grid->method != 0 || h.at.cell.corners != 15 || (h.tiled && !h.inside_tile) || h.at.i >= far ||
        h.at.j >= far)
        return;
    track_cell& t = h.track;
    t.lower[0] = std::max(h.lower[0], h.same_x[0]);
    t.upper[0] = std::min(h.upper[0], h.same_x[1]);
    t.lower[1] = std::max(h.lower[1], h.same_y[0]);
    t.upper[1] = std::min(h.upper[1], h.same_y[1]);
    std::copy_n(h.origin, 2, t.origin);
    std::copy_n(h.spacing, 2, t.spacing);
    t.first[0] = h.at.i;
    t.first[1] = h.at.j;
    const grid_cell<N>& cell = h.at.cell;
    t.a = cell.a[0];
    t.ab = cell.b[0] - cell.a[0];
    t.c = cell.c[0];
    t.cd = cell.d[0] - cell.c[0];
}

template <std::size_t N>
bool grid_shift<N>::is_valid_value(const std::vector<double>& values) const
{
    if (values.size() < N)
        return false;
    if constexpr (N == 1)
        return grid->check->is_valid(values[0]);
    else
        return grid->check->is_valid_pair(values[0], values[1]);
}

template <std::size_t N>
bool grid_shift<N>::node_at(std::int32_t column, std::int32_t row, std::vector<double>& out)
{
    if (!load_node(column, row))
        return false;
    first_file().to_window(column, row);
    node_position(column, row, out);
    return true;
}

template <std::size_t N>
void grid_shift<N>::node_position(std::int32_t column, std::int32_t row, std::vector<double>& out) const
{
    out.clear();
    const node& value = grid->at(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row));
    out.push_back(grid->origin[0] + column * grid->spacing[0]);
    out.push_back(grid->origin[1] + row * grid->spacing[1]);
    for (std::size_t k = 0; k < N; ++k)
        out.push_back(value[k]);
}

template <std::size_t N>
void grid_shift<N>::cell_around(const vertex3d& p, std::int64_t& i0, std::int64_t& j0, std::int64_t& i1,
                                std::int64_t& j1) const
{
    grid->cell_around(p.x, p.y, i0, j0, i1, j1);
}

template class grid_shift<1>;
template class grid_shift<2>;

// --- heights

grid_height_shift::grid_height_shift(std::unique_ptr<grid_loader> source) : m_loader(std::move(source))
{
    if (m_loader) {
        m_loader->prepare();
        shift_name = m_loader->sub_grid_name;
        set_up();
    }
    m_cell_file = m_loader.get();
}

grid_height_shift::grid_height_shift(const grid_height_shift& other)
    : grid_shift<1>(other), m_loader(other.m_loader ? other.m_loader->clone() : nullptr)
{
    // The copy shares the grid, shaped and checked already.
    if (m_loader) {
        m_loader->prepare();
        take_file_geometry();
    }
    m_cell_file = m_loader.get();
}

void grid_height_shift::to_window(std::int32_t& column, std::int32_t& row) const
{
    if (m_loader)
        m_loader->to_window(column, row);
}

void grid_height_shift::set_dynamic_cell_edge(std::uint32_t half)
{
    forget_cell();
    if (m_loader)
        m_loader->set_dynamic_cell_edge(half);
}

bool grid_height_shift::loader_has_range(double minimum[2], double maximum[2]) const
{
    if (!(m_loader->value_maximum > m_loader->value_minimum))
        return false;
    minimum[0] = m_loader->value_minimum;
    maximum[0] = m_loader->value_maximum;
    return true;
}

bool grid_height_shift::read_whole(std::array<std::vector<double>, 1>& out) { return m_loader->read_all(out[0]); }

bool grid_height_shift::read_window(double x, double y, std::array<std::vector<double>, 1>& out)
{
    return m_loader->read_window_around(x, y, out[0]);
}

bool grid_height_shift::read_block(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height,
                                   std::array<double*, 1> out)
{
    return m_loader->read_block(c0, r0, width, height, out[0]);
}

bool grid_height_shift::read_window_node(std::int32_t c, std::int32_t r, std::array<std::vector<double>, 1>& out)
{
    return m_loader->read_window_at(c, r, out[0]);
}

// --- positions

grid_position_shift::grid_position_shift(const grid_2d_loader& source) : m_loader(source)
{
    if (m_loader.has_loader()) {
        m_loader.prepare();
        shift_name = m_loader.sub_grid_name();
        no_data = {m_loader.mask_value(0), m_loader.second ? m_loader.mask_value(1) : m_loader.mask_value(0)};
        set_up();
    }
}

grid_position_shift::grid_position_shift(const grid_position_shift& other)
    : grid_shift<2>(other), m_loader(other.m_loader)
{
    // The copy takes its source's header and dimensions: preparing again
    // would only open the file once more. It opens the file when it reads.
    if (m_loader.has_loader()) {
        if (!other.m_loader.is_prepared())
            m_loader.prepare();
        take_file_geometry();
    }
}

bool grid_position_shift::loader_has_range(double minimum[2], double maximum[2]) const
{
    if (!m_loader.has_value_range())
        return false;
    minimum[0] = m_loader.value_minimum(0);
    maximum[0] = m_loader.value_maximum(0);
    minimum[1] = m_loader.second ? m_loader.value_minimum(1) : minimum[0];
    maximum[1] = m_loader.second ? m_loader.value_maximum(1) : maximum[0];
    return true;
}

bool grid_position_shift::read_whole(std::array<std::vector<double>, 2>& out)
{
    return m_loader.read_data(out[0], out[1]);
}

bool grid_position_shift::read_window(double x, double y, std::array<std::vector<double>, 2>& out)
{
    return m_loader.read_data_around(x, y, out[0], out[1]);
}

bool grid_position_shift::read_rows(std::int64_t r0, std::int64_t height, std::int64_t c0, std::int64_t width,
                                    std::array<double*, 2> out)
{
    return m_loader.read_rows(r0, height, c0, width, out[0], out[1]);
}

bool grid_position_shift::read_window_node(std::int32_t c, std::int32_t r, std::array<std::vector<double>, 2>& out)
{
    return m_loader.read_data(c, r, out[0], out[1]);
}

} // namespace Kve::geo2
