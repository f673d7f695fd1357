#pragma once
// The list of survey databases a batch run works through, kept in the text
// file "Batch.txt": a first line kept apart, then one database path a line.
// Only paths of existing files are kept.
#include <string>
#include <vector>

namespace Kve::db {

class CBatch {
 public:
  explicit CBatch(bool load = false);
  CBatch(const std::string& path, bool load);
  virtual ~CBatch() = default;

  // Number of databases read. Throws CFileException when no file opens.
  int Load();
  int LoadFrom(const std::string& path);
  bool Save() const;
  void Clear();

  const std::string& GetFirstLine() const { return m_firstLine; }
  void SetFirstLine(const std::string& line) { m_firstLine = line; }
  const std::vector<std::string>& Databases() const { return m_databases; }
  std::vector<std::string>& Databases() { return m_databases; }
  const std::string& operator[](std::size_t index) const { return m_databases.at(index); }
  const std::string& GetFilePath() const { return m_filePath; }

  // The per-user batch file; its folder is made when missing.
  static std::string DefaultFilePath();

 private:
  std::string m_firstLine;
  std::vector<std::string> m_databases;
  std::string m_filePath;
};

}  // namespace Kve::db
