/*
 * Answers the geoid model search from the project's settings; without settings both root folders
 * are empty and nothing counts as local.
 */
#include "geodesy/legacy_survey/ProjectModelFolders.h"

#include "session/CProjectSettings.h"

namespace
{
constexpr std::uint32_t kGeoidFolder = 0x80000;
}

std::string ProjectModelFolders::GeoidSubFolder() const
{
    std::string sub = CProjectSettings::GetSubFolderName(kGeoidFolder);
    // Leading separators are stripped so the name can be joined as a relative path: /Geoid becomes
    // Geoid.
    while (!sub.empty() && (sub.front() == '\\' || sub.front() == '/'))
        sub.erase(0, 1);
    return sub;
}

bool ProjectModelFolders::GeoidFolderIsLocal() const
{
    return m_settings && (m_settings->GetLocalFolderMask() & kGeoidFolder) == kGeoidFolder;
}

std::string ProjectModelFolders::AlternateRoot() const
{
    return m_settings ? m_settings->GetAlternateRoot() : std::string();
}

std::string ProjectModelFolders::ProjectFolder() const
{
    return m_settings ? m_settings->GetProjectFolder() : std::string();
}
