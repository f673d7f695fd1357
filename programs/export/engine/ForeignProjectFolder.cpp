/*
 * Builds a warning for a layout whose output folder lies in another project than the current one,
 * and returns an empty string when there is nothing to warn of. The output folder is first looked
 * for under the current project. Failing that, the current project's own sub-folder names serve as
 * the pattern by which another project is recognised among the output folder's parents.
 */
#include "programs/export/engine/ForeignProjectFolder.h"

#include <filesystem>
#include <system_error>

#include "core/StoredPathOnDisk.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutProject.h"
#include "session/CProjectSettings.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kDatabaseFolder = 1;

// Resolves links in the part of the path that exists, so a folder not yet created still compares;
// on an error only the spelling is normalised.
fs::path Canonical(const fs::path& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(path, ec);
  return (ec ? path : canonical).lexically_normal();
}

// A project's sub-folder as the current project names it (its database
// or export folder); empty when the project keeps it elsewhere.
fs::path SubFolder(const CProjectSettings& settings, std::uint32_t kind, const fs::path& project) {
  const fs::path sub = Canonical(settings.GetFolder(kind, false)).lexically_relative(project);
  // With project /d/A, /d/A/Db gives "Db", while /d/Db gives "../Db" and is refused.
  return sub.empty() || *sub.begin() == ".." ? fs::path() : sub;
}

// The folder that holds `folder` and is a project's: its database and
// export folders sit where the current project keeps its own.
fs::path ProjectHolding(const fs::path& folder, const fs::path& database, const fs::path& exports) {
  std::error_code ec;
  for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
    if (fs::is_directory(at / database, ec) && fs::is_directory(at / exports, ec)) return at;
    // The root is its own parent, so without this the climb would not end.
    if (at == at.parent_path()) break;
  }
  return {};
}

}  // namespace

std::string ForeignProjectFolderWarning(const CRynexXml& layout) {
  const CProjectSettings* settings = layout.Project().Settings();
  const std::string& written = layout.GetWrittenFolder();
  if (!settings || settings->GetProjectFolder().empty() || written.empty()) return {};
  const fs::path project = Canonical(settings->GetProjectFolder());
  const fs::path folder = Canonical(Kve::StoredPathOnDisk(layout.header.output.folder));
  // Must come before the search below, which would also find the current project.
  for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
    if (at == project) return {};
    if (at == at.parent_path()) break;
  }
  const fs::path database = SubFolder(*settings, kDatabaseFolder, project);
  const fs::path exports = SubFolder(*settings, LayoutProject::kExportFolder, project);
  // An empty sub-folder would match every existing directory.
  if (database.empty() || exports.empty()) return {};
  const fs::path other = ProjectHolding(folder, database, exports);
  if (other.empty()) return {};
  const int line = layout.GetOutputLine();
  return layout.header.filePath + (line > 0 ? ", line " + std::to_string(line) : std::string()) +
         ": the Folder \"" + folder.string() + "\" lies in the project \"" + other.string() +
         "\", not in the current project \"" + project.string() + "\"; the files go there.";
}
