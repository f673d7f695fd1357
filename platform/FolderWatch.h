#pragma once
// Watches one folder (not its sub-folders) for files written, created,
// removed or renamed, on a thread of its own, and calls back on each
// change. Stopping wakes the thread through a descriptor of its own, so
// the thread always ends: no thread is ever cut off.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace Kve::Platform
{

class FolderWatch
{
public:
    FolderWatch() = default;
    ~FolderWatch() { Stop(); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    /// Starts watching `folder`; false (and no thread) when it cannot be
    /// watched. `onChange` runs on the watch thread.
    bool Start(const std::string& folder, std::function<void()> onChange);
    /// Wakes the thread and waits for it to end.
    void Stop();
    bool IsRunning() const { return thread_.joinable(); }

private:
    void Watch(std::function<void()> onChange);

    std::thread thread_;
    int notify_ = -1;
    int stop_ = -1;
};

} // namespace Kve::Platform
