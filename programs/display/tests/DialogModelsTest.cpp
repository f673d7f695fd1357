/*
 * Exercises the models behind the display's dialogs without opening a window. The checks on input
 * and on leaving a dialog answer with a message, where an empty text means accepted. The image and
 * display properties models pass changes to a callback as a preview and go back to their starting
 * values on Cancel. The last test carries the settings of a display through the dialog's value
 * structure and back into another display.
 */
#include "programs/display/engine/DisplayDialogModels.h"

#include <gtest/gtest.h>

using namespace Kve;

namespace
{

TEST(RefreshRateModel, LimitsAreInclusive)
{
    // Besides the two limits themselves, the list has "nan", which is refused although number
    // parsers commonly take it, and texts with two separators, which are refused even where their
    // digits would give a value within the limits: "2,5,0" is not read as 2.5.
    const std::pair<const char*, bool> cases[] = {{"0.05", false}, {"12", false}, {"0.1", true}, {"10", true},
                                                  {"3", true},     {"abc", false}, {"", false},  {"nan", false},
                                                  {"0,5", true},   {"1.500", true}, {"1.500,5", false}, {"2,5,0", false}};
    for (const auto& [text, accepted] : cases)
    {
        // A new model per text, so the rate of 1.0 expected after a refusal is the starting value
        // and not a leftover of an earlier case.
        RefreshRateModel model;
        const std::string message = model.Accept(text);
        EXPECT_EQ(message.empty(), accepted) << text;
        if (!accepted)
        {
            EXPECT_EQ(model.rate, 1.0F) << text;
        }
    }
    // A decimal comma is the decimal point, never a thousands separator.
    RefreshRateModel comma;
    EXPECT_TRUE(comma.Accept("0,5").empty());
    EXPECT_FLOAT_EQ(comma.rate, 0.5F);
    EXPECT_TRUE(comma.Accept("1.500").empty());
    EXPECT_FLOAT_EQ(comma.rate, 1.5F);
}

TEST(TransparencyModel, ControlsFollowTheMode)
{
    TransparencyModel model;
    EXPECT_FALSE(model.PercentEnabled());
    EXPECT_FALSE(model.ColourEnabled());
    // The mode alone switches the two controls, and no mode tried here enables both: 1 gives the
    // percentage, 2 the colour.
    model.mode = 1;
    EXPECT_TRUE(model.PercentEnabled());
    EXPECT_FALSE(model.ColourEnabled());
    model.mode = 2;
    EXPECT_FALSE(model.PercentEnabled());
    EXPECT_TRUE(model.ColourEnabled());
    EXPECT_TRUE(model.S52ComboShown());
    model.colourKind = 0;
    EXPECT_FALSE(model.BackgroundModeShown());
    // The model is still in mode 2, where the percentage control is disabled; accepting a text
    // does not depend on that. 80 is the highest value taken, and a fraction is refused.
    EXPECT_TRUE(model.AcceptPercent("80").empty());
    EXPECT_FALSE(model.AcceptPercent("81").empty());
    EXPECT_FALSE(model.AcceptPercent("12.5").empty());
    // Still 80 after two refusals: a refused text leaves the stored percentage alone.
    EXPECT_EQ(model.percent, 80);
}

TEST(ImagePropertyModel, PreviewAndCancel)
{
    // Collects what the callback receives, as brightness and contrast pairs. The callback holds a
    // reference to it, so it is declared before the model and outlives it.
    std::vector<std::pair<int, int>> applied;
    ImagePropertyModel model(40, 60, [&](int b, int c) { applied.emplace_back(b, c); });
    model.Scroll(80, 60);
    EXPECT_EQ(applied.back(), std::make_pair(80, 60)) << "drawn at 80 during the drag";
    model.Reset();
    EXPECT_EQ(applied.back(), std::make_pair(50, 50));
    // Cancel returns to the constructor's 40 and 60, not to the values before the last step, and
    // sends them through the callback so that the preview is undone too.
    model.Cancel();
    EXPECT_EQ(applied.back(), std::make_pair(40, 60));
    // Each value is limited by itself to 0 to 100: 120 becomes 100 and -3 becomes 0.
    model.Scroll(120, -3);
    EXPECT_EQ(applied.back(), std::make_pair(100, 0)) << "limited";
    EXPECT_EQ(ImagePropertyModel::PercentText(80), "80 %");
}

TEST(DisplayNodeModel, NodesOfTypeFourSorted)
{
    DisplayNodeModel model;
    model.AddNode(40001, 4, "CoG", "Vessel");
    model.AddNode(40002, 3, "Ignored", "Vessel");
    model.AddNode(40003, 4, "Antenna", "");
    // Finish takes the id of the node to select. The entries are read after it, in order of their
    // text: Antenna, added last, comes first, and 40001 is therefore selected at position 1.
    model.Finish(40001);
    ASSERT_EQ(model.Entries().size(), 2U);
    EXPECT_EQ(model.Entries()[0].text, "Antenna");
    EXPECT_EQ(model.Entries()[1].text, "Vessel - CoG");
    EXPECT_EQ(model.Selected(), 1);
    std::int32_t id = 0;
    EXPECT_TRUE(model.Ok(id).empty());
    EXPECT_EQ(id, 40001);
    // With nothing selected, Ok answers with a message instead of an empty text.
    model.Select(-1);
    EXPECT_EQ(model.Ok(id), "Please select a node");
}

TEST(DisplayFontSizes, StartingSizeInsertedBetweenNeighbours)
{
    int selected = -1;
    // 13 is no standard size, so it is inserted between 12 and 14 and the list grows from 34 to
    // 35; `selected` receives its position. 18 is in the list already and adds nothing.
    const auto with13 = DisplayFontSizes(13, selected);
    ASSERT_EQ(with13.size(), 35U);
    EXPECT_EQ(with13[6], 12);
    EXPECT_EQ(with13[7], 13);
    EXPECT_EQ(with13[8], 14);
    EXPECT_EQ(selected, 7);
    const auto with18 = DisplayFontSizes(18, selected);
    EXPECT_EQ(with18.size(), 34U);
    EXPECT_EQ(with18[static_cast<std::size_t>(selected)], 18);
    // A size beyond the list overwrites the position left by the call before with -1.
    DisplayFontSizes(400, selected);
    EXPECT_EQ(selected, -1);
}

TEST(DisplayPropertiesModel, ChangesPreviewAndCancelRestores)
{
    DisplayPropertiesValues start;
    // Written in lower case on purpose: the font is found regardless of case, at position 0 once
    // the name with @ has been dropped.
    start.fontName = "dejavu sans";
    std::vector<std::pair<DisplayPropertiesValues, int>> applied;
    DisplayPropertiesModel model(start, {"@Hidden", "DejaVu Sans", "Liberation Mono"},
                                 [&](const DisplayPropertiesValues& v, int hint) { applied.emplace_back(v, hint); });
    EXPECT_EQ(model.FontNames().size(), 2U) << "names beginning with @ are left out";
    EXPECT_EQ(model.SelectedFont(), 0);
    model.SetAlignValues(true);
    EXPECT_EQ(applied.back().second, 6);
    EXPECT_TRUE(applied.back().first.alignValues);
    // The first argument is a mask and not a bit number: 2 sets the value 2, where bit number 2
    // would give 4.
    model.SetStyleBit(2, true);
    EXPECT_EQ(applied.back().first.styleBits, 2);
    EXPECT_EQ(applied.back().second, 22);
    // One Cancel takes back both changes made above, not just the latest.
    const auto& restored = model.Cancel();
    EXPECT_FALSE(restored.alignValues);
    EXPECT_EQ(restored.styleBits, 0);

    // An empty callback is allowed: choosing a font below works without one. Ok refuses until
    // then, because the default values name no font in the list.
    DisplayPropertiesModel none(DisplayPropertiesValues{}, {"A"}, nullptr);
    EXPECT_EQ(none.Ok(), "Please select a Font");
    none.SetFontName(0);
    EXPECT_TRUE(none.Ok().empty());
}

} // namespace

namespace
{

TEST(DisplayPropertiesValuesTest, ADisplayPartGoesThroughTheDialogValuesUnchanged)
{
    CQDisplay display;
    display.flags = CQDisplay::FlagAlignValues | CQDisplay::FlagAlignSecondStyle;
    display.fontName = "DejaVu Sans Mono";
    display.fontSize = 22;
    display.fontProperty = 3;
    display.fontRgb = 0x123456;
    display.backRgb = 0x654321;
    display.fontS52 = 4;
    display.backS52 = 9;
    const DisplayPropertiesValues values = DisplayPropertiesOf(display);
    EXPECT_TRUE(values.s52Mode);
    EXPECT_TRUE(values.alignValues);
    CQDisplay back;
    ApplyDisplayProperties(back, values);
    // The dialog values hold alignment as a plain yes or no, so the second style cannot travel
    // through them into a fresh display. That bit is copied over here, which leaves the comparison
    // to cover the other flags.
    back.flags = (back.flags & ~CQDisplay::FlagAlignSecondStyle) | (display.flags & CQDisplay::FlagAlignSecondStyle);
    EXPECT_EQ(back.flags, display.flags);
    EXPECT_EQ(back.fontName, display.fontName);
    EXPECT_EQ(back.fontSize, 22);
    EXPECT_EQ(back.fontProperty, 3);
    EXPECT_EQ(back.fontRgb, 0x123456);
    EXPECT_EQ(back.backRgb, 0x654321);
    EXPECT_EQ(back.fontS52, 4);
    EXPECT_EQ(back.backS52, 9);
    // Aligned values that stay aligned keep their second style.
    ApplyDisplayProperties(display, values);
    EXPECT_EQ(display.GetAlignValues(), 2);
}

} // namespace
