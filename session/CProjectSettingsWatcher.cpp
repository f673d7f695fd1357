#include "session/CProjectSettingsWatcher.h"

#include "session/CProjectSettings.h"

#include "platform/NamedEvent.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr const char* kConsoleEventName = "Console_Global_Settings";
constexpr const char* kEventNameVariable = "KVE_CONSOLE_EVENT_NAME";
// One wait on the console's event; between waits the thread sleeps while
// nothing is watched.
constexpr int kPollMs = 100;
// Pause after a good reload before the event is reset.
constexpr auto kSettleTime = std::chrono::milliseconds(100);
// Pauses between failed reloads grow to this bound, so a file that stays
// unreadable costs no CPU while the event stays set.
constexpr auto kFirstRetry = std::chrono::milliseconds(100);
constexpr auto kLongestRetry = std::chrono::milliseconds(5000);

// One thread per process watches the console's event for every settings
// object. The event cannot be waited on together with a stop request, so a
// thread of its own per object could only end after its current wait: every
// object's destruction would block for that long, and programs make
// short-lived objects for single folder look-ups. Here an object leaves the
// list at once (after a reload of it that is under way).
class ConsoleEventWatcher
{
public:
    // Never destroyed: settings objects that are statics themselves may end
    // after every other static, and the thread must not outlive its list.
    static ConsoleEventWatcher& Instance()
    {
        static auto* watcher = new ConsoleEventWatcher;
        return *watcher;
    }

    void Add(CProjectSettings* settings)
    {
        std::lock_guard lock(m_mutex);
        if (!m_event)
        {
            m_event = std::make_unique<Kve::Platform::NamedEvent>(CProjectSettingsWatcher::ConsoleEventName(), true,
                                                                  false);
            std::thread([this] { Run(); }).detach();
        }
        m_objects.push_back(settings);
        m_added.notify_all();
    }

    void Remove(CProjectSettings* settings)
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_objects, settings);
    }

private:
    ConsoleEventWatcher() = default;

    /// Sleeps until there is an object to watch.
    void WaitForObjects()
    {
        std::unique_lock lock(m_mutex);
        m_added.wait(lock, [this] { return !m_objects.empty(); });
    }

    /// Reloads every watched object; true when at least one reload succeeded.
    bool ReloadAll()
    {
        std::lock_guard lock(m_mutex);
        bool any = false;
        for (auto* settings : m_objects)
            any = settings->Reload(nullptr) != 0 || any;
        return any;
    }

    [[noreturn]] void Run()
    {
        auto retry = kFirstRetry;
        for (;;)
        {
            WaitForObjects();
            if (!m_event->Wait(kPollMs))
                continue;
            if (ReloadAll())
            {
                retry = kFirstRetry;
                std::this_thread::sleep_for(kSettleTime);
                m_event->Reset();
                continue;
            }
            // The event stays set: try again later, not at once.
            std::this_thread::sleep_for(retry);
            retry = std::min(retry * 2, kLongestRetry);
        }
    }

    std::mutex m_mutex; // guards the list; held while its objects reload
    std::condition_variable m_added;
    std::vector<CProjectSettings*> m_objects;
    std::unique_ptr<Kve::Platform::NamedEvent> m_event; // created with the thread
};
} // namespace

std::string CProjectSettingsWatcher::ConsoleEventName()
{
    const char* name = std::getenv(kEventNameVariable);
    return name && *name ? name : kConsoleEventName;
}

CProjectSettingsWatcher::CProjectSettingsWatcher(CProjectSettings& settings) : m_settings(&settings)
{
    ConsoleEventWatcher::Instance().Add(m_settings);
}

CProjectSettingsWatcher::~CProjectSettingsWatcher()
{
    ConsoleEventWatcher::Instance().Remove(m_settings);
}
