/*
 * Writes byte arrays to files, sorts strings without regard to case, and moves old driver layouts
 * to their new folder. The move uses the sorted array to get a fixed order of files.
 */
#include "online/FileUtilities.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "core/FileSystemUtilities.h"
#include "core/ProductFolders.h"
#include "core/ReplaceFile.h"
#include "layout/CRynexXml.h"

bool WriteByteArrayToFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return false;
  std::string error;
  return Kve::ReplaceFileContents(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

int CSortStringArray::Compare(const std::string& a, const std::string& b) {
  // Swapping the arguments reverses the order and still gives 0 for equal strings.
  return s_ascending ? ::strcasecmp(a.c_str(), b.c_str()) : ::strcasecmp(b.c_str(), a.c_str());
}

void CSortStringArray::Sort() {
  std::stable_sort(begin(), end(), [](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
}

int MigrateDriverLayouts() {
  std::string oldFolder;
  if (!Kve::GetProductFolder(8, oldFolder, false, false)) return 0;
  CSortStringArray files;
  if (!Kve::ListFilesRecursive(files, oldFolder, "*.xml", false, true)) return 0;
  // The order decides which file wins if two share a name: the first is moved, and the later one
  // then finds its target taken.
  files.Sort();
  std::string newFolder;
  if (!Kve::GetProductFolder(7, newFolder, true, false)) return 0;
  int moved = 0;
  for (const auto& file : files) {
    CRynexXml layout;
    if (!layout.Load(file, -1)) continue;
    const std::string name = std::filesystem::path(file).filename().string();
    if (::strcasecmp(name.c_str(), "DrvOutDensity.xml") == 0 || ::strcasecmp(name.c_str(), "DrvOutAnalog.xml") == 0)
      continue;
    const std::filesystem::path target = std::filesystem::path(newFolder) / name;
    std::error_code ec;
    // A file of that name in the new folder stays; the old one is not moved.
    if (std::filesystem::exists(target, ec)) continue;
    // With the error code a failed rename does not throw; the file is not counted and the loop
    // goes on.
    std::filesystem::rename(file, target, ec);
    if (!ec) ++moved;
  }
  return moved;
}
