// Composition of one cycle by the driver, against the shared model: the
// output column off keeps the transmit count at 0 and the last texts as
// they were; on, it counts the bytes and keeps each output's last text; a
// cycle without text resets the count; a joined text longer than one
// datagram is not sent and is logged once.
#include <gtest/gtest.h>

#include "Drivers/Output/DrvKelbrin/CDrvKelbrin.h"
#include "core/Klog.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace Kve::Udp;

namespace
{

std::string WriteLayout(const fs::path& dir, const std::string& name, std::int32_t kind, const std::string& prefix)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindDriver;
    layout.header.output.outputFlags = CQOutput::FlagEnabled;
    layout.header.output.triggerKind = kind;
    layout.header.output.event = 4;
    layout.header.output.prefix = prefix;
    layout.header.output.terminator = 1;
    layout.AddItem(std::make_unique<CRynexItem>(70));
    const std::string path = (dir / name).string();
    EXPECT_TRUE(layout.Save(path));
    return path;
}

struct Fixture
{
    explicit Fixture(const std::string& bigPrefix = "")
        : dir(fs::temp_directory_path() / ("kve_compose_" + std::to_string(::getpid())))
    {
        fs::create_directories(dir);
        model.outputs.AddEncode()->Layout.header.filePath = WriteLayout(dir, "a.xml", 4, "A,");
        model.outputs.AddEncode()->Layout.header.filePath =
            WriteLayout(dir, "b.xml", 4, bigPrefix.empty() ? "B," : bigPrefix);
        model.outputs.ReloadLayouts();
        model.lastTexts.assign(2, "old");
        driver = std::make_unique<CDrvKelbrin>("", &model);
        model.changeFlags = CKelbrinModel::ChangedAll;
        EXPECT_TRUE(driver->OnCmdUI());
        driver->helper.initialised = true;
        driver->helper.stateCode = 4;
    }
    ~Fixture() { fs::remove_all(dir); }
    fs::path dir;
    CKelbrinModel model;
    std::unique_ptr<CDrvKelbrin> driver;
};

} // namespace

TEST(Compose, OutputColumnDecidesTheCountAndTheLastTexts)
{
    Fixture f;
    ASSERT_EQ(f.driver->outputs.GetSize(), 2);
    EXPECT_EQ(f.driver->helper.modeMask, 16u);
    ASSERT_TRUE(f.driver->EncodeData(16));
    auto sent = [&] {
        return std::string(f.driver->sendBuffer.begin(), f.driver->sendBuffer.begin() + f.driver->sendLength);
    };
    EXPECT_EQ(sent().substr(0, 2), "A,");
    EXPECT_NE(sent().find("\r\nB,"), std::string::npos);
    EXPECT_EQ(f.model.txByteCount, 0u);
    EXPECT_EQ(f.model.lastTexts[0], "old");

    f.model.showOutput = true;
    f.model.changeFlags = CKelbrinModel::ChangedOptions;
    f.driver->OnCmdUI();
    ASSERT_TRUE(f.driver->EncodeData(16));
    EXPECT_EQ(f.model.txByteCount, sent().size());
    EXPECT_EQ(f.model.lastTexts[0] + f.model.lastTexts[1], sent());
    EXPECT_EQ(f.model.lastTexts[0].substr(0, 2), "A,");

    // A state code outside both masks: nothing to send, the count resets.
    f.driver->helper.stateCode = 8;
    EXPECT_FALSE(f.driver->EncodeData(16));
    EXPECT_EQ(f.model.txByteCount, 0u);
}

TEST(Compose, TextLongerThanOneDatagramIsNotSentAndLoggedOnce)
{
    Fixture f(std::string(70000, 'x'));
    std::vector<std::string> lines;
    Klog::Configure(4, 8, 0, nullptr, false, 0, false, false);
    boost::signals2::scoped_connection listening = Klog::GetSubscribers().connect(
        [&](const CKVETime&, Klog::eSeverity, const std::string& text) { lines.push_back(text); });
    EXPECT_FALSE(f.driver->EncodeData(16));
    EXPECT_FALSE(f.driver->EncodeData(16));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(f.driver->sendLength, 0u);
}
