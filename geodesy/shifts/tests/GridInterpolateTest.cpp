/*
 * Checks, on grids small enough to work out by hand, how a grid turns node values into a value at
 * a point, and how a set of nested areas picks the one that answers. A grid is filled node by
 * node; then its check decides which corners of a cell may be used, and its method whether
 * bilinear or spline weights apply, with a fallback where the spline has no stencil. The set tests
 * use a shift that moves nothing, since only its name and bounds matter there.
 */
#include "geodesy/shifts/grid_interpolate.h"
#include "geodesy/shifts/shift_set.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kve::geo2;

namespace
{

// Nodes are addressed as (column, row): b lies to the right of a, c lies one row on. Square(1, 2,
// 3, 4) is the plane 1 + x + 2y, so (0.25, 0.75) gives 1 + 0.25 + 1.5 = 2.75.
grid_interpolate<1> Square(double a, double b, double c, double d)
{
    grid_interpolate<1> g;
    g.origin[0] = g.origin[1] = 0.0;
    g.resize(2, 2);
    g.at(0, 0) = {a};
    g.at(1, 0) = {b};
    g.at(0, 1) = {c};
    g.at(1, 1) = {d};
    return g;
}

} // namespace

TEST(GridInterpolate, BilinearOverValidAndMaskedCorners)
{
    grid_interpolate<1> g = Square(1, 2, 3, 4);
    struct Case
    {
        double x, y, expected;
    };
    for (const Case& c : {Case{0.5, 0.5, 2.5}, Case{0, 0, 1}, Case{0.25, 0.75, 2.75}, Case{1, 1, 4}})
        EXPECT_DOUBLE_EQ(g.interpolate(c.x, c.y)[0], c.expected) << c.x << " " << c.y;

    // Node (1, 1) without data: the plane of the three others, or the
    // diagonal between (0, 1) and (1, 0) beyond it.
    g.check = std::make_unique<grid_mask_check>(1.0, 4.0);
    EXPECT_DOUBLE_EQ(g.interpolate(0.2, 0.2)[0], 1.6);
    // Beyond the diagonal the weight is the distance from (0, 1), sqrt(0.6² + 0.4²), over the
    // diagonal's length sqrt(2): about 0.51, so the value is about 2.49. The plane would give 2.8
    // here.
    EXPECT_DOUBLE_EQ(g.interpolate(0.6, 0.6)[0], 3 + std::sqrt((0.36 + 0.16) / 2) * (2 - 3));
    EXPECT_THROW(g.interpolate(1, 1), undefined_result) << "a node hit on a masked node";

    // Only the lower edge valid: within half a cell of it only.
    grid_interpolate<1> edge = Square(1, 2, -999, -999);
    edge.check = std::make_unique<grid_mask_check>(1.0, -999);
    // The limit itself still counts: y = 0.5 answers, y = 0.6 throws.
    EXPECT_DOUBLE_EQ(edge.interpolate(0.5, 0.5)[0], 1.5);
    EXPECT_THROW(edge.interpolate(0.5, 0.6), undefined_result);

    // A single valid node gives its value to the whole cell.
    grid_interpolate<1> single = Square(7, -999, -999, -999);
    single.check = std::make_unique<grid_mask_check>(1.0, -999);
    EXPECT_DOUBLE_EQ(single.interpolate(0.9, 0.9)[0], 7);
    // Outside the grid there is no value: this point lies left of the first column.
    EXPECT_THROW(g.interpolate(-0.1, 0.5), undefined_result);
}

namespace
{

/// A check of the caller's own: rejects values above 3.5.
class below_check : public grid_data_check
{
public:
    // Returns a new object that the caller has to own.
    grid_data_check* clone() const override { return new below_check(*this); }
    // Of the nodes 1 to 4 only 4 fails. NaN fails too, as its comparison is false.
    bool is_valid(double value) const override { return value <= 3.5; }
};

} // namespace

TEST(GridInterpolate, EveryKindOfCheckChoosesTheCorners)
{
    const double low[2] = {0.0, 0.0};
    const double high[2] = {3.5, 100.0};
    const double one[2] = {1.0, 1.0};
    struct Case
    {
        const char* name;
        std::unique_ptr<grid_data_check> check;
    };
    // A named array, since the checks are moved out below: the elements of a braced list in the
    // loop would be const, and a unique_ptr cannot be copied.
    Case cases[] = {{"mask", std::make_unique<grid_mask_check>(1.0, 4.0)},
                    {"range", std::make_unique<grid_min_max_check>(one, low, high)},
                    {"own class", std::make_unique<below_check>()}};
    for (Case& c : cases) {
        // Node (1, 1) = 4 is rejected by each: the plane of the three others.
        grid_interpolate<1> g = Square(1, 2, 3, 4);
        g.check = std::move(c.check);
        EXPECT_DOUBLE_EQ(g.interpolate(0.2, 0.2)[0], 1.6) << c.name;
        EXPECT_DOUBLE_EQ(g.interpolate(0.6, 0.6)[0], 3 + std::sqrt((0.36 + 0.16) / 2) * (2 - 3)) << c.name;
        EXPECT_THROW(g.interpolate(1, 1), undefined_result) << c.name;
        // A 2 × 2 grid has no room for the spline's 4 × 4 stencil, so method 1 hands over to
        // method 0, which must still obey the check.
        g.method = 1;
        g.fallback_method = 0;
        EXPECT_DOUBLE_EQ(g.interpolate(0.2, 0.2)[0], 1.6) << c.name << " through the spline's fallback";
    }

    // Pairs: the second component's range decides too.
    grid_interpolate<2> pairs;
    pairs.resize(2, 2);
    pairs.at(0, 0) = {1, 10};
    pairs.at(1, 0) = {2, 20};
    pairs.at(0, 1) = {3, 30};
    // 4 is within the first range but 400 is past the second's 100, and one bad component rejects
    // the whole node.
    pairs.at(1, 1) = {4, 400};
    const double pair_high[2] = {100.0, 100.0};
    pairs.check = std::make_unique<grid_min_max_check>(one, low, pair_high);
    // 10 + 0.2 × 10 + 0.2 × 20 = 16; with the 400 used, the bilinear value would be 30.4.
    EXPECT_DOUBLE_EQ(pairs.interpolate(0.2, 0.2)[1], 16);
    EXPECT_THROW(pairs.interpolate(1, 1), undefined_result);
}

TEST(GridInterpolate, CatmullRomWeightsAndSplineFallback)
{
    // At fraction 0 only the node itself counts; halfway the outer nodes get −1/16 and the inner
    // ones 9/16, which sum to 1.
    const auto w0 = catmull_rom_weights(0.0);
    const auto w5 = catmull_rom_weights(0.5);
    const double at0[4] = {0, 1, 0, 0};
    const double at5[4] = {-0.0625, 0.5625, 0.5625, -0.0625};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(w0[i], at0[i]);
        EXPECT_DOUBLE_EQ(w5[i], at5[i]);
    }
    grid_interpolate<1> g;
    g.resize(5, 5);
    // With c² + r the methods differ: at (1.5, 1.5) the spline gives 3.75, bilinear weights would
    // give 4.
    for (std::uint32_t r = 0; r < 5; ++r)
        for (std::uint32_t c = 0; c < 5; ++c)
            g.at(c, r) = {double(c * c) + r};
    g.method = 1;
    // Cubic convolution (Keys 1981, a = −1/2) reproduces quadratics.
    EXPECT_NEAR(g.interpolate(1.5, 1.5)[0], 1.5 * 1.5 + 1.5, 1e-12);
    // In the first cell the stencil would need column −1.
    EXPECT_THROW(g.interpolate(0.5, 0.5), undefined_result) << "no stencil and no fallback";
    g.fallback_method = 0;
    EXPECT_DOUBLE_EQ(g.interpolate(0.5, 0.5)[0], (0 + 1 + 1 + 2) / 4.0);
    // With the spline method the indexes span the whole stencil, columns 0 to 3 around 1.5; with
    // the bilinear one, only the cell's two.
    std::int64_t i0 = -1, j0 = -1, i1 = -1, j1 = -1;
    g.cell_around(1.5, 1.5, i0, j0, i1, j1);
    EXPECT_EQ(i0, 0);
    EXPECT_EQ(i1, 3);
    g.method = 0;
    g.cell_around(4.5, 4.5, i0, j0, i1, j1);
    EXPECT_EQ(i0, 4);
    EXPECT_EQ(i1, 4) << "the last column has no right neighbour";
}

namespace
{

// The least a shift needs to be put in a set: a name, bounds as {minimum, maximum} pairs, and a
// clone that keeps both.
class box_shift : public bounded_shift
{
public:
    box_shift(const std::string& n, double x0, double x1, double y0, double y1)
    {
        shift_name = n;
        const double xl[2] = {x0, x1};
        const double yl[2] = {y0, y1};
        set_bounds(xl, yl);
    }
    vertex3d apply(const vertex3d& p) const override { return p; }
    box_shift* clone() const override { return new box_shift(*this); }
    transform* create_inverse() const override { return nullptr; }
};

} // namespace

TEST(ShiftSet, FindsTheDeepestSubGridOfASingleRoot)
{
    shift_set set;
    set.add(box_shift("PARENT", 0, 10, 0, 10));
    set.add(box_shift("CHILD", 2, 4, 2, 4), "PARENT");
    set.add(box_shift("GRANDCH", 2.5, 3, 2.5, 3), "CHILD");
    set.add(box_shift("CHILD", 2, 4, 2, 4), "PARENT");
    // The size counts roots only, so neither the nested areas nor the repeated CHILD raise it.
    EXPECT_EQ(set.size(), 1u);
    // (3, 3) is the corner of GRANDCH, and a nested area answers only strictly inside its bounds.
    EXPECT_EQ(set.find({3, 3, 0})->model_name(), "CHILD");
    EXPECT_EQ(set.find({2.7, 2.7, 0})->model_name(), "GRANDCH");
    EXPECT_EQ(set.find({2, 3, 0})->model_name(), "PARENT") << "on the child's edge";
    EXPECT_EQ(set.find({20, 3, 0})->model_name(), "PARENT") << "outside, the root answers";
    EXPECT_EQ(set.find_by_name(""), nullptr);

    shift_set two;
    two.add(box_shift("A", 0, 1, 0, 1));
    two.add(box_shift("B", 1, 2, 0, 1));
    EXPECT_EQ(two.find({1, 0.5, 0})->model_name(), "A") << "both on their edges: the first";
    EXPECT_EQ(two.find({1.5, 0.5, 0})->model_name(), "B");
    // With more than one root no root answers for a point outside them all, unlike the single root
    // above.
    EXPECT_EQ(two.find({5, 0.5, 0}), nullptr);
    shift_set copy(two);
    EXPECT_EQ(copy.get(1)->model_name(), "B");
    EXPECT_EQ(copy.get(2), nullptr);
}
