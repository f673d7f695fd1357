#include "geodesy/operations/operation.h"
#include "geodesy/operations/operation_builder.h"
#include "geodesy/operations/operation_errors.h"

#include "stub_operations.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kve::geo2
{
namespace
{

using test::shift_stub;
using test::stub_owner;

TEST(OperationTest, KindNames)
{
    EXPECT_EQ(operation::kind_name(0), "operation_null");
    EXPECT_EQ(operation::kind_name(8), "operation_map_projection");
    EXPECT_EQ(operation::kind_name(14), "operation_norway_offshore");
    EXPECT_EQ(operation::kind_name(15), "??");
    EXPECT_EQ(operation::kind_name(-1), "??");
}

TEST(OperationTest, FreshOperation)
{
    shift_stub op(274, 4116, "WGS 84", "UTM", 8);
    EXPECT_EQ(op.owner, nullptr);
    EXPECT_EQ(op.source_number, -1);
    EXPECT_EQ(op.source.tolerance, 1.5696105811844188e-11);
    EXPECT_EQ(op.area_policy.mode(), error_policy::pass);
    EXPECT_EQ(op.input_policy.mode(), error_policy::pass);
    try {
        op.get_point(-1, 4116);
        FAIL();
    } catch (const undefined_result& e) {
        EXPECT_STREQ(e.what(), "geo2::error: result not defined");
        EXPECT_EQ(e.where, xyz{});
    }
    EXPECT_THROW(op.source_result(), undefined_result);
    EXPECT_THROW(op.get_result(-1, 274), undefined_result);
}

TEST(OperationTest, SetPointThenGetPointComputes)
{
    shift_stub op(274, 4116, "A", "B", 8);
    op.set_point(xyz{1, 2, 3}, "A", 274);
    EXPECT_EQ(op.get_point("B", 4116), (xyz{11, 22, 3}));
    EXPECT_EQ(op.computations, 1);
    EXPECT_EQ(op.get_point("A", 274), (xyz{1, 2, 3}));
    EXPECT_THROW(op.get_point("C", 274), undefined_result);

    shift_stub back(274, 4116, "A", "B", 8);
    back.set_datum_index(5);
    back.set_point(xyz{11, 22, 3}, 5, 4116);
    EXPECT_EQ(back.get_point(5, 274), (xyz{1, 2, 3}));
    EXPECT_TRUE(back.has_result(5, 274));
    EXPECT_FALSE(back.has_result(4, 274));
    EXPECT_EQ(back.get_result(5, 274).point, (xyz{1, 2, 3}));
}

TEST(OperationTest, SetPointOnBothEnds)
{
    shift_stub op(4116, 4116, "A", "A", 13);
    EXPECT_TRUE(op.set_point(coordinate("A", 4116, xyz{5, 6, 7})));
    EXPECT_EQ(op.source.point, (xyz{5, 6, 7}));
    EXPECT_EQ(op.target.point, (xyz{5, 6, 7}));
    EXPECT_FALSE(op.set_point(coordinate("Z", 4116, xyz{1, 1, 1})));
    op.clear_results();
    EXPECT_FALSE(op.has_any_result());
}

TEST(OperationTest, ResultCacheSkipsRepeatedInput)
{
    shift_stub op(4116, 4116, "A", "B", 13);
    const coordinate in("A", 4116, xyz{100, 200, 0});
    op.apply(in);
    EXPECT_FALSE(op.forward_needed(xyz{100.00009, 200, 0}));
    EXPECT_TRUE(op.forward_needed(xyz{100, 200, 0.0001})); // exactly the tolerance
    op.apply(coordinate("A", 4116, xyz{100.00005, 200, 0}));
    EXPECT_EQ(op.computations, 1);
    EXPECT_EQ(op.target.point.x, 110);
    op.apply(coordinate("B", 4116, xyz{110, 220, 0})); // the target end holds it: no work
    EXPECT_EQ(op.computations, 1);
    const coordinate stray("C", 4116, xyz{1, 1, 1});
    EXPECT_EQ(op.apply(stray).name, "C"); // neither end: unchanged
}

TEST(OperationTest, FindsByKindEndNumberAndDatum)
{
    shift_stub op(274, 4116, "A", "B", 8);
    EXPECT_EQ(op.find_datum(8, -1), &op);
    EXPECT_EQ(op.find_datum(7, -1), nullptr);
    EXPECT_EQ(op.find(8, 4116, -1), &op);
    EXPECT_EQ(op.find(8, 4116, "B"), &op);
    EXPECT_EQ(op.find(8, 4116, "A"), nullptr);
    EXPECT_EQ(op.find_end(0xFFFF, "A"), &op);
    op.set_target_datum_index(3);
    EXPECT_EQ(op.datum_index(), 3);
    EXPECT_EQ(op.find_datum(8, 3), &op);
    EXPECT_EQ(op.datum_name(), "A");

    EXPECT_EQ(op.number_ends(4), 6);
    EXPECT_EQ(op.find_end_number(5), &op);
    EXPECT_EQ(op.find_end_number(6), nullptr);
    std::vector<std::int32_t> numbers{99};
    EXPECT_EQ(op.end_numbers(3, 4116, numbers), 2);
    EXPECT_EQ(numbers.back(), 5);
    EXPECT_EQ(op.end_numbers("A", 0xFFFF, numbers), 3);

    numbers.clear();
    op.set_point(coordinate("", 3, 4116, xyz{}));
    EXPECT_EQ(op.result_end_numbers(numbers), 1);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{5}));
}

TEST(OperationTest, StepsAfterAndBefore)
{
    shift_stub op(4116, 4116, "A", "B", 13);
    op.set_datum_index(0);
    op.set_target_datum_index(1);
    op.number_ends(2); // ends 2 and 3
    coordinate c("mine", 0, 4116, xyz{1, 2, 3});
    EXPECT_FALSE(op.step_after(c, 4, 1, 4116));
    EXPECT_EQ(c.point, (xyz{1, 2, 3}));
    EXPECT_TRUE(op.step_after(c, 3, 1, 4116));
    EXPECT_EQ(c.name, "mine");
    EXPECT_EQ(c.datum, 1);
    EXPECT_EQ(c.point, (xyz{11, 22, 3}));
    EXPECT_FALSE(op.step_before(c, 1, 0, 4116));
    EXPECT_TRUE(op.step_before(c, 2, 0, 4116));
    EXPECT_EQ(c.point, (xyz{1, 2, 3}));

    coordinate named("A", 4116, xyz{0, 0, 0});
    EXPECT_TRUE(op.step_after(named, 0, "B", 4116));
    EXPECT_EQ(named.name, "B"); // the by-name form assigns in full
}

TEST(OperationTest, CopyAndAssignment)
{
    stub_owner owner;
    shift_stub op(274, 4116, "A", "B", 8);
    op.set_owner(&owner);
    op.number_ends(0);
    op.work.assign("scratch", 274);
    op.input_policy.set_mode(3);
    op.input_policy.set_message("m");
    std::unique_ptr<operation> copy(op.clone());
    EXPECT_EQ(copy->owner, &owner);
    EXPECT_EQ(copy->target_number, 1);
    EXPECT_EQ(copy->input_policy.message(), "m");
    EXPECT_TRUE(copy->work.name.empty());

    shift_stub other(4113, 4113, "X", "Y", 1);
    other.work.assign("keep", 4113);
    other = op;
    EXPECT_EQ(other.kind, 8);
    EXPECT_EQ(other.work.name, "keep");
}

TEST(OperationTest, IsLinked)
{
    shift_stub a(274, 4116, "A", "A", 8);
    shift_stub b(4116, 4120, "A", "A", 3);
    shift_stub c(4113, 4113, "Z", "Z", 13);
    EXPECT_TRUE(a.is_linked(&b));
    EXPECT_FALSE(a.is_linked(&c));
    EXPECT_FALSE(a.is_linked(nullptr));
}

TEST(OperationTest, PrepareInputThroughTheOwnersDatumOperation)
{
    stub_owner owner;
    shift_stub datum(274, 4113, "A", "A", operation_kinds::geodetic_datum, {1000, 1000, 1000});
    owner.operations.push_back(&datum);
    shift_stub matrix(4113, 4113, "A", "B", operation_kinds::transformation_matrix);

    coordinate geographic("A", 274, xyz{1, 2, 3});
    EXPECT_FALSE(matrix.prepare_input(geographic, matrix.source)); // no owner
    matrix.set_owner(&owner);
    EXPECT_TRUE(matrix.prepare_input(geographic, matrix.source));
    EXPECT_EQ(geographic.kind, 4113);
    EXPECT_EQ(geographic.point, (xyz{1001, 1002, 1003}));

    coordinate geocentric("A", 4113, xyz{1001, 1002, 1003});
    EXPECT_TRUE(matrix.adapt_to_geographic(geocentric, coordinate("A", 274)));
    EXPECT_EQ(geocentric.kind, 274);
    EXPECT_EQ(geocentric.point, (xyz{1, 2, 3}));

    coordinate projected("A", 4116, xyz{});
    EXPECT_TRUE(matrix.adapt_to_geographic(projected, coordinate("A", 4116))); // nothing to do
    EXPECT_TRUE(matrix.prepare_input(projected, coordinate("A", 4116))); // accepted as it is
    EXPECT_FALSE(matrix.prepare_input(projected, coordinate("Q", 4120)));
    EXPECT_FALSE(matrix.adapt_to_geocentric(projected, coordinate("Q", 4113)));
    EXPECT_EQ(matrix.owner_find_datum_operation(1, -1), &datum);
}

class counting_builder : public operation_builder
{
public:
    bool can_build = false;
    int built = 0;
    operation* create_operation() const override
    {
        ++const_cast<counting_builder*>(this)->built;
        return can_build ? new shift_stub(274, 4116, "A", "A", 8) : nullptr;
    }
    std::int32_t operation_kind() const override { return can_build ? 8 : 0; }
};

TEST(OperationBuilderTest, BuildsOnFirstRequestAndKeeps)
{
    counting_builder b;
    EXPECT_EQ(b.rebuild(), nullptr);
    EXPECT_EQ(b.built, 0);
    EXPECT_EQ(b.get_operation(), nullptr);
    EXPECT_EQ(b.get_operation(), nullptr);
    EXPECT_EQ(b.built, 2); // null is tried again
    b.can_build = true;
    operation* first = b.get_operation();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(b.get_operation(), first);

    counting_builder copy;
    copy = b;
    ASSERT_NE(copy.get_operation(), nullptr);
    EXPECT_NE(copy.get_operation(), first);
    counting_builder empty;
    copy = empty;
    copy.can_build = false;
    EXPECT_EQ(copy.get_operation(), nullptr);

    EXPECT_NE(b.rebuild(), nullptr);
    b.swap(copy);
    EXPECT_NE(copy.get_operation(), nullptr);
    copy.reset();
    copy.can_build = false;
    EXPECT_EQ(copy.get_operation(), nullptr);
}

TEST(OperationBuilderTest, SetOperationTakesOverTheOperation)
{
    counting_builder b;
    b.can_build = true;
    operation* built = b.get_operation();
    auto* given = new shift_stub(274, 4113, "B", "B", 1);
    b.set_operation(given); // the built one is deleted (the sanitizer build checks)
    EXPECT_EQ(b.cached_operation(), given);
    EXPECT_EQ(b.get_operation(), given);
    EXPECT_EQ(b.built, 1);
    b.set_operation(given); // the same one again: kept, not deleted
    EXPECT_EQ(b.get_operation()->target.kind, 4113);
    EXPECT_NE(built, nullptr);

    counting_builder copy(b);
    EXPECT_NE(copy.cached_operation(), given) << "copies hold clones";
    EXPECT_EQ(copy.cached_operation()->target.kind, 4113);

    b.set_operation(nullptr);
    EXPECT_EQ(b.cached_operation(), nullptr);
    EXPECT_NE(b.get_operation(), nullptr) << "none held: built on request again";
    EXPECT_EQ(b.built, 2);
}

} // namespace
} // namespace Kve::geo2
