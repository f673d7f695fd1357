/*
 * Builds two notices from a database version that exclude each other: version 2 gets only the
 * refusal, 10 only the upgrade note, and 18, the current one, neither.
 */
#include "surveydb/OlderVersionRead.h"

std::string UnreadableVersionText(const std::string& path, std::uint32_t version) {
  // A version above the current one also gets an empty text here, so empty does not prove the
  // version is known.
  if (version >= kOldestReadableVersion) return {};
  return path + ": the survey database is of version " + std::to_string(version) +
         ", older than any this program reads (version " + std::to_string(kOldestReadableVersion) + " to " +
         std::to_string(CKVEDatabase::kCurrentVersion) + "): its settings are not read as current";
}

std::string OlderVersionNote(const std::string& path, std::uint32_t version) {
  if (version < kOldestReadableVersion || version >= CKVEDatabase::kCurrentVersion) return {};
  return path + ": the survey was written by an older version (database version " + std::to_string(version) +
         ") and was read through the upgrade to version " + std::to_string(CKVEDatabase::kCurrentVersion) +
         "; the file is unchanged (an upgrade with a backup converts it)";
}
