/*
 * Drives the logger through its global functions and compares what reaches the log file, the
 * subscribers and the message box. Its settings belong to the process and not to an object, so the
 * fixture pins the clock before a test and resets level flags, name, handler and subscribers
 * afterwards. Files go below a folder that the fixture owns.
 */
#include "core/Klog.h"
#include "core/MessageNotifier.h"

#include "SettingsTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class KlogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed time makes the stamps in the written file repeatable, so it can be compared byte
        // for byte with the golden file.
        Klog::SetTimeSource([](bool) {
            CKVETime t;
            t.SetDateTime(2024, 3, 21, 10, 15, 30.123);
            return t;
        });
    }
    void TearDown() override
    {
        // Stop comes first because it can still write a closing line, which needs the pinned clock
        // and the current settings.
        Klog::Stop();
        Klog::SetAppName("");
        Klog::SetTimeDecimals(0);
        Klog::SetDefaultCallFlags(0);
        Klog::SetTimeSource({});
        Klog::GetSubscribers().disconnect_all_slots();
        Kve::SetMessageHandler({});
    }
    KveTest::ScopedSettingsFolder m_folder;
};

} // namespace

TEST_F(KlogTest, FileMatchesGoldenBannersStampsAndSplitLines)
{
    const auto path = m_folder.Root() / "logs" / "Trace.log";
    // Nothing is configured yet and the level is 0, so the entry is lost and not even the folder
    // is created.
    Klog::Write(Klog::Error, "dropped while inert");
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));

    std::vector<std::string> received;
    Klog::GetSubscribers().connect(
        [&](const CKVETime&, Klog::eSeverity, const std::string& text) { received.push_back(text); });
    Klog::Configure(2, 1 | 4 | 8, 0, path.c_str(), false, 3, true, true);
    Klog::Write(Klog::Info, "%s|%s", "first", "second");
    Klog::Write(Klog::Debug, "dropped at level 2");
    // The 0xA6 byte splits the line here, while the bar that arrives through the argument stays in
    // the text.
    Klog::Write(Klog::Error, "a\xA6%s", "b|c");
    Klog::EnableTimeStamp(false);
    // Empty pieces between or after bars do not reach the subscribers: only x and y arrive.
    Klog::Write(Klog::Warning, "x||y|");
    Klog::WriteWithFlags(4, Klog::Info, "subscribers only");
    Klog::Stop();

    std::ifstream golden(std::string(KVE_TEST_DATA_DIR) + "/klog_golden.log", std::ios::binary);
    std::ostringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(ReadFile(path), expected.str());
    EXPECT_EQ(received, (std::vector<std::string>{"first", "second", "a", "b|c", "x", "y", "subscribers only"}));
    // With no application name set, the caption takes the log file's name without its extension.
    EXPECT_EQ(Klog::MessageBoxCaption(Klog::Warning), "Trace : Warning");
}

TEST_F(KlogTest, LevelFilter)
{
    struct Case
    {
        int level;
        int severity;
        bool logged;
    };
    // Level 1 passes Error and Fatal, level 2 adds Info and Warning, and level 3 passes even the
    // unknown severity 17.
    const Case cases[] = {
        {0, Klog::Fatal, false}, {1, Klog::Error, true},  {1, Klog::Info, false}, {2, Klog::Info, true},
        {2, Klog::Warning, true}, {2, Klog::Debug, false}, {3, 17, true},          {1, Klog::Fatal, true},
    };
    for (const Case& c : cases)
    {
        Klog::SetLevel(c.level);
        EXPECT_EQ(Klog::IsLogged(c.severity), c.logged) << c.level << "/" << c.severity;
    }
    EXPECT_EQ(Klog::SeverityPrefix(42), "DEBUG  : ");
    EXPECT_EQ(Klog::MessageBoxIcon(Klog::Fatal), 16);
}

TEST_F(KlogTest, MessageBoxShowsTheWholeTextOnce)
{
    std::vector<std::string> shown;
    Kve::SetMessageHandler([&](const std::string& text, const std::string& caption, int type) {
        shown.push_back(caption + "/" + text + "/" + std::to_string(type));
        return 1;
    });
    Klog::SetAppName("Tool");
    Klog::Configure(1, 2, 1, nullptr, false, 0, false, true);
    Klog::Write(Klog::Error, "one|two");
    Klog::Write(Klog::Info, "filtered");
    EXPECT_EQ(shown, (std::vector<std::string>{"Tool : Error/one|two/16"}));
}

TEST_F(KlogTest, DefaultFileIsUsedForOneForcedEntry)
{
    // Level and flags are 0 before and after the forced entry, so forcing one must not leave
    // logging switched on.
    EXPECT_EQ(Klog::GetLevel(), 0);
    Klog::WriteToDefaultFile(Klog::Info, "forced %d", 7);
    EXPECT_EQ(Klog::GetLevel(), 0);
    EXPECT_EQ(Klog::GetFlags(), 0);
    const std::string path = Klog::DefaultLogPath();
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(path.rfind((m_folder.Root() / "data" / "KVE" / "Logs").string(), 0), 0u);
    Klog::SetLevel(1);
    Klog::SetFlags(1);
    Klog::Stop();
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("INFO   : forced 7\n"), std::string::npos);
    EXPECT_NE(text.find("Logging Stopped"), std::string::npos);
}
