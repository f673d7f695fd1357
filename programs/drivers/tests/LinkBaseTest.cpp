// The settings read of the init command takes at most our own record size
// from the controller's items, whatever size the controller gives them:
// a longer driver record or name item must not run past our records, a
// shorter one leaves the rest zero. The IO buffer gets its status block.
#include <gtest/gtest.h>

#include "platform/tests/ChildProcess.h"
#include "programs/drivers/CDrvLinkBase.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"

#include <cstring>
#include <limits>
#include <vector>

using Kve::Drivers::CDrvLinkBase;

namespace
{

struct ControllerSettings
{
    // Blocks 1 (command) to 18 with the item sizes given; others 4 bytes.
    ControllerSettings(const std::string& prefix, std::uint32_t recordSize, std::uint32_t nameSize,
                       std::uint32_t datumSize, std::int32_t value = 17)
        : buffer(prefix + "_SETTINGS", 1)
    {
        EXPECT_TRUE(buffer.Lock());
        for (std::int32_t id = 1; id <= 18; ++id)
        {
            std::uint32_t size = id == 1 ? 40 : id == 2 ? recordSize : id == 3 ? nameSize : id == 9 ? datumSize : 4;
            buffer.AddBlocks(1, &id, &size, &size);
            IpcSetItemCount(buffer, id, 1);
        }
        std::vector<std::uint8_t> record(recordSize, 0xAB);
        const float interval = 2.0f;
        const std::int32_t port = 70000;
        std::memcpy(record.data() + 24, &port, 4);
        std::memcpy(record.data() + 40, &interval, 4);
        std::memcpy(record.data() + 64, &value, 4);
        std::memcpy(record.data() + 80, "Kelbrin 1", 10);
        buffer.WriteItem(2, 1, record.data());
        std::vector<char> name(nameSize, 'N'); // no terminator within 16 bytes
        buffer.WriteItem(3, 1, name.data());
        std::vector<std::uint8_t> datum(datumSize, 0xCD);
        buffer.WriteItem(9, 1, datum.data());
        const std::int32_t block18 = 5;
        buffer.WriteItem(18, 1, &block18);
        buffer.Unlock();
    }
    CIpcBlockBuffer buffer;
};

} // namespace

TEST(LinkBase, SettingsReadTakesAtMostOurRecordSizes)
{
    struct Case
    {
        std::uint32_t record, name, datum;
        std::int32_t value = 17, negated = -17;
    };
    // The lowest 32-bit value negates to itself, as in the controller's
    // two's complement arithmetic.
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    for (const Case c : {Case{1000, 40, 4000}, Case{100, 8, 64}, Case{776, 16, 16, lowest, lowest}})
    {
        const std::string prefix = KveTest::UniqueIpcName("lnk");
        ControllerSettings controller(prefix, c.record, c.name, c.datum, c.value);
        CDrvLinkBase driver(prefix);
        ASSERT_TRUE(driver.ReadSettingsBuffer());
        ASSERT_EQ(driver.driverRecord.size(), CDrvLinkBase::kDriverRecordSize);
        EXPECT_EQ(driver.negatedValue, c.negated);
        EXPECT_DOUBLE_EQ(driver.Interval(), 2.0);
        EXPECT_EQ(driver.RecordInt(24), 70000);
        EXPECT_EQ(driver.DriverName().substr(0, 9), "Kelbrin 1");
        const std::size_t filled = std::min<std::size_t>(c.record, CDrvLinkBase::kDriverRecordSize);
        EXPECT_EQ(driver.driverRecord[filled - 1], 0xAB);
        if (filled < CDrvLinkBase::kDriverRecordSize) { EXPECT_EQ(driver.driverRecord[filled], 0); }
        EXPECT_EQ(driver.ioBufferName, std::string(std::min<std::size_t>(c.name, 16), 'N'));
        ASSERT_EQ(driver.datumDefinition.size(), CDrvLinkBase::kDatumDefinitionSize);
        const std::size_t datum = std::min<std::size_t>(c.datum, CDrvLinkBase::kDatumDefinitionSize);
        EXPECT_EQ(driver.datumDefinition[datum - 1], 0xCD);
        EXPECT_EQ(driver.block18Value, 5);
    }
}

TEST(LinkBase, InitMakesTheIoBufferWithItsStatusBlock)
{
    const std::string prefix = KveTest::UniqueIpcName("lnk");
    ControllerSettings controller(prefix, 776, 16, 16);
    // Our own IO buffer name in block 3.
    const std::string ioName = KveTest::UniqueIpcName("io").substr(0, 15);
    KveTest::RemoveIpcObjectsAtExit(ioName + "_"); // cut short, it is no longer the name registered
    std::vector<char> name(16, 0);
    std::memcpy(name.data(), ioName.data(), ioName.size());
    ASSERT_TRUE(controller.buffer.Lock());
    controller.buffer.WriteItem(3, 1, name.data());
    controller.buffer.Unlock();
    CDrvLinkBase driver(prefix);
    EXPECT_TRUE(driver.OnCmdInit());
    ASSERT_TRUE(driver.ioBuffer);
    EXPECT_EQ(driver.ioBlockIndex, 1);
    ASSERT_TRUE(driver.ioBuffer->Lock());
    EXPECT_EQ(driver.ioBuffer->Buffer().GetBlockId(0), 26);
    EXPECT_EQ(driver.ioBuffer->Buffer().GetBlockSize(0), 20u);
    driver.ioBuffer->Unlock();
    driver.OnCmdExit();
    EXPECT_FALSE(driver.ioBuffer);
}

TEST(LinkBase, WithoutPrefixNoCommandArrives)
{
    CDrvLinkBase driver("");
    EXPECT_FALSE(driver.PollCommand(1));
    EXPECT_FALSE(driver.ReadSettingsBuffer());
}
