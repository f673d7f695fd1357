#pragma once
// The survey database and the results file of a sample project, written
// anew (the first time, or again with --overwrite): each new file is
// written aside, under a hidden name beside the one it replaces
// (core/ReplaceFile.h), and the two take their places only once both are
// complete. A stop at any moment before that leaves the old recording as
// it was, and a program reading the old files reads them to their end. The
// old files are held under the writer lock that every program writing a
// survey takes (platform/WriterLock.h): files another program writes are
// not replaced.

#include <filesystem>
#include <string>

#include "core/ReplaceFile.h"
#include "surveydb/CKVEFile.h"

class SampleRecordingReplacement {
 public:
  SampleRecordingReplacement(const std::filesystem::path& database, const std::filesystem::path& results);

  /// Takes the old files' writer locks and begins both new files; false
  /// with `error` naming the file that cannot be replaced.
  bool Begin(std::string& error);
  /// Where the new database and the new results file are written.
  std::filesystem::path NewDatabase() const { return m_database.fresh.Path(); }
  std::filesystem::path NewResults() const { return m_results.fresh.Path(); }
  /// The new results file, then the new database, take their places;
  /// false with `error` naming the file that could not.
  bool Commit(std::string& error);

 private:
  struct Replaced {
    explicit Replaced(const std::filesystem::path& p) : path(p), fresh(p.string()) {}
    bool Begin(std::string& error);
    std::filesystem::path path;
    CKVEFile old;  // open for its lock only
    Kve::CFileReplacement fresh;
  };

  Replaced m_database;
  Replaced m_results;
};
