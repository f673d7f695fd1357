#include "surveydb/CBatch.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "grids/GridFile.h"
#include "platform/UserFolders.h"

namespace Kve::db {

namespace {

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A line up to its first carriage return or line feed.
std::string CutLine(const std::string& line) {
  const auto end = line.find_first_of("\r\n");
  return end == std::string::npos ? line : line.substr(0, end);
}

}  // namespace

CBatch::CBatch(bool load) {
  if (load) Load();
}

CBatch::CBatch(const std::string& path, bool load) {
  if (FileExists(path)) m_filePath = path;
  if (load) Load();
}

std::string CBatch::DefaultFilePath() {
  const auto base = Kve::Platform::KnownFolderPath(Kve::Platform::kFolderLocalAppData);
  const std::filesystem::path folder =
      (base ? *base : std::filesystem::current_path()) / "KVE" / "Tovra";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return (folder / "Batch.txt").string();
}

void CBatch::Clear() {
  m_firstLine.clear();
  m_databases.clear();
}

int CBatch::Load() {
  Clear();
  std::string tried = m_filePath.empty() ? DefaultFilePath() : m_filePath;
  std::ifstream in(tried, std::ios::binary);
  if (!in && m_filePath.empty()) {
    tried = "Batch.txt";
    in.open(tried, std::ios::binary);
  }
  if (!in) throw CFileException(CFileException::CauseFromErrno(errno), errno, tried);
  std::string line;
  if (std::getline(in, line)) m_firstLine = CutLine(line);
  while (std::getline(in, line)) {
    line = CutLine(line);
    if (FileExists(line)) m_databases.push_back(line);
  }
  return static_cast<int>(m_databases.size());
}

int CBatch::LoadFrom(const std::string& path) {
  if (FileExists(path)) m_filePath = path;
  return Load();
}

bool CBatch::Save() const {
  const std::string path = m_filePath.empty() ? DefaultFilePath() : m_filePath;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << m_firstLine << "\r\n";
  for (const auto& db : m_databases) out << db << "\r\n";
  out.close();
  return !out.fail();
}

}  // namespace Kve::db
