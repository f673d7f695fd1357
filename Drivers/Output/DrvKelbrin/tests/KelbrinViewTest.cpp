// The window's logic without a display: control characters named in the
// output column, the buttons by lock and selection, the transmit rate in
// the title, and user changes made under the mutex and reported to the
// driver with their change bits.
#include <gtest/gtest.h>

#include "Drivers/Output/DrvKelbrin/KelbrinView.h"
#include "online/CRynexEncode.h"

using namespace Kve::Udp;

namespace
{
// Appends enabled outputs named from "Layout 1" on, so a model is expected to be empty when it
// comes in; a second call would repeat the names and leave the text list too short.
void AddOutputs(CKelbrinModel& model, int count)
{
    for (int i = 0; i < count; ++i)
    {
        CRynexEncode* output = model.outputs.AddEncode();
        output->Layout.header.name = "Layout " + std::to_string(i + 1);
        output->Layout.header.filePath = "/layouts/out" + std::to_string(i + 1) + ".xml";
        output->Layout.header.output.outputFlags = CQOutput::FlagEnabled;
        // Trigger kind 4 on the first output shows as "yes (event)" in the rows, kind 1 on the
        // others as "yes (fix)".
        output->Layout.header.output.triggerKind = i == 0 ? 4 : 1;
    }
    // Entry i holds the last text of output i, so this list must stay as long as the output list
    // and in the same order.
    model.lastTexts.assign(static_cast<std::size_t>(count), "");
}
} // namespace

TEST(KelbrinView, ControlCharactersAreNamed)
{
    // Byte 31 is added as a separate character because a hex escape takes in every hex digit after
    // it: "\x1f1" would be read as one escape.
    EXPECT_EQ(ControlCharacterNames(std::string("$A") + '\x1f' + "1\r\n\t\x02\x7f"), "$A<null>1<CR><LF><TAB><STX><DEL>");
    EXPECT_EQ(KelbrinTitle(5000, "Survey UDP"), "Kelbrin to UDP 5000 - Survey UDP");
    EXPECT_EQ(RateText(true, 1, 120), "   (Tx: 120 bytes/sec)");
    // The rate text needs both the flag and a count above zero; either one missing gives an empty
    // text, even with 120 bytes to report.
    EXPECT_EQ(RateText(true, 0, 120), "");
    EXPECT_EQ(RateText(false, 3, 120), "");
}

TEST(KelbrinView, RowsAndButtonsFollowLockAndSelection)
{
    CKelbrinModel model;
    AddOutputs(model, 2);
    model.lastTexts[0] = std::string("A,1") + '\x1f' + "\r\n";
    KelbrinView view(model, nullptr);
    const auto rows = view.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].enabled, "yes (event)");
    EXPECT_EQ(rows[1].enabled, "yes (fix)");
    EXPECT_EQ(rows[0].fileName, "out1.xml");
    EXPECT_EQ(rows[0].output, "A,1<null><CR><LF>");
    ButtonState state = view.Buttons(1);
    EXPECT_TRUE(state.add && state.remove && state.edit && state.up && state.down);
    EXPECT_EQ(state.editCaption, "&Edit...");
    // Index -1 means no selection, which leaves just the add button.
    state = view.Buttons(-1);
    EXPECT_TRUE(state.add);
    EXPECT_FALSE(state.remove || state.edit || state.up || state.down);
    // Under the lock the edit button stays usable but turns into a viewer, and Remove itself
    // refuses, so the rule does not rest on the button state alone.
    view.options.lockUI = true;
    state = view.Buttons(0);
    EXPECT_FALSE(state.add || state.remove || state.up || state.down);
    EXPECT_TRUE(state.edit);
    EXPECT_EQ(state.editCaption, "&View...");
    EXPECT_FALSE(view.Remove(0));
    view.options.showOutput = false;
    EXPECT_EQ(view.Rows()[0].output, "");
}

TEST(KelbrinView, ChangesAreReportedWithTheirBits)
{
    CKelbrinModel model;
    AddOutputs(model, 3);
    model.lastTexts = {"a", "b", "c"};
    KelbrinView view(model, nullptr);
    // False moves down: "Layout 1" goes from index 0 to 1 and takes its text "a" along, giving the
    // texts b, a, c.
    EXPECT_TRUE(view.Move(0, false));
    EXPECT_EQ(model.outputs.GetAt(1)->Layout.header.name, "Layout 1");
    EXPECT_EQ(model.lastTexts[1], "a");
    EXPECT_FALSE(view.Move(0, true)); // already first
    EXPECT_EQ(model.changeFlags, CKelbrinModel::ChangedOutputs);
    // Cleared so that the next comparison sees the bit of SetEnabled alone.
    model.changeFlags = 0;
    EXPECT_TRUE(view.SetEnabled(2, false));
    EXPECT_FALSE(model.outputs.GetAt(2)->Layout.header.output.IsEnabled());
    EXPECT_EQ(model.changeFlags, CKelbrinModel::ChangedEnabled);
    // Drops "b", which the earlier move put first, so the texts left are a, c.
    EXPECT_TRUE(view.Remove(0));
    EXPECT_EQ(model.outputs.GetSize(), 2);
    EXPECT_EQ(model.lastTexts, (std::vector<std::string>{"a", "c"}));
    model.changeFlags = 0;
    KelbrinOptions options;
    options.showOutput = false;
    view.SetOptions(options);
    EXPECT_FALSE(model.showOutput);
    EXPECT_EQ(model.changeFlags, CKelbrinModel::ChangedOptions);
    model.txByteCount = 250;
    model.title = "Kelbrin to UDP 5000 - X";
    // Building the title also resets the byte count to 0, so a caller that asks twice in a row
    // loses the rate.
    EXPECT_EQ(view.Title(), "Kelbrin to UDP 5000 - X   (Tx: 250 bytes/sec)");
    EXPECT_EQ(model.txByteCount, 0u);
}
