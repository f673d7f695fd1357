/*
 * Reads, writes and combines packed cell records held in a byte buffer. The base class manages the
 * buffer and checks sizes; the surface class looks up the offset of each bin once and then goes
 * through get and set, which treat a bin missing from the layout as an absent value or a write
 * without effect. On top of these, aggregate reduces a block of cells to one coarser cell,
 * merge_average blends two cells, and the minimum and maximum merges choose between them value by
 * value. The aggregate and the merges write cell 0 of their target.
 */
#include "grids/Ridi5CellData.h"

#include "core/LittleEndian.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Kve::Ridi5
{

namespace
{
constexpr std::uint16_t flag_populated = 0x0001;
constexpr std::uint16_t flag_hypothesis = 0x0200;
constexpr std::uint16_t flag_lighting_10_10_10_2 = 0x8000;
// In merge_average, a populated cell with either of these bits gives way entirely to the other
// cell.
constexpr std::uint16_t flags_yield = 0x000C;
} // namespace

// Narrows by cutting off the low 13 mantissa bits, not by rounding. 1.0f has exponent 127, which
// becomes 15 in the half format, giving 0x3C00.
std::uint16_t float_to_half(float value)
{
    const std::uint32_t b = std::bit_cast<std::uint32_t>(value);
    const auto sign = static_cast<std::uint16_t>((b >> 16) & 0x8000);
    const std::uint32_t exponent = (b >> 23) & 0xFF;
    std::uint32_t mantissa = b & 0x7FFFFF;
    if (exponent == 0xFF)
    {
        if (mantissa == 0)
            return sign | 0x7C00;
        // A NaN whose upper mantissa bits are all zero would turn into infinity after the shift,
        // so at least one bit is kept set.
        const auto m = static_cast<std::uint16_t>(mantissa >> 13);
        return sign | 0x7C00 | (m ? m : 1);
    }
    // 65504 is the largest finite half. Larger values become infinity here, which also keeps the
    // exponent computed below from reaching the reserved value 31.
    if (std::fabs(value) > 65504.0f)
        return sign | 0x7C00;
    const int e = static_cast<int>(exponent) - 127 + 15;
    if (e >= 1)
        return sign | static_cast<std::uint16_t>(e << 10) |
               static_cast<std::uint16_t>(mantissa >> 13);
    // Too small even for a subnormal half: the result is a zero that keeps its sign. The test also
    // limits the shift below to 24 bits.
    if (e < -10)
        return sign;
    // A subnormal half has no implied leading one, so the bit is made explicit before shifting.
    // For 2^-24, e is -9 and the shift by 23 leaves 1, the smallest subnormal.
    mantissa |= 0x800000;
    return sign | static_cast<std::uint16_t>(mantissa >> (14 - e));
}

// Widening is exact, since a float can represent each finite half; float_to_half is the lossy
// direction.
float half_to_float(std::uint16_t half)
{
    const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1F;
    const std::uint32_t mantissa = half & 0x3FF;
    if (exponent == 0)
    {
        // Zero and subnormals count in steps of 2^-24. The sign is applied afterwards, so that
        // 0x8000 comes back as negative zero.
        const float v = std::ldexp(static_cast<float>(mantissa), -24);
        return sign ? -v : v;
    }
    // Infinity and NaN need the float's own reserved exponent; the ordinary rebasing by 112 below
    // would make finite numbers of them.
    if (exponent == 0x1F)
        return std::bit_cast<float>(sign | 0x7F800000 | (mantissa << 13));
    return std::bit_cast<float>(sign | ((exponent - 15 + 127) << 23) | (mantissa << 13));
}

// ---------------------------------------------------------------- base

grid_cell_data::grid_cell_data(configuration_ptr configuration, std::int32_t cell_count)
    : m_configuration(std::move(configuration)),
      m_buffer(std::make_shared<std::vector<unsigned char>>()),
      m_cell_count(std::max(cell_count, 0))
{
    const std::int32_t size = record_size();
    // Without a positive record size the buffer stays empty, although the cell count is kept.
    if (size > 0)
        m_buffer->assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(m_cell_count),
                         0);
}

bool grid_cell_data::clear()
{
    if (!m_buffer || record_size() <= 0)
        return false;
    // Zero bytes also mean zero flags, so in a surface layout the cells become unpopulated.
    std::fill(m_buffer->begin(), m_buffer->end(), 0);
    return true;
}

bool grid_cell_data::set_cell_count(std::int32_t count)
{
    if (!m_buffer || record_size() < 1 || count < 0)
        return false;
    m_cell_count = count;
    // Records that fit the new count keep their bytes; added ones are zeroed. A count of 0 is
    // accepted and empties the buffer.
    m_buffer->resize(static_cast<std::size_t>(record_size()) * static_cast<std::size_t>(count), 0);
    return true;
}

// Compares total byte counts, not layouts or cell counts, and refuses when either side has no
// buffer or no record size.
bool grid_cell_data::same_size(const grid_cell_data& other) const
{
    return m_buffer && other.m_buffer && record_size() > 0 && other.record_size() > 0 &&
           m_buffer->size() == other.m_buffer->size();
}

bool grid_cell_data::copy_from(const grid_cell_data& other)
{
    if (!same_size(other))
        return false;
    // Two objects may hold the same buffer, and std::copy does not allow the destination to begin
    // inside the source range. The contents are then already equal, and the call still succeeds.
    if (m_buffer != other.m_buffer)
        std::copy(other.m_buffer->begin(), other.m_buffer->end(), m_buffer->begin());
    return true;
}

// Only checks that the two can be merged; the surface class calls this first and then does the
// blending.
bool grid_cell_data::merge_average(const grid_cell_data* other)
{
    return other && same_size(*other);
}

// Checks the preconditions of an aggregation without changing anything: this object holds exactly
// one cell, and the source holds width * height cells of the same record size.
bool grid_cell_data::aggregate(const grid_cell_data* source, std::int32_t width,
                               std::int32_t height)
{
    return source && m_buffer && source->m_buffer && record_size() > 0 &&
           record_size() == source->record_size() && m_cell_count == 1 && width > 0 && height > 0 &&
           source->m_cell_count == width * height;
}

void grid_cell_data::merge_min_into(grid_cell_data*) const {}
void grid_cell_data::merge_max_into(grid_cell_data*) const {}
bool grid_cell_data::is_populated(std::int32_t) const
{
    return false;
}

// ---------------------------------------------------------------- surface

surface_grid_cell_data::surface_grid_cell_data(configuration_ptr configuration)
    : grid_cell_data(std::move(configuration), 1)
{
    find_bins();
}

// Wraps cells that already exist in another object. Unlike the constructor above, it allocates no
// new one-cell buffer of its own, but works on what the base copy holds.
surface_grid_cell_data::surface_grid_cell_data(const grid_cell_data& view) : grid_cell_data(view)
{
    find_bins();
}

// Caches the offsets so that cell access needs no search through the layout. Has to run again if
// the configuration were replaced, since the accessors consult only this cache.
void surface_grid_cell_data::find_bins()
{
    for (std::int32_t id = 0; id < 25; ++id)
        m_offsets[id] = m_configuration ? m_configuration->offset_of(id) : -1;
    auto has = [this](std::int32_t id) { return m_offsets[id] >= 0; };
    m_has_count = has(bin_count);
    m_has_sigma_x = has(bin_sigma_x);
    m_has_sigma_x2 = has(bin_sigma_x2);
    // Both bins are required. This also keeps "Dynamic Surface (Hypo)" out of the minimum and
    // maximum code: it uses id 5 for HypoCount but has no id 4.
    m_has_min_max = has(bin_minimum) && has(bin_maximum);
    m_has_time = has(bin_time);
    m_has_quality = has(bin_quality);
    m_has_lighting = has(bin_lighting);
    m_has_pixel = has(bin_pixel);
    m_has_reject_count = has(bin_reject_count);
    m_has_num_hypo = has(bin_num_hypo);
    for (std::int32_t id = bin_selected_hypo; id <= bin_hypo_uncertainty; ++id)
        m_has_hypo[id - bin_selected_hypo] = has(id);
}

// The one place where an index and offset become an address. A negative i gives a meaningless huge
// start, but it is rejected before the pointer is formed; a failed check throws and does not
// return null.
unsigned char* surface_grid_cell_data::at(std::int32_t offset, std::int32_t i,
                                          std::size_t size) const
{
    const std::size_t start =
        static_cast<std::size_t>(i) * static_cast<std::size_t>(record_size()) +
        static_cast<std::size_t>(offset);
    if (i < 0 || i >= m_cell_count || !m_buffer || start + size > m_buffer->size())
        throw std::out_of_range("Buffer size is too small.");
    return m_buffer->data() + start;
}

// T must have the width of the stored bin. When the layout lacks the bin, absent is returned
// before the index is looked at, so a bad index throws only for bins that exist.
template <typename T> T surface_grid_cell_data::get(std::int32_t id, std::int32_t i, T absent) const
{
    const std::int32_t offset = m_offsets[id];
    if (offset < 0)
        return absent;
    return GetLE<T>(at(offset, i, sizeof(T)));
}

// A missing bin makes this a silent no-op, which lets callers write bins without testing the
// layout. T is deduced from v, so the argument's type decides how many bytes are written.
template <typename T> void surface_grid_cell_data::set(std::int32_t id, std::int32_t i, T v)
{
    const std::int32_t offset = m_offsets[id];
    if (offset >= 0)
        PutLE<T>(at(offset, i, sizeof(T)), 0, v);
}

std::uint16_t surface_grid_cell_data::flags(std::int32_t i) const
{
    return get<std::uint16_t>(bin_flags, i, 0);
}
void surface_grid_cell_data::set_flags(std::int32_t i, std::uint16_t v)
{
    set(bin_flags, i, v);
}
double surface_grid_cell_data::sigma_x(std::int32_t i) const
{
    return get<double>(bin_sigma_x, i, 0.0);
}
void surface_grid_cell_data::set_sigma_x(std::int32_t i, double v)
{
    set(bin_sigma_x, i, v);
}
double surface_grid_cell_data::sigma_x2(std::int32_t i) const
{
    return get<double>(bin_sigma_x2, i, 0.0);
}
void surface_grid_cell_data::set_sigma_x2(std::int32_t i, double v)
{
    set(bin_sigma_x2, i, v);
}
std::uint32_t surface_grid_cell_data::count(std::int32_t i) const
{
    return get<std::uint32_t>(bin_count, i, 0);
}
void surface_grid_cell_data::set_count(std::int32_t i, std::uint32_t v)
{
    set(bin_count, i, v);
}
float surface_grid_cell_data::minimum(std::int32_t i) const
{
    return get<float>(bin_minimum, i, 0.0f);
}
void surface_grid_cell_data::set_minimum(std::int32_t i, float v)
{
    set(bin_minimum, i, v);
}
float surface_grid_cell_data::maximum(std::int32_t i) const
{
    return get<float>(bin_maximum, i, 0.0f);
}
void surface_grid_cell_data::set_maximum(std::int32_t i, float v)
{
    set(bin_maximum, i, v);
}
double surface_grid_cell_data::time(std::int32_t i) const
{
    return get<double>(bin_time, i, 0.0);
}
void surface_grid_cell_data::set_time(std::int32_t i, double v)
{
    set(bin_time, i, v);
}
std::uint8_t surface_grid_cell_data::quality(std::int32_t i) const
{
    return get<std::uint8_t>(bin_quality, i, 0);
}
void surface_grid_cell_data::set_quality(std::int32_t i, std::uint8_t v)
{
    set(bin_quality, i, v);
}
std::uint32_t surface_grid_cell_data::lighting(std::int32_t i) const
{
    return get<std::uint32_t>(bin_lighting, i, 0);
}
void surface_grid_cell_data::set_lighting(std::int32_t i, std::uint32_t v)
{
    set(bin_lighting, i, v);
}
std::uint32_t surface_grid_cell_data::num_hypo(std::int32_t i) const
{
    return get<std::uint32_t>(bin_num_hypo, i, 0);
}
void surface_grid_cell_data::set_num_hypo(std::int32_t i, std::uint32_t v)
{
    set(bin_num_hypo, i, v);
}
std::int32_t surface_grid_cell_data::selected_hypo(std::int32_t i) const
{
    // The bin is an unsigned 16-bit value, so -1 for a missing bin cannot be confused with a
    // stored one.
    return m_offsets[bin_selected_hypo] < 0 ? -1 : get<std::uint16_t>(bin_selected_hypo, i, 0);
}
void surface_grid_cell_data::set_selected_hypo(std::int32_t i, std::int32_t v)
{
    set(bin_selected_hypo, i, static_cast<std::uint16_t>(v));
}
std::int32_t surface_grid_cell_data::current_hypo(std::int32_t i) const
{
    return get<std::int32_t>(bin_current_hypo, i, -1);
}
void surface_grid_cell_data::set_current_hypo(std::int32_t i, std::int32_t v)
{
    set(bin_current_hypo, i, v);
}
std::uint32_t surface_grid_cell_data::hypo_count(std::int32_t i) const
{
    return get<std::uint32_t>(bin_hypo_count, i, 0);
}
void surface_grid_cell_data::set_hypo_count(std::int32_t i, std::uint32_t v)
{
    set(bin_hypo_count, i, v);
}
float surface_grid_cell_data::hypo_strength(std::int32_t i) const
{
    return get<float>(bin_hypo_strength, i, 0.0f);
}
void surface_grid_cell_data::set_hypo_strength(std::int32_t i, float v)
{
    set(bin_hypo_strength, i, v);
}
float surface_grid_cell_data::depth(std::int32_t i) const
{
    return get<float>(bin_depth, i, 0.0f);
}
void surface_grid_cell_data::set_depth(std::int32_t i, float v)
{
    set(bin_depth, i, v);
}
float surface_grid_cell_data::hypo_uncertainty(std::int32_t i) const
{
    return get<float>(bin_hypo_uncertainty, i, 0.0f);
}
void surface_grid_cell_data::set_hypo_uncertainty(std::int32_t i, float v)
{
    set(bin_hypo_uncertainty, i, v);
}
std::uint32_t surface_grid_cell_data::pixel(std::int32_t i) const
{
    return get<std::uint32_t>(bin_pixel, i, 0);
}
void surface_grid_cell_data::set_pixel(std::int32_t i, std::uint32_t v)
{
    set(bin_pixel, i, v);
}

// Positions are single bytes, 0 to 255 across the cell; 127, about the middle, stands in for a
// missing bin.
void surface_grid_cell_data::min_position(std::int32_t i, std::int32_t& x, std::int32_t& y) const
{
    x = get<std::uint8_t>(bin_min_x, i, 127);
    y = get<std::uint8_t>(bin_min_y, i, 127);
}
void surface_grid_cell_data::set_min_position(std::int32_t i, std::int32_t x, std::int32_t y)
{
    set(bin_min_x, i, static_cast<std::uint8_t>(x));
    set(bin_min_y, i, static_cast<std::uint8_t>(y));
}
void surface_grid_cell_data::max_position(std::int32_t i, std::int32_t& x, std::int32_t& y) const
{
    x = get<std::uint8_t>(bin_max_x, i, 127);
    y = get<std::uint8_t>(bin_max_y, i, 127);
}
void surface_grid_cell_data::set_max_position(std::int32_t i, std::int32_t x, std::int32_t y)
{
    set(bin_max_x, i, static_cast<std::uint8_t>(x));
    set(bin_max_y, i, static_cast<std::uint8_t>(y));
}

// With a count bin, SigmaX is a sum over count values; without one, it holds the mean itself.
// Dividing by 1 for counts below 2 covers the missing bin and avoids a division by zero.
double surface_grid_cell_data::mean(std::int32_t i) const
{
    const std::uint32_t c = count(i);
    return sigma_x(i) / (c < 2 ? 1.0 : static_cast<double>(c));
}

bool surface_grid_cell_data::is_populated(std::int32_t index) const
{
    // A layout without a flags bin counts as unpopulated. Otherwise an index out of range throws
    // through flags().
    return m_offsets[bin_flags] >= 0 && (flags(index) & flag_populated) != 0;
}

// ---------------------------------------------------------------- aggregation

namespace
{
// A position inside source cell s of a w-wide block, moved into the
// coarse cell.
void to_coarse(std::int32_t s, std::int32_t w, std::int32_t& x, std::int32_t& y)
{
    // Each source cell covers 1/w of the coarse cell per axis, so a position is scaled down and
    // moved by the column and row of s. For w 2, s 3 and position (200, 50) the result is (100 +
    // 128, 25 + 128) = (228, 153). Widths other than 2 and 4 leave the position as it was.
    if (w == 2)
    {
        x = static_cast<std::int32_t>(std::trunc(x * 0.5)) + 128 * (s % 2);
        y = static_cast<std::int32_t>(std::trunc(y * 0.5)) + 128 * (s / 2);
    }
    else if (w == 4)
    {
        x = static_cast<std::int32_t>(std::trunc(x * 0.25)) + 64 * (s % 4);
        y = static_cast<std::int32_t>(std::trunc(y * 0.25)) + 64 * (s / 4);
    }
}

// Running totals over one block. Here n counts cells with a populated or hypothesis flag, k those
// with the hypothesis flag and j the populated ones; a cell with both flags raises all three.
struct aggregate_sums
{
    std::uint16_t flags = 0;
    int n = 0, k = 0, j = 0;
    std::uint8_t num_hypo = 0;
    float depth = 0, uncertainty = 0, strength = 0;
    std::uint32_t hypo_count = 0;
    double sigma_x = 0, sigma_x2 = 0;
    std::uint32_t count = 0;
    std::uint32_t pixel[4] = {};
    bool have_min_max = false;
    float minimum = 0, maximum = 0;
    std::int32_t min_x = 127, min_y = 127, max_x = 127, max_y = 127;
    double time = 0.0;
    std::uint8_t quality = 0;
    double channels[4] = {};
    float light_high = 0, light_low = 0;
};

// Requires s.n above 0, because the sums are divided by it. The combined flags of the block select
// between three 10-bit channels with a 2-bit one and a pair of half floats.
std::uint32_t pack_lighting(const aggregate_sums& s)
{
    const float f = 1.0f / static_cast<float>(s.n);
    if (s.flags & flag_lighting_10_10_10_2)
    {
        // Scales 0..1 to 0..1023, truncating and clamping at both ends so that a channel cannot
        // spill into its neighbour's bits; 0.5 gives 511.
        auto ten = [](double v)
        {
            return std::min<std::uint32_t>(
                static_cast<std::uint32_t>(std::max(0.0, std::trunc(v * 1023))), 1023);
        };
        const double r = s.channels[0] * f, g = s.channels[1] * f, b = s.channels[2] * f,
                     a = s.channels[3] * f;
        const auto two = static_cast<std::uint32_t>(std::max(0.0, std::trunc(a * 3))) & 3u;
        return (ten(r) << 22) | (ten(g) << 12) | (ten(b) << 2) | two;
    }
    return (static_cast<std::uint32_t>(float_to_half(f * s.light_high)) << 16) |
           float_to_half(f * s.light_low);
}
} // namespace

// Collects all sums first and writes cell 0 afterwards. Returns false only when the base check
// fails; a block without data is a success that changes little more than the flags.
bool surface_grid_cell_data::aggregate(const grid_cell_data* source, std::int32_t width,
                                       std::int32_t height)
{
    if (!grid_cell_data::aggregate(source, width, height))
        return false;
    const surface_grid_cell_data src(*source);
    aggregate_sums s;
    for (std::int32_t c = 0; c < width * height; ++c)
    {
        const std::uint16_t f = src.flags(c);
        // Flags are combined before empty cells are skipped, so a bit set on an empty cell also
        // reaches the coarse cell.
        s.flags |= f;
        if (!(f & (flag_populated | flag_hypothesis)))
            continue;
        ++s.n;
        if (f & flag_hypothesis)
        {
            if (m_has_num_hypo)
            {
                s.num_hypo = static_cast<std::uint8_t>(s.num_hypo + src.num_hypo(c));
                s.depth += src.depth(c);
                s.uncertainty += src.hypo_uncertainty(c);
                s.strength += src.hypo_strength(c);
                s.hypo_count += src.hypo_count(c);
            }
            ++s.k;
        }
        // A cell with only the hypothesis flag ends here: it has been counted in n and k but adds
        // nothing to the surface sums.
        if (!(f & flag_populated))
            continue;
        ++s.j;
        s.sigma_x += src.sigma_x(c);
        if (m_has_count)
            s.count += src.count(c);
        if (m_has_sigma_x2)
            s.sigma_x2 += src.sigma_x2(c);
        if (m_has_pixel)
        {
            const std::uint32_t p = src.pixel(c);
            // The four bytes are summed separately so that no carry passes from one channel to the
            // next.
            for (int b = 0; b < 4; ++b)
                s.pixel[b] += (p >> (8 * b)) & 0xFF;
        }
        if (m_has_min_max)
        {
            const float mn = src.minimum(c), mx = src.maximum(c);
            std::int32_t ax, ay, bx, by;
            src.min_position(c, ax, ay);
            src.max_position(c, bx, by);
            to_coarse(c, width, ax, ay);
            to_coarse(c, width, bx, by);
            // The first populated cell is taken whatever its value, since the zeros in s are not
            // real extremes. On a tie the earlier cell keeps its position.
            if (!s.have_min_max || mn < s.minimum)
                s.minimum = mn, s.min_x = ax, s.min_y = ay;
            if (!s.have_min_max || mx > s.maximum)
                s.maximum = mx, s.max_x = bx, s.max_y = by;
            // Set only after both tests, or the first cell's maximum would be compared with the
            // initial 0.
            s.have_min_max = true;
        }
        if (m_has_time)
        {
            // The latest time wins and brings its own quality with it. The search starts from 0.0,
            // so times that are not positive are not taken. Without a time bin, the last populated
            // cell supplies the quality.
            if (src.time(c) > s.time)
            {
                s.time = src.time(c);
                if (m_has_quality)
                    s.quality = src.quality(c);
            }
        }
        else if (m_has_quality)
            s.quality = src.quality(c);
        if (m_has_lighting)
        {
            const std::uint32_t l = src.lighting(c);
            if (f & flag_lighting_10_10_10_2)
            {
                // Unpacks to the 0..1 range, with the same bit positions that pack_lighting
                // writes.
                s.channels[0] += ((l >> 22) & 0x3FF) / 1023.0;
                s.channels[1] += ((l >> 12) & 0x3FF) / 1023.0;
                s.channels[2] += ((l >> 2) & 0x3FF) / 1023.0;
                s.channels[3] += (l & 0x3) / 3.0;
            }
            else
            {
                s.light_high += half_to_float(static_cast<std::uint16_t>(l >> 16));
                s.light_low += half_to_float(static_cast<std::uint16_t>(l & 0xFFFF));
            }
        }
    }

    // Written even if every source cell was empty.
    set_flags(0, s.flags);
    if (m_has_lighting && s.n > 0)
        set_lighting(0, pack_lighting(s));
    if (s.k > 0 && m_has_num_hypo)
    {
        // Hypothesis values are averaged over the k hypothesis cells, and the integer ones
        // truncated: a hypothesis count sum of 7 over 2 cells gives 3. The selected and current
        // indices restart at 0.
        const float f = 1.0f / static_cast<float>(s.k);
        set_num_hypo(0, static_cast<std::uint32_t>(std::trunc(s.num_hypo * f)));
        set_selected_hypo(0, 0);
        set_current_hypo(0, 0);
        set_depth(0, f * s.depth);
        set_hypo_uncertainty(0, f * s.uncertainty);
        set_hypo_strength(0, f * s.strength);
        set_hypo_count(
            0, static_cast<std::uint32_t>(std::trunc(static_cast<double>(s.hypo_count) * f)));
    }
    // Nothing populated: the surface bins keep their old contents, and the divisions by j below
    // are not reached.
    if (s.j == 0)
        return true;
    // With counts, the sums are stored as they are and mean() weights them: sums 20 and 120 with
    // counts 2 and 6 give 140 / 8 = 17.5. Without counts, SigmaX must hold a mean, so the plain
    // average of the cells is stored.
    if (m_has_count)
    {
        set_sigma_x(0, s.sigma_x);
        set_count(0, s.count);
    }
    else
        set_sigma_x(0, static_cast<double>(1.0f / static_cast<float>(s.j)) * s.sigma_x);
    if (m_has_sigma_x2)
        set_sigma_x2(0, s.sigma_x2);
    if (m_has_min_max)
    {
        set_minimum(0, s.minimum);
        set_maximum(0, s.maximum);
        set_min_position(0, s.min_x, s.min_y);
        set_max_position(0, s.max_x, s.max_y);
    }
    if (m_has_time)
        set_time(0, s.time);
    if (m_has_quality)
        set_quality(0, s.quality);
    if (m_has_pixel)
    {
        std::uint32_t p = 0;
        // Each channel is averaged by integer division: 255, 255, 0 and 0 over four cells give
        // 127.
        for (int b = 0; b < 4; ++b)
            p |= ((s.pixel[b] / static_cast<std::uint32_t>(s.j)) & 0xFF) << (8 * b);
        set_pixel(0, p);
    }
    return true;
}

// ---------------------------------------------------------------- merges

namespace
{
// An extreme is taken together with its position inside the cell.
void take_minimum(const surface_grid_cell_data& from, surface_grid_cell_data& to)
{
    std::int32_t x, y;
    from.min_position(0, x, y);
    to.set_minimum(0, from.minimum(0));
    to.set_min_position(0, x, y);
}

void take_maximum(const surface_grid_cell_data& from, surface_grid_cell_data& to)
{
    std::int32_t x, y;
    from.max_position(0, x, y);
    to.set_maximum(0, from.maximum(0));
    to.set_max_position(0, x, y);
}
} // namespace

// Blends cell 0 of other into cell 0 of this object. False means nothing was merged, for instance
// because other is not a surface cell or is unpopulated.
bool surface_grid_cell_data::merge_average(const grid_cell_data* other)
{
    if (!grid_cell_data::merge_average(other))
        return false;
    const auto* o = dynamic_cast<const surface_grid_cell_data*>(other);
    if (!o || !o->is_populated(0))
        return false;
    const std::uint16_t f = flags(0);
    // An unpopulated cell has nothing to blend, so the whole record is taken over, flags included.
    if (!(f & flag_populated) || (f & flags_yield))
        return copy_from(*o);

    // Both means are needed before any write, because mean() reads the sum and the count that are
    // changed below.
    const double mo = o->mean(0), mt = mean(0);
    const std::uint32_t co = o->count(0);
    // Leaves the populated bit as the only flag set.
    set_flags(0, 1);
    if (m_has_count)
    {
        const std::uint32_t ct = count(0);
        set_count(0, ct + co);
        // Mean times count restores each sum. Count 2 with mean 10 and count 3 with mean 20 give
        // count 5 and sum 80, so the new mean is 16.
        set_sigma_x(0, ct * mt + co * mo);
    }
    else
        set_sigma_x(0, (mt + mo) * 0.5);
    // If other has no sum of squares, its values are treated as all equal to their mean: mean 20
    // with count 3 adds 1200.
    if (m_has_sigma_x2)
        set_sigma_x2(0, sigma_x2(0) + (o->m_has_sigma_x2 ? o->sigma_x2(0) : mo * mo * co));
    if (m_has_min_max)
    {
        if (o->m_has_min_max)
        {
            if (o->minimum(0) < minimum(0))
                take_minimum(*o, *this);
            if (o->maximum(0) > maximum(0))
                take_maximum(*o, *this);
        }
        else
        {
            // Other has no extremes of its own, so its mean serves as both, placed at the default
            // position 127, 127.
            const auto m = static_cast<float>(mo);
            if (m < minimum(0))
                set_minimum(0, m), set_min_position(0, 127, 127);
            if (m > maximum(0))
                set_maximum(0, m), set_max_position(0, 127, 127);
        }
    }
    // Quality follows other even when its time is older; the time itself only moves forward.
    if (m_has_quality && o->m_has_quality)
        set_quality(0, o->quality(0));
    if (m_has_time && o->m_has_time && o->time(0) > time(0))
        set_time(0, o->time(0));
    return true;
}

// Each value is judged on its own, so the result can mix values of both cells. The direction
// applies to all of them: with larger set, even the minimum is replaced by the greater minimum.
// With always set, everything the layout has is copied.
void surface_grid_cell_data::take_values(const surface_grid_cell_data& from,
                                         surface_grid_cell_data& to, bool larger, bool always) const
{
    // NaN compares neither greater nor smaller, so it is never taken.
    auto better = [larger, always](auto mine, auto theirs)
    { return always || (larger ? mine > theirs : mine < theirs); };
    if (m_has_min_max)
    {
        if (better(from.minimum(0), to.minimum(0)))
            take_minimum(from, to);
        if (better(from.maximum(0), to.maximum(0)))
            take_maximum(from, to);
    }
    if (m_has_time && better(from.time(0), to.time(0)))
        to.set_time(0, from.time(0));
    if (m_has_quality && better(from.quality(0), to.quality(0)))
        to.set_quality(0, from.quality(0));
    // The remaining bins belong to layouts with a NumHypo bin.
    if (!m_has_num_hypo)
        return;
    if (better(from.num_hypo(0), to.num_hypo(0)))
        to.set_num_hypo(0, from.num_hypo(0));
    if (better(from.selected_hypo(0), to.selected_hypo(0)))
        to.set_selected_hypo(0, from.selected_hypo(0));
    if (better(from.current_hypo(0), to.current_hypo(0)))
        to.set_current_hypo(0, from.current_hypo(0));
    if (better(from.depth(0), to.depth(0)))
        to.set_depth(0, from.depth(0));
    if (better(from.hypo_uncertainty(0), to.hypo_uncertainty(0)))
        to.set_hypo_uncertainty(0, from.hypo_uncertainty(0));
    if (better(from.hypo_strength(0), to.hypo_strength(0)))
        to.set_hypo_strength(0, from.hypo_strength(0));
    if (better(from.hypo_count(0), to.hypo_count(0)))
        to.set_hypo_count(0, from.hypo_count(0));
}

// Merges cell 0 of this object into the destination and does nothing if the types differ or this
// cell is empty. An empty destination receives all values.
void surface_grid_cell_data::merge_into(grid_cell_data* destination, bool larger) const
{
    if (!destination || !destination->configuration() || !m_configuration ||
        destination->configuration()->type() != m_configuration->type() || !is_populated(0))
        return;
    // The results are written only through this view, so the merge depends on the view sharing the
    // destination's buffer.
    surface_grid_cell_data to(*destination);
    // Both answers must be taken before the writes: set_flags makes the destination populated, and
    // a new SigmaX changes its mean.
    const bool populated = to.is_populated(0);
    const bool better_mean = larger ? mean(0) > to.mean(0) : mean(0) < to.mean(0);
    if (!populated)
        to.set_flags(0, 1);
    if (!populated || better_mean)
    {
        // Sum, count and sum of squares move together, chosen by the mean; taking them separately
        // would leave a mean that belongs to neither cell.
        to.set_sigma_x(0, sigma_x(0));
        if (m_has_count)
            to.set_count(0, count(0));
        if (m_has_sigma_x2)
            to.set_sigma_x2(0, sigma_x2(0));
    }
    take_values(*this, to, larger, !populated);
}

void surface_grid_cell_data::merge_min_into(grid_cell_data* destination) const
{
    merge_into(destination, false);
}

void surface_grid_cell_data::merge_max_into(grid_cell_data* destination) const
{
    merge_into(destination, true);
}

} // namespace Kve::Ridi5
