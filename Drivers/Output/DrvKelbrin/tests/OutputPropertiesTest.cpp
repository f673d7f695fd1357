// The output properties page's logic: rows shown by trigger kind and output
// type, the prefix typed with escapes, "Disabled" keeping the divider, and
// locked settings disabling Finish and the rows they guard.
#include <gtest/gtest.h>

#include "Drivers/Output/DrvKelbrin/OutputProperties.h"
#include "layout/CRynexHeader.h"

using Kve::Udp::OutputProperties;

namespace
{
// The page works on the caller's header directly, so the header must outlive it and edits show up
// there at once. The system ids offered are 0 and 13.
OutputProperties Page(CRynexHeader& header, bool locked = false)
{
    return OutputProperties(header, 1.0, locked, {"[not selected]", "Gyro"}, {0, 13});
}
} // namespace

TEST(OutputProperties, RowsFollowTriggerKindAndOutputType)
{
    CRynexHeader header;
    OutputProperties page = Page(header);
    page.Edit(OutputProperties::RowOutput, "System based");
    EXPECT_EQ(header.output.triggerKind, 2);
    EXPECT_TRUE(page.IsVisible(OutputProperties::RowSystem));
    EXPECT_FALSE(page.IsVisible(OutputProperties::RowEvents));
    // Switching from system to event swaps the system row for the events row and also hides the
    // update row.
    page.Edit(OutputProperties::RowOutput, "Event based");
    EXPECT_FALSE(page.IsVisible(OutputProperties::RowUpdate));
    EXPECT_TRUE(page.IsVisible(OutputProperties::RowEvents));
    EXPECT_FALSE(page.IsVisible(OutputProperties::RowSystem));
    // JSON hides the checksum and prefix rows; going back to ASCII brings the checksum row back,
    // so visibility is worked out from the current type.
    page.Edit(OutputProperties::RowType, "JSON");
    EXPECT_FALSE(page.IsVisible(OutputProperties::RowChecksum));
    EXPECT_FALSE(page.IsVisible(OutputProperties::RowPrefix));
    page.Edit(OutputProperties::RowType, "ASCII");
    EXPECT_TRUE(page.IsVisible(OutputProperties::RowChecksum));
    EXPECT_TRUE(page.Changed());
    // Written past the page on purpose: 99 is neither 0 nor 13, and the value text, read from the
    // header as it is now, falls back to "[unknown]".
    header.output.systemIds = {99};
    EXPECT_EQ(page.ValueText(OutputProperties::RowSystem), "[unknown]");
}

TEST(OutputProperties, PrefixEscapesAndDisabledUpdates)
{
    CRynexHeader header;
    OutputProperties page = Page(header);
    // With the C++ escaping removed the typed text is \STX$\TAB. It is stored as the three bytes
    // 2, '$' and 9, and turned back into the typed form for display.
    page.Edit(OutputProperties::RowPrefix, "\\STX$\\TAB");
    EXPECT_EQ(header.output.prefix, std::string("\x02$\t"));
    EXPECT_EQ(page.ValueText(OutputProperties::RowPrefix), "\\STX$\\TAB");

    const auto& rates = page.Choices(OutputProperties::RowUpdate);
    // Guards the use of rates[2] below; an assert stops the test here instead of reading past the
    // end.
    ASSERT_GE(rates.size(), 3u);
    header.output.outputFlags |= CQOutput::FlagEnabled;
    page.Edit(OutputProperties::RowUpdate, rates[2]);
    const std::int32_t divider = header.output.systemUpdates[0];
    EXPECT_GT(divider, 0);
    // "Disabled" clears just the enabled flag. The divider keeps its value, while the displayed
    // text follows the flag and not the divider.
    page.Edit(OutputProperties::RowUpdate, "Disabled");
    EXPECT_FALSE(header.output.outputFlags & CQOutput::FlagEnabled);
    EXPECT_EQ(header.output.systemUpdates[0], divider);
    EXPECT_EQ(page.ValueText(OutputProperties::RowUpdate), "Disabled");
    // Choosing a rate sets the enabled flag again, so no separate step is needed to switch the
    // output back on.
    page.Edit(OutputProperties::RowUpdate, rates[2]);
    EXPECT_TRUE(header.output.outputFlags & CQOutput::FlagEnabled);
}

TEST(OutputProperties, LockedSettingsDisableFinishAndGuardedRows)
{
    CRynexHeader header;
    OutputProperties page = Page(header, true);
    EXPECT_FALSE(page.FinishEnabled());
    EXPECT_EQ(page.Notice(), "Please notice that settings are locked. (See Settings...)");
    for (int row : {0, 1, 2, 3, 5, 6, 7}) EXPECT_TRUE(page.IsReadOnly(row)) << row;
    EXPECT_FALSE(page.IsReadOnly(OutputProperties::RowType));
    // Edit itself ignores a read-only row, so the prefix stays empty even when the call does not
    // come through the grid.
    page.Edit(OutputProperties::RowPrefix, "X");
    EXPECT_TRUE(header.output.prefix.empty());
    // The type row is not guarded by the lock: the edit reaches the header, with JSON stored as 1,
    // although Finish is disabled.
    page.Edit(OutputProperties::RowType, "JSON");
    EXPECT_EQ(header.output.outputType, 1);

    CRynexHeader layoutLocked;
    // This lock comes from the layout's own header, not from the settings. It guards the prefix
    // but leaves the output row editable and Finish enabled, and it has its own notice.
    layoutLocked.readonlyFlags = CRynexHeader::ReadonlyLayout;
    OutputProperties second = Page(layoutLocked);
    EXPECT_TRUE(second.FinishEnabled());
    EXPECT_EQ(second.Notice(), "Please notice that selected layout (XML) is locked for writing.");
    EXPECT_TRUE(second.IsReadOnly(OutputProperties::RowPrefix));
    EXPECT_FALSE(second.IsReadOnly(OutputProperties::RowOutput));
}
