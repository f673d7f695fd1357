#include "core/CKVERedirecter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace
{

// Collects what the runner sends to its owner.
struct Owner
{
    std::mutex lock;
    std::condition_variable changed;
    std::string output;
    std::vector<std::size_t> chunkSizes;
    int exitCode = -1000;
    bool ended = false;
    bool outputAfterEnd = false;

    CKVERedirecter::OwnerWindow Window()
    {
        return [this](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
            std::lock_guard<std::mutex> guard(lock);
            if (message == CKVERedirecter::kOutputChunkMessage)
            {
                const char* text = reinterpret_cast<const char*>(lParam);
                EXPECT_EQ(text[wParam], '\0');
                output.append(text, wParam);
                chunkSizes.push_back(wParam);
                outputAfterEnd = outputAfterEnd || ended;
            }
            else if (message == CKVERedirecter::kChildEndedMessage)
            {
                EXPECT_EQ(wParam, 0u);
                exitCode = static_cast<int>(lParam);
                ended = true;
            }
            changed.notify_all();
        };
    }
    bool WaitForEnd()
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(20), [this] { return ended; });
    }
};

/// The runner's thread ends after it told the owner: waited for, with an
/// alarm far above a loaded machine's scheduling delays.
bool WaitUntilFinished(CKVERedirecter& runner)
{
    const auto alarm = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!runner.IsFinished() && std::chrono::steady_clock::now() < alarm)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return runner.IsFinished();
}

} // namespace

TEST(CKVERedirecter, OwnerGetsAllOutputThenTheExitCode)
{
    struct Case
    {
        const char* script;
        std::size_t bytes;
        int exitCode;
    } cases[] = {
        {"printf abc; exit 3", 3, 3},
        {"head -c 100000 /dev/zero | tr '\\0' x; echo err >&2", 100004, 0},
        {"kill -9 $$", 0, 128 + SIGKILL},
    };
    for (const Case& c : cases)
    {
        Owner owner;
        CKVERedirecter runner;
        ASSERT_TRUE(runner.SetProgram("/bin/sh"));
        runner.SetCommandLine(std::string("sh -c \"") + c.script + "\"");
        ASSERT_TRUE(runner.Start(owner.Window())) << c.script;
        ASSERT_TRUE(owner.WaitForEnd()) << c.script;
        EXPECT_EQ(owner.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(owner.output.size(), c.bytes) << c.script;
        EXPECT_FALSE(owner.outputAfterEnd);
        for (std::size_t n : owner.chunkSizes)
            EXPECT_LE(n, 4096u);
        if (c.bytes == 3)
        {
            EXPECT_EQ(owner.output, "abc");
        }
        EXPECT_TRUE(WaitUntilFinished(runner));
    }
}

TEST(CKVERedirecter, ARunnerStartsAgainAfterItsChildEnded)
{
    CKVERedirecter runner;
    ASSERT_TRUE(runner.SetProgram("/bin/sh"));
    for (const char* word : {"first", "second"})
    {
        Owner owner;
        runner.SetCommandLine(std::string("sh -c \"printf ") + word + "\"");
        ASSERT_TRUE(runner.Start(owner.Window()));
        ASSERT_TRUE(owner.WaitForEnd());
        EXPECT_EQ(owner.output, word);
        EXPECT_TRUE(WaitUntilFinished(runner));
    }
}

TEST(CKVERedirecter, WithoutOwnerTheCallerUsesThePipes)
{
    CKVERedirecter runner;
    ASSERT_TRUE(runner.SetProgram("/bin/sh"));
    EXPECT_FALSE(runner.SetProgram("/no/such/program"));
    EXPECT_FALSE(runner.SetWorkingDirectory("/no/such/folder"));
    const std::string folder = std::filesystem::temp_directory_path().string();
    ASSERT_TRUE(runner.SetWorkingDirectory(folder));
    runner.SetCommandLine("sh -c \"read x; echo \\\"$x\\\" $(pwd)\"");
    ASSERT_TRUE(runner.Start());
    ASSERT_GE(runner.InputWriteEnd(), 0);
    ASSERT_EQ(::write(runner.InputWriteEnd(), "a;b `c`\n", 8), 8);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(runner.OutputReadEnd(), buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(out, "a;b `c` " + std::filesystem::canonical(folder).string() + "\n");
    EXPECT_FALSE(runner.IsFinished());
}

TEST(CKVERedirecter, DestroyingTheRunnerEndsTheChild)
{
    pid_t pid = 0;
    {
        Owner owner;
        CKVERedirecter runner;
        ASSERT_TRUE(runner.SetProgram("/bin/sleep"));
        runner.SetCommandLine("sleep 30");
        ASSERT_TRUE(runner.Start(owner.Window()));
        pid = runner.ProcessId();
        ASSERT_GT(pid, 0);
    }
    EXPECT_NE(::kill(pid, 0), 0); // ended and collected
}

TEST(CKVERedirecter, CommandLinesSplitAsThePlatformDoes)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"a\\\\b", {"a\\\\b"}},
        {"a\\\"b", {"a\"b"}},
        {"\"a\\\\\" b", {"a\\", "b"}},
        {"x;rm -rf /", {"x;rm", "-rf", "/"}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CKVERedirecter::SplitCommandLine(text), expected) << text;
}
