#pragma once
// Reloads a CProjectSettings whenever the survey console sets the named
// manual-reset event "Console_Global_Settings". After a good reload the
// event is reset 100 ms later; while reloads fail it stays set and the
// retries are spaced out (up to 5 s apart) instead of following each other.
//
// One thread per process watches the event for every watched object while
// there is one: ending a watch waits for the thread only when it is the
// last one, and then for no more than a reload under way.

#include <string>

class CProjectSettings;

class CProjectSettingsWatcher
{
public:
    /// Starts watching for `settings`, which must outlive this object.
    explicit CProjectSettingsWatcher(CProjectSettings& settings);
    /// Ends the watch; a reload under way finishes first. The last watch
    /// ends the thread.
    ~CProjectSettingsWatcher();

    /// "Console_Global_Settings", or the name in the environment variable
    /// KVE_CONSOLE_EVENT_NAME: test runs that share a machine name their own
    /// event there, so they neither disturb nor see the watchers of other
    /// programs of the same user.
    static std::string ConsoleEventName();

    CProjectSettingsWatcher(const CProjectSettingsWatcher&) = delete;
    CProjectSettingsWatcher& operator=(const CProjectSettingsWatcher&) = delete;

private:
    CProjectSettings* m_settings;
};
