// Typed texts of the item property grid turned into item values.

#include "editor/ItemValueRules.h"

#include <gtest/gtest.h>

// Calls the free functions that turn typed grid text into stored values, one table or line per
// rule, with no layout or grid behind them. Out-of-range numbers are mostly cut to their limits,
// while operator constants are refused with an empty optional.
TEST(ItemValueRules, IdListAndStaleTexts)
{
    // A keyword is corrected only when it stands alone: "centre" becomes "CENTER", but "centre,1"
    // is merely put in upper case.
    const std::pair<const char*, const char*> ids[] = {
        {"centre", "CENTER"}, {"Nader", "NADIR"}, {"1-5,7", "1-5,7"}, {"centre,1", "CENTRE,1"}, {"port", "PORT"}};
    for (const auto& [typed, stored] : ids)
        EXPECT_EQ(NormalizeIdListText(typed), stored) << typed;
    EXPECT_EQ(NormalizeStaleText("#v old #v#v, #V"), "#V old #V#V, #V");
    EXPECT_EQ(NormalizeStaleText("no marks"), "no marks");
}

TEST(ItemValueRules, NumbersAndTheirLimits)
{
    EXPECT_DOUBLE_EQ(StaleAgeOfText("-5"), 5.0);
    EXPECT_EQ(FormatStaleAge(StaleAgeOfText("-5")), "5.00 [sec]");
    EXPECT_DOUBLE_EQ(StaleAgeOfText("abc"), 0.0);
    // -2 is kept as a code, -3 falls back to 0 and 1500 is cut to 1000.
    const std::pair<int, int> sizes[] = {{-3, 0}, {-2, -2}, {0, 0}, {4, 4}, {12, 12}, {999, 999}, {1500, 1000}};
    for (const auto& [typed, stored] : sizes)
        EXPECT_EQ(ClampImageSize(typed), stored) << typed;
    // 30 and 40 are the current values. A missing second number keeps 40, a blank text resets both
    // to 50, and an unreadable first number counts as 0.
    EXPECT_EQ(ReadBrightnessContrast("120", 30, 40), std::make_pair(100, 40));
    EXPECT_EQ(ReadBrightnessContrast("  ", 30, 40), std::make_pair(50, 50));
    EXPECT_EQ(ReadBrightnessContrast("0,99", 30, 40), std::make_pair(0, 99));
    EXPECT_EQ(ReadBrightnessContrast("100 101", 30, 40), std::make_pair(100, 100));
    EXPECT_EQ(ReadBrightnessContrast("1, -4", 30, 40), std::make_pair(1, 0));
    EXPECT_EQ(ReadBrightnessContrast("x", 30, 40), std::make_pair(0, 40));
    EXPECT_EQ(ReadRowColumn("3, 4"), std::make_pair(3, 4));
    EXPECT_EQ(ReadRowColumn("-1"), std::make_pair(0, 0));
    // Separators before the first number are skipped, and a blank separates as well as a comma.
    EXPECT_EQ(ReadRowColumn(",,7 2"), std::make_pair(7, 2));
}

TEST(ItemValueRules, OperatorConstants)
{
    EXPECT_EQ(OperatorConstantOfText(OperatorMod, "2.7"), 2.0);
    // Whole-number operators cut towards zero, so -3.9 gives -3, not -4.
    EXPECT_EQ(OperatorConstantOfText(OperatorWhole, "-3.9"), -3.0);
    EXPECT_EQ(OperatorConstantOfText(OperatorDiv, "2.5"), 2.5);
    EXPECT_FALSE(OperatorConstantOfText(OperatorDiv, "0").has_value());
    EXPECT_FALSE(OperatorConstantOfText(OperatorMod, "0.4").has_value()) << "cut to 0, refused";
    EXPECT_FALSE(OperatorConstantOfText(OperatorDiv, "text").has_value());
    // Zero is refused only where it would divide; operator 1 accepts it.
    EXPECT_EQ(OperatorConstantOfText(1, "0"), 0.0);
    // A decimal comma is the decimal point: ADD "1,5" adds one and a half.
    EXPECT_EQ(OperatorConstantOfText(1, "1,5"), 1.5);
    EXPECT_EQ(OperatorConstantOfText(OperatorDiv, " 2,5 "), 2.5);
    EXPECT_EQ(OperatorConstantOfText(1, "1.500"), 1.5);
    // A point and a comma in one number, or text after it, make the entry invalid.
    EXPECT_FALSE(OperatorConstantOfText(1, "1.500,5").has_value());
    EXPECT_FALSE(OperatorConstantOfText(1, "1,5 m").has_value());
    EXPECT_EQ(ReadFieldNumber(""), 0.0);
    EXPECT_FALSE(ReadFieldNumber("1,5,0").has_value());
    EXPECT_DOUBLE_EQ(StaleAgeOfText("-0,75 [sec]"), 0.75);
    // Only the unit is taken off; the comma and the trailing blank remain.
    EXPECT_EQ(StaleAgeNumber("0,75 [sec]"), "0,75 ");
}
