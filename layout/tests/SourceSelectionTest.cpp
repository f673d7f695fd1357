#include "layout/CRynexItem.h"
#include "layout/SourceSelection.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(SourceSelection, Codes)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"", 0},     {" none ", 0},  {"all", -1}, {"Center", -2}, {"NADIR", -3}, {"any", -5},
        {"1-3", -4}, {"1,2", -4},    {"1..3", -4}, {"sl", -4},    {"TP", -4},    {"7", 7},
        {"1", 1},    {"0", 1},       {"x", 1},    {"12abc", 12},  {"99x", 99},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(ParseSourceSelection(text), expected) << '"' << text << '"';
}

TEST(SourceSelection, IdLists)
{
    struct Case
    {
        const char* text;
        std::vector<std::int32_t> numbers;
    };
    const Case cases[] = {
        {"1..3,7", {1, 2, 3, 7}},
        {"SL-TP", {0, 1, 2}},
        {"tr,sr", {3, 4}},
        {"5", {5}},
        {"9998-10005", {9998, 9999}},
        {"10000", {}},
        {"-3", {0, 1, 2, 3}}, // an empty first number reads as 0
        {"abc", {0}},
        {"99999999999999999999", {}},
        {"3-1", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::int32_t> numbers{42};
        EXPECT_EQ(ParseIdListText(c.text, numbers), !c.numbers.empty()) << c.text;
        EXPECT_EQ(numbers, c.numbers) << c.text;
    }
}

TEST(SourceSelection, HugeRangeIsClampedBeforeItIsWalked)
{
    CRynexItem item(500);
    item.SetIdListText("0-2000000000");
    std::vector<std::int32_t> numbers;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ParseIdList(item, numbers));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(numbers.size(), 10000u);
    EXPECT_EQ(numbers.front(), 0);
    EXPECT_EQ(numbers.back(), 9999);
    // Walking the range number by number would take seconds.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 200);
}
