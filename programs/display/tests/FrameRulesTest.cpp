/*
 * Checks the rules that turn stored or entered display values into usable ones, and that the
 * display's state survives being saved and loaded. The rule tests call plain functions with tables
 * of normal, limit and invalid values. The state tests go through the settings store: one writes
 * it to a file and reads it back through a new object, another loads records that are absent or
 * from another version. The last test covers the tabs put behind an item label.
 */
#include "programs/display/engine/CKVESettings.h"
#include "programs/display/engine/DisplayFrameRules.h"
#include "programs/display/engine/DisplayStoredState.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace Kve;

namespace
{

TEST(DisplayFrameRules, RefreshPeriods)
{
    // Within 0.1 to 10 Hz the period is 1000 divided by the rate, cut to whole milliseconds: 3 Hz
    // gives 333. Both limits belong to the range.
    const std::pair<float, std::int32_t> cases[] = {
        {10.0F, 100},  {0.1F, 10000}, {3.0F, 333},   {1.0F, 1000},
        // Rates the timer cannot run at start at 1 Hz instead of overflowing the period.
        {0.0F, 1000},  {1e-30F, 1000}, {0.05F, 1000}, {12.0F, 1000}, {-2.0F, 1000},
        {std::numeric_limits<float>::quiet_NaN(), 1000}, {std::numeric_limits<float>::infinity(), 1000}};
    for (const auto& [rate, period] : cases)
        EXPECT_EQ(RefreshPeriodMs(rate), period) << rate;
    EXPECT_FALSE(IsRefreshRateAllowed(0.05F));
    EXPECT_FALSE(IsRefreshRateAllowed(12.0F));
    EXPECT_TRUE(IsRefreshRateAllowed(0.1F));
    EXPECT_TRUE(IsRefreshRateAllowed(10.0F));
}

TEST(DisplayFrameRules, TransparencyAlphaAndColourVariant)
{
    // The percentage is held between 0 and 80, then alpha is (100 - percent) * 255 / 100, cut to
    // an integer: 90 counts as 80 and gives 51, 30 gives 178. The upper limit keeps the window
    // from vanishing completely.
    const std::pair<std::int32_t, int> cases[] = {{90, 51}, {80, 51}, {0, 255}, {-10, 255}, {30, 178}, {50, 127}};
    for (const auto& [percent, alpha] : cases)
        EXPECT_EQ(TransparencyAlpha(percent), alpha) << percent;
    EXPECT_EQ(ColourVariantOfScheme(0), 2);
    EXPECT_EQ(ColourVariantOfScheme(1), 0);
    EXPECT_EQ(ColourVariantOfScheme(2), 1);
    EXPECT_EQ(ColourVariantOfScheme(3), 3);
}

TEST(DisplayStoredState, WrittenAtCloseAndReadBack)
{
    test::TestFolder folder;
    DisplayStoredState state;
    state.frame.placement.normalPosition = {10, 20, 410, 320};
    state.frame.alwaysOnTop = true;
    state.frame.refreshRate = 3.0F;
    state.transparency = {1, 40, 17, 0x00FF00};
    state.options.deltaFontSize = 2;
    {
        CKVESettings settings("Ordune", "Display 1");
        state.Save(settings);
        ASSERT_TRUE(settings.SaveToFolder(folder.Path(), false));
    }
    const std::string file = folder / "Settings.Ordune.Display 1.xml";
    const std::string command = "xmllint --noout '" + file + "'";
    // The path is quoted because the file name contains a space. The check needs xmllint on the
    // machine; without it the command fails and so does the test.
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string text = test::ReadFileText(file);
    // The colour is stored as a decimal number: 0x00FF00 is 65280.
    EXPECT_NE(text.find("<TransparencyRGBColor dt:dt=\"ui4\">65280</TransparencyRGBColor>"), std::string::npos);
    EXPECT_NE(text.find("<TransparencyMode dt:dt=\"int\">1</TransparencyMode>"), std::string::npos);

    // A new settings object filled from the folder, so the values checked below come from the file
    // and not from the memory of the one that wrote it.
    CKVESettings settings("Ordune", "Display 1");
    ASSERT_TRUE(settings.Load(folder.Path()));
    std::vector<std::uint8_t> record(64);
    std::uint32_t length = 0;
    ASSERT_TRUE(settings.Document().ReadBinary("Ordune", "DspSettings", 100, record.data(), length));
    EXPECT_EQ(length, 64U);
    EXPECT_EQ(record[0], 44);
    const auto back = DisplayStoredState::Load(settings);
    EXPECT_TRUE(back.placementFound);
    EXPECT_TRUE(back.frame.alwaysOnTop);
    EXPECT_EQ(back.frame.refreshRate, 3.0F);
    EXPECT_EQ(back.frame.placement.normalPosition.right, 410);
    EXPECT_EQ(back.transparency.rgbColour, 0x00FF00U);
    EXPECT_EQ(back.transparency.percent, 40);
    EXPECT_EQ(back.options.deltaFontSize, 2);
}

TEST(DisplayStoredState, FirstStartAndForeignVersionKeepDefaults)
{
    CKVESettings empty("Ordune", "D");
    // Only the mode is stored, without the rest of the state, and such a lone value must not
    // switch transparency on.
    empty.WriteInt("TransparencyMode", 2);
    const auto first = DisplayStoredState::Load(empty);
    EXPECT_FALSE(first.placementFound);
    EXPECT_EQ(first.transparency.mode, 0) << "no record, no transparency";

    CKVESettings settings("Ordune", "D");
    DisplayStoredState state;
    state.options.showGrid = 1;
    state.frame.refreshRate = std::numeric_limits<float>::quiet_NaN();
    state.Save(settings);
    // Changed after the save, so showGrid is still stored as 1 and only the version keeps it from
    // being read.
    settings.WriteInt("0_Version", 1);
    const auto back = DisplayStoredState::Load(settings);
    EXPECT_EQ(back.options.showGrid, 0) << "options of another version are not read";
    EXPECT_EQ(back.frame.refreshRate, 1.0F) << "a stored NaN rate starts at 1 Hz";
}

} // namespace

#include "programs/display/engine/ItemLabelPart.h"

namespace
{

TEST(ItemLabelPart, TabsBringValuesToOneColumn)
{
    // The lengths lie on both sides of the steps: 15 gets three tabs and 16 two, 23 two and 24
    // one. The colon is not counted in the length, and an empty label still gets its colon and
    // three tabs.
    const std::pair<std::size_t, const char*> cases[] = {{15, ":\t\t\t"}, {16, ":\t\t"}, {23, ":\t\t"}, {24, ":\t"}, {0, ":\t\t\t"}};
    for (const auto& [length, tail] : cases)
        EXPECT_EQ(ItemLabelPart(std::string(length, 'x')), std::string(length, 'x') + tail) << length;
}

} // namespace
