/*
 * Turns a correction grid file into node values: header limits become node counts, and grid
 * indexes become record positions in the file's own storage order. prepare runs read_header and
 * then compute_dimensions, and the readers rely on the counts this leaves. Nodes come in whole, as
 * a square window around a point, or as small blocks and rows, by pread or from a shared mapping.
 * Raw records are masked and scaled only after they are copied out of the file. Copies of a loader
 * share its open descriptor but start without node values.
 */
#include "geodesy/shifts/grid_loader.h"

#include "geodesy/operations/settings.h"
#include "platform/FileChangeWatch.h"
#include "platform/CopyFromMapping.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <numbers>
#include <system_error>

namespace Kve::geo2
{
namespace
{

// Limit at or below which a scale or mask counts as zero. It is compared with a sum of squares in
// one place and with plain magnitudes in the others.
constexpr double tiny = 2.22e-16;
constexpr double full_turn_degrees = 360.0;
constexpr double full_turn_radians = 2.0 * std::numbers::pi;

/// Whether `columns` steps of `step` make one full turn in either angle unit.
bool spans_full_turn(std::uint32_t columns, double step)
{
    // The tolerance is a millionth of a step. 1440 columns of 0.25 degrees span 360 and match;
    // 1441 columns span 360.25 and do not, so a file that already stores its closing column is not
    // closed a second time.
    const double span = columns * step;
    const double tolerance = step * 1e-6;
    return std::abs(span - full_turn_degrees) < tolerance || std::abs(span - full_turn_radians) < tolerance;
}

} // namespace

/// A grid file opened for reading, shared by a loader and its copies.
struct grid_loader::open_grid_file
{
    explicit open_grid_file(int descriptor) : fd(descriptor) {}
    // A second owner would close the same descriptor number twice, so loaders share this object
    // through a shared_ptr and the last one to let go closes it.
    open_grid_file(const open_grid_file&) = delete;
    open_grid_file& operator=(const open_grid_file&) = delete;
    ~open_grid_file() { ::close(fd); }
    const int fd;
};

// max_bytes has to be set before read_settings runs, because set_dynamic_cell_edge fits the window
// to it.
grid_loader::grid_loader()
{
    const std::int64_t megabytes = settings::get_value("geoid_max_size_mb", std::int32_t{10});
    // The shift turns megabytes into bytes: the default 10 gives 10485760. A negative setting
    // counts as 0, which leaves half_edge at 0.
    max_bytes = static_cast<std::uint64_t>(std::max<std::int64_t>(megabytes, 0)) << 20;
    min_loaded_buffer = std::max(0, settings::get_value("grid_min_loaded_buffer", std::int32_t{2}));
    read_settings();
}

grid_loader::grid_loader(const grid_loader& other)
    : loader(other), source_ellipsoid(other.source_ellipsoid), target_ellipsoid(other.target_ellipsoid)
{
    copy_from(other);
}

// The old mapping and descriptor are given up before the source's are taken over. The self test
// matters: without it, assigning a loader to itself would close the file it is about to copy.
grid_loader& grid_loader::operator=(const grid_loader& other)
{
    if (this != &other) {
        close_file();
        loader::operator=(other);
        copy_from(other);
    }
    return *this;
}

grid_loader::~grid_loader() { close_file(); }

// Takes over geometry, units and the shared open file, but not the mapping or the raw records. A
// copy that needs a mapping makes its own.
void grid_loader::copy_from(const grid_loader& o)
{
    source_ellipsoid = o.source_ellipsoid;
    target_ellipsoid = o.target_ellipsoid;
    buffer.clear();
    header_read = o.header_read;
    sub_grid_name = o.sub_grid_name;
    parent_name = o.parent_name;
    kind = o.kind;
    scale_x = o.scale_x;
    scale_y = o.scale_y;
    scale_z = o.scale_z;
    mask_value = o.mask_value;
    has_mask = o.has_mask;
    factor_x = o.factor_x;
    factor_y = o.factor_y;
    factor_z = o.factor_z;
    value_minimum = o.value_minimum;
    value_maximum = o.value_maximum;
    value_third = o.value_third;
    x_limits = o.x_limits;
    y_limits = o.y_limits;
    columns = o.columns;
    rows = o.rows;
    max_bytes = o.max_bytes;
    sub_grid_count = o.sub_grid_count;
    data_offset = o.data_offset;
    record_skip = o.record_skip;
    too_large = o.too_large;
    x_loaded = o.x_loaded;
    y_loaded = o.y_loaded;
    // With an empty window in_window answers false for any node, so the copy has to read before it
    // can serve one.
    window_column = window_row = window_columns = window_rows = 0;
    min_loaded_buffer = o.min_loaded_buffer;
    stored_columns = o.stored_columns;
    seam_closed = o.seam_closed;
    error_text = o.error_text;
    m_file = o.m_file;
    m_file_size = o.m_file_size;
    // Zero matches no record size, so the linear and region readers call load_data before they
    // touch the empty buffer.
    m_data_record = 0;
    // A copy holds no node values yet, whatever its source had read; its
    // window is its source's, read from the settings when that was made.
    loaded = false;
    half_edge = o.half_edge;
    window_bytes = o.window_bytes;
}

void grid_loader::read_settings()
{
    const std::int32_t edge = settings::get_value("grid_dynamic_cell_edge", std::int32_t{16});
    // The default edge of 16 asks for windows of 33 × 33 nodes; the clamp keeps the side between 3
    // and 8193 before max_bytes is applied.
    set_dynamic_cell_edge(static_cast<std::uint32_t>(std::clamp(edge, 1, 4096)));
}

// Reads the window setting again, which replaces an edge given through set_dynamic_cell_edge;
// reset_file leaves the edge as it is.
void grid_loader::reset()
{
    reset_file();
    read_settings();
}

void grid_loader::reset_file()
{
    close_file();
    x_limits = y_limits = axis_limits{};
    columns = rows = stored_columns = 0;
    // Cleared together with the limits. Left set, it would make compute_dimensions take a step off
    // limits that were never extended.
    seam_closed = false;
    too_large = false;
    data_offset = 0;
    record_skip = 0;
    header_read = false;
    buffer.clear();
    x_loaded = y_loaded = axis_limits{};
    window_column = window_row = window_columns = window_rows = 0;
    error_text.clear();
    m_file_size = 0;
    m_data_record = 0;
    loader::reset();
}

void grid_loader::set_file(const std::string& name)
{
    const std::string path = resolve_and_check(name);
    // Naming the file already in use keeps its descriptor, its mapping and its loaded state.
    if (path != file_path) {
        close_file();
        file_path = path;
    }
}

void grid_loader::set_units(coordinate_kind k, const double scale[3], double mask)
{
    kind = k;
    // An all-zero scale leaves the earlier scales in place. Otherwise all three are taken, zeros
    // included: {1, 0, 0} sets scale_y and scale_z to 0.
    if (scale[0] * scale[0] + scale[1] * scale[1] + scale[2] * scale[2] > tiny) {
        scale_x = scale[0];
        scale_y = scale[1];
        scale_z = scale[2];
    }
    mask_value = mask;
    apply_units();
}

void grid_loader::set_units(coordinate_kind k, double scale, double mask)
{
    kind = k;
    // The magnitude is tested, so a negative scale is taken and turns the sign of the values.
    // scale_z keeps its earlier value.
    if (std::abs(scale) > tiny)
        scale_x = scale_y = scale;
    mask_value = mask;
    apply_units();
}

// Derives has_mask and the three factors, so it has to run after a change of kind, scale or mask;
// convert uses only these results.
void grid_loader::apply_units()
{
    // A mask value of zero means that there is no mask, so nodes holding zero stay ordinary data.
    has_mask = std::abs(mask_value) > tiny;
    const double f = angle_factor_if_angular(1);
    factor_x = scale_x * f;
    factor_y = scale_y * f;
    factor_z = scale_z;
}

// Gives the factor from file angles to radians, and 1 for kinds without the degree bit. Code 1 is
// degrees. Code 2 is arc-seconds: 3600 of them times pi / 648000 give pi / 180, one degree. Other
// codes give 1.
double grid_loader::angle_factor(std::int32_t unit_code) const
{
    if (!(kind & kind_bits::degree))
        return 1.0;
    if (unit_code == 1)
        return std::numbers::pi / 180.0;
    if (unit_code == 2)
        return std::numbers::pi / 648000.0;
    return 1.0;
}

double grid_loader::angle_factor_if_angular(std::int32_t unit_code) const
{
    // With none of the four low bits of kind set, the factor stays 1 even if the degree bit is
    // set.
    return (kind & 0x000F) ? angle_factor(unit_code) : 1.0;
}

void grid_loader::set_dynamic_cell_edge(std::uint32_t e)
{
    std::uint64_t side = 2ull * e + 1;
    // An edge of 16 gives a side of 33 and 33 × 33 × 8 = 8712 bytes. The side is 64 bits wide so
    // that the product is not cut to 32.
    window_bytes = side * side * 8;
    if (window_bytes > max_bytes) {
        // The largest odd side whose window of eight-byte nodes fits.
        const auto fit = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(max_bytes) / 8.0));
        side = std::max<std::uint64_t>(fit, 1);
        // The division rounds down to an odd side: with max_bytes 1048576 the root is 362, e
        // becomes 180 and the side 2 × 180 + 1 = 361.
        e = static_cast<std::uint32_t>((side - 1) / 2);
        // The cap itself is kept here, not the bytes of the fitted side, which would be 1042568 in
        // that example.
        window_bytes = max_bytes;
    }
    half_edge = e;
}

// Turns grid indexes into indexes within the window. Indexes before the window become 0 and those
// past its end are not held back, so in_window should be asked first.
void grid_loader::to_window(std::int32_t& column, std::int32_t& row) const
{
    column = std::max(0, column - window_column);
    row = std::max(0, row - window_row);
}

// Tells whether the window can serve node (c, r) with min_loaded_buffer nodes to spare around it.
// A false answer asks for a new window before the interpolation runs out of neighbours.
bool grid_loader::in_window(std::int32_t c, std::int32_t r) const
{
    const std::int32_t m = min_loaded_buffer;
    // Containment comes first; the margin rules below only narrow it, except at the grid's far
    // corner.
    if (c < window_column || r < window_row || c >= window_column + window_columns ||
        r >= window_row + window_rows)
        return false;
    const auto cols = static_cast<std::int64_t>(columns);
    const auto rws = static_cast<std::int64_t>(rows);
    // At the far corner the grid has no more nodes to offer as a margin, so containment is enough.
    // With a margin of 2 and 100 columns this covers columns from 99 on, if the row is as close to
    // its end.
    if (c + m > cols && r + m > rws)
        return true;
    // For a window of columns 10 to 42 and a margin of 2, columns 12 to 41 pass. Near the grid's
    // start the lower margin is waived, since no nodes lie before it.
    return (c - m >= window_column || c < m) && (r - m >= window_row || r < m) &&
           c + m <= window_column + window_columns && r + m <= window_row + window_rows;
}

bool grid_loader::open_file()
{
    // Callers may ask before each read; an open file, or one shared from the source of a copy, is
    // used as it is.
    if (m_file)
        return true;
    if (file_path.empty())
        return false;
    // Not blocking: a FIFO in the grid's place must not hang the open; it
    // is turned away below, as only a regular file has the size reads are
    // held to.
    const int fd = ::open(file_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    // The kind and size are taken from the descriptor, so they belong to the file that was opened
    // even if its name is given to another one meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_file = std::make_shared<const open_grid_file>(fd);
    Kve::Platform::NoteFileRead(file_path, st);
    // read_at holds its reads to this size, and compute_dimensions checks the node records against
    // it.
    m_file_size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

// Tries to map the file under a shared lock. A failure is not reported: m_map stays null and reads
// go through pread on m_file instead.
void grid_loader::map_file()
{
    unmap_file();
    const int fd = ::open(file_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    // Deny-write: a writer of model files takes the exclusive lock first.
    // The size is taken under the lock, as the mapping's length.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        // A writer holding the exclusive lock leads here at once, as LOCK_NB does not wait for it.
        return;
    }
    void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        ::close(fd);
        return;
    }
    m_map = static_cast<const unsigned char*>(map);
    m_map_size = static_cast<std::size_t>(st.st_size);
    // The storage order and record size are noted once, so that the mapped copies need not ask the
    // format again for each cell.
    m_map_columns_ascending = columns_ascending();
    m_map_rows_ascending = rows_ascending();
    m_map_record = value_size();
    // The descriptor stays open to hold the shared lock for as long as the mapping lives;
    // unmap_file closes it.
    m_map_fd = fd;
    // The size taken under the lock replaces the one from open_file, so bounds checked against
    // m_file_size are also the mapping's bounds.
    m_file_size = m_map_size;
    Kve::Platform::NoteFileRead(file_path, st);
}

// Does nothing when no file is mapped, so map_file and close_file call it without asking. It
// leaves m_map_tried alone; clearing that is up to close_file.
void grid_loader::unmap_file()
{
    if (m_map)
        ::munmap(const_cast<unsigned char*>(m_map), m_map_size);
    if (m_map_fd >= 0)
        ::close(m_map_fd);
    m_map = nullptr;
    m_map_size = 0;
    m_map_fd = -1;
}

// Opens the file under the name as given, and under the name that resolve_name finds for it if
// that fails. Any other file's state is dropped first, so the header has to be read again
// afterwards.
bool grid_loader::open_with(const std::string& name)
{
    // The file open under its name is the one asked for: no look at the
    // folder again.
    if (m_file && name == file_path)
        return true;
    // A name that opens as it is needs no search of its folder, and only a
    // file that will not open is looked at for its kind. The loader keeps
    // the window it was made or copied with. (The name may be file_path,
    // which the reset clears.)
    const std::string asked = name;
    reset_file();
    file_path = asked;
    if (open_file())
        return true;
    file_path = resolve_name(asked);
    // When the search gives back the same name, the open that just failed is not repeated.
    if (file_path != asked && open_file())
        return true;
    std::error_code error;
    // With an error code the test gives false instead of throwing. A regular file that exists but
    // would not open leaves file_found as it was.
    if (!std::filesystem::is_regular_file(file_path, error))
        file_found = false;
    return false;
}

void grid_loader::close_file()
{
    unmap_file();
    // The next file gets its own attempt at a mapping.
    m_map_tried = false;
    // Copies made from this loader keep the file open for themselves.
    m_file.reset();
    loaded = false;
}

// Reads exactly n bytes at a file offset or fails; on failure the target may be partly written.
bool grid_loader::read_at(std::uint64_t offset, void* target, std::size_t n)
{
    // Compared by subtraction, because offset + n could wrap around. The test of offset before it
    // keeps the difference from going below zero.
    if (!open_file() || offset > m_file_size || n > m_file_size - offset)
        return false;
    // A file cut shorter under the mapping (a copy over it) fails the read
    // instead of ending the program with SIGBUS.
    if (m_map)
        return Kve::Platform::CopyFromMapping(target, m_map + offset, n);
    auto* at = static_cast<char*>(target);
    while (n > 0) {
        // pread may return fewer bytes than asked, hence the loop. It does not move a file
        // position, so loaders sharing the descriptor do not disturb each other.
        const ssize_t got = ::pread(m_file->fd, at, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero bytes mean the end of the file, which comes early if the file shrank after its size
        // was taken.
        if (got <= 0)
            return false;
        at += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Returns false so that a failed check can note its reason and leave in one statement.
bool grid_loader::reject(const std::string& what)
{
    error_text = file_path + ": " + what;
    return false;
}

// The header comes first, since it supplies the limits, steps and data_offset that the dimensions
// are computed from.
bool grid_loader::prepare()
{
    if (!read_header())
        return false;
    return compute_dimensions();
}

// Derives node counts from the limits and checks them against the file. A rejection leaves columns
// and rows at 0, which load_data and load_window refuse.
bool grid_loader::compute_dimensions()
{
    columns = rows = stored_columns = 0;
    too_large = false;
    // The step added for the seam by an earlier run is taken off first, or each run would widen
    // the grid by another column.
    if (seam_closed) {
        // Dimensions are computed again after every header read or selection.
        x_limits.maximum -= x_limits.step;
        seam_closed = false;
    }
    const axis_limits& x = x_limits;
    const axis_limits& y = y_limits;
    if (!std::isfinite(x.minimum) || !std::isfinite(x.maximum) || !std::isfinite(y.minimum) ||
        !std::isfinite(y.maximum))
        return reject("grid limits are not finite numbers");
    if (!(std::isfinite(x.step) && x.step > 0.0 && std::isfinite(y.step) && y.step > 0.0))
        return reject("grid spacing is not a finite positive number");
    // One is added because nodes outnumber intervals by one, and a half so that truncation rounds.
    // Limits 0 to 10 with step 0.25 give 41.5 and so 41 nodes; a quotient of 39.9999 still gives
    // 41.
    const double nx = (x.maximum - x.minimum) / x.step + 1.5;
    const double ny = (y.maximum - y.minimum) / y.step + 1.5;
    constexpr double most = std::numeric_limits<std::int32_t>::max();
    // Finite limits with a tiny step can still give an infinite quotient, which fails here. The
    // upper bound lets the window indexes fit in 32 bits.
    if (!(nx >= 1.0 && ny >= 1.0 && nx < most && ny < most))
        return reject("grid node counts out of range");
    stored_columns = columns = static_cast<std::uint32_t>(nx);
    rows = static_cast<std::uint32_t>(ny);
    const std::uint64_t record = stored_record_size();
    // record_skip counts the records passed over at the start of each stored row. 100 columns, a
    // skip of 1, 50 rows and 8-byte records make 101 × 50 × 8 = 40400 bytes.
    const std::uint64_t bytes = (static_cast<std::uint64_t>(columns) + record_skip) * rows * record;
    // The counts come from the header alone, so they are held against the file's real size before
    // a reader sizes its buffers by them.
    if (!open_file() || data_offset > m_file_size || bytes > m_file_size - data_offset) {
        columns = rows = stored_columns = 0;
        return reject("the grid's node records run past the end of the file");
    }
    // A full-turn grid without a repeated first column gets one more, so that points between its
    // last and first columns have a cell. 1440 columns of 0.25 degrees from -180 become 1441 and
    // the maximum moves from 179.75 to 180. stored_columns stays 1440, and storage_column leads
    // the added column back to the first.
    if ((kind & (kind_bits::radian | kind_bits::degree)) && columns > 1 && record_skip == 0 &&
        spans_full_turn(columns, x.step)) {
        ++columns;
        x_limits.maximum = x.minimum + (columns - 1) * x.step;
        seam_closed = true;
    }
    // Being too large is not a failure: the dimensions stand and the result is still true. The
    // mark is for callers choosing between the whole grid and a window.
    too_large = static_cast<std::uint64_t>(value_size()) * rows * columns > max_bytes;
    return true;
}

// The index is not bounded: a point west of the grid gives a negative one. read_window_around
// clamps it before narrowing it to 32 bits.
std::int64_t grid_loader::nearest_column(double x) const
{
    return static_cast<std::int64_t>(std::round((x - x_limits.minimum) / x_limits.step));
}

std::int64_t grid_loader::nearest_row(double y) const
{
    return static_cast<std::int64_t>(std::round((y - y_limits.minimum) / y_limits.step));
}

// Maps a grid column, which must not be negative, to its place in a stored row; the seam's added
// column wraps to the first.
std::uint32_t grid_loader::storage_column(std::int64_t column) const
{
    // Most columns lie in the stored ones: no division for them.
    const auto c = static_cast<std::uint32_t>(
        column >= 0 && column < std::int64_t{stored_columns} ? column : column % stored_columns);
    // In descending files the order turns around after the wrap. With 1440 stored columns, grid
    // columns 0 and 1440 both lie at storage column 1439.
    return columns_ascending() ? c : stored_columns - 1 - c;
}

// The result counts records from data_offset, not bytes, so the caller multiplies it by the record
// size. With 100 stored columns, a skip of 1 and ascending order, column 5 of row 2 is record 101
// × 2 + 1 + 5 = 208.
std::uint64_t grid_loader::record_offset(std::int64_t column, std::int64_t row, std::uint32_t record) const
{
    const std::uint64_t storage_row = rows_ascending() ? row : rows - 1 - row;
    return (static_cast<std::uint64_t>(stored_columns) + record_skip) * storage_row + record_skip +
           storage_column(column);
    (void)record;
}

// Decodes one record and applies mask and scale; for a single value b becomes 0.
void grid_loader::convert(const unsigned char* record, bool two, double& a, double& b) const
{
    double raw_a = 0.0;
    double raw_b = 0.0;
    decode(record, two, raw_a, raw_b);
    // The mask is compared with the raw values, before scaling. One masked component spoils the
    // pair, so a raw (mask, 0.5) comes out as (mask, mask), and the mask value itself is not
    // scaled.
    if (has_mask && (is_mask(raw_a, mask_value) || (two && is_mask(raw_b, mask_value)))) {
        a = b = mask_value;
        return;
    }
    a = raw_a * factor_x;
    b = two ? raw_b * factor_y : 0.0;
}

// Reads the grid's records raw and in storage order, without the seam's added column.
// m_data_record remembers the record size, so later reads of the same size use the buffer again
// and another size loads anew.
bool grid_loader::load_data(std::uint32_t record)
{
    buffer.clear();
    // Cleared before the checks, so that a failure does not leave the old record size standing
    // beside an empty buffer.
    m_data_record = 0;
    if (!header_read || columns == 0 || rows == 0)
        return false;
    const std::uint64_t bytes = (static_cast<std::uint64_t>(stored_columns) + record_skip) * rows * record;
    if (bytes > std::numeric_limits<std::size_t>::max() / 2)
        return false;
    buffer.resize(bytes);
    if (!read_at(data_offset, buffer.data(), bytes)) {
        buffer.clear();
        error_text = file_path + ": cannot read the grid's node records";
        return false;
    }
    m_data_record = record;
    return true;
}

// Walks the columns from c0 up to but not including c1 in each row, and the rows likewise, handing
// the sink a running index. Either range may descend: c0 = 5 and c1 = 2 visit 5, 4, 3, so reaching
// column 0 that way takes c1 = -1.
template <typename Sink>
bool grid_loader::convert_region(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1,
                                 std::uint32_t record, Sink sink)
{
    if (m_data_record != record || buffer.empty())
        return false;
    const std::int64_t dc = c1 >= c0 ? 1 : -1;
    const std::int64_t dr = r1 >= r0 ? 1 : -1;
    const bool two = record == 2 * value_size();
    std::uint64_t k = 0;
    for (std::int64_t r = r0; r != r1; r += dr) {
        for (std::int64_t c = c0; c != c1; c += dc) {
            // The test is made node by node, so a region that leaves the grid fails only after the
            // sink has received the nodes before that point.
            if (c < 0 || r < 0 || c >= columns || r >= rows)
                return false;
            const std::uint64_t at = record_offset(c, r, record) * record;
            double a = 0.0;
            double b = 0.0;
            convert(buffer.data() + at, two, a, b);
            sink(k++, a, b);
        }
    }
    return true;
}

bool grid_loader::read_linear(std::uint64_t start, std::uint64_t count, std::vector<value_pair>& out)
{
    out.clear();
    // Tested before the vectors are sized, so an excessive count fails without a large allocation.
    if (count > std::uint64_t{stored_columns} * rows)
        return false;
    std::vector<double> x(count);
    std::vector<double> y(count);
    if (!read_linear(start, count, x.data(), y.data()))
        return false;
    out.resize(count);
    for (std::uint64_t i = 0; i < count; ++i)
        out[i] = {x[i], y[i]};
    return true;
}

// Numbers the nodes as the file stores them, row after row, with no turning of descending rows or
// columns and no seam column. Reading a grid in several pieces loads the file once.
bool grid_loader::read_linear(std::uint64_t start, std::uint64_t count, double* x, double* y)
{
    const std::uint32_t record = 2 * value_size();
    if (m_data_record != record && !load_data(record))
        return false;
    const std::uint64_t nodes = static_cast<std::uint64_t>(stored_columns) * rows;
    if (start > nodes || count > nodes - start)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t node = start + i;
        const std::uint64_t row = node / stored_columns;
        const std::uint64_t column = node % stored_columns;
        // The skip is counted for each full row before the node and once more for the node's own
        // row.
        const std::uint64_t at = ((stored_columns + record_skip) * row + record_skip + column) * record;
        double a = 0.0;
        double b = 0.0;
        convert(buffer.data() + at, true, a, b);
        // Either target may be null when the caller wants only one component.
        if (x)
            x[i] = a;
        if (y)
            y[i] = b;
    }
    return true;
}

// The single-value form. Its records are half the size of a pair's, so a buffer left by the pair
// readers is loaded again.
bool grid_loader::read_linear(std::uint64_t start, std::uint64_t count, double* values)
{
    const std::uint32_t record = value_size();
    if (m_data_record != record && !load_data(record))
        return false;
    const std::uint64_t nodes = static_cast<std::uint64_t>(stored_columns) * rows;
    if (start > nodes || count > nodes - start)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t node = start + i;
        const std::uint64_t at =
            ((stored_columns + record_skip) * (node / stored_columns) + record_skip + node % stored_columns) * record;
        double b = 0.0;
        convert(buffer.data() + at, false, values[i], b);
    }
    return true;
}

bool grid_loader::read_region(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1,
                              std::vector<value_pair>& out)
{
    const std::uint32_t record = 2 * value_size();
    if (m_data_record != record && !load_data(record))
        return false;
    // The absolute differences size the result correctly for descending ranges too.
    out.resize(static_cast<std::size_t>(std::abs(c1 - c0) * std::abs(r1 - r0)));
    return convert_region(c0, c1, r0, r1, record, [&](std::uint64_t k, double a, double b) { out[k] = {a, b}; });
}

// The caller's arrays must each hold |c1 - c0| × |r1 - r0| values; nothing here can check that.
bool grid_loader::read_region(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1, double* x,
                              double* y)
{
    const std::uint32_t record = 2 * value_size();
    if (m_data_record != record && !load_data(record))
        return false;
    return convert_region(c0, c1, r0, r1, record, [&](std::uint64_t k, double a, double b) {
        x[k] = a;
        y[k] = b;
    });
}

// The array needs one value for each node of the region, in the order convert_region walks it.
bool grid_loader::read_region(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1, double* values)
{
    const std::uint32_t record = value_size();
    if (m_data_record != record && !load_data(record))
        return false;
    return convert_region(c0, c1, r0, r1, record, [&](std::uint64_t k, double a, double) { values[k] = a; });
}

// Marks the whole grid as the current window and gives up the raw records, whose converted values
// the caller now holds. With the window starting at 0, to_window leaves the grid's indexes
// unchanged.
void grid_loader::finish_whole_read()
{
    loaded = true;
    buffer.clear();
    buffer.shrink_to_fit();
    m_data_record = 0;
    x_loaded = x_limits;
    y_loaded = y_limits;
    window_column = window_row = 0;
    window_columns = static_cast<std::int32_t>(columns);
    window_rows = static_cast<std::int32_t>(rows);
}

namespace
{

/// Region indexes are grid indexes (the storage mapping is record_offset's),
/// so the whole grid in grid order is one ascending region.
struct storage_range
{
    std::int64_t c0, c1, r0, r1;
};

storage_range whole_range(const grid_loader& g)
{
    // columns includes the seam's added column, so a whole read returns it as well.
    return {0, static_cast<std::int64_t>(g.columns), 0, static_cast<std::int64_t>(g.rows)};
}

} // namespace

bool grid_loader::read_all(std::vector<value_pair>& out)
{
    out.clear();
    try {
        const storage_range s = whole_range(*this);
        // Read into a local vector first, so a failed read leaves the caller's vector empty rather
        // than half filled.
        std::vector<value_pair> values;
        if (!read_region(s.c0, s.c1, s.r0, s.r1, values) || values.size() != std::size_t{columns} * rows)
            return false;
        out = std::move(values);
        finish_whole_read();
    } catch (const std::exception&) {
        fail(file_path);
    }
    return loaded;
}

bool grid_loader::read_all(std::vector<double>& x, std::vector<double>& y)
{
    try {
        const storage_range s = whole_range(*this);
        // These vectors are filled in place, unlike the pairs above, so after a false result their
        // contents are not to be used.
        x.resize(std::size_t{columns} * rows);
        y.resize(x.size());
        if (!read_region(s.c0, s.c1, s.r0, s.r1, x.data(), y.data()))
            return false;
        finish_whole_read();
    } catch (const std::exception&) {
        fail(file_path);
    }
    return loaded;
}

bool grid_loader::read_all(std::vector<double>& values)
{
    try {
        const storage_range s = whole_range(*this);
        // Sized by columns and not stored_columns, since the seam's added column is written too.
        values.resize(std::size_t{columns} * rows);
        if (!read_region(s.c0, s.c1, s.r0, s.r1, values.data()))
            return false;
        finish_whole_read();
    } catch (const std::exception&) {
        fail(file_path);
    }
    return loaded;
}

// Centres the window on a node and shifts it inward at the grid's ends. Side 33 of 100 nodes:
// centre 50 starts at 34, and centre 95 would start at 79 but moves back to 67. side must not
// exceed count, or the start turns negative.
std::int64_t grid_loader::window_start(std::int64_t centre, std::int64_t count, std::int64_t side)
{
    const std::int64_t start = std::max<std::int64_t>(centre - side / 2, 0);
    return start + side - 1 >= count ? count - side : start;
}

void grid_loader::window_limits(std::int64_t c0, std::int64_t r0, std::int64_t side, axis_limits& x,
                                axis_limits& y) const
{
    // The maximum is the position of the last node, not one step beyond it. A minimum of 5, step
    // 0.25, c0 = 4 and side 3 give 6.0 to 6.5.
    x = {x_limits.minimum + c0 * x_limits.step, x_limits.minimum + (c0 + side - 1) * x_limits.step, x_limits.step};
    y = {y_limits.minimum + r0 * y_limits.step, y_limits.minimum + (r0 + side - 1) * y_limits.step, y_limits.step};
}

// Copies raw records of s bytes in ascending grid order, whatever order the file has. False from
// the mapped copy is not final: the run-by-run way is then taken.
bool grid_loader::copy_block(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height,
                             std::uint32_t s, unsigned char* target)
{
    if (copy_mapped_rows(c0, r0, width, height, s, target))
        return true;
    m_row_bytes.resize(static_cast<std::size_t>(width) * s);
    const int direction = columns_ascending() ? 1 : -1;
    for (std::int64_t i = 0; i < height; ++i, target += static_cast<std::size_t>(width) * s) {
        // Grid rows count upward from y_limits.minimum, so a file with descending rows is read
        // from its far end backwards.
        const std::int64_t grid_row = r0 + i;
        const std::uint64_t storage_row = rows_ascending() ? grid_row : rows - 1 - grid_row;
        // Read the row's nodes as runs of consecutive storage columns; a run
        // ends where the storage order wraps (the closed seam).
        std::int64_t j = 0;
        while (j < width) {
            std::int64_t run = 1;
            const std::uint32_t first = storage_column(c0 + j);
            // With 1440 ascending stored columns and a closed seam, columns 1438 to 1440 lie at
            // 1438, 1439 and 0: one run of two and one of a single node.
            while (j + run < width &&
                   static_cast<std::int64_t>(storage_column(c0 + j + run)) == first + direction * run)
                ++run;
            // In a descending file the run's first grid column has the highest storage column. A
            // run of 3 from storage column 9 is therefore read from 7.
            const std::uint32_t low = columns_ascending() ? first : first - static_cast<std::uint32_t>(run - 1);
            const std::uint64_t offset =
                data_offset + std::uint64_t{s} * ((std::uint64_t{stored_columns} + record_skip) * storage_row +
                                                  record_skip + low);
            if (!read_at(offset, m_row_bytes.data(), static_cast<std::size_t>(run) * s)) {
                error_text = file_path + ": cannot read the grid's node records";
                return false;
            }
            for (std::int64_t k = 0; k < run; ++k) {
                // A descending run was read in file order, so its records are put back in reverse.
                const std::int64_t from = columns_ascending() ? k : run - 1 - k;
                std::copy_n(m_row_bytes.data() + from * s, s, target + (j + k) * s);
            }
            j += run;
        }
    }
    return true;
}

bool grid_loader::copy_mapped_rows(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height,
                                   std::uint32_t s, unsigned char* target)
{
    // Only a block whose rows are each one run of ascending storage columns
    // (no seam inside it) is copied this way; the others go run by run. The
    // storage order is the one taken when the file was mapped.
    if (!m_map || !m_map_columns_ascending || height <= 0 || width <= 0 || c0 < 0)
        return false;
    // Ascending: past the stored columns lies only the closed seam's, the first.
    const std::int64_t column = c0 < std::int64_t{stored_columns} ? c0 : c0 % stored_columns;
    // A block reaching across the seam is refused: column 1439 with width 2 ends at 1441, past
    // 1440 stored columns.
    if (column + width > std::int64_t{stored_columns})
        return false;
    const auto c = static_cast<std::uint64_t>(column);
    const std::uint64_t first_row = mapped_row(static_cast<std::uint64_t>(r0));
    const std::uint64_t last_row = mapped_row(static_cast<std::uint64_t>(r0 + height - 1));
    const std::uint64_t length = std::uint64_t{s} * static_cast<std::uint64_t>(width);
    // Descending rows put the first grid row last in the file, so both ends are tested by their
    // storage order; the rows between lie inside them.
    if (mapped_at(s, c, std::min(first_row, last_row)) > m_file_size ||
        mapped_at(s, c, std::max(first_row, last_row)) + length > m_file_size)
        return false;
    // The run-by-run copy finds a fault of this one too and says so.
    return copy_mapped_run(mapped_at(s, c, first_row), length, mapped_row_bytes(s), m_map_rows_ascending, height,
                           target);
}

// first is the byte offset of the block's first grid row. In a file with descending rows the next
// grid row lies before it, hence the negative step.
bool grid_loader::copy_mapped_run(std::uint64_t first, std::uint64_t length, std::uint64_t row_bytes, bool ascending,
                                  std::int64_t height, unsigned char* target)
{
    const auto stride = static_cast<std::ptrdiff_t>(row_bytes);
    if (!Kve::Platform::CopyRowsFromMapping(target, m_map + first, static_cast<std::size_t>(length),
                                            ascending ? stride : -stride, static_cast<std::size_t>(height))) {
        error_text = file_path + ": cannot read the grid's node records";
        return false;
    }
    return true;
}

bool grid_loader::copy_mapped_cell(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height,
                                   std::array<unsigned char, 32>& raw)
{
    // copy_mapped_rows for a block of stored columns (not across the seam)
    // in the storage order taken when the file was mapped, with fewer steps.
    // Unsigned, a negative index or size lies past every bound: one test
    // for each.
    const auto c = static_cast<std::uint64_t>(c0);
    const auto r = static_cast<std::uint64_t>(r0);
    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    // For a width of 0, w - 1 wraps to the largest number and fails, so only 1 and 2 pass; the
    // height works alike. The 32 bytes of raw hold four records of at most 8 bytes.
    if (!m_map || !m_map_columns_ascending || w - 1 > 1 || h - 1 > 1 || c >= stored_columns ||
        c + w > stored_columns || r >= rows || r + h > rows || m_map_record > raw.size() / 4)
        return false;
    const std::uint64_t s = m_map_record;
    const std::uint64_t row_bytes = mapped_row_bytes(s);
    const bool ascending = m_map_rows_ascending;
    const std::uint64_t first = mapped_at(s, c, mapped_row(r));
    const std::uint64_t apart = row_bytes * static_cast<std::uint64_t>(height - 1);
    const std::uint64_t length = s * static_cast<std::uint64_t>(width);
    // The block's last byte lies in its last grid row when rows ascend, and in its first when they
    // descend.
    if ((ascending ? first + apart : first) + length > m_file_size)
        return false;
    if (!copy_mapped_run(first, length, row_bytes, ascending, height, raw.data()))
        return false;
    // The caller's grid no longer holds this loader's window.
    loaded = false;
    return true;
}

// The general form for single values, decoding record by record. A format that overrides it for
// speed must give the same values, with the mask tested before factor_x is applied.
void grid_loader::convert_records(const unsigned char* raw, std::size_t count, double* values) const
{
    const std::uint32_t s = value_size();
    double unused = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        decode(raw + k * s, false, values[k], unused);
        values[k] = masked_or_scaled(values[k], has_mask, mask_value, factor_x);
    }
}

bool grid_loader::read_block(std::int64_t c0, std::int64_t r0, std::int64_t width, std::int64_t height,
                             double* values)
{
    // Blocks must lie wholly inside the grid; nothing is clamped. The seam's added column is
    // allowed, since the bound is columns.
    if (!header_read || !open_file() || c0 < 0 || r0 < 0 || width <= 0 || height <= 0 || c0 + width > columns ||
        r0 + height > rows)
        return false;
    if (!m_map && !m_map_tried) {
        // Set before the attempt, so a file that cannot be mapped is tried once and not on each
        // call, until close_file clears it.
        m_map_tried = true;
        map_file();
    }
    const std::uint32_t s = value_size();
    // The block buffer is a member so that repeated small reads can use its memory again.
    m_block.resize(static_cast<std::size_t>(width * height) * s);
    if (!copy_block(c0, r0, width, height, s, m_block.data()))
        return false;
    double unused = 0.0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(width * height); ++k)
        convert(m_block.data() + k * s, false, values[k], unused);
    // The caller's grid no longer holds this loader's window.
    loaded = false;
    return true;
}

// Only a hint: without a mapping, or for a point outside the grid, it does nothing, and no result
// depends on it.
void grid_loader::prefetch_cell(double x, double y) const
{
    if (!m_map || stored_columns == 0)
        return;
    const double u = (x - x_limits.minimum) / x_limits.step;
    const double v = (y - y_limits.minimum) / y_limits.step;
    // Written as a negation so that NaN leaves here too; converting NaN or a huge value to an
    // integer would be undefined.
    if (!(u >= 0.0 && v >= 0.0 && u < columns && v < rows))
        return;
    prefetch_node_rows(static_cast<std::int64_t>(u), static_cast<std::int64_t>(v));
}

// Reads whole rows with one read and puts them in ascending grid order. False with read_failed
// unset means that this way does not apply, not that anything went wrong.
bool grid_loader::read_rows_at_once(std::int64_t r0, std::int64_t height, std::uint32_t s, unsigned char* target,
                                    bool& read_failed)
{
    // A few rows read once cost less than mapping the whole file, locking it
    // and guarding the copy; a read cannot end the program on a file cut short.
    // Rows across a closed seam wrap in storage and go node run by node run.
    if (m_map || columns > std::int64_t{stored_columns})
        return false;
    const std::uint64_t row_bytes = std::uint64_t{s} * (std::uint64_t{stored_columns} + record_skip);
    // With descending rows the block's last grid row comes first in the file. Of 100 rows, grid
    // rows 10 to 14 are storage rows 85 to 89, so the read starts at 100 - 10 - 5 = 85.
    const std::uint64_t first_row = rows_ascending() ? r0 : rows - r0 - height;
    const std::uint64_t low = columns_ascending() ? 0 : stored_columns - columns;
    const std::uint64_t length = std::uint64_t{s} * static_cast<std::uint64_t>(columns);
    // The span runs from the first node of the first stored row to the last node of the last;
    // skipped records between rows are read along and left out when copying.
    const std::uint64_t span = row_bytes * static_cast<std::uint64_t>(height - 1) + length;
    m_row_bytes.resize(static_cast<std::size_t>(span));
    if (!read_at(data_offset + row_bytes * first_row + std::uint64_t{s} * (record_skip + low), m_row_bytes.data(),
                 static_cast<std::size_t>(span))) {
        error_text = file_path + ": cannot read the grid's node records";
        // Tells the caller of a true read error, so that read_rows stops instead of trying the
        // other way.
        read_failed = true;
        return false;
    }
    for (std::int64_t i = 0; i < height; ++i, target += length) {
        const unsigned char* row = m_row_bytes.data() + row_bytes * (rows_ascending() ? i : height - 1 - i);
        if (columns_ascending()) {
            std::copy_n(row, length, target);
            continue;
        }
        for (std::int64_t k = 0; k < columns; ++k)
            std::copy_n(row + std::uint64_t{s} * (storage_column(k) - low), s, target + k * s);
    }
    return true;
}

bool grid_loader::read_rows(std::int64_t r0, std::int64_t height, double* x, double* y)
{
    return read_rows(r0, height, 0, columns, x, y);
}

// Reads pairs only. Both arrays must hold width × height values, filled row after row in grid
// order.
bool grid_loader::read_rows(std::int64_t r0, std::int64_t height, std::int64_t c0, std::int64_t width, double* x,
                            double* y)
{
    if (!header_read || !open_file() || columns == 0 || r0 < 0 || height <= 0 || r0 + height > rows || c0 < 0 ||
        width <= 0 || c0 + width > columns)
        return false;
    const std::uint32_t s = 2 * value_size();
    const auto count = static_cast<std::size_t>(width * height);
    m_block.resize(count * s);
    if (width < columns) {
        // A read of each row's few nodes: less to copy than the rows whole,
        // and no mapping of the file for them.
        if (!copy_block(c0, r0, width, height, s, m_block.data()))
            return false;
    } else if (bool read_failed = false; !read_rows_at_once(r0, height, s, m_block.data(), read_failed)) {
        // Past this test, only a file already mapped or one with a closed seam remains, and
        // copy_block handles both.
        if (read_failed)
            return false;
        if (!m_map && !m_map_tried) {
            m_map_tried = true;
            map_file();
        }
        if (!copy_block(0, r0, columns, height, s, m_block.data()))
            return false;
    }
    for (std::size_t k = 0; k < count; ++k)
        convert(m_block.data() + k * s, true, x[k], y[k]);
    return true;
}

// Fetches the raw records of a square window around node (c, r) into buffer and returns its side
// in edge. The caller converts the records and sets loaded.
bool grid_loader::load_window(std::int64_t c, std::int64_t r, std::uint32_t s, std::uint32_t& edge)
{
    if (!open_file()) {
        fail(file_path);
        return false;
    }
    if (columns == 0 || rows == 0)
        return false;
    if (!m_map && !m_map_tried) {
        m_map_tried = true;
        map_file();
    }
    const std::int64_t n = window_side();
    const std::int64_t c0 = window_start(c, columns, n);
    const std::int64_t r0 = window_start(r, rows, n);
    buffer.resize(static_cast<std::size_t>(n * n) * s);
    if (!copy_block(c0, r0, n, n, s, buffer.data())) {
        buffer.clear();
        return false;
    }
    // The window is moved only after the copy succeeded, so a failed read does not describe nodes
    // that were never fetched.
    window_column = static_cast<std::int32_t>(c0);
    window_row = static_cast<std::int32_t>(r0);
    window_columns = window_rows = static_cast<std::int32_t>(n);
    window_limits(c0, r0, n, x_loaded, y_loaded);
    edge = static_cast<std::uint32_t>(n);
    return true;
}

bool grid_loader::read_window_around(double x, double y, std::vector<double>& vx, std::vector<double>& vy)
{
    // A far-off point could give an index too large for 32 bits. The clamp brings it to one step
    // outside the grid, and window_start then moves the window inside.
    return read_window_at(static_cast<std::int32_t>(std::clamp<std::int64_t>(nearest_column(x), -1, columns)),
                          static_cast<std::int32_t>(std::clamp<std::int64_t>(nearest_row(y), -1, rows)), vx, vy);
}

bool grid_loader::read_window_around(double x, double y, std::vector<double>& values)
{
    return read_window_at(static_cast<std::int32_t>(std::clamp<std::int64_t>(nearest_column(x), -1, columns)),
                          static_cast<std::int32_t>(std::clamp<std::int64_t>(nearest_row(y), -1, rows)), values);
}

bool grid_loader::read_window_at(std::int32_t column, std::int32_t row, std::vector<double>& vx,
                                 std::vector<double>& vy)
{
    const std::uint32_t s = 2 * value_size();
    std::uint32_t n = 0;
    if (!header_read || !load_window(column, row, s, n))
        return false;
    vx.resize(std::size_t{n} * n);
    vy.resize(vx.size());
    // Window nodes lie row after row, n to a row: window column i of row j is at i + j × n, the
    // indexes that to_window gives.
    for (std::size_t k = 0; k < vx.size(); ++k)
        convert(buffer.data() + k * s, true, vx[k], vy[k]);
    loaded = true;
    // clear keeps the memory, so the next window of the same size needs no new allocation.
    buffer.clear();
    return true;
}

bool grid_loader::read_window_at(std::int32_t column, std::int32_t row, std::vector<double>& values)
{
    const std::uint32_t s = value_size();
    std::uint32_t n = 0;
    if (!header_read || !load_window(column, row, s, n))
        return false;
    values.resize(std::size_t{n} * n);
    // convert sets a second component even for single values; it goes here and is dropped.
    double unused = 0.0;
    for (std::size_t k = 0; k < values.size(); ++k)
        convert(buffer.data() + k * s, false, values[k], unused);
    loaded = true;
    buffer.clear();
    return true;
}

// Compares both semi-axes in the unit they are held in. The test is strict, so a tolerance of 0
// matches nothing, not even an equal ellipsoid.
bool grid_loader::source_ellipsoid_equals(const datum_ellipsoid& e, double tolerance) const
{
    return std::abs(source_ellipsoid.semi_major_axis() - e.semi_major_axis()) < tolerance &&
           std::abs(source_ellipsoid.semi_minor_axis() - e.semi_minor_axis()) < tolerance;
}

bool grid_loader::target_ellipsoid_equals(const datum_ellipsoid& e, double tolerance) const
{
    return std::abs(target_ellipsoid.semi_major_axis() - e.semi_major_axis()) < tolerance &&
           std::abs(target_ellipsoid.semi_minor_axis() - e.semi_minor_axis()) < tolerance;
}

} // namespace Kve::geo2
