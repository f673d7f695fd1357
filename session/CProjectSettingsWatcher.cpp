#include "session/CProjectSettingsWatcher.h"

#include "session/CProjectSettings.h"

#include "platform/NamedEvent.h"
#include "platform/SharedMemory.h"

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
// One wait on the console's event.
constexpr int kPollMs = 100;
// Pause after a good reload before the event is reset.
constexpr auto kSettleTime = std::chrono::milliseconds(100);
// Pauses between failed reloads grow to this bound, so a file that stays
// unreadable costs no CPU while the event stays set.
constexpr auto kFirstRetry = std::chrono::milliseconds(100);
constexpr auto kLongestRetry = std::chrono::milliseconds(5000);

// One thread per process watches the console's event for every settings
// object. It runs only while there is something to watch: the last object
// to go stops and joins it, so that code which made settings objects for a
// while (a library call among them) leaves no thread behind. Ending a
// watch while others remain never waits for the thread; the last one waits
// at most for a reload under way.
class ConsoleEventWatcher
{
public:
    // Never destroyed: settings objects that are statics themselves may end
    // after every other static.
    static ConsoleEventWatcher& Instance()
    {
        static auto* watcher = new ConsoleEventWatcher;
        return *watcher;
    }

    void Add(CProjectSettings* settings)
    {
        std::lock_guard life(m_life);
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
        {
            const std::string name = CProjectSettingsWatcher::ConsoleEventName();
            // A program killed while it held the event left it behind (a
            // kill skips the removal at the end): it is made anew, not taken
            // over in whatever state it was left.
            Kve::Platform::SharedMemory::RemoveIfUnheld(name);
            m_event = std::make_unique<Kve::Platform::NamedEvent>(name, true, false);
            m_stop = false;
            m_thread = std::thread([this] { Run(); });
        }
        m_objects.push_back(settings);
    }

    void Remove(CProjectSettings* settings)
    {
        std::lock_guard life(m_life);
        std::thread finished;
        {
            std::lock_guard lock(m_mutex);
            std::erase(m_objects, settings);
            if (!m_objects.empty() || !m_thread.joinable())
                return;
            m_stop = true;
            m_event->CancelWait();
            m_wake.notify_all();
            finished = std::move(m_thread);
        }
        finished.join();
        std::lock_guard lock(m_mutex);
        // The last program to hold the event, the console or a watcher,
        // takes its name along: nothing stays behind in the system's name
        // space, and the event of a program still at work stays.
        m_event->RemoveNameIfLastHolder();
        m_event.reset();
    }

private:
    ConsoleEventWatcher() = default;

    /// Reloads every watched object; true when at least one reload succeeded.
    bool ReloadAll()
    {
        std::lock_guard lock(m_mutex);
        bool any = false;
        for (auto* settings : m_objects)
            any = settings->Reload(nullptr) != 0 || any;
        return any;
    }

    /// Sleeps for `time` unless stopped first; false once stopped.
    bool Pause(std::chrono::milliseconds time)
    {
        std::unique_lock lock(m_mutex);
        return !m_wake.wait_for(lock, time, [this] { return m_stop; });
    }

    bool Stopped()
    {
        std::lock_guard lock(m_mutex);
        return m_stop;
    }

    void Run()
    {
        auto retry = kFirstRetry;
        while (!Stopped())
        {
            if (!m_event->Wait(kPollMs))
                continue;
            if (ReloadAll())
            {
                retry = kFirstRetry;
                if (!Pause(kSettleTime))
                    return;
                m_event->Reset();
                continue;
            }
            // The event stays set: try again later, not at once.
            if (!Pause(retry))
                return;
            retry = std::min(retry * 2, kLongestRetry);
        }
    }

    std::mutex m_life;  // one start or stop of the thread at a time
    std::mutex m_mutex; // guards the list and the stop flag; held while its objects reload
    std::condition_variable m_wake;
    std::vector<CProjectSettings*> m_objects;
    bool m_stop = false;
    std::unique_ptr<Kve::Platform::NamedEvent> m_event; // lives as long as the thread
    std::thread m_thread;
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
