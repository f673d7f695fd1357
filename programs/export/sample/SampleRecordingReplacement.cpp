#include "programs/export/sample/SampleRecordingReplacement.h"

SampleRecordingReplacement::SampleRecordingReplacement(const std::filesystem::path& database,
                                                       const std::filesystem::path& results)
    : m_database(database), m_results(results) {}

bool SampleRecordingReplacement::Replaced::Begin(std::string& error) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && old.Open(path, CKVEFile::modeRead)) {
    if (const std::string holder = old.TakeWriterLock(); !holder.empty()) {
      error = path.string() + ": is being written by " + holder;
      return false;
    }
  }
  return fresh.Begin(error);
}

bool SampleRecordingReplacement::Begin(std::string& error) {
  return m_database.Begin(error) && m_results.Begin(error);
}

// The database last: until it is in place, the old recording is the
// survey. No rename takes two files at once: a stop between the two leaves
// the new results file beside the old database, until the next overwrite.
bool SampleRecordingReplacement::Commit(std::string& error) {
  if (!m_results.fresh.Commit(error)) {
    error += "; the old recording is kept";
    return false;
  }
  if (m_database.fresh.Commit(error)) return true;
  error += "; the old database is kept, beside the new results file " + m_results.path.string();
  return false;
}
