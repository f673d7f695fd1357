// The stand-alone mode of the UDP layer: its settings command (run after
// an init it makes itself), the result buffers named in the settings, the
// lookup of the node's result by computation or by priority, and the send
// that is queued only for a due cycle with a result, while active and
// allowed to send.
#include <gtest/gtest.h>

#include "Drivers/Output/DrvKelbrin/CDrvUdpOut.h"
#include "platform/tests/ChildProcess.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using namespace Kve::Udp;

namespace
{

constexpr std::int32_t kNode = 30001;

class StandAlone : public CDrvUdpOut
{
public:
    using CDrvUdpOut::CDrvUdpOut;
    bool CanSend() override { return canSend; }
    bool canSend = true;
};

void AddBlock(CIpcBlockBuffer& buffer, std::int32_t id, std::uint32_t size, std::uint32_t itemSize)
{
    buffer.AddBlocks(1, &id, &size, &itemSize);
}

void PutItem(CIpcBlockBuffer& buffer, int block, int item, const void* data)
{
    buffer.WriteItem(block, item, data);
    if (IpcItemCount(buffer, block) < item) IpcSetItemCount(buffer, block, item);
}

/// The controller's side: settings blocks 1 to 36 and two set-ups from 37
/// on, and a results buffer with a result of the node from set-up 2 only.
struct Controller
{
    Controller(const std::string& prefix, std::int32_t adjustment, std::int32_t node, int activeByte)
        : settings(prefix + "_SETTINGS", 1), results(prefix + "RES", 1), second(prefix + "SEC", 1)
    {
        EXPECT_TRUE(settings.Lock());
        for (std::int32_t id = 1; id <= 36; ++id)
        {
            const std::uint32_t size = id == 2 ? 776 : (id == 6 || id == 7) ? 260 : 8;
            AddBlock(settings, id, size, id == 8 ? 4 : size);
        }
        std::vector<std::uint8_t> record(776, 0);
        const std::uint8_t host[4] = {127, 0, 0, 1};
        std::memcpy(record.data() + 8, host, 4);
        const std::int32_t port = 9;
        std::memcpy(record.data() + 24, &port, 4);
        const float interval = 0.01f;
        std::memcpy(record.data() + 40, &interval, 4);
        PutItem(settings, 2, 1, record.data());
        char name[260] = {};
        std::strcpy(name, (prefix + "RES").c_str());
        PutItem(settings, 6, 1, name);
        std::memset(name, 0, sizeof name);
        std::strcpy(name, (prefix + "SEC").c_str());
        PutItem(settings, 7, 1, name);
        std::int32_t ids[2] = {adjustment, 0};
        PutItem(settings, 8, 1, &ids[0]);
        ids[1] = node;
        PutItem(settings, 8, 2, &ids[1]);
        if (activeByte >= 0)
        {
            std::uint8_t on[8] = {static_cast<std::uint8_t>(activeByte)};
            PutItem(settings, 33, 1, on);
        }
        CAdjDefList setups;
        for (std::int32_t id : {1, 2})
        {
            auto setup = std::make_unique<CAdjustDef>(id, "Setup " + std::to_string(id));
            setup->Setup().nPriority = id - 1;
            setup->Setup().nState = 0;
            setups.Append(std::move(setup));
        }
        EXPECT_TRUE(setups.SaveToIpc(settings));
        settings.Unlock();

        EXPECT_TRUE(results.Lock());
        const std::int32_t pairIds[] = {1, 2};
        const std::uint32_t sizes[] = {40, 496};
        results.AddBlocks(2, pairIds, sizes, sizes);
        std::uint8_t header[40] = {};
        const std::int32_t setupId = 2;
        std::memcpy(header + 32, &setupId, 4);
        PutItem(results, 1, 1, header);
        std::uint8_t result[496];
        InitNodeResult(result);
        std::memcpy(result + 8, &kNode, 4);
        const std::uint32_t ok = 0;
        std::memcpy(result + 12, &ok, 4);
        PutItem(results, 2, 1, result);
        results.Unlock();
        EXPECT_TRUE(second.Lock());
        AddBlock(second, 1, 8, 8);
        second.Unlock();
    }
    CIpcBlockBuffer settings, results, second;
};

/// Passes until the interval has been due at least once more.
void RunUntilDue(StandAlone& driver)
{
    for (int i = 0; i < 3; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        driver.OnIssueBind();
        if (driver.machine.state != StateIdle) return;
    }
}

} // namespace

TEST(StandAlone, SettingsBeforeInitInitFirstAndReadTheNodeRequest)
{
    const std::string prefix = KveTest::UniqueIpcName("sa");
    Controller controller(prefix, -1, kNode, 1);
    StandAlone driver(prefix);
    EXPECT_FALSE(driver.GetData()) << "no settings yet";
    ASSERT_TRUE(driver.OnCmdSettings());
    EXPECT_TRUE(driver.initDone);
    EXPECT_EQ(driver.machine.host, "127.0.0.1");
    EXPECT_EQ(driver.machine.state, StateCreate);
    EXPECT_EQ(driver.adjustmentId, -1);
    EXPECT_EQ(driver.nodeId, kNode);
    EXPECT_EQ(driver.adjustments.GetCount(), 2u);
    ASSERT_NE(driver.resultBuffer, nullptr);
    ASSERT_NE(driver.secondBuffer, nullptr);

    // By priority: set-up 1 has no result, set-up 2 has.
    ASSERT_TRUE(driver.GetData());
    EXPECT_EQ(driver.lastAdjustmentId, 2);
    std::int32_t node = 0;
    std::memcpy(&node, driver.nodeResult.data() + 8, 4);
    EXPECT_EQ(node, kNode);
    // Asked for set-up 1 by id: none; 0 then falls back to the last one used.
    driver.adjustmentId = 1;
    EXPECT_FALSE(driver.GetData());
    EXPECT_EQ(driver.lastAdjustmentId, 1);
    driver.lastAdjustmentId = 2;
    driver.adjustmentId = 0;
    EXPECT_TRUE(driver.GetData());
    driver.nodeId = 0;
    EXPECT_FALSE(driver.GetData()) << "neither computation nor node";
}

TEST(StandAlone, ADueResultIsQueuedOnlyWhileActiveAndAllowed)
{
    struct Case
    {
        int activeByte;
        bool canSend;
        std::int32_t node;
        bool queued;
    };
    const Case cases[] = {
        {1, true, kNode, true},
        {-1, true, kNode, true}, // no block-33 item: the active flag stays on
        {0, true, kNode, false},
        {1, false, kNode, false},
        {1, true, 30002, false}, // no result for that node
    };
    for (const Case& c : cases)
    {
        const std::string prefix = KveTest::UniqueIpcName("sq");
        Controller controller(prefix, -1, c.node, c.activeByte);
        StandAlone driver(prefix);
        driver.canSend = c.canSend;
        ASSERT_TRUE(driver.OnCmdSettings());
        driver.OnIssueBind(); // the create step
        ASSERT_EQ(driver.machine.state, StateIdle);
        RunUntilDue(driver);
        EXPECT_EQ(driver.machine.state == StateSend, c.queued)
            << "active " << c.activeByte << " send " << c.canSend << " node " << c.node;
    }
}
