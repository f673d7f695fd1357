/*
 * Checks that the value of one item, found by its uid, becomes the operand of an operator in
 * another item's number format.
 */
#include "layout/CRynex.h"
#include "layout/OperandValues.h"

#include <gtest/gtest.h>

TEST(OperandValues, CarriedFromTheRecordJustEvaluated)
{
    CRynex layout;
    auto source = std::make_unique<CRynexItem>(406);
    source->AddSubItem(std::make_unique<CRynexItem>(418));
    CRynexItem& across = *source->subItems[0];
    across.uid = 5;
    layout.AddItem(std::move(source));
    auto user = std::make_unique<CRynexItem>(406);
    user->AddSubItem(std::make_unique<CRynexItem>(419));
    CRynexItem& along = *user->subItems[0];
    ASSERT_TRUE(along.property.nrFormat);
    CRynexNrFormat::COperator op;
    op.type = CRynexNrFormat::COperator::Add;
    op.operandItem = 5;
    along.property.nrFormat->operators.push_back(op);
    CRynexItem* group = user.get();
    layout.AddItem(std::move(user));

    EXPECT_TRUE(group->UsesOperandItem());
    EXPECT_FALSE(layout.items[0]->UsesOperandItem());

    // The order matters: the source gets its value, UpdateOperandValues stores 2.5 in the map
    // under uid 5 and in the operator, and only then is the user's value set, so that 1.0 + 2.5
    // prints as 3.5.
    across.SetValueDouble(2.5);
    std::map<std::int32_t, double> operands{{5, 0.0}};
    UpdateOperandValues(layout, operands);
    EXPECT_EQ(operands[5], 2.5);
    EXPECT_EQ(along.property.nrFormat->operators[0].operand, 2.5);
    along.SetValueDouble(1.0);
    EXPECT_EQ(std::stod(along.valueText), 3.5);
}
