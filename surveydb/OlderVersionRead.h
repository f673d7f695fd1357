#pragma once
// A survey database written by an older version, as every program reads
// it: through the header upgrade in memory (read flag kReadAsCurrent), so
// that its old records reach the program in their current form and the
// file stays as it is. Versions 3 to 17 read that way; a version below 3
// holds settings the upgrade does not convert and is refused, so that no
// value is printed from a record that was never read.
#include <cstdint>
#include <string>

#include "surveydb/CKVEDatabase.h"

// The read flags of a program that reads a survey database: the upgrade in
// mode 1, which on a recorded survey leaves the steps that only a rewrite
// of the file may run (the conditional ones) to `CKVEDatabase::Upgrade`.
// Current (version-18) databases pass through it too: its steps find no
// old record there and only normalise a few current ones, as they do in
// the recorder.
inline constexpr std::uint32_t kReadAsCurrent = CKVEDatabase::kUpgradeMode1;

// The oldest database version whose records the upgrade converts.
inline constexpr std::uint32_t kOldestReadableVersion = 3;

// Why the database at `path` of `version` cannot be read as current; empty
// when it can.
std::string UnreadableVersionText(const std::string& path, std::uint32_t version);

// The note that the survey at `path` was written by an older version and
// was read through the upgrade; empty for a current one.
std::string OlderVersionNote(const std::string& path, std::uint32_t version);
