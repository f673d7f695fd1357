/*
 * Runs a thread that sleeps in poll on two descriptors, one for inotify events and one that Stop
 * writes to. Start opens both before the thread begins, and Stop joins the thread before closing
 * them, so the thread does not poll a closed descriptor.
 */
#include "platform/FolderWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>

namespace Kve::Platform
{

bool FolderWatch::Start(const std::string& folder, std::function<void()> onChange)
{
    Stop();
    notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const std::uint32_t mask = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                               IN_ATTRIB | IN_ONLYDIR;
    if (notify_ < 0 || stop_ < 0 || ::inotify_add_watch(notify_, folder.c_str(), mask) < 0)
    {
        Stop();
        return false;
    }
    thread_ = std::thread(&FolderWatch::Watch, this, std::move(onChange));
    return true;
}

void FolderWatch::Watch(std::function<void()> onChange)
{
    pollfd waits[2] = {{notify_, POLLIN, 0}, {stop_, POLLIN, 0}};
    // Aligned and sized for whole inotify events; their contents are dropped, as the callback is
    // not told what changed.
    alignas(inotify_event) char events[4096];
    for (;;)
    {
        if (::poll(waits, 2, -1) < 0) continue;
        // Tested before the events, so a stop wins over changes still waiting.
        if (waits[1].revents) return;
        if (waits[0].revents & POLLIN)
        {
            // One callback per batch of changes.
            while (::read(notify_, events, sizeof events) > 0) {}
            onChange();
        }
        else if (waits[0].revents)
            return;
    }
}

// Must not be called from onChange, where the thread would try to join itself. Repeated calls do
// nothing.
void FolderWatch::Stop()
{
    if (thread_.joinable())
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
        thread_.join();
    }
    if (notify_ >= 0) ::close(notify_);
    if (stop_ >= 0) ::close(stop_);
    notify_ = stop_ = -1;
}

} // namespace Kve::Platform
