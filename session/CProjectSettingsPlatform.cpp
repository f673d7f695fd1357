// The parts of CProjectSettings that sit on the settings store and on the
// console's named event.

#include "session/CProjectSettings.h"
#include "session/CProjectSettingsWatcher.h"

#include "core/CKVERegistry.h"

void CProjectSettings::ReadSettingsFileName()
{
    std::string path;
    if (m_mode == 1)
        Kve::CKVERegistry("Project", 3, 0).ReadString("Last Project", path);
    else
        Kve::CKVERegistry(0, 0).ReadString("ProjectSettingsFile 9", path);
    m_settingsFilePath = path;
}

void CProjectSettings::StartWatcher(int watcher)
{
    m_watcher.reset();
    if (watcher != 0)
        m_watcher = std::make_unique<CProjectSettingsWatcher>(*this);
}

void CProjectSettings::StopWatcher()
{
    m_watcher.reset();
}
