#include "geodesy/shifts/grid_interpolate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace Kve::geo2;

namespace
{

bool all_zero(const grid_interpolate<2>& g)
{
    return std::all_of(g.values.begin(), g.values.end(), [](const grid_node<2>& n) { return n[0] == 0.0 && n[1] == 0.0; });
}

} // namespace

// A grid's nodes read zero until written, whatever size the grid takes
// (blocks beside the heap's and within it), and a grid resized after it
// held values reads zero again: only the rows written cost their pages,
// no node reads what another grid left.
TEST(GridValues, NodesReadZeroUntilWrittenAtEverySize)
{
    const struct
    {
        std::uint32_t columns, rows;
    } sizes[] = {{1, 1}, {7, 3}, {256, 255}, {400, 330}, {1201, 1201}, {3, 1}};
    for (const auto& size : sizes)
    {
        grid_interpolate<2> g;
        g.reshape(size.columns, size.rows);
        ASSERT_EQ(g.values.size(), std::size_t{size.columns} * size.rows);
        EXPECT_TRUE(all_zero(g)) << size.columns << " x " << size.rows << " as shaped";
        std::fill(g.values.begin(), g.values.end(), grid_node<2>{1.5, -2.5});
        g.at(size.columns - 1, size.rows - 1) = {3.0, 4.0};
        EXPECT_EQ(g.at(size.columns - 1, size.rows - 1)[1], 4.0);
        // Smaller, then larger again within what it holds: resize clears.
        g.resize(1, 1);
        g.resize(size.columns, size.rows);
        EXPECT_TRUE(all_zero(g)) << size.columns << " x " << size.rows << " resized";
        // A copy holds the values, not the storage.
        g.at(0, 0) = {5.0, 6.0};
        const grid_interpolate<2> copy(g);
        EXPECT_EQ(copy.at(0, 0)[1], 6.0);
        EXPECT_EQ(copy.values.size(), g.values.size());
    }
}

// A large grid released with a few nodes written leaves its block for the
// next grid of its size: that grid reads zero throughout all the same,
// whichever nodes the one before wrote or only read, and one that wrote
// every node leaves nothing that reads otherwise.
TEST(GridValues, ABlockLeftForTheNextGridReadsZeroThroughout)
{
    constexpr std::uint32_t columns = 400, rows = 330;
    struct Case
    {
        const char* what;
        std::uint32_t first_row, row_count; // rows written whole
        std::uint32_t read_row;             // a row only read (rows: none)
        bool kept;                          // few pages: the block is left
    };
    for (const Case& c : {Case{"nothing", 0, 0, rows, true}, Case{"the first row", 0, 1, rows, true},
                          Case{"the last row", rows - 1, 1, rows, true}, Case{"six rows", 150, 6, 20, true},
                          Case{"a row read only", 0, 0, 200, true}, Case{"every row", 0, rows, rows, false}})
    {
        SCOPED_TRACE(c.what);
        const grid_node<2>* before = nullptr;
        {
            grid_interpolate<2> g;
            g.reshape(columns, rows);
            for (std::uint32_t r = c.first_row; r < c.first_row + c.row_count; ++r)
                for (std::uint32_t col = 0; col < columns; ++col)
                    g.at(col, r) = {1.0 + r, -2.0 - col};
            if (c.read_row < rows) {
                EXPECT_EQ(g.at(columns / 2, c.read_row)[0], 0.0);
            }
            before = g.values.data();
        }
        grid_interpolate<2> next;
        next.reshape(columns, rows);
        EXPECT_TRUE(all_zero(next));
        if (c.kept) {
            EXPECT_EQ(next.values.data(), before) << "the block was not left for the next grid";
        }
    }
}
