#pragma once
// What tells one recording from another in a survey database: its recorded
// data block (7), where it lies and how long it is, and bytes taken along
// it. A save of the survey's definitions (the project's own, under its save
// lock) changes the file's size and times but leaves this as it was; a copy
// of another recording over the file, or one still being written, does not.

#include <cstdint>
#include <string>

struct RecordingFingerprint {
  bool read = false;  // false: no recorded data could be read
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  std::string samples;
};

/// The fingerprint of the survey database `path` as it is now.
RecordingFingerprint FingerprintRecording(const std::string& path);

/// Whether both were read and hold the same recording.
bool SameRecording(const RecordingFingerprint& a, const RecordingFingerprint& b);
