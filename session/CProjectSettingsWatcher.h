#pragma once
// Reloads a CProjectSettings whenever the survey console sets the named
// manual-reset event "Console_Global_Settings".

#include <memory>
#include <string>

class CProjectSettings;

class CProjectSettingsWatcher
{
public:
    explicit CProjectSettingsWatcher(CProjectSettings& settings);
    /// Sets the stop event and joins the thread.
    ~CProjectSettingsWatcher();

    /// "Console_Global_Settings", or the name in the environment variable
    /// KVE_CONSOLE_EVENT_NAME: test runs that share a machine name their own
    /// event there, so they neither disturb nor see the watchers of other
    /// programs of the same user.
    static std::string ConsoleEventName();

    CProjectSettingsWatcher(const CProjectSettingsWatcher&) = delete;
    CProjectSettingsWatcher& operator=(const CProjectSettingsWatcher&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
