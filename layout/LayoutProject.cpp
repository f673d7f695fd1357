#include "layout/LayoutProject.h"

#if __has_include("session/CProjectSettings.h")
#include "session/CProjectSettings.h"
#define KVE_LAYOUT_HAS_PROJECT_SETTINGS 1
#endif

#ifdef KVE_LAYOUT_HAS_PROJECT_SETTINGS

LayoutProject::LayoutProject() : settings_(std::make_unique<CProjectSettings>(1, 0)) {}

LayoutProject::~LayoutProject() = default;

std::string LayoutProject::GetFolder(std::uint32_t kind) const
{
    // Without a project the settings would put the sub-folder under an
    // empty root, that is below the file-system root.
    if (settings_->GetProjectFolder().empty())
        return {};
    return settings_->GetFolder(kind, false);
}

std::string LayoutProject::GetProjectName() const
{
    return settings_->GetProjectName();
}

#else

// Builds without the session library have no project: no folders, no name.
class CProjectSettings
{
};

LayoutProject::LayoutProject() = default;

LayoutProject::~LayoutProject() = default;

std::string LayoutProject::GetFolder(std::uint32_t) const
{
    return {};
}

std::string LayoutProject::GetProjectName() const
{
    return {};
}

#endif
