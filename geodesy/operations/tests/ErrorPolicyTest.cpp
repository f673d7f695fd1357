/*
 * Checks what happens to a point an operation cannot use: depending on its mode, an error_policy
 * hands the point on, replaces it by NaN or throws a geo_error with the policy's message. Stub
 * operations then show the path in use: a mismatched input is first written into the operation's
 * message and then put through the mode, and an owner's policy takes over from the operation's own
 * once its mode is set. A manager therefore has to start, and be cleared, with unset policies. The
 * last test covers the exception texts.
 */
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/error_policy.h"
#include "geodesy/operations/operation_errors.h"

#include "stub_operations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kve::geo2
{
namespace
{

using test::shift_stub;
using test::stub_owner;

TEST(ErrorPolicyTest, ApplyByMode)
{
    const xyz p{1, 2, 3};
    // Modes outside the known range, such as 7 and -4, pass the point on just like 0 and 1.
    for (std::int32_t mode : {0, 1, 7, -4}) {
        EXPECT_EQ(error_policy(mode).apply(p, false), p) << mode;
        EXPECT_EQ(error_policy(mode).apply(p, true), p) << mode;
    }
    // The second argument limits the damage to the height: with true x and y survive and only z
    // becomes NaN.
    const xyz height = error_policy(2).apply(p, true);
    EXPECT_EQ(height.x, 1);
    EXPECT_EQ(height.y, 2);
    EXPECT_TRUE(std::isnan(height.z));
    const xyz all = error_policy(2).apply(p, false);
    // NaN compares unequal to itself, so isnan is needed where EXPECT_EQ would fail.
    EXPECT_TRUE(std::isnan(all.x) && std::isnan(all.y) && std::isnan(all.z));
}

TEST(ErrorPolicyTest, ThrowModeUsesTheMessageOrUnknownError)
{
    error_policy policy(3);
    try {
        policy.apply({}, false);
        // FAIL returns from the test and throws no geo_error, so the handler below cannot mistake
        // it for the expected exception.
        FAIL();
    } catch (const geo_error& e) {
        EXPECT_STREQ(e.what(), "Unknown error");
    }
    policy.set_message("bad point");
    EXPECT_THROW(
        try { policy.apply({}, false); } catch (const geo_error& e) {
            EXPECT_STREQ(e.what(), "bad point");
            // Rethrown so that EXPECT_THROW outside still sees the exception after its text has
            // been checked.
            throw;
        },
        geo_error);
    // set_mode empties the message even when the mode stays 3, so a message has to be set after
    // the mode.
    policy.set_mode(3);
    EXPECT_TRUE(policy.message().empty());
}

TEST(ErrorPolicyTest, ReportInvalidInputReplacesTheMessage)
{
    shift_stub op(4116, 4116, "A", "B", operation_kinds::fixed_shift);
    error_policy policy;
    policy.report_invalid_input(coordinate("X", 0, 4116, xyz{9, 9, 9}), op.target, op);
    // The second report overwrites the first: the point 9, 9, 9 must not show up in the text.
    policy.report_invalid_input(coordinate("X", 0, 4116, xyz{1, 2, 3}), op.target, op);
    EXPECT_EQ(policy.message(),
              "Invalid Input in operation: operation_fixed_shift, input: "
              "(1.000000000000000,2.000000000000000,3.000000000000000), expected: "
              "(0.000000000000000,0.000000000000000,0.000000000000000)");
}

TEST(ErrorPolicyTest, MismatchedInputUnderEachMode)
{
    // Differs from the stubs' source in both name and kind, so each apply_forward below takes the
    // invalid-input path.
    const coordinate stray("elsewhere", 4116, xyz{1, 2, 3});
    {
        shift_stub op(274, 4116, "A", "A", operation_kinds::map_projection);
        const coordinate out = op.apply_forward(stray); // mode 1 hands the input on as valid
        EXPECT_EQ(out.point, stray.point);
        EXPECT_TRUE(op.target.is_valid());
        // The message is recorded even though mode 1 lets the point through and nothing is thrown.
        EXPECT_NE(op.input_policy.message().find("operation_map_projection"), std::string::npos);
    }
    {
        shift_stub op(274, 4116, "A", "A", operation_kinds::map_projection);
        op.input_policy.set_mode(error_policy::undefined_value);
        EXPECT_TRUE(std::isnan(op.apply_forward(stray).point.x));
    }
    {
        shift_stub op(274, 4116, "A", "A", operation_kinds::fixed_shift);
        op.input_policy.set_mode(error_policy::throw_error);
        try {
            op.apply_forward(stray);
            FAIL();
        } catch (const geo_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Invalid Input in operation: operation_fixed_shift, input: "
                      "(1.000000000000000,2.000000000000000,3.000000000000000), expected: "
                      "(0.000000000000000,0.000000000000000,0.000000000000000)");
        }
        // The target must not look valid after a throw, or a caller that catches the error could
        // read a stale result.
        EXPECT_FALSE(op.target.is_valid());
    }
}

TEST(ErrorPolicyTest, OwnerAreaPolicyWinsWhenSet)
{
    stub_owner owner;
    shift_stub op(274, 4116, "A", "A", operation_kinds::grid_position);
    op.area_policy.set_mode(error_policy::throw_error);
    EXPECT_THROW(op.apply_area_policy({1, 2, 3}, false), geo_error); // no owner yet
    op.set_owner(&owner);
    EXPECT_THROW(op.apply_area_policy({1, 2, 3}, false), geo_error); // owner mode 0
    // From here the owner's NaN mode overrides the operation's own throw mode.
    owner.set_area_policy(error_policy::undefined_value);
    const xyz p = op.apply_area_policy({1, 2, 3}, true);
    EXPECT_EQ(p.x, 1);
    EXPECT_TRUE(std::isnan(p.z));
    owner.set_input_policy(error_policy::undefined_value);
    // The input policy is looked up separately: the operation's own default would have passed the
    // point.
    EXPECT_TRUE(std::isnan(op.apply_input_policy({1, 2, 3}, false).x));
}

// A manager whose own policies were never set leaves each operation to its
// own: a grid that throws outside its area keeps throwing, also after the
// manager was cleared.
TEST(ErrorPolicyTest, ManagerPoliciesStartAndResetUnset)
{
    coordinate_manager manager;
    // The second round reuses the same manager after giving it pass modes; were clear to leave
    // them, they would override the operation and the throw expected below would not come.
    for (const bool cleared : {false, true})
    {
        if (cleared)
        {
            manager.set_area_policy(error_policy::pass);
            manager.set_input_policy(error_policy::pass);
            manager.clear();
        }
        EXPECT_EQ(manager.area_policy().mode(), error_policy::not_set) << cleared;
        EXPECT_EQ(manager.input_policy().mode(), error_policy::not_set) << cleared;
        shift_stub op(274, 4116, "A", "A", operation_kinds::grid_position);
        op.set_owner(&manager);
        op.area_policy.set_mode(error_policy::throw_error);
        op.input_policy.set_mode(error_policy::undefined_value);
        EXPECT_THROW(op.apply_area_policy({1, 2, 3}, false), geo_error) << cleared;
        EXPECT_TRUE(std::isnan(op.apply_input_policy({1, 2, 3}, false).x)) << cleared;
    }
}

TEST(ErrorPolicyTest, ExceptionTexts)
{
    shift_stub a(274, 4116, "A", "A", 8);
    const invalid_sequence e(&a, nullptr);
    EXPECT_STREQ(e.what(), "geo2::error: Cannot link two unrelated operations");
    // Null operations are accepted and give the same text, so building the exception cannot itself
    // fail on them.
    const invalid_sequence f(nullptr, nullptr);
    EXPECT_STREQ(f.what(), e.what());
    const undefined_result u(xyz{1, 2, 3}, "geo2::error: result not defined");
    // A copy has to keep both the point and the text, as happens when the exception is caught by
    // value.
    const undefined_result copy = u;
    EXPECT_EQ(copy.where, (xyz{1, 2, 3}));
    EXPECT_STREQ(copy.what(), "geo2::error: result not defined");
}

} // namespace
} // namespace Kve::geo2
