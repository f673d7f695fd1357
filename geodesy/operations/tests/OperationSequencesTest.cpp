#include "geodesy/operations/operation_sequences.h"

#include "geodesy/operations/operation_errors.h"

#include "stub_operations.h"

#include <gtest/gtest.h>

namespace Kve::geo2
{
namespace
{

using test::shift_stub;

struct ladder
{
    shift_stub projection{274, 4116, "D", "D", operation_kinds::map_projection, {100, 200, 0}};
    shift_stub engineering{4116, 4120, "D", "D", operation_kinds::engineering_datum, {1, 2, 0}};
    shift_stub vertical{4116, 4132, "D", "D", operation_kinds::vertical_datum, {0, 0, -5}};
    datum_conversion conversion{0};

    ladder()
    {
        for (operation* op : {static_cast<operation*>(&projection), static_cast<operation*>(&engineering),
                              static_cast<operation*>(&vertical)}) {
            op->set_datum_index(0);
            conversion.add(op);
        }
    }
};

TEST(OperationSequencesTest, ClimbsAndDescents)
{
    ladder l;
    EXPECT_TRUE(l.conversion.prepare());
    EXPECT_EQ(l.conversion.size(), 3u);

    coordinate c = l.conversion.convert(xyz{1, 2, 3}, 0, 274, 4116);
    EXPECT_EQ(c.kind, 4116);
    EXPECT_EQ(c.point, (xyz{101, 202, 3}));
    EXPECT_EQ(l.engineering.computations + l.vertical.computations, 0); // the projection alone

    c = l.conversion.convert(xyz{1, 2, 3}, 0, 274, 4132); // projection, then vertical, one pass
    EXPECT_EQ(c.kind, 4132);
    EXPECT_EQ(c.point, (xyz{101, 202, -2}));
    EXPECT_EQ(l.engineering.computations, 0);

    coordinate down("mine", 0, 4120, xyz{102, 204, 3});
    l.conversion.convert(down, 274); // engineering reverse, then projection reverse
    EXPECT_EQ(down.kind, 274);
    EXPECT_EQ(down.name, "mine");
    EXPECT_EQ(down.point, (xyz{1, 2, 3}));
    EXPECT_EQ(l.engineering.computations, 1);

    coordinate geocentric("", 0, 4113, xyz{7, 7, 7});
    l.conversion.convert(geocentric, 4116);
    EXPECT_EQ(geocentric.kind, 4113);
    coordinate same("", 0, 4116, xyz{7, 7, 7});
    l.conversion.convert(same, 4116);
    EXPECT_EQ(same.point, (xyz{7, 7, 7}));
    datum_conversion empty(0);
    coordinate untouched("", 0, 274, xyz{1, 1, 1});
    empty.convert(untouched, 4116);
    EXPECT_EQ(untouched.kind, 274);

    EXPECT_EQ(datum_conversion::kind_step(274, 4116), 4);
    EXPECT_EQ(datum_conversion::kind_step(4132, 4116), -16);
}

TEST(OperationSequencesTest, LinkInsertsABridgeOrRaises)
{
    shift_stub geocentric_end(4113, 4113, "D", "D", operation_kinds::transformation_matrix);
    shift_stub grid(4116, 4120, "D", "D", operation_kinds::engineering_datum);
    shift_stub projection(274, 4116, "D", "D", operation_kinds::map_projection);
    for (operation* op : {static_cast<operation*>(&geocentric_end), static_cast<operation*>(&grid),
                          static_cast<operation*>(&projection)})
        op->set_datum_index(0);
    {
        datum_conversion conversion(0);
        conversion.add(&geocentric_end);
        conversion.add(&grid);
        conversion.add(&projection);
        conversion.link();
        ASSERT_EQ(conversion.size(), 4u);
        EXPECT_EQ(conversion.get(1)->kind, operation_kinds::map_projection);
        EXPECT_NE(conversion.get(1), &projection); // a copy, owned with the conversion
        const datum_conversion copy = conversion;
        EXPECT_EQ(copy.get(1), conversion.get(1));
    }
    {
        datum_conversion conversion(0);
        conversion.add(&geocentric_end);
        conversion.add(&grid);
        try {
            conversion.link();
            FAIL();
        } catch (const invalid_sequence& e) {
            EXPECT_STREQ(e.what(), "geo2::error: Cannot link two unrelated operations");
        }
    }
    {
        shift_stub a(4116, 4116, "X", "X", operation_kinds::fixed_shift);
        shift_stub b(4116, 4120, "Y", "Y", operation_kinds::engineering_datum);
        datum_conversion conversion(0);
        conversion.add(&a);
        conversion.add(&b);
        conversion.link(); // unrelated, but the kinds meet
        EXPECT_EQ(conversion.size(), 2u);
    }
}

TEST(OperationSequencesTest, ChainStopsAtTheGeographicFallback)
{
    shift_stub datum0(274, 4113, "", "", operation_kinds::geodetic_datum, {1000, 0, 0});
    datum0.set_datum_index(0);
    shift_stub helmert(4113, 4113, "", "", operation_kinds::transformation_matrix, {0, 5, 0});
    helmert.set_source_datum_index(0);
    helmert.set_target_datum_index(1);
    shift_stub datum1(274, 4113, "", "", operation_kinds::geodetic_datum, {1000, 0, 0});
    datum1.set_datum_index(1);
    datum_transformation chain(0, 1);
    chain.add(&datum0);
    chain.add(&helmert);
    chain.add(&datum1);

    const coordinate out = chain.apply(xyz{1, 2, 3}, 274, 1, 4116);
    EXPECT_EQ(out.kind, 274);
    EXPECT_EQ(out.datum, 1);
    EXPECT_EQ(out.point, (xyz{1, 7, 3}));

    const coordinate geocentric = chain.apply(xyz{1, 2, 3}, 274, 1, 4113);
    EXPECT_EQ(geocentric.kind, 4113);
    EXPECT_EQ(geocentric.point, (xyz{1001, 7, 3}));
}

TEST(OperationSequencesTest, Registries)
{
    ladder l;
    conversion_registry conversions;
    conversions.add(-1, &l.projection);
    conversions.add(0, nullptr);
    EXPECT_TRUE(conversions.prepare_all()); // empty
    conversions.add(0, &l.projection);
    conversions.add(0, &l.engineering);
    EXPECT_TRUE(conversions.prepare_all());
    EXPECT_EQ(conversions.find(operation_kinds::map_projection, 4116, 0), &l.projection);
    EXPECT_EQ(conversions.find_datum(operation_kinds::engineering_datum, 0), &l.engineering);
    EXPECT_EQ(conversions.find_end(4120, 1), nullptr);
    conversions.set_point(xyz{1, 1, 1}, 0, 274);
    EXPECT_TRUE(l.projection.source.is_valid());
    conversions.clear_results();
    EXPECT_FALSE(l.projection.has_any_result());

    chain_registry chains;
    datum_transformation first(0, 2), second(0, 2), other(0, 3);
    first.add(&l.projection);
    chains.add(-1, other);
    chains.add(0, first);
    chains.add(0, second);
    chains.add(0, other);
    ASSERT_NE(chains.find(0, 2), nullptr);
    EXPECT_EQ(chains.find(0, 2)->size(), 1u); // the first added wins
    EXPECT_EQ(chains.find(-1, 3), nullptr);
    EXPECT_EQ(chains.find(0, -1), nullptr);
    EXPECT_NE(chains.find(0, 3), nullptr);
}

TEST(OperationSequencesTest, ChainRegistryAnswersFromItsOwnChainsAfterChangesAndCopies)
{
    ladder l;
    datum_transformation one(0, 2);
    one.add(&l.projection);
    chain_registry chains;
    chains.add(0, one);
    ASSERT_NE(chains.find(0, 2), nullptr);
    // Many more chains from the same datum move its list.
    for (std::int32_t target = 3; target < 40; ++target)
        chains.add(0, datum_transformation(0, target));
    ASSERT_NE(chains.find(0, 2), nullptr);
    EXPECT_EQ(chains.find(0, 2)->size(), 1u);
    EXPECT_EQ(chains.find(0, 39)->target_datum, 39);

    const chain_registry copy = chains;
    chain_registry assigned;
    assigned = chains;
    const datum_transformation* own = copy.find(0, 2);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, chains.find(0, 2)) << "a copy answers with its own chains";
    EXPECT_NE(assigned.find(0, 2), chains.find(0, 2));
    chains.clear();
    EXPECT_EQ(chains.find(0, 2), nullptr);
    EXPECT_EQ(copy.find(0, 2), own);
    EXPECT_EQ(assigned.find(0, 2)->size(), 1u);
}

} // namespace
} // namespace Kve::geo2
