#include "programs/display/engine/ExitDeadline.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Kve
{

void ArmExitDeadline(std::chrono::milliseconds bound, const std::string& message, std::function<void()> beforeEnd)
{
    static std::atomic<bool> armed{false};
    if (armed.exchange(true))
        return;
    // Detached and owning its copies: it must outlive whatever the ending
    // process destroys, including the static objects after main.
    const auto due = std::chrono::steady_clock::now() + bound;
    std::thread([due, message, beforeEnd = std::move(beforeEnd)] {
        std::this_thread::sleep_until(due);
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        if (beforeEnd)
            beforeEnd();
        std::_Exit(1);
    }).detach();
}

} // namespace Kve
