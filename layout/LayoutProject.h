#pragma once
// The project a layout belongs to: its folders and its name, read from the
// current project's settings. Every layout owns one; the settings object
// behind it reloads itself when the survey console changes the project.

#include <cstdint>
#include <memory>
#include <string>

class CProjectSettings;

class LayoutProject
{
public:
    // Project folder kinds the layouts use.
    static constexpr std::uint32_t kGraphicsFolder = 0x80;
    static constexpr std::uint32_t kExportFolder = 0x200;
    static constexpr std::uint32_t kLogFilesFolder = 0x800;
    static constexpr std::uint32_t kDisplaySettingsFolder = 0x200000;
    static constexpr std::uint32_t kLogFileSettingsFolder = 0x400000;
    static constexpr std::uint32_t kExportSettingsFolder = 0x800000;

    /// Opens the current project's settings with their change watcher on.
    LayoutProject();
    ~LayoutProject();
    LayoutProject(const LayoutProject&) = delete;
    LayoutProject& operator=(const LayoutProject&) = delete;

    /// The full path of a project folder without trailing separator; empty
    /// for an unknown kind or when no project is set.
    std::string GetFolder(std::uint32_t kind) const;
    /// The project's name (the settings file's title).
    std::string GetProjectName() const;

    /// The settings object, or null when the build has none.
    CProjectSettings* Settings() const { return settings_.get(); }

private:
    std::unique_ptr<CProjectSettings> settings_;
};
