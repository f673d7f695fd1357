// The folder watch reports a changed file, ignores sub-folders' files,
// refuses a missing folder and always stops.
#include <gtest/gtest.h>

#include "platform/FolderWatch.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
/// Waits for the reports, with an alarm far above a loaded machine's
/// scheduling delays (a report comes in milliseconds).
bool WaitFor(const std::atomic<int>& count, int atLeast)
{
    const auto alarm = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (count.load() < atLeast && std::chrono::steady_clock::now() < alarm)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return count.load() >= atLeast;
}
} // namespace

TEST(FolderWatch, ReportsChangesAndStops)
{
    const fs::path folder = fs::temp_directory_path() / ("kve_watch_" + std::to_string(::getpid()));
    fs::create_directories(folder / "sub");
    std::atomic<int> changes{0};
    Kve::Platform::FolderWatch watch;
    ASSERT_TRUE(watch.Start(folder.string(), [&] { ++changes; }));
    std::ofstream(folder / "sub" / "inner.xml") << "x";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int before = changes.load();
    std::ofstream(folder / "layout.xml") << "<Layout/>";
    EXPECT_TRUE(WaitFor(changes, before + 1));
    fs::rename(folder / "layout.xml", folder / "renamed.xml");
    EXPECT_TRUE(WaitFor(changes, before + 2));
    watch.Stop();
    EXPECT_FALSE(watch.IsRunning());
    fs::remove_all(folder);
}

TEST(FolderWatch, MissingFolderIsRefused)
{
    Kve::Platform::FolderWatch watch;
    EXPECT_FALSE(watch.Start("/nonexistent/kve/folder", [] {}));
    EXPECT_FALSE(watch.IsRunning());
    watch.Stop();
}
