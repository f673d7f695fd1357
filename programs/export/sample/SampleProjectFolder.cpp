/*
 * Ties a sample project to the settings' current project: one function records its settings file
 * there, the other compares an export folder with the current project's and yields a layout's
 * Folder text.
 */
#include "programs/export/sample/SampleProjectFolder.h"

#include <stdexcept>
#include <system_error>

#include "core/CKVERegistry.h"
#include "core/StoredPathOnDisk.h"
#include "layout/LayoutProject.h"

namespace fs = std::filesystem;

namespace {

// One folder named two ways (a relative argument, "..", a link) is one.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  // equivalent() cannot match folders not yet created; here links are resolved in the part that
  // exists and the rest is compared as text.
  return fs::weakly_canonical(a, ec).lexically_normal() == fs::weakly_canonical(b, ec).lexically_normal();
}

}  // namespace

void RegisterSampleProject(const fs::path& project) {
  std::error_code ec;
  const fs::path settings = fs::absolute(project, ec).lexically_normal() / "Sample.kvp";
  // A path that could not be made absolute stops here, before anything is written.
  if (ec || Kve::CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", settings.string()) == 0)
    throw std::runtime_error(settings.string() + ": the sample project cannot be made the current project");
}

std::string SampleLayoutFolder(const fs::path& exportFolder) {
  const LayoutProject current;
  const std::string projectExport = current.GetFolder(LayoutProject::kExportFolder);
  if (!projectExport.empty() && SameFolder(projectExport, exportFolder)) return {};
  std::string folder = exportFolder.string();
  if (std::string stored; Kve::DiskPathToStored(folder, stored)) folder = std::move(stored);
  return folder;
}
