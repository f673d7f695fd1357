#pragma once
// The base of every grid-file reader (NTv2, GTX …): the open file, the
// grid's geometry from the header, the factors that turn stored values into
// model values, and the loading of the whole grid or of a square window of
// nodes around a point. A grid loader keeps no converted values: it fills
// the caller's arrays and empties its raw buffer after each conversion.
//
// Headers are checked before anything is read: finite limits, finite
// positive steps, at least one node along each axis and every node record
// inside the file (64-bit arithmetic). A header that fails leaves the loader
// unread; `error_text` names the file and the fault.
//
// A full-turn geographic grid without a seam column (the last column one
// step short of the first plus a turn) is read as periodic in x: one more
// column, a copy of the first, closes the seam.
//
// A grid read in windows is mapped into memory on its first window where
// it can be (read only, with the shared lock that keeps the suite's
// writers of model files from changing it meanwhile: deny-write): under
// random access a window then comes from the page cache without a system
// call per row. Where the file cannot be locked or mapped, positioned reads
// of the open file serve as before.
//
// A loader's copies share its open file (reads name their offset, so no
// copy moves another's place) and keep it open after the loader is gone:
// the copies a set-up makes of one prepared loader open the file once.
// One loader serves one caller at a time (its buffers are its own).

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/operations/coordinate.h"
#include "geodesy/shifts/loader.h"
#include "platform/PrefetchForRead.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Kve::geo2
{

/// Minimum, maximum and node spacing along one axis.
struct axis_limits
{
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
};

using value_pair = std::pair<double, double>;

class grid_loader : public loader
{
public:
    grid_loader();
    grid_loader(const grid_loader& other);
    grid_loader& operator=(const grid_loader& other);
    ~grid_loader() override;

    void reset() override;
    /// reset, the window this loader was given kept (no settings read).
    void reset_file();
    void set_file(const std::string& name) override;

    /// A new loader of the same class and settings, without open file.
    virtual grid_loader* clone() const = 0;
    /// Scales are taken when their sum of squares exceeds 2.22e-16.
    virtual void set_units(coordinate_kind kind, const double scale[3], double mask);
    /// A scale above 2.22e-16 in magnitude replaces scale_x and scale_y.
    virtual void set_units(coordinate_kind kind, double scale, double mask);
    virtual void apply_units();
    virtual void select_sub_grid(std::int32_t index) { (void)index; }
    virtual void set_dynamic_cell_edge(std::uint32_t half);
    /// Whole-grid indexes into indexes of the loaded window, never below 0.
    virtual void to_window(std::int32_t& column, std::int32_t& row) const;
    /// Whether the window holds the node with `min_loaded_buffer` margin.
    virtual bool in_window(std::int32_t column, std::int32_t row) const;

    /// Bytes of one stored value.
    virtual std::uint32_t value_size() const = 0;
    /// Bytes of one node record as stored in the file (for the size check).
    virtual std::uint32_t stored_record_size() const { return value_size(); }
    virtual bool columns_ascending() const = 0;
    virtual bool rows_ascending() const = 0;
    /// Reads the header once; answers header_read.
    virtual bool read_header() = 0;

    double angle_factor_if_angular(std::int32_t unit_code) const;
    double angle_factor(std::int32_t unit_code) const;

    // Readers. Pair and two-array readers convert two-value records
    // (2 × value_size bytes), one-array readers one-value records.
    /// Nodes in storage order from node index start (row × columns + column).
    bool read_linear(std::uint64_t start, std::uint64_t count, std::vector<value_pair>& out);
    bool read_linear(std::uint64_t start, std::uint64_t count, double* x, double* y);
    bool read_linear(std::uint64_t start, std::uint64_t count, double* values);
    /// Grid columns from c0 toward c1 (exclusive), grid rows from r0 toward
    /// r1, either way (grid indexes: the storage order is the reader's).
    bool read_region(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1,
                     std::vector<value_pair>& out);
    bool read_region(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1, double* x,
                     double* y);
    bool read_region(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1, double* values);
    /// The whole grid from (x_min, y_min) row by row northwards.
    bool read_all(std::vector<value_pair>& out);
    bool read_all(std::vector<double>& x, std::vector<double>& y);
    bool read_all(std::vector<double>& values);
    /// The square window around the node nearest (x, y), or around a node.
    bool read_window_around(double x, double y, std::vector<double>& vx, std::vector<double>& vy);
    bool read_window_at(std::int32_t column, std::int32_t row, std::vector<double>& vx,
                        std::vector<double>& vy);
    bool read_window_around(double x, double y, std::vector<double>& values);
    bool read_window_at(std::int32_t column, std::int32_t row, std::vector<double>& values);

    bool open_file();
    /// Opens the file by its name (found in any case), unless open already.
    bool open_with(const std::string& name);
    bool is_open() const { return m_file != nullptr; }
    void close_file();
    /// Reads the header and computes the dimensions; false when either fails.
    bool prepare();
    /// Node counts from the limits; false (error_text set) for a bad header.
    bool compute_dimensions();
    std::int64_t nearest_column(double x) const;
    std::int64_t nearest_row(double y) const;
    bool load_window(std::int64_t column, std::int64_t row, std::uint32_t record, std::uint32_t& edge);
    /// Nodes along each side of a window (asked at every point far from
    /// the one before: inline).
    std::int64_t window_side() const
    {
        return std::min<std::int64_t>({2ll * half_edge + 1, columns, rows});
    }
    /// The first index of a window of `side` nodes around `centre` within
    /// `count` nodes.
    static std::int64_t window_start(std::int64_t centre, std::int64_t count, std::int64_t side);
    /// The limits of the window of `side` nodes from grid node (c0, r0).
    void window_limits(std::int64_t c0, std::int64_t r0, std::int64_t side, axis_limits& x, axis_limits& y) const;
    /// Raw one-value records of a block of at most 2 × 2 grid nodes, row by
    /// row, in one guarded copy from the mapping; false (nothing promised in
    /// `raw`) where the file is not mapped, the block's rows are not single
    /// runs of the file or the file no longer holds them (error_text names
    /// the file then). The loader counts as not loaded after it.
    bool copy_mapped_cell(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height,
                          std::array<unsigned char, 32>& raw);
    /// Converts `count` raw one-value records as read_block converts them
    /// (a format may decode and convert them in one pass).
    virtual void convert_records(const unsigned char* raw, std::size_t count, double* values) const;
    /// How near a stored value lies to the mask value to count as masked.
    static constexpr double record_mask_tolerance = 1e-4;
    /// One-value records of a block of grid nodes, row by row, converted,
    /// without moving the window; the loader counts as not loaded after it.
    bool read_block(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height, double* values);
    /// Two-value records of whole grid rows [r0, r0 + height), row by row,
    /// converted as read_all converts them, without moving the window or
    /// changing what counts as loaded: a grid held whole is filled row by
    /// row as its points need.
    bool read_rows(std::int64_t r0, std::int64_t height, double* x, double* y);
    /// The same for grid columns [c0, c0 + width) of each row only: a point
    /// needs a few nodes of its rows, not the rows whole.
    bool read_rows(std::int64_t r0, std::int64_t height, std::int64_t c0, std::int64_t width, double* x,
                   double* y);
    /// A hint for a read to come: asks the processor to fetch the mapped
    /// one-value records of the cell at (x, y), in the file's units. Reads
    /// nothing (a prefetch cannot fault); nothing when the file is not
    /// mapped or the point lies outside.
    void prefetch_cell(double x, double y) const;
    /// The same for the mapped records of grid nodes (c, r) and (c, r + 1).
    /// Inline and without the format's calls: a point far from the last
    /// issues it before it finds its tile, to wait on memory meanwhile.
    void prefetch_node_rows(std::int64_t c, std::int64_t r) const
    {
        if (!m_map || c < 0 || r < 0 || c >= columns || r >= rows)
            return;
        // Past the stored columns lies only the closed seam's, the first.
        const std::uint64_t stored = c < std::int64_t{stored_columns} ? static_cast<std::uint64_t>(c) : 0;
        const std::uint64_t column = m_map_columns_ascending ? stored : stored_columns - 1 - stored;
        const std::uint64_t row_bytes = mapped_row_bytes(m_map_record);
        const std::uint64_t at = mapped_at(m_map_record, column, mapped_row(static_cast<std::uint64_t>(r)));
        if (at < m_file_size)
            Kve::Platform::PrefetchForRead(m_map + at);
        if (r + 1 >= rows)
            return;
        const std::uint64_t next = m_map_rows_ascending ? at + row_bytes : at - row_bytes;
        if (next < m_file_size)
            Kve::Platform::PrefetchForRead(m_map + next);
    }

    bool source_ellipsoid_equals(const datum_ellipsoid& e, double tolerance) const;
    bool target_ellipsoid_equals(const datum_ellipsoid& e, double tolerance) const;
    std::uint64_t file_size() const { return m_file_size; }
    /// Whether the open file is read through a mapping.
    bool is_mapped() const { return m_map != nullptr; }

    datum_ellipsoid source_ellipsoid = datum_ellipsoid::construct_undefined("");
    datum_ellipsoid target_ellipsoid = datum_ellipsoid::construct_undefined("");
    std::vector<unsigned char> buffer;
    bool header_read = false;
    std::string sub_grid_name;
    std::string parent_name;
    coordinate_kind kind = 0;
    double scale_x = 1.0, scale_y = 1.0, scale_z = 1.0;
    double mask_value = 0.0;
    bool has_mask = false;
    double factor_x = 1.0, factor_y = 1.0, factor_z = 1.0;
    double value_minimum = 0.0, value_maximum = 0.0, value_third = 0.0;
    axis_limits x_limits;
    axis_limits y_limits;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::uint64_t max_bytes = 0;
    std::int32_t sub_grid_count = 0;
    std::uint64_t data_offset = 0;
    std::uint32_t record_skip = 0;
    bool too_large = false;
    axis_limits x_loaded;
    axis_limits y_loaded;
    std::uint32_t half_edge = 16;
    std::uint64_t window_bytes = 0;
    std::int32_t window_column = 0, window_row = 0, window_columns = 0, window_rows = 0;
    std::int32_t min_loaded_buffer = 2;
    /// Columns stored in the file (columns − 1 when the seam is closed).
    std::uint32_t stored_columns = 0;
    /// The last column is the first one again (x_max one step further).
    bool seam_closed = false;
    /// What went wrong last, naming the file; empty when nothing did.
    std::string error_text;

protected:
    /// Raw stored values of one record: a two-value record gives its x and y
    /// value, a one-value record its value in `a`.
    virtual void decode(const unsigned char* record, bool two, double& a, double& b) const = 0;
    /// A stored one-value record's model value: the mask value where it is
    /// masked, else scaled by the factor (convert's rule, in one place for
    /// the loops that convert a cell's records).
    static double masked_or_scaled(double stored, bool masked, double mask, double factor)
    {
        return masked && is_mask(stored, mask) ? mask : stored * factor;
    }
    /// The stored row of grid row r in the mapped file (the storage order
    /// taken when it was mapped).
    std::uint64_t mapped_row(std::uint64_t r) const { return m_map_rows_ascending ? r : rows - 1 - r; }
    /// Bytes from one stored row of records of `s` bytes to the next.
    std::uint64_t mapped_row_bytes(std::uint64_t s) const
    {
        return s * (std::uint64_t{stored_columns} + record_skip);
    }
    /// Where the record of `s` bytes of stored column `column` of stored
    /// row `row` begins in the file.
    std::uint64_t mapped_at(std::uint64_t s, std::uint64_t column, std::uint64_t row) const
    {
        return data_offset + mapped_row_bytes(s) * row + s * (record_skip + column);
    }
    /// Whether a stored value counts as the mask value.
    static bool is_mask(double stored, double mask) { return std::abs(stored - mask) < record_mask_tolerance; }
    /// Reads exactly n bytes at the offset; false when the file ends first.
    bool read_at(std::uint64_t offset, void* target, std::size_t n);
    /// Records a header fault naming the file; answers false.
    bool reject(const std::string& what);

private:
    void read_settings();
    void copy_from(const grid_loader& other);
    void convert(const unsigned char* record, bool two, double& a, double& b) const;
    std::uint64_t record_offset(std::int64_t column, std::int64_t row, std::uint32_t record) const;
    std::uint32_t storage_column(std::int64_t column) const;
    bool load_data(std::uint32_t record);
    /// Raw records of a block of grid nodes into target, row by row.
    bool copy_block(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height, std::uint32_t s,
                    unsigned char* target);
    /// `height` rows of `length` bytes from the mapping at `first`, each the
    /// next row of the file on (or before, where rows descend); false with
    /// error_text naming the file where the file no longer holds them.
    bool copy_mapped_run(std::uint64_t first, std::uint64_t length, std::uint64_t row_bytes, bool ascending,
                         std::int64_t height, unsigned char* target);
    /// copy_block's rows in one guarded copy from the mapping, where the
    /// block's rows are single runs; false (nothing promised in target)
    /// otherwise.
    bool copy_mapped_rows(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height,
                          std::uint32_t s, unsigned char* target);
    /// Whole rows read in one read of the file where they are single runs and
    /// the file is not mapped; false with nothing read otherwise, and false
    /// with `read_failed` set when the file does not hold them.
    bool read_rows_at_once(std::int64_t r0, std::int64_t height, std::uint32_t s, unsigned char* target,
                           bool& read_failed);
    template <typename Sink>
    bool convert_region(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1,
                        std::uint32_t record, Sink sink);
    void finish_whole_read();
    void map_file();
    void unmap_file();
    struct open_grid_file;
    std::shared_ptr<const open_grid_file> m_file;
    std::uint64_t m_file_size = 0;
    const unsigned char* m_map = nullptr;
    std::size_t m_map_size = 0;
    /// The format's storage order and one-value record size, taken when the
    /// file is mapped (for prefetch_node_rows).
    bool m_map_columns_ascending = true;
    bool m_map_rows_ascending = true;
    std::uint64_t m_map_record = 4;
    int m_map_fd = -1;
    bool m_map_tried = false;
    std::uint32_t m_data_record = 0; // record size the buffer holds
    std::vector<unsigned char> m_row_bytes;
    std::vector<unsigned char> m_block;
};

} // namespace Kve::geo2
