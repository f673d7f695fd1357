#pragma once
// Reloads a CProjectSettings whenever the survey console sets the named
// manual-reset event "Console_Global_Settings".

#include <memory>

class CProjectSettings;

class CProjectSettingsWatcher
{
public:
    explicit CProjectSettingsWatcher(CProjectSettings& settings);
    /// Sets the stop event and joins the thread.
    ~CProjectSettingsWatcher();

    CProjectSettingsWatcher(const CProjectSettingsWatcher&) = delete;
    CProjectSettingsWatcher& operator=(const CProjectSettingsWatcher&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
