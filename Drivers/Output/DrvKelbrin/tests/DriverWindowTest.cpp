// The controller shows and hides the driver's window through its settings:
// every settings command applies settings block 34 to the window.
#include <gtest/gtest.h>

#include "Drivers/Output/DrvKelbrin/CDrvKelbrin.h"
#include "Drivers/Output/DrvKelbrin/CKelbrinModel.h"
#include "online/GenericHelper.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <cstdint>

namespace
{

// Records in two plain flags what the driver asks of its window, so the test can check a settings
// command without a real window. The test writes block 34 to a shared settings buffer, calls
// OnCmdSettings and then reads the flags. The window starts visible, so the first command, with 0
// in the block, has to change something.
class FakeWindow : public IDriverWindow
{
public:
    bool IsVisible() const override { return visible; }
    void SetVisible(bool on) override { visible = on; }
    bool IsMinimised() const override { return minimised; }
    void Restore() override { minimised = false; }
    bool visible = true;
    bool minimised = false;
};

/// Settings blocks 1 to 34 of four bytes, block 34 holding `shown`.
void WriteSettings(CIpcBlockBuffer& settings, std::uint8_t shown)
{
    ASSERT_TRUE(settings.Lock());
    // The blocks are laid out on the first call only; later calls just replace the record in the
    // last one.
    if (settings.Buffer().GetBlockCount() == 0)
        for (std::int32_t id = 1; id <= 34; ++id)
        {
            const std::uint32_t size = 4;
            settings.AddBlocks(1, &id, &size, &size);
        }
    const std::uint8_t record[4] = {shown, 0, 0, 0};
    // SetRecordCount counts blocks from 0 and WriteItem from 1, so 33 and 34 both mean the last
    // block.
    settings.Buffer().SetRecordCount(33, 1);
    settings.WriteItem(34, 1, record);
    settings.Unlock();
}

} // namespace

TEST(DriverWindow, EverySettingsCommandShowsOrHidesTheWindow)
{
    const std::string name = KveTest::UniqueIpcName("kw");
    CIpcBlockBuffer settings(name + "_SETTINGS", 1);
    Kve::Udp::CKelbrinModel model;
    FakeWindow window;
    model.window = &window;
    Kve::Udp::CDrvKelbrin driver("", &model);
    driver.helper.settingsBuffer = &settings;
    driver.helper.namePrefix = name + "_";
    WriteSettings(settings, 0);
    ASSERT_TRUE(driver.OnCmdSettings());
    EXPECT_FALSE(window.visible);
    // Minimised while hidden, so the next command has to do both: show the window and restore it.
    window.minimised = true;
    WriteSettings(settings, 1);
    ASSERT_TRUE(driver.OnCmdSettings());
    EXPECT_TRUE(window.visible);
    EXPECT_FALSE(window.minimised) << "a shown window is restored";
    Kve::Platform::RemoveIpcObjectsWithPrefix(name);
}
