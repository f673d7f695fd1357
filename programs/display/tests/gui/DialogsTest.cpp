/*
 * Drives the display's settings dialogs through their controls without running them modally, and
 * checks enabled states, previews, refusals and the resulting models. Each test first compares a
 * rendered dialog with a stored picture, then changes controls and calls TryAccept or reject
 * directly. Refusals arrive in a list because the fixture replaces the shared warning function.
 * Previews arrive through callbacks that append to a local vector, where the last entry is the
 * current state.
 */
#include "GoldenImage.h"
#include "programs/display/gui/CCmbS52ColorSelector.h"
#include "programs/display/gui/CDiaDisplayNode.h"
#include "programs/display/gui/CDiaDisplayProperties.h"
#include "programs/display/gui/CDiaDspRefreshRate.h"
#include "programs/display/gui/CDiaDspTransparency.h"
#include "programs/display/gui/CDiaImageProperty.h"
#include "programs/display/gui/DisplayDialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

using namespace Kve;

namespace
{

QFont TestFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return font;
}

// Warnings are recorded instead of shown.
class DialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // DisplayDialogWarning gives access to one function shared by the dialogs. The replacement
        // captures this fixture, so TearDown must put the old one back before the fixture is gone.
        saved_ = DisplayDialogWarning();
        DisplayDialogWarning() = [this](QWidget*, const QString& text) { warnings_ << text; };
    }
    void TearDown() override { DisplayDialogWarning() = saved_; }

    QImage Render(QDialog& dialog)
    {
        // The font goes first because adjustSize computes the size from it.
        dialog.setFont(TestFont());
        dialog.adjustSize();
        return dialog.grab().toImage();
    }

    DialogWarning saved_;
    QStringList warnings_;
};

TEST_F(DialogsTest, RefreshRateRefusesRatesOutsideTheLimits)
{
    CDiaDspRefreshRate dialog(nullptr, RefreshRateModel{});
    EXPECT_TRUE(test::MatchesGolden(Render(dialog), QStringLiteral("dialog_refresh_rate"), 40, 0.03));
    // One value below the lower limit and one above the upper. Each must add one warning and leave
    // the dialog open. Rejected is also QDialog's result before any closing, so the check means
    // "not accepted".
    for (const char* refused : {"0.05", "12"})
    {
        dialog.RateEdit()->setText(QString::fromLatin1(refused));
        dialog.TryAccept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << refused << ": stays open";
    }
    EXPECT_EQ(warnings_.size(), 2);
    // 10 is still accepted, so the upper limit lies at 10 or above but under the refused 12.
    dialog.RateEdit()->setText(QStringLiteral("10"));
    dialog.TryAccept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Model().rate, 10.0F);
}

TEST_F(DialogsTest, TransparencyEnablesControlsByMode)
{
    TransparencyModel start;
    start.mode = 1;
    start.percent = 40;
    start.s52Index = 23;
    CDiaDspTransparency dialog(nullptr, start, 1);
    EXPECT_TRUE(test::MatchesGolden(Render(dialog), QStringLiteral("dialog_transparency"), 40, 0.03));
    EXPECT_TRUE(dialog.PercentEdit()->isEnabled());
    EXPECT_FALSE(dialog.S52Combo()->isEnabled());
    // Mode 1 frees the percentage, mode 2 the colour list, and mode 0 neither.
    dialog.ModeButton(2)->click();
    EXPECT_FALSE(dialog.PercentEdit()->isEnabled());
    EXPECT_TRUE(dialog.S52Combo()->isEnabled());
    dialog.ModeButton(0)->click();
    EXPECT_FALSE(dialog.PercentEdit()->isEnabled());
    EXPECT_FALSE(dialog.S52Combo()->isEnabled());
    // Mode 0 is active and the field disabled, yet 90 is still refused: the percentage is checked
    // whatever the mode. The limit itself, 80, passes.
    dialog.PercentEdit()->setText(QStringLiteral("90"));
    dialog.TryAccept();
    EXPECT_EQ(warnings_.size(), 1) << "more than 80 % refused";
    dialog.PercentEdit()->setText(QStringLiteral("80"));
    dialog.TryAccept();
    EXPECT_EQ(dialog.Model().percent, 80);
    // The colour index was never touched and must come through unchanged, although its list is
    // disabled.
    EXPECT_EQ(dialog.Model().s52Index, 23);
}

TEST_F(DialogsTest, ImagePropertyPreviewsAndCancelRestores)
{
    std::vector<std::pair<int, int>> applied;
    CDiaImageProperty dialog(nullptr, 30, 70, [&](int b, int c) { applied.emplace_back(b, c); });
    EXPECT_TRUE(test::MatchesGolden(Render(dialog), QStringLiteral("dialog_image_property"), 40, 0.03));
    EXPECT_TRUE(applied.empty()) << "shown, not applied";
    dialog.BrightnessBar()->setValue(80);
    // A single step from 80 gives 81. Events are processed before the check so that a preview
    // waiting in the event loop is delivered.
    dialog.BrightnessBar()->triggerAction(QSlider::SliderSingleStepAdd);
    QCoreApplication::processEvents();
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back().first, 81);
    const std::size_t moves = applied.size();
    for (const auto action : {QSlider::SliderToMaximum, QSlider::SliderToMinimum})
    {
        dialog.ContrastBar()->triggerAction(action);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(applied.size(), moves) << "a jump to an end is not previewed";
    // The bar stands at its minimum after the loop, so a page step has room to move and must give
    // exactly one more preview.
    dialog.ContrastBar()->triggerAction(QSlider::SliderPageStepAdd);
    QCoreApplication::processEvents();
    ASSERT_EQ(applied.size(), moves + 1);
    EXPECT_EQ(applied.back(), std::make_pair(81, dialog.ContrastBar()->value())) << "both positions read";
    dialog.ResetValues();
    EXPECT_EQ(applied.back(), std::make_pair(50, 50));
    // Cancelling applies the values given to the constructor, 30 and 70, not the 50 and 50 just
    // reset.
    dialog.reject();
    EXPECT_EQ(applied.back(), std::make_pair(30, 70));
}

TEST_F(DialogsTest, DisplayNodeNeedsASelection)
{
    DisplayNodeModel model;
    model.AddNode(40001, 4, "CoG", "Vessel");
    model.AddNode(40003, 4, "Antenna", "");
    model.Finish(40001);
    CDiaDisplayNode dialog(nullptr, model);
    EXPECT_TRUE(test::MatchesGolden(Render(dialog), QStringLiteral("dialog_display_node"), 40, 0.03));
    // Index -1 clears the combo box's selection, which TryAccept must refuse with a warning.
    dialog.NodeList()->setCurrentIndex(-1);
    dialog.TryAccept();
    EXPECT_EQ(warnings_, QStringList{QStringLiteral("Please select a node")});
    dialog.NodeList()->setCurrentIndex(0);
    dialog.TryAccept();
    // Index 0 is node 40003 although it was added second, so list positions do not follow the
    // order of adding.
    EXPECT_EQ(dialog.NodeId(), 40003);
}

TEST_F(DialogsTest, DisplayPropertiesPreviewAndCancel)
{
    DisplayPropertiesValues start;
    start.fontName = "DejaVu Sans";
    start.fontSize = 13;
    std::vector<std::pair<DisplayPropertiesValues, int>> applied;
    // Three font names go in but the list below counts two: the one starting with '@' is left out.
    CDiaDisplayProperties dialog(nullptr, start, {"@Vertical", "DejaVu Sans", "DejaVu Sans Mono"},
                                 [&](const DisplayPropertiesValues& v, int hint) { applied.emplace_back(v, hint); });
    EXPECT_TRUE(test::MatchesGolden(Render(dialog), QStringLiteral("dialog_display_properties"), 40, 0.03));
    EXPECT_EQ(dialog.SizeList()->currentText(), QStringLiteral("13")) << "size 13 inserted and selected";
    EXPECT_EQ(dialog.SizeList()->itemText(7), QStringLiteral("13"));
    EXPECT_EQ(dialog.FontList()->count(), 2);
    // The callback runs while the box is being checked, so no event processing is needed before
    // looking at the preview.
    dialog.AlignBox()->setChecked(true);
    ASSERT_FALSE(applied.empty());
    EXPECT_TRUE(applied.back().first.alignValues);
    EXPECT_EQ(applied.back().second, 6);
    dialog.StyleBox(0)->setChecked(true);
    EXPECT_EQ(applied.back().first.styleBits, 1);
    // Cancelling sends one more preview with the starting values, which undoes both the alignment
    // and the style bit.
    dialog.reject();
    EXPECT_FALSE(applied.back().first.alignValues) << "cancel leaves the alignment as it was";
    EXPECT_EQ(applied.back().first.styleBits, 0);
}

} // namespace
