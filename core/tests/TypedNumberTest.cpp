/*
 * Checks that typed text is read as one whole number with either a point or a comma as decimal
 * mark, and that the C locale has no influence on it.
 */
#include "core/TypedNumber.h"

#include <gtest/gtest.h>

#include <clocale>

using Kve::ReadTypedNumber;

TEST(TypedNumber, ThePointAndTheCommaAreDecimalMarks)
{
    // A single mark is never a thousands separator, so "1,500" is 1.5.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"2.5", 2.5},     {"2,5", 2.5},     {"1,5", 1.5},  {" 1.5 ", 1.5}, {"-0,25", -0.25}, {"+3", 3.0},
        {"1.500", 1.5},   {"1,500", 1.5},   {"7", 7.0},    {".5", 0.5},    {",5", 0.5},      {"5.", 5.0},
        {"1.5e3", 1500},  {"1,5E-1", 0.15}, {"\t42\t", 42}, {"-0", 0.0},
    };
    for (const auto& c : cases)
    {
        const auto value = ReadTypedNumber(c.text);
        // Stops the test here, because the next line dereferences the optional.
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    }
}

TEST(TypedNumber, AnythingButOneWholeNumberIsRefused)
{
    // 1e400 exceeds the range of double.
    for (const char* text : {"", " ", "1.500,5", "1,500.5", "1,5,0", "1.5.0", "2 m", "1 5", "abc", "1,5x", "inf",
                             "nan", "0x10", "--1", "+-1", "++1", "1e", "1e400", "-", ".", ","})
        EXPECT_FALSE(ReadTypedNumber(text).has_value()) << '"' << text << '"';
}

TEST(TypedNumber, TheUserLocaleDoesNotMatter)
{
    // A reader that followed the locale would take "1.500" for 1500 under
    // a comma locale, or cut "1,5" to 1 under the C locale.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"C", "de_DE.UTF-8", "de_DE"})
    {
        // setlocale returns null for a locale that is not installed.
        if (!std::setlocale(LC_NUMERIC, name))
            continue;
        EXPECT_EQ(ReadTypedNumber("1,5"), 1.5) << name;
        EXPECT_EQ(ReadTypedNumber("1.500"), 1.5) << name;
    }
    // The locale is process-wide, so later tests would inherit it.
    std::setlocale(LC_NUMERIC, before.c_str());
}
