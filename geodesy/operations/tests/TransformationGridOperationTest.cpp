// The grid transformation operation as a composite: numbering of its own
// and its children's ends, the pre/post pairing, lookups through the
// children and the failures without a grid.

#include "geodesy/operations/operation_errors.h"
#include "geodesy/operations/tests/stub_operations.h"
#include "geodesy/operations/transformation_grid_operation.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;
using Kve::geo2::test::shift_stub;

namespace
{
constexpr coordinate_kind projected = 0x2214;

// Every end gets an empty name and the shift stays at the stub's default of 10, 20, 0. The raw
// pointer goes straight into a composite's constructor, and the tests never delete it themselves.
operation* Stub(std::int32_t op_kind, coordinate_kind from, coordinate_kind to)
{
    return new shift_stub(from, to, "", "", op_kind);
}
} // namespace

TEST(TransformationGridOperation, NumbersItsChildrenBetweenItsOwnEnds)
{
    transformation_grid_operation op(
        Stub(operation_kinds::map_projection, kinds::geographic_radian, projected),
        Stub(operation_kinds::grid_position, projected, projected),
        Stub(operation_kinds::map_projection, kinds::geographic_radian, projected));
    EXPECT_EQ(op.kind, operation_kinds::transformation_grid);
    EXPECT_EQ(op.source.kind, kinds::geocentric_metre);
    EXPECT_EQ(op.target.kind, kinds::geocentric_metre);
    // Numbers run in the order a point travels: own source 5, first projection 6 and 7, grid 8 and
    // 9, second projection 10 and 11, own target 12. The return value, 13, is the next free
    // number, so a caller can go on numbering from it.
    EXPECT_EQ(op.number_ends(5), 13);
    EXPECT_EQ(op.source_number, 5);
    EXPECT_EQ(op.target_number, 12);
    EXPECT_EQ(op.pre_operation()->source_number, 6);
    EXPECT_EQ(op.grid_operation()->source_number, 8);
    EXPECT_EQ(op.post_operation()->target_number, 11);
    // Number 9 is the grid's target, so the search returns the child that has that end, not the
    // composite around it. Number 12 is the composite's own target.
    EXPECT_EQ(op.find_end_number(9), op.grid_operation());
    EXPECT_EQ(op.find_end_number(12), &op);
    // No datum index has been set yet, so the grid is looked up under -1. This lookup has to come
    // before the setters below.
    EXPECT_EQ(op.find(operation_kinds::grid_position, projected, -1), op.grid_operation());
    EXPECT_TRUE(op.is_oriented(nullptr, nullptr));
    EXPECT_FALSE(op.is_reversed(nullptr, nullptr));

    // Setting an index on the composite must reach the children too. The source index goes to the
    // first projection and the grid's source, the target index to the grid's target and the second
    // projection.
    op.set_source_datum_index(3);
    op.set_target_datum_index(4);
    EXPECT_EQ(op.pre_operation()->source.datum, 3);
    EXPECT_EQ(op.grid_operation()->source.datum, 3);
    EXPECT_EQ(op.grid_operation()->target.datum, 4);
    EXPECT_EQ(op.post_operation()->target.datum, 4);

    std::unique_ptr<operation> copy(op.clone());
    auto* grid = dynamic_cast<transformation_grid_operation*>(copy.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(grid->pre_operation(), nullptr);
    // The clone must hold children of its own; with shared ones, a point sent through the copy
    // would overwrite the records of the first operation.
    EXPECT_NE(grid->post_operation(), op.post_operation());
    // Datum 7 is neither the source (3) nor the target (4), so there is no record to return.
    EXPECT_THROW((void)op.get_result(7, kinds::geocentric_metre), undefined_result);
}

TEST(TransformationGridOperation, DirectGeographicPointsAndTheirResults)
{
    // With a single argument there are no projections, and the grid's own geographic ends decide
    // which points can be taken directly.
    transformation_grid_operation op(
        new shift_stub(kinds::geographic_radian, kinds::geographic_radian, "", "", operation_kinds::grid_position,
                       {0.5, 0.25, 0}));
    op.set_source_datum_index(0);
    op.set_target_datum_index(1);
    struct Case
    {
        std::int32_t datum;
        coordinate_kind kind;
        bool direct;
        xyz expected;
    };
    const xyz p{0.1, 0.8, 10};
    // The datum picks the direction. A point of datum 0 is shifted forward, 0.1 + 0.5 = 0.6 and
    // 0.8 + 0.25 = 1.05; one of datum 1 goes back, 0.1 - 0.5 = -0.4 and 0.8 - 0.25 = 0.55. A
    // geocentric kind or the unknown datum -1 is refused and the point stays as it was.
    for (const Case& t : {Case{0, kinds::geographic_radian, true, {0.6, 1.05, 10}},
                          Case{1, kinds::geographic_radian, true, {-0.4, 0.55, 10}},
                          Case{0, kinds::geocentric_metre, false, p}, Case{-1, kinds::geographic_radian, false, p}}) {
        coordinate c("named", t.datum, t.kind, p);
        EXPECT_EQ(op.takes_directly(c), t.direct) << t.datum << " " << t.kind;
        // Computed before apply_directly, which overwrites c; in the other order the shift would
        // be applied to a point already shifted.
        const coordinate by_value = t.direct ? op.apply(c) : c;
        EXPECT_EQ(op.apply_directly(c), t.direct);
        EXPECT_EQ(c.point, t.expected) << t.datum << " " << t.kind;
        EXPECT_EQ(c.point, by_value.point);
        EXPECT_EQ(c.name, "named") << "only the values are taken";
    }

    // The result records: the grid's target after a forward point.
    coordinate c("", 0, kinds::geographic_radian, p);
    op.apply_into(c);
    const coordinate* found = op.find_result(1, kinds::geographic_radian);
    // Compared by address: the composite hands out the grid's own record, so a later point through
    // the grid changes what this pointer shows.
    ASSERT_EQ(found, &op.grid_operation()->target);
    EXPECT_TRUE(op.has_result(1, kinds::geographic_radian));
    EXPECT_EQ(op.get_result(1, kinds::geographic_radian).point, found->point);
    EXPECT_EQ(op.find_result(1, kinds::geocentric_metre), nullptr);
    EXPECT_FALSE(op.has_result(1, kinds::geocentric_metre));
}

TEST(TransformationGridOperation, KeepsProjectionsOnlyInPairsAndNeedsAGrid)
{
    // A first projection without a second one is dropped. Only the grid is left between the ends,
    // so numbering from 0 gives 0 to the source, 1 and 2 to the grid and 3 to the target, and
    // returns 4.
    transformation_grid_operation lone(
        Stub(operation_kinds::map_projection, kinds::geographic_radian, projected),
        Stub(operation_kinds::grid_position, kinds::geographic_radian, kinds::geographic_radian),
        nullptr);
    EXPECT_EQ(lone.pre_operation(), nullptr);
    EXPECT_EQ(lone.post_operation(), nullptr);
    EXPECT_EQ(lone.number_ends(0), 4);

    // Constructing without a grid is allowed, and so are clearing and asking for the orientation;
    // only sending a point through throws.
    transformation_grid_operation empty(nullptr);
    const coordinate point("", kinds::geocentric_metre, {4e6, 1e6, 4.8e6});
    EXPECT_THROW(empty.apply_forward(point), invalid_transformation);
    EXPECT_THROW(empty.apply_reverse(point), invalid_transformation);
    EXPECT_NO_THROW(empty.clear_results());
    EXPECT_TRUE(empty.is_oriented(nullptr, nullptr));

    // Without projections the geocentric point reaches the grid as it is.
    transformation_grid_operation plain(
        Stub(operation_kinds::grid_position, kinds::geocentric_metre, kinds::geocentric_metre));
    const coordinate r = plain.apply_forward(point);
    EXPECT_DOUBLE_EQ(r.point.x, 4e6 + 10);
    EXPECT_DOUBLE_EQ(r.point.y, 1e6 + 20);
    EXPECT_DOUBLE_EQ(plain.apply_reverse(r).point.x, 4e6);
    // The index is -1 again because this composite was never given datum indexes.
    EXPECT_TRUE(plain.has_result(-1, kinds::geocentric_metre));
}
