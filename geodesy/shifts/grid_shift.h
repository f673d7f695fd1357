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
// before, the least recently used going first.
//
// Copies share the grid and the tile cache in memory: a shift and its
// copies serve one thread.

#include "geodesy/shifts/bounded_shift.h"
#include "geodesy/shifts/grid_2d_loader.h"
#include "geodesy/shifts/grid_interpolate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <memory>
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

    /// Whether the tile was missed lately; notes it when not.
    bool missed_lately(std::int64_t key)
    {
        if (std::find(recent_misses.begin(), recent_misses.end(), key) != recent_misses.end())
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

template <std::size_t N>
class grid_shift : public bounded_shift
{
public:
    using grid_type = grid_interpolate<N>;
    using node = typename grid_type::node;
    /// Memory the tiles of one windowed grid may take together.
    static constexpr std::size_t tile_cache_bytes = 64u << 20;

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
    /// Whole grid rows [r0, r0 + height), values per component in grid
    /// order, converted as a whole read converts them; false where the
    /// loader reads no rows (the whole grid is read then).
    virtual bool read_rows(std::int64_t r0, std::int64_t height, std::array<double*, N> out)
    {
        (void)r0, (void)height, (void)out;
        return false;
    }

private:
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
    /// The rows the interpolation at the point reads, from the file where
    /// not read yet; false when the loader reads no rows.
    bool load_rows_around(double y);

    std::shared_ptr<grid_tile_cache<N>> m_tiles;
    /// Which rows of a grid held whole are read (shared with the copies,
    /// as the grid is); all once the whole grid is.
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
    void set_dynamic_cell_edge(std::uint32_t half) { m_loader.set_dynamic_cell_edge(half); }

protected:
    const grid_loader& first_file() const override { return *m_loader.first; }
    bool loader_loaded() const override { return m_loader.is_loaded(); }
    bool loader_has_range(double minimum[2], double maximum[2]) const override;
    bool read_whole(std::array<std::vector<double>, 2>& out) override;
    bool read_window(double x, double y, std::array<std::vector<double>, 2>& out) override;
    bool read_window_node(std::int32_t c, std::int32_t r, std::array<std::vector<double>, 2>& out) override;
    bool read_rows(std::int64_t r0, std::int64_t height, std::array<double*, 2> out) override;

private:
    grid_2d_loader m_loader;
};

extern template class grid_shift<1>;
extern template class grid_shift<2>;

} // namespace Kve::geo2
