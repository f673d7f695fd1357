#pragma once
// The grid shifts: a correction grid in memory (whole, or a moving window of
// a large file) with the transform that takes the interpolated correction
// off a point. `grid_height_shift` holds one value per node (a geoid or
// height-level separation), `grid_position_shift` two (the horizontal
// shift components).
//
// The shift's bounds are those of the whole file, so that a set of
// sub-grids is searched by them; the window in memory has its own limits.
// A window is (re)loaded whenever the nodes the interpolation needs at a
// point are not all inside it, so windowed and whole reads give the same
// values.
//
// Under random access a window moves for nearly every point: the windows
// are therefore tiles on a fixed lattice of the file's nodes (overlapping by
// the interpolation's reach), and a bounded cache keeps the tiles read
// before, the least recently used going first. A point whose tile is not
// in use reads, the first time, only its cell's nodes from the file, in
// the geometry of its tile (so the values are the tile's) and without the
// cache or the grid; a tile missed again soon is read whole.
//
// Copies share the grid and the tile cache in memory: a shift and its
// copies serve one thread. Each shift keeps, for itself alone, the cell
// its last bilinear look-up read: the points of a track mostly fall in the
// cell of the point before and are answered from it without the tile
// search or a read.

#include "geodesy/shifts/bounded_shift.h"
#include "geodesy/shifts/grid_2d_loader.h"
#include "geodesy/shifts/grid_interpolate.h"
#include "geodesy/shifts/track_cell.h"
#include "platform/PrefetchForRead.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace Kve::geo2
{

/// The tiles of a windowed grid read so far; the values of the tile in use
/// live in the grid itself (its slot here is empty meanwhile).
template <std::size_t N>
struct grid_tile_cache
{
    struct tile
    {
        grid_values<N> values;
        std::uint32_t stride = 0;
        double origin[2] = {0.0, 0.0};
        double spacing[2] = {0.0, 0.0};
        double lower[2] = {0.0, 0.0};
        double upper[2] = {0.0, 0.0};
        std::list<std::int64_t>::iterator place; ///< in `by_use`
    };
    std::unordered_map<std::int64_t, tile> tiles;
    /// The keys of `tiles`, the one used last first: the one to go is at
    /// the back, found without a search however many tiles are held.
    std::list<std::int64_t> by_use;
    std::int64_t current = -1;
    /// The cells (i, j) whose tile is `current`: i − 1 (0 below 1) within
    /// [cells[0], cells[1]], j − 1 within [cells[2], cells[3]].
    std::array<std::int64_t, 4> cells = {0, -1, 0, -1};
    std::int64_t cells_step = 0;
    /// The tiles missed last: a second miss on one of them loads it whole
    /// (work that goes back and forth between a few tiles keeps them).
    std::array<std::int64_t, 8> recent_misses = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::size_t next_miss = 0;

    /// The tiles' geometry along one axis, by tile index, for tiles of
    /// `side` nodes: the first node of a tile's window and the limits a
    /// grid of that window has (origin, upper bound, nodes), as the tile
    /// search reads them; `across` tiles make a row of tiles.
    struct axis_tile
    {
        std::int64_t first = 0;
        double origin = 0.0;
        double upper = 0.0;
        std::uint32_t count = 0;
    };
    std::array<std::vector<axis_tile>, 2> axis_tiles;
    std::int64_t axis_side = 0;
    std::int64_t across = 0;
    double inverse_step = 0.0;

    /// The tile of a file cell along an axis, max(cell − 1, 0) / step,
    /// without an integer division (exact: the product is corrected).
    std::int64_t tile_index(std::int64_t cell) const
    {
        const std::int64_t step = axis_side - 3;
        const std::int64_t a = std::max<std::int64_t>(cell - 1, 0);
        auto q = static_cast<std::int64_t>(static_cast<double>(a) * inverse_step);
        if (q * step > a)
            --q;
        else if ((q + 1) * step <= a)
            ++q;
        return q;
    }

    /// Whether the tile was missed lately; notes it when not.
    bool missed_lately(std::int64_t key)
    {
        // All eight compared without an early exit: no branch per entry.
        bool missed = false;
        for (const std::int64_t k : recent_misses)
            missed |= k == key;
        if (missed)
            return true;
        recent_misses[next_miss] = key;
        next_miss = (next_miss + 1) % recent_misses.size();
        return false;
    }

    /// Whether cell (i, j) lies in the tile in use (as its key says).
    bool holds_cell(std::int64_t i, std::int64_t j, std::int64_t step) const
    {
        if (step != cells_step)
            return false;
        const std::int64_t a = std::max<std::int64_t>(i - 1, 0), b = std::max<std::int64_t>(j - 1, 0);
        return a >= cells[0] && a <= cells[1] && b >= cells[2] && b <= cells[3];
    }
    /// The cells of tile (ti, tj), `step` cells a side, as the one in use.
    void note_cells(std::int64_t ti, std::int64_t tj, std::int64_t step)
    {
        cells = {ti * step, ti * step + step - 1, tj * step, tj * step + step - 1};
        cells_step = step;
    }

    /// Marks the tile used now.
    void touch(tile& t) { by_use.splice(by_use.begin(), by_use, t.place); }
    /// Room for one more tile within `limit` tiles.
    void make_room(std::size_t limit)
    {
        while (!by_use.empty() && tiles.size() >= limit) {
            tiles.erase(by_use.back());
            by_use.pop_back();
        }
    }
    /// A new empty tile under `key`, marked used now.
    tile& add(std::int64_t key)
    {
        tile& t = tiles[key];
        by_use.push_front(key);
        t.place = by_use.begin();
        return t;
    }
};

/// A full turn of an angular grid's longitudes, in radians.
inline constexpr double grid_turn = 2.0 * std::numbers::pi;

/// Moves an angular x a turn towards the file's limits (xl, yl) and a
/// point within a hundredth of a spacing outside onto them; false when it
/// still lies outside. Inline: every look-up of a point far from the one
/// before begins with it.
[[gnu::always_inline]] inline bool point_into_range(vertex3d& p, coordinate_kind flags, const axis_limits& xl,
                                                    const axis_limits& yl)
{
    // Most points lie where moving into range leaves them as they are.
    if (p.x >= xl.minimum && p.x <= xl.maximum && p.y >= yl.minimum && p.y <= yl.maximum &&
        (!(flags & 0x0F00) || (p.x >= xl.maximum - grid_turn && p.x <= xl.minimum + grid_turn)))
        return true;
    if (flags & 0x0F00) {
        if (p.x < xl.maximum - grid_turn)
            p.x += grid_turn;
        else if (p.x > xl.minimum + grid_turn)
            p.x -= grid_turn;
    }
    auto snap = [](double& value, const axis_limits& a) {
        const double margin = 0.01 * a.step;
        if (value < a.minimum && a.minimum - value <= margin)
            value = a.minimum;
        else if (value > a.maximum && value - a.maximum <= margin)
            value = a.maximum;
    };
    snap(p.x, xl);
    snap(p.y, yl);
    return p.x >= xl.minimum && p.x <= xl.maximum && p.y >= yl.minimum && p.y <= yl.maximum;
}

template <std::size_t N>
class grid_shift;
/// grid_shift::shift_in_held_cell's and shift_in_whole_grid's work;
/// functions of their own, so that callers in other files (where the
/// class's members are not instantiated) inline them.
template <std::size_t N>
bool shift_in_held_cell(grid_shift<N>& g, vertex3d& p, coordinate_kind flags, vertex3d& shifted);
template <std::size_t N>
bool shift_in_whole_grid(grid_shift<N>& g, vertex3d& p, coordinate_kind flags, vertex3d& shifted);

template <std::size_t N>
class grid_shift : public bounded_shift
{
public:
    using grid_type = grid_interpolate<N>;
    using node = typename grid_type::node;
    /// Memory the tiles of one windowed grid may take together.
    static constexpr std::size_t tile_cache_bytes = 64u << 20;
    /// Nodes of a row a grid held whole reads together as its points need
    /// them: a point's stencil lies in one or two spans.
    static constexpr std::uint32_t span_columns = 32;

    grid_shift()
        : grid(std::make_shared<grid_type>()), m_tiles(std::make_shared<grid_tile_cache<N>>()),
          m_rows_read(std::make_shared<std::vector<bool>>())
    {
    }
    grid_shift(const grid_shift& other) = default;

    /// Heights: (x, y, z − N); positions: (x − D1, y − D2, z). Throws
    /// undefined_result where the grid has no value. Loads nothing: the
    /// caller asks covers first.
    vertex3d apply(const vertex3d& p) const override;
    /// A copy sharing the grid: the operation that holds the shift decides
    /// the direction in which the correction is applied.
    transform* create_inverse() const override { return clone(); }
    std::uint32_t tag() const override { return make_tag("gdcr"); }
    bool covers(vertex3d& p, coordinate_kind flags) override;
    /// Answers a point in the cell the one before used from that cell's
    /// nodes, without the tile search or a read (the bilinear method).
    bool shift_point(vertex3d& p, coordinate_kind flags, vertex3d& shifted) final;
    /// shift_point for a point in the cell held from the one before; false
    /// (p as it was) for any other point.
    bool shift_in_held_cell(vertex3d& p, coordinate_kind flags, vertex3d& shifted)
    {
        return Kve::geo2::shift_in_held_cell(*this, p, flags, shifted);
    }
    /// shift_point for a grid held whole and read whole, at a point whose
    /// cell has four usable corners; false (p as it was) for any other
    /// point or grid.
    bool shift_in_whole_grid(vertex3d& p, coordinate_kind flags, vertex3d& shifted)
    {
        return Kve::geo2::shift_in_whole_grid(*this, p, flags, shifted);
    }
    /// Whether the shift holds its one loader's grid whole when read (not
    /// in windows): where shift_in_whole_grid may answer.
    bool held_whole() const { return m_cell_file && !m_cell_file->too_large; }

    void set_values(const node* values, std::size_t count);
    bool load_all();
    bool load_window_at(double x, double y);
    bool load_window_at_node(std::int32_t column, std::int32_t row);
    bool load_node(std::int32_t column, std::int32_t row);
    bool is_windowed() const { return has_loader() && loader_too_large(); }
    bool is_valid_value(const std::vector<double>& values) const;
    bool node_at(std::int32_t column, std::int32_t row, std::vector<double>& out);
    void node_position(std::int32_t column, std::int32_t row, std::vector<double>& out) const;
    void cell_around(const vertex3d& p, std::int64_t& i0, std::int64_t& j0, std::int64_t& i1,
                     std::int64_t& j1) const;

    virtual bool has_loader() const = 0;
    /// A hint that a point far from the last comes: its nodes are fetched
    /// meanwhile, from the grid held whole (or from the file's mapping,
    /// where the shift reads blocks).
    virtual void prefetch_cell(const vertex3d& p) const
    {
        if (is_windowed())
            return;
        const grid_type& g = *grid;
        const double u = (p.x - g.origin[0]) / g.spacing[0];
        const double v = (p.y - g.origin[1]) / g.spacing[1];
        if (!(u >= 0.0 && v >= 0.0 && u < g.stride && v < 4294967295.0))
            return;
        const std::size_t k = static_cast<std::size_t>(u) + static_cast<std::size_t>(v) * g.stride;
        if (k + g.stride < g.values.size()) {
            Kve::Platform::PrefetchForRead(g.values.data() + k);
            Kve::Platform::PrefetchForRead(g.values.data() + k + g.stride);
        }
    }
    /// Drops the cell kept for the next point (the tiles change shape).
    void forget_cell()
    {
        m_cell.held = false;
        m_cell.track.clear();
    }
    /// The held cell as the next point of a track asks it (empty while the
    /// cell is not complete or answers otherwise); it stays at this address
    /// as long as the shift.
    const track_cell& held_track_cell() const { return m_cell.track; }

    double x_spacing = 0.0;
    std::uint32_t columns = 0;
    double y_spacing = 0.0;
    std::uint32_t rows = 0;
    node no_data{};
    std::shared_ptr<grid_type> grid;

protected:
    /// Bounds, kinds and check from the loader (after a read header).
    void set_up();
    /// Bounds, spacing, node counts and kinds from the loader: all a copy
    /// that shares the grid takes.
    void take_file_geometry();
    void set_grid_from(const axis_limits& x, const axis_limits& y, bool clear = true);

    virtual const grid_loader& first_file() const = 0;
    virtual bool loader_too_large() const { return first_file().too_large; }
    virtual bool loader_loaded() const = 0;
    virtual bool loader_has_range(double minimum[2], double maximum[2]) const = 0;
    virtual bool read_whole(std::array<std::vector<double>, N>& out) = 0;
    virtual bool read_window(double x, double y, std::array<std::vector<double>, N>& out) = 0;
    virtual bool read_window_node(std::int32_t c, std::int32_t r, std::array<std::vector<double>, N>& out) = 0;
    /// A block of grid nodes (at most 16), values per component; false
    /// where the loader reads no blocks (the whole tile is read then).
    virtual bool read_block(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height,
                            std::array<double*, N> out)
    {
        (void)c0, (void)r0, (void)width, (void)height, (void)out;
        return false;
    }
    virtual bool reads_blocks() const { return false; }
    /// The loader whose cells are read straight from its mapping when it is
    /// too large to hold (reads_blocks and has_loader answered at set-up;
    /// null where the shift reads no such cells); it is also the shift's one
    /// loader, asked by covers without the virtual calls. Each shift sets
    /// its own: a copy has a loader of its own.
    grid_loader* m_cell_file = nullptr;
    /// The values of the raw records m_cell_file copied from its mapping
    /// (as read_block gives them).
    virtual void convert_cell_records(const unsigned char* raw, std::size_t count, std::array<double*, N> out) const
    {
        (void)raw, (void)count, (void)out;
    }
    /// Grid columns [c0, c0 + width) of grid rows [r0, r0 + height), values
    /// per component row by row, converted as a whole read converts them;
    /// false where the loader reads no rows (the whole grid is read then).
    virtual bool read_rows(std::int64_t r0, std::int64_t height, std::int64_t c0, std::int64_t width,
                           std::array<double*, N> out)
    {
        (void)r0, (void)height, (void)c0, (void)width, (void)out;
        return false;
    }

private:
    template <std::size_t M>
    friend bool shift_in_held_cell(grid_shift<M>& g, vertex3d& p, coordinate_kind flags, vertex3d& shifted);
    template <std::size_t M>
    friend bool shift_in_whole_grid(grid_shift<M>& g, vertex3d& p, coordinate_kind flags, vertex3d& shifted);
    /// The cell of the last bilinear look-up with the geometry of the grid
    /// it was read in. Node values are the file's and a tile's geometry
    /// follows from the file's cell, so the cell answers any point that
    /// falls in it as the grid would; a copy starts without one (its loader
    /// may tile otherwise).
    struct held_cell
    {
        held_cell() = default;
        held_cell(const held_cell&) {}
        held_cell& operator=(const held_cell&)
        {
            held = false;
            track.clear();
            return *this;
        }
        bool held = false;
        /// Whether `tiled`, the limits, the file cell, the `same_` ranges
        /// and `inside_tile` are set (from `point`): on the second point
        /// in the cell, as points far apart would not use them.
        bool completed = false;
        /// The point the cell was read for (moved into range).
        vertex3d point;
        /// Whether the geometry is that of the tile of the file's cell
        /// (file_i, file_j); else that of the whole grid.
        bool tiled = false;
        axis_limits x, y;
        std::int64_t file_i = 0, file_j = 0;
        /// Where moving into range leaves a point as it is (inclusive).
        double same_x[2] = {0.0, 0.0};
        double same_y[2] = {0.0, 0.0};
        /// Whether every file cell beside the held one lies in its tile:
        /// then a point in the cell by the tile's geometry is in the tile
        /// by the file's, without the file's divisions (the two differ by
        /// far less than a cell).
        bool inside_tile = false;
        double origin[2] = {0.0, 0.0};
        double spacing[2] = {1.0, 1.0};
        double lower[2] = {0.0, 0.0};
        double upper[2] = {0.0, 0.0};
        typename grid_type::located_cell at;
        /// The cell reduced for the points of a track, once completed.
        track_cell track;
    };
    /// Keeps the cell `at` of a grid of shape `where` for the next point.
    void hold_cell(const vertex3d& p, const typename grid_type::located_cell& at,
                   const typename grid_type::frame& where);
    /// Holds and completes the whole grid's cell of the point p (the track
    /// cell then answers the next points in it).
    [[gnu::noinline]] void hold_whole_cell(const vertex3d& p);
    /// The held cell's file limits and tile; false (nothing held) where
    /// the grid moves a window instead of tiles.
    bool complete_held_cell();
    /// The completed cell's track cell, where it answers as the cell does.
    void reduce_for_track(held_cell& h) const;
    static vertex3d shifted_by(const vertex3d& p, const node& d)
    {
        if constexpr (N == 1)
            return {p.x, p.y, p.z - d[0]};
        else
            return {p.x - d[0], p.y - d[1], p.z};
    }

    /// The file's cell of a coordinate, as the tile search finds it.
    static std::int64_t file_cell(double value, const axis_limits& a);
    bool stencil_in_window(double x, double y) const;
    void take_values(const std::array<std::vector<double>, N>& in);
    /// The tile around the point in the grid, from the cache or the file;
    /// false when the window is too small for tiles (the caller moves the
    /// window then) or the file fails.
    bool load_tile_at(double x, double y, bool& tiled);
    /// Only the nodes the interpolation at the point uses, in a grid of the
    /// tile's geometry (so the values are those of the whole tile).
    bool load_stencil(double x, double y, std::int64_t c0, std::int64_t r0, std::int64_t side);
    /// The values of the tile in use back to its slot.
    void park_tile();
    /// How shift_from_file_cell ends: the point answered, outside the grid
    /// (or the file failed), or left to the tiles.
    enum class file_cell_read { answered, outside, by_tiles };
    /// shift_point for a point whose cell lies in no tile at hand, where the
    /// tile search would read only its stencil: the cell's nodes straight
    /// from the file, in the geometry of the tile the search would choose
    /// (so the fractions, and the height, are those of the tile), without
    /// the grid or the tile cache. Only for a shift whose m_cell_file is
    /// too large to hold.
    file_cell_read shift_from_file_cell(vertex3d& p, coordinate_kind flags, vertex3d& shifted);
    /// The shape set_grid_from gives a grid of these limits.
    static typename grid_type::frame frame_of(const axis_limits& x, const axis_limits& y);
    /// The tile cache's geometry of tiles by axis for windows of `side`.
    void note_axis_tiles(const grid_loader& f, std::int64_t side);
    /// Nodes along an axis of these limits, as set_grid_from counts them.
    static std::uint32_t node_count(const axis_limits& a);
    /// The nodes the interpolation at the point reads, from the file where
    /// not read yet; false when the loader reads no rows.
    bool load_rows_around(double x, double y);
    /// Spans [first, end) of rows [r0, r0 + height) from the file into
    /// the grid, noted read.
    bool load_spans(std::int64_t r0, std::int64_t height, std::int64_t first, std::int64_t end);
    /// Marks every span of the grid's rows read.
    void note_all_read();
    /// The spans of a row of `columns` nodes.
    static std::int64_t span_count(std::int64_t columns) { return (columns + span_columns - 1) / span_columns; }

    std::shared_ptr<grid_tile_cache<N>> m_tiles;
    held_cell m_cell;
    /// The cell of the whole grid that answered the point before (a
    /// second point in it holds it).
    std::uint32_t m_whole_cell[2] = {~0u, ~0u};
    /// Which spans of the rows of a grid held whole are read (row r's span
    /// s at r × spans + s, `span_columns` nodes a span), shared with the
    /// copies as the grid is; all once the whole grid is.
    std::shared_ptr<std::vector<bool>> m_rows_read;
};

class grid_height_shift : public grid_shift<1>
{
public:
    /// Takes the loader (header read or not) and sets the shift up from it.
    explicit grid_height_shift(std::unique_ptr<grid_loader> source);
    grid_height_shift(const grid_height_shift& other);
    grid_height_shift* clone() const override { return new grid_height_shift(*this); }
    std::uint32_t tag() const override { return make_tag("ghst"); }
    const loader* model_loader() const override { return m_loader.get(); }
    bool has_loader() const override { return m_loader != nullptr; }
    grid_loader* height_loader() const { return m_loader.get(); }
    void to_window(std::int32_t& column, std::int32_t& row) const;
    void set_dynamic_cell_edge(std::uint32_t half);

protected:
    const grid_loader& first_file() const override { return *m_loader; }
    bool loader_loaded() const override { return m_loader->loaded; }
    bool loader_has_range(double minimum[2], double maximum[2]) const override;
    bool read_whole(std::array<std::vector<double>, 1>& out) override;
    bool read_window(double x, double y, std::array<std::vector<double>, 1>& out) override;
    bool read_window_node(std::int32_t c, std::int32_t r, std::array<std::vector<double>, 1>& out) override;
    bool read_block(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height,
                    std::array<double*, 1> out) override;
    bool reads_blocks() const override { return true; }
    void convert_cell_records(const unsigned char* raw, std::size_t count, std::array<double*, 1> out) const override
    {
        m_loader->convert_records(raw, count, out[0]);
    }

public:
    void prefetch_cell(const vertex3d& p) const override
    {
        if (m_loader && m_loader->too_large)
            m_loader->prefetch_cell(p.x, p.y);
        else
            grid_shift<1>::prefetch_cell(p);
    }

private:
    std::unique_ptr<grid_loader> m_loader;
};

class grid_position_shift : public grid_shift<2>
{
public:
    explicit grid_position_shift(const grid_2d_loader& source);
    grid_position_shift(const grid_position_shift& other);
    grid_position_shift* clone() const override { return new grid_position_shift(*this); }
    std::uint32_t tag() const override { return make_tag("gpst"); }
    bool has_loader() const override { return m_loader.has_loader(); }
    const grid_2d_loader& loaders() const { return m_loader; }
    grid_loader* first_loader() const { return m_loader.first.get(); }
    grid_loader* second_loader() const { return m_loader.second.get(); }
    void to_window(std::int32_t& column, std::int32_t& row) const { m_loader.to_window(column, row); }
    void set_dynamic_cell_edge(std::uint32_t half)
    {
        forget_cell();
        m_loader.set_dynamic_cell_edge(half);
    }

protected:
    const grid_loader& first_file() const override { return *m_loader.first; }
    bool loader_loaded() const override { return m_loader.is_loaded(); }
    bool loader_has_range(double minimum[2], double maximum[2]) const override;
    bool read_whole(std::array<std::vector<double>, 2>& out) override;
    bool read_window(double x, double y, std::array<std::vector<double>, 2>& out) override;
    bool read_window_node(std::int32_t c, std::int32_t r, std::array<std::vector<double>, 2>& out) override;
    bool read_rows(std::int64_t r0, std::int64_t height, std::int64_t c0, std::int64_t width,
                   std::array<double*, 2> out) override;

private:
    grid_2d_loader m_loader;
};

template <std::size_t N>
[[gnu::always_inline]] inline bool shift_in_held_cell(grid_shift<N>& g, vertex3d& p, coordinate_kind flags,
                                                      vertex3d& shifted)
{
    // The flags only decide how a point is moved into range, and a point
    // that must be moved goes the search's way.
    (void)flags;
    auto& h = g.m_cell;
    if (!h.held || g.grid->method != 0)
        return false;
    // In the cell by the held geometry first: most points far apart fail
    // here. A point that must first be moved into range is left to the
    // search (it would be moved here as covers moves it).
    if (p.x < h.lower[0] || p.y < h.lower[1] || p.x > h.upper[0] || p.y > h.upper[1])
        return false;
    const double u = (p.x - h.origin[0]) / h.spacing[0];
    const double v = (p.y - h.origin[1]) / h.spacing[1];
    if (!(u >= 0.0 && v >= 0.0 && u < 4294967295.0 && v < 4294967295.0) ||
        static_cast<std::uint32_t>(u) != h.at.i || static_cast<std::uint32_t>(v) != h.at.j)
        return false;
    if (!h.completed && !g.complete_held_cell())
        return false;
    if (!(p.x >= h.same_x[0] && p.x <= h.same_x[1] && p.y >= h.same_y[0] && p.y <= h.same_y[1]))
        return false;
    // A point of another file cell may lie in another tile, whose
    // geometry gives other fractions.
    if (h.tiled && !h.inside_tile &&
        (g.file_cell(p.x, h.x) != h.file_i || g.file_cell(p.y, h.y) != h.file_j))
        return false;
    shifted = g.shifted_by(p, h.at.cell.value(u - h.at.i, v - h.at.j, p.x, p.y));
    return true;
}

template <std::size_t N>
[[gnu::always_inline]] inline bool shift_in_whole_grid(grid_shift<N>& g, vertex3d& p, coordinate_kind flags,
                                                       vertex3d& shifted)
{
    // covers' answer for the shift's one loader (kept from set-up) when it
    // holds the whole grid, then the grid's own cell and formula: the value
    // bilinear gives, without the calls between.
    const grid_loader* const f = g.m_cell_file;
    if (!f || f->too_large || !f->loaded || g.grid->method != 0)
        return false;
    vertex3d q = p;
    if (!point_into_range(q, flags, f->x_limits, f->y_limits))
        return false;
    grid_node<N> value;
    std::uint32_t i = 0;
    std::uint32_t j = 0;
    if (!g.grid->full_cell_value(q.x, q.y, value, i, j))
        return false;
    shifted = g.shifted_by(q, value);
    p = q;
    // Points far apart rarely share a cell; a second point in one is most
    // likely a track's, whose next points the held cell then answers.
    if (i == g.m_whole_cell[0] && j == g.m_whole_cell[1]) [[unlikely]] {
        g.hold_whole_cell(q);
    } else {
        g.m_whole_cell[0] = i;
        g.m_whole_cell[1] = j;
    }
    return true;
}

extern template class grid_shift<1>;
extern template class grid_shift<2>;

} // namespace Kve::geo2
