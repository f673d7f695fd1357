#pragma once
// Where the sample's layouts send their files. A layout keeps no Folder
// where its files go to the export folder of the current project, as the
// layout writer leaves it out: such a project moved or copied elsewhere
// exports into itself. --register-project first makes the sample project
// the current project of the settings (the survey console's choice).

#include <filesystem>
#include <string>

/// Makes `project` the current project (its settings file Sample.kvp in
/// it). Throws std::runtime_error when the settings cannot be written.
void RegisterSampleProject(const std::filesystem::path& project);

/// The Folder of a layout writing into `exportFolder`: empty when that is
/// the current project's export folder, else its stored text (the layouts'
/// 8-bit text where it can hold it, else as the disk names it).
std::string SampleLayoutFolder(const std::filesystem::path& exportFolder);
