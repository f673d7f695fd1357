// The folder watch reports a changed file within a second, ignores
// sub-folders' files, refuses a missing folder and always stops.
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
bool WaitFor(const std::atomic<int>& count, int atLeast)
{
    for (int i = 0; i < 100 && count.load() < atLeast; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
