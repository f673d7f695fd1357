#include "session/CProjectSettingsWatcher.h"

#include "session/CProjectSettings.h"

#include "platform/NamedEvent.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{
constexpr const char* kConsoleEventName = "Console_Global_Settings";
constexpr const char* kEventNameVariable = "KVE_CONSOLE_EVENT_NAME";
// How often the stop request is looked at while the console's event is idle.
constexpr int kPollMs = 100;
// Pause after a good reload before the event is reset.
constexpr auto kSettleTime = std::chrono::milliseconds(100);
// Pauses between failed reloads grow to this bound, so a file that stays
// unreadable costs no CPU while the event stays set.
constexpr auto kFirstRetry = std::chrono::milliseconds(100);
constexpr auto kLongestRetry = std::chrono::milliseconds(5000);
} // namespace

struct CProjectSettingsWatcher::State
{
    explicit State(CProjectSettings& s) : settings(s), consoleEvent(ConsoleEventName(), true, false) {}

    /// Sleeps for `duration` unless a stop comes first; true when stopped.
    bool SleepUnlessStopped(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(mutex);
        return stopCondition.wait_for(lock, duration, [this] { return stopRequested; });
    }

    bool StopRequested()
    {
        std::lock_guard lock(mutex);
        return stopRequested;
    }

    void Run()
    {
        auto retry = kFirstRetry;
        while (!StopRequested())
        {
            if (!consoleEvent.Wait(kPollMs))
                continue;
            if (settings.Reload(nullptr) != 0)
            {
                retry = kFirstRetry;
                if (SleepUnlessStopped(kSettleTime))
                    return;
                consoleEvent.Reset();
                continue;
            }
            if (SleepUnlessStopped(retry))
                return;
            retry = std::min(retry * 2, kLongestRetry);
        }
    }

    CProjectSettings& settings;
    Kve::Platform::NamedEvent consoleEvent;
    std::mutex mutex;
    std::condition_variable stopCondition;
    bool stopRequested = false;
    std::thread thread;
};

std::string CProjectSettingsWatcher::ConsoleEventName()
{
    const char* name = std::getenv(kEventNameVariable);
    return name && *name ? name : kConsoleEventName;
}

CProjectSettingsWatcher::CProjectSettingsWatcher(CProjectSettings& settings)
    : m_state(std::make_unique<State>(settings))
{
    m_state->thread = std::thread([state = m_state.get()] { state->Run(); });
}

CProjectSettingsWatcher::~CProjectSettingsWatcher()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopRequested = true;
    }
    m_state->stopCondition.notify_all();
    if (m_state->thread.joinable())
        m_state->thread.join();
}
