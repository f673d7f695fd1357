// The parts of CProjectSettings that sit on the platform's settings store and
// named events. The settings store and the events are not in this build yet:
// the settings file path stays empty (callers load with an explicit path) and
// no watcher runs.

#include "session/CProjectSettings.h"
#include "session/CProjectSettingsWatcher.h"

void CProjectSettings::ReadSettingsFileName() {}

void CProjectSettings::StartWatcher(int) {}

void CProjectSettings::StopWatcher()
{
    m_watcher.reset();
}

struct CProjectSettingsWatcher::State
{
};

CProjectSettingsWatcher::CProjectSettingsWatcher(CProjectSettings&) : m_state(std::make_unique<State>()) {}

CProjectSettingsWatcher::~CProjectSettingsWatcher() = default;
