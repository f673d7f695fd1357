/*
 * Pins down the byte layout of grid cell records and the arithmetic that combines them. A
 * configuration assigns each bin an offset, the cell data classes read and write bins at those
 * offsets, and the aggregate and merge calls fold several cells into one by rules that differ from
 * bin to bin. A sparse matrix that maps coordinates to integers is tested separately. Expected
 * values are worked out by hand, and some tests read raw bytes at fixed offsets, so a change to
 * the record layout breaks them.
 */
#include "core/LittleEndian.h"
#include "grids/Ridi5CellConfiguration.h"
#include "grids/Ridi5CellData.h"
#include "grids/Ridi5SparseMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace Kve::Ridi5;

// Holds the ten standard record types to fixed sizes, names and bin offsets. Data stored with
// these layouts can be read back just as long as none of them moves.
TEST(Ridi5Configuration, StandardTableRecordSizesAndOffsets)
{
    const std::int32_t sizes[] = {14, 18, 26, 38, 47, 40, 66, 18, 18, 6};
    const char* names[] = {"Bathy Surface (Minimum)",  "Bathy Surface (Simple)",
                           "Bathy Surface (Standard)", "Bathy Surface (Extended)",
                           "Bathy Surface (Complete)", "Dynamic Surface (Core)",
                           "Dynamic Surface (Cube)",   "Dynamic Surface (Hypo)",
                           "Scalar Attributed",        "Imagery (RGBA)"};
    for (std::int32_t type = 0; type < 10; ++type)
    {
        const auto c = make_standard_configuration(type);
        EXPECT_EQ(c->record_size(), sizes[type]) << type;
        EXPECT_EQ(c->name(), names[type]);
        EXPECT_EQ(c->type(), type);
        EXPECT_EQ(c->second_value(), 0);
        // packed in order: each offset is the previous offset plus its size
        std::int32_t expected = 0;
        for (const grid_bin_property& p : c->properties())
        {
            EXPECT_EQ(p.offset, expected) << type << " " << p.name;
            expected += bin_type_size(p.type);
        }
    }
    // Spot checks of single offsets, where -1 means that the type has no such bin. Bins are packed
    // without padding: in type 4 the one-byte quality is at 42 and the four-byte lighting at 43,
    // an odd offset, ending at the record size of 47.
    struct
    {
        std::int32_t type, id, offset;
    } cases[] = {
        {4, bin_lighting, 43},
        {4, bin_quality, 42},
        {6, bin_selected_hypo, 40},
        {6, bin_current_hypo, 42},
        {7, 5, 2},
        {5, bin_reject_count, 2},
        {5, bin_min_x, 36},
        {8, bin_attribute, 10},
        {9, bin_pixel, 2},
        {0, bin_count, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make_standard_configuration(c.type)->offset_of(c.id), c.offset)
            << c.type << " " << c.id;

    // A type outside the table still yields a usable object, which keeps its number but has no
    // name and no bins, so callers need no null check for it.
    const auto other = make_standard_configuration(10);
    EXPECT_EQ(other->type(), 10);
    EXPECT_EQ(other->record_size(), 0);
    EXPECT_TRUE(other->name().empty());
    EXPECT_TRUE(other->properties().empty());
}

TEST(Ridi5Configuration, BinTypeSizesAndAddLimits)
{
    // The index is the type code and the entry its size in bytes; codes 0 and 12 lie just outside
    // the valid range and give -1.
    const std::int32_t sizes[] = {-1, 1, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, -1};
    for (std::int32_t code = 0; code <= 12; ++code)
        EXPECT_EQ(bin_type_size(code), sizes[code]) << code;

    grid_cell_configuration c(3);
    EXPECT_TRUE(c.add_property(4, "a", 10));
    EXPECT_TRUE(c.add_property(4, "b", 11)); // same id: the first wins, both take room
    EXPECT_EQ(c.offset_of(4), 0);
    EXPECT_EQ(c.record_size(), 12);
    // Codes 10 and 11 took 4 + 8 = 12 bytes. Thirty one-byte bins bring the total to 32 bins and
    // 42 bytes, which is the limit on bins.
    for (int i = 2; i < 32; ++i)
        ASSERT_TRUE(c.add_property(100 + i, "x", 3));
    EXPECT_EQ(c.record_size(), 42);
    // A refused bin must leave no trace: neither the count nor the record size may move, or later
    // offsets would be wrong.
    EXPECT_FALSE(c.add_property(200, "one too many", 11));
    EXPECT_EQ(c.property_count(), 32);
    EXPECT_EQ(c.record_size(), 42);
    EXPECT_FALSE(c.has_property(200));
}

TEST(Ridi5HalfFloat, ConversionVectors)
{
    // Low mantissa bits are cut off, but overflow is judged separately: 65520 becomes infinity
    // (0x7C00), although cutting alone would leave 0x7BFF. At the small end 2^-24 is the lowest
    // nonzero half, and 2^-26 drops to zero.
    struct
    {
        float in;
        std::uint16_t half;
    } cases[] = {
        {0.0f, 0x0000},
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {1e10f, 0x7C00},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -26), 0x0000},
        {0.333333f, 0x3555}, // truncated, not rounded to 0x3556
        {std::numeric_limits<float>::infinity(), 0x7C00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(float_to_half(c.in), c.half) << c.in;
    EXPECT_TRUE(std::isnan(half_to_float(float_to_half(std::nanf("")))));
    // Every finite half has an exact float, so the round trip must return the same bits, even with
    // truncation. Stopping below 0x7C00 leaves out infinity and NaN, and steps of 7 sample
    // subnormal and normal values alike.
    for (std::uint32_t h = 0; h < 0x7C00; h += 7)
        EXPECT_EQ(float_to_half(half_to_float(static_cast<std::uint16_t>(h))), h);
}

namespace
{
// Four source cells and a one-cell target with the same configuration, as aggregate_2x2 demands.
// The configuration is declared first because members are initialised in that order and the other
// two are built from it.
struct block
{
    explicit block(std::int32_t type, std::int32_t cells = 4)
        : configuration(make_standard_configuration(type)), source(configuration, cells),
          target(configuration)
    {
    }
    // Returns a typed view on the source, not a copy: what a test sets through it is what the
    // target aggregates.
    surface_grid_cell_data cells() { return surface_grid_cell_data(source); }
    configuration_ptr configuration;
    grid_cell_data source;
    surface_grid_cell_data target;
};
} // namespace

TEST(Ridi5CellData, AggregateSumsOrAverages)
{
    for (std::int32_t type : {1, 0})
    {
        block b(type);
        auto s = b.cells();
        for (int i = 0; i < 4; ++i)
        {
            s.set_flags(i, 1);
            s.set_sigma_x(i, i + 1);
            // Type 0 has no count bin, so this call does nothing there.
            s.set_count(i, 1);
        }
        ASSERT_TRUE(b.target.aggregate_2x2(&b.source));
        EXPECT_EQ(b.target.flags(0), 1);
        // Type 1 stores a sum and a count, so the sums add up: 1 + 2 + 3 + 4 = 10 over 4. Type 0
        // has no count to divide by later, so the average 10 / 4 = 2.5 is stored at once.
        if (type == 1)
        {
            EXPECT_DOUBLE_EQ(b.target.sigma_x(0), 10.0);
            EXPECT_EQ(b.target.count(0), 4u);
            EXPECT_DOUBLE_EQ(b.target.mean(0), 2.5);
        }
        else
            EXPECT_DOUBLE_EQ(b.target.sigma_x(0), 2.5);
    }
}

// Aggregation needs exactly four cells of the target's own type; a wrong cell count, another type
// and null each return false.
TEST(Ridi5CellData, AggregateRefusesMismatchedBlocks)
{
    block b(1);
    grid_cell_data three(b.configuration, 3);
    grid_cell_data other(make_standard_configuration(2), 4);
    EXPECT_FALSE(b.target.aggregate_2x2(&three));
    EXPECT_FALSE(b.target.aggregate_2x2(&other));
    EXPECT_FALSE(b.target.aggregate_2x2(nullptr));
}

TEST(Ridi5CellData, AggregateMinMaxPositionsTimeAndQuality)
{
    block b(4);
    auto s = b.cells();
    const float mins[] = {5, 4, 6, 1}, maxs[] = {7, 9, 8, 3};
    const double times[] = {10, 40, 20, 30};
    for (int i = 0; i < 4; ++i)
    {
        s.set_flags(i, 1);
        s.set_count(i, 1);
        s.set_minimum(i, mins[i]);
        s.set_maximum(i, maxs[i]);
        // A position is a spot within its own cell on a scale of 0 to 255. In the merged cell it
        // is halved, and 128 is added for the right or upper half: 10 becomes 5 + 128 = 133 and 20
        // becomes 10 + 128 = 138.
        s.set_min_position(i, 10, 20);
        s.set_max_position(i, 200, 255);
        s.set_time(i, times[i]);
        s.set_quality(i, static_cast<std::uint8_t>(50 + i));
    }
    ASSERT_TRUE(b.target.aggregate_2x2(&b.source));
    std::int32_t x, y;
    EXPECT_FLOAT_EQ(b.target.minimum(0), 1);
    b.target.min_position(0, x, y);
    EXPECT_EQ(x, 133); // cell 3: right half, upper row
    EXPECT_EQ(y, 138);
    // The maximum comes from cell 1, in the right half and the lower row: 200 / 2 + 128 = 228 for
    // x, and 255 / 2 = 127 for y with nothing added.
    EXPECT_FLOAT_EQ(b.target.maximum(0), 9);
    b.target.max_position(0, x, y);
    EXPECT_EQ(x, 228); // cell 1: right half
    EXPECT_EQ(y, 127);
    // Time takes the latest value, not an average, which would be 25. Quality 51 fits the
    // whole-number average of 50 to 53.
    EXPECT_DOUBLE_EQ(b.target.time(0), 40);
    EXPECT_EQ(b.target.quality(0), 51);
}

TEST(Ridi5CellData, AggregateHypothesisOnlyCells)
{
    block b(6);
    auto s = b.cells();
    // Neither cell has bit 0 set, so they count as hypothesis cells but not as populated ones.
    // Cells 2 and 3 keep flags 0 and take no part in the averages.
    s.set_flags(0, 0x0200);
    s.set_num_hypo(0, 200);
    s.set_depth(0, 4.0f);
    s.set_hypo_count(0, 7);
    s.set_flags(1, 0x0200 | 0x0010);
    s.set_num_hypo(1, 100);
    s.set_depth(1, 8.0f);
    s.set_hypo_count(1, 2);
    // These odd values are planted in the target beforehand, so that the checks at the end can
    // tell a bin left alone from one overwritten.
    b.target.set_sigma_x(0, 99.0);
    b.target.set_minimum(0, -5.0f);
    ASSERT_TRUE(b.target.aggregate_2x2(&b.source));
    // Flags are joined with OR: 0x0200 and 0x0210 give 0x0210.
    EXPECT_EQ(b.target.flags(0), 0x0210);
    EXPECT_EQ(b.target.num_hypo(0), 22u); // (200 + 100) mod 256 = 44, halved
    EXPECT_FLOAT_EQ(b.target.depth(0), 6.0f);
    // (7 + 2) / 2 is cut to 4.
    EXPECT_EQ(b.target.hypo_count(0), 4u);
    EXPECT_EQ(b.target.selected_hypo(0), 0);
    EXPECT_EQ(b.target.current_hypo(0), 0);
    // no populated cell: the surface values stay, the lighting is written as 0
    EXPECT_DOUBLE_EQ(b.target.sigma_x(0), 99.0);
    EXPECT_FLOAT_EQ(b.target.minimum(0), -5.0f);
    EXPECT_EQ(Kve::GetLE<std::uint32_t>(b.target.bytes(), 32), 0u);
}

TEST(Ridi5CellData, AggregateLighting)
{
    {
        block b(1);
        auto s = b.cells();
        const float high[] = {1, 2, 3, 4}, low[] = {0.5f, 0.5f, 0.25f, 0.75f};
        for (int i = 0; i < 4; ++i)
        {
            s.set_flags(i, 1);
            // Without flag 0x8000 the lighting word holds two half floats, one in each 16-bit
            // part. They are averaged separately: 10 / 4 = 2.5 above and 2.0 / 4 = 0.5 below.
            s.set_lighting(i, static_cast<std::uint32_t>(float_to_half(high[i])) << 16 |
                                  float_to_half(low[i]));
        }
        ASSERT_TRUE(b.target.aggregate_2x2(&b.source));
        const auto l = Kve::GetLE<std::uint32_t>(b.target.bytes(), 14);
        EXPECT_FLOAT_EQ(half_to_float(static_cast<std::uint16_t>(l >> 16)), 2.5f);
        EXPECT_FLOAT_EQ(half_to_float(static_cast<std::uint16_t>(l & 0xFFFF)), 0.5f);
    }
    {
        // one cell in 10-10-10-2 form among four: its channels divided by 4
        block b(1);
        auto s = b.cells();
        for (int i = 0; i < 4; ++i)
            s.set_flags(i, 1);
        // Flag 0x8000 marks the packed form, and bit 0 keeps the cell populated.
        s.set_flags(2, 0x8001);
        s.set_lighting(2, (1023u << 22) | (512u << 12) | (0u << 2) | 3u);
        ASSERT_TRUE(b.target.aggregate_2x2(&b.source));
        const auto l = Kve::GetLE<std::uint32_t>(b.target.bytes(), 14);
        // Channels are split before dividing: 1023 / 4 = 255 and 512 / 4 = 128. The lowest two
        // bits are divided as well, 3 / 4 = 0, and the form flag passes on to the target.
        EXPECT_EQ(l >> 22, 255u);
        EXPECT_EQ((l >> 12) & 0x3FF, 128u);
        EXPECT_EQ((l >> 2) & 0x3FF, 0u);
        EXPECT_EQ(l & 3u, 0u);
        EXPECT_EQ(b.target.flags(0), 0x8001);
    }
}

TEST(Ridi5CellData, AggregatePixelsAverageEachChannel)
{
    block b(9);
    auto s = b.cells();
    const std::uint32_t pixels[] = {0x10203040, 0x30405060, 0, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i)
    {
        // Cell 2 stays unpopulated, so the divisor is 3 and its zero pixel does not darken the
        // result. The top byte is (16 + 48 + 255) / 3 = 106; averaging whole 32-bit words would
        // let remainders spill from one channel into the next.
        s.set_flags(i, i == 2 ? 0 : 1);
        s.set_pixel(i, pixels[i]);
    }
    ASSERT_TRUE(b.target.aggregate_2x2(&b.source));
    // the unpopulated cell takes no part; each byte is averaged on its own
    const std::uint32_t expected =
        ((0x10u + 0x30u + 0xFFu) / 3) << 24 | ((0x20u + 0x40u + 0xFFu) / 3) << 16 |
        ((0x30u + 0x50u + 0xFFu) / 3) << 8 | ((0x40u + 0x60u + 0xFFu) / 3);
    EXPECT_EQ(b.target.pixel(0), expected);
}

TEST(Ridi5CellData, TypedAccessIsBoundedAndBinExact)
{
    surface_grid_cell_data one(make_standard_configuration(1));
    // Caught by hand because the message text is checked too, which EXPECT_THROW cannot do. A
    // one-cell block has index 0 and nothing else.
    try
    {
        (void)one.count(1);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "Buffer size is too small.");
    }
    EXPECT_THROW(one.set_sigma_x(-1, 1.0), std::out_of_range);

    // absent bins: defaults, setters ignored
    EXPECT_EQ(one.selected_hypo(0), -1);
    EXPECT_EQ(one.current_hypo(0), -1);
    std::int32_t x, y;
    one.min_position(0, x, y);
    EXPECT_EQ(x, 127);
    EXPECT_EQ(y, 127);
    // Type 1 has no time bin, so the write is dropped without an error and the read gives the
    // default of 0.
    one.set_time(0, 5.0);
    EXPECT_EQ(one.time(0), 0.0);

    surface_grid_cell_data cube(make_standard_configuration(6));
    // The wider bin is set first on purpose. The selected index has two bytes at 40 and directly
    // borders the current one at 42, so writing more than the low 16 bits of 0x7ABCD would damage
    // 0x11223344.
    cube.set_current_hypo(0, 0x11223344);
    cube.set_selected_hypo(0, 0x7ABCD);
    EXPECT_EQ(cube.selected_hypo(0), 0xABCD);
    EXPECT_EQ(cube.current_hypo(0), 0x11223344);
    EXPECT_EQ(Kve::GetLE<std::uint16_t>(cube.bytes(), 40), 0xABCD);
    EXPECT_EQ(Kve::GetLE<std::int32_t>(cube.bytes(), 42), 0x11223344);

    // a view shares the bytes
    surface_grid_cell_data view(static_cast<const grid_cell_data&>(one));
    view.set_count(0, 9);
    EXPECT_EQ(one.count(0), 9u);
}

TEST(Ridi5CellData, MergeAverage)
{
    const auto configuration = make_standard_configuration(3);
    surface_grid_cell_data mine(configuration), other(configuration);
    other.set_flags(0, 1);
    other.set_sigma_x(0, 30.0);
    other.set_count(0, 3);
    other.set_minimum(0, 2.0f);
    other.set_maximum(0, 20.0f);
    other.set_min_position(0, 1, 2);

    // a cell that yields (bit 2) is replaced whole
    mine.set_flags(0, 0x0005);
    mine.set_sigma_x(0, 1000.0);
    ASSERT_TRUE(mine.merge_average(&other));
    EXPECT_EQ(mine.flags(0), 1);
    EXPECT_DOUBLE_EQ(mine.sigma_x(0), 30.0);

    // The cell now has flags 1 from the replacement, so the next merge really combines: counts 1 +
    // 3 = 4, sums 10 + 30 = 40, and the larger maximum of 10 and 20.
    mine.set_sigma_x(0, 10.0);
    mine.set_count(0, 1);
    mine.set_minimum(0, 5.0f);
    mine.set_maximum(0, 10.0f);
    ASSERT_TRUE(mine.merge_average(&other));
    EXPECT_EQ(mine.count(0), 4u);
    EXPECT_DOUBLE_EQ(mine.sigma_x(0), 40.0);
    EXPECT_FLOAT_EQ(mine.maximum(0), 20.0f);
    std::int32_t x, y;
    mine.min_position(0, x, y);
    EXPECT_EQ(x, 1);

    surface_grid_cell_data empty(configuration);
    EXPECT_FALSE(mine.merge_average(&empty)); // the other is not populated
    surface_grid_cell_data smaller(make_standard_configuration(1));
    // Populated on purpose, so that the refusal must come from the different type and not from an
    // empty cell.
    smaller.set_flags(0, 1);
    EXPECT_FALSE(mine.merge_average(&smaller));
}

TEST(Ridi5CellData, KeepLargerAndKeepSmaller)
{
    const auto configuration = make_standard_configuration(4);
    surface_grid_cell_data a(configuration), dest(configuration);
    a.set_flags(0, 1);
    a.set_sigma_x(0, 8.0);
    a.set_count(0, 2); // mean 4
    a.set_minimum(0, 1.0f);
    a.set_maximum(0, 9.0f);
    a.set_time(0, 100.0);
    a.set_quality(0, 200);

    // into an empty cell: taken whole
    a.merge_max_into(&dest);
    EXPECT_EQ(dest.flags(0), 1);
    EXPECT_DOUBLE_EQ(dest.mean(0), 4.0);
    EXPECT_FLOAT_EQ(dest.maximum(0), 9.0f);
    EXPECT_EQ(dest.quality(0), 200);

    surface_grid_cell_data b(configuration);
    b.set_flags(0, 1);
    b.set_sigma_x(0, 3.0);
    b.set_count(0, 1); // mean 3
    b.set_minimum(0, std::nanf(""));
    b.set_maximum(0, 12.0f);
    b.set_time(0, 50.0);
    b.set_quality(0, 10);
    // Each value is decided on its own: the mean stays at 4 because 3 is smaller, while the
    // maximum still rises from 9 to 12.
    b.merge_max_into(&dest);
    EXPECT_DOUBLE_EQ(dest.mean(0), 4.0); // smaller mean kept out
    EXPECT_FLOAT_EQ(dest.maximum(0), 12.0f);
    EXPECT_FLOAT_EQ(dest.minimum(0), 1.0f); // NaN never taken
    EXPECT_DOUBLE_EQ(dest.time(0), 100.0);
    // The same source in the other direction: the lower mean, the earlier time and the lower
    // quality now win.
    b.merge_min_into(&dest);
    EXPECT_DOUBLE_EQ(dest.mean(0), 3.0);
    EXPECT_DOUBLE_EQ(dest.time(0), 50.0);
    EXPECT_EQ(dest.quality(0), 10);

    surface_grid_cell_data other_type(make_standard_configuration(3));
    a.merge_max_into(&other_type);
    // With a different record type the call has no return value to report it, so the untouched
    // flags are the evidence.
    EXPECT_EQ(other_type.flags(0), 0);
}

TEST(Ridi5SparseMatrix, LevelGeometry)
{
    // The tree has four levels, and each picks an index as (x & mask) >> shift. For width 8192 the
    // sides are 8 * 8 * 8 * 16, so the masks take 3, 3, 3 and 4 bits, 13 in all. No two masks of a
    // row share a bit.
    struct
    {
        std::int32_t width, base, leaf;
        std::int32_t shifts[4];
        std::int32_t masks[4];
    } levels[] = {
        {65536, 16, 16, {12, 8, 4, 0}, {0xF000, 0xF00, 0xF0, 0xF}},
        {32768, 16, 8, {11, 7, 3, 0}, {0x7800, 0x780, 0x78, 0x7}},
        {16384, 16, 4, {10, 6, 2, 0}, {0x3C00, 0x3C0, 0x3C, 0x3}},
        {8192, 8, 16, {10, 7, 4, 0}, {0x1C00, 0x380, 0x70, 0xF}},
        {4096, 8, 8, {9, 6, 3, 0}, {0xE00, 0x1C0, 0x38, 0x7}},
        {2048, 8, 4, {8, 5, 2, 0}, {0x700, 0xE0, 0x1C, 0x3}},
        {1024, 8, 2, {7, 4, 1, 0}, {0x380, 0x70, 0xE, 0x1}},
        {512, 4, 8, {7, 5, 3, 0}, {0x180, 0x60, 0x18, 0x7}},
    };
    for (const auto& l : levels)
    {
        grid_sparse_matrix m;
        ASSERT_TRUE(m.init(l.width, l.width, 4, -1)) << l.width;
        EXPECT_EQ(m.base_x(), l.base) << l.width;
        EXPECT_EQ(m.leaf_width(), l.leaf) << l.width;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(m.shifts_x()[static_cast<std::size_t>(i)], l.shifts[i])
                << l.width << " " << i;
            EXPECT_EQ(m.masks_x()[static_cast<std::size_t>(i)], l.masks[i]) << l.width << " " << i;
        }
        // Before any value is set, the memory is that of the top node alone, for example 16 * 16 *
        // 4 = 1024.
        EXPECT_EQ(m.memory(), l.base * l.base * 4);
    }
    grid_sparse_matrix refused;
    // Init fails on a width of 8, and on a good width when the third argument is 1.
    EXPECT_FALSE(refused.init(8, 8, 4, -1));
    EXPECT_FALSE(refused.init(65536, 65536, 1, -1));
}

TEST(Ridi5SparseMatrix, SetGetAndCount)
{
    grid_sparse_matrix m;
    ASSERT_TRUE(m.init(65536, 65536, 4, -1));
    // The last argument of init is the value that stands for an empty element, so reading a place
    // never set gives -1.
    EXPECT_EQ(m.get(100, 200), -1);
    EXPECT_TRUE(m.set(100, 200, 7));
    EXPECT_TRUE(m.set(65535, 0, 8));
    EXPECT_EQ(m.get(100, 200), 7);
    EXPECT_EQ(m.get(101, 200), -1);
    EXPECT_EQ(m.get(65535, 0), 8);
    EXPECT_EQ(m.element_count(), 2);
    const std::int32_t memory = m.memory();
    EXPECT_GT(memory, 16 * 16 * 4);
    // Storing the empty value acts as a removal. The count follows the change from filled to
    // empty, so repeating the call must not lower it again.
    EXPECT_TRUE(m.set(100, 200, -1));
    EXPECT_EQ(m.element_count(), 1);
    EXPECT_TRUE(m.set(100, 200, -1));
    EXPECT_EQ(m.element_count(), 1);
    EXPECT_EQ(m.memory(), memory); // nodes stay
    // The first coordinate past the width and a negative one are both refused by set; get answers
    // them with the empty value instead of an error.
    EXPECT_FALSE(m.set(65536, 0, 1));
    EXPECT_FALSE(m.set(-1, 0, 1));
    EXPECT_EQ(m.get(-1, 0), -1);
    EXPECT_EQ(m.get(0, 70000), -1);
}
