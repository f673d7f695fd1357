#include "programs/export/engine/RecordingFingerprint.h"

#include <sys/stat.h>

#include <algorithm>

#include "surveydb/CKVEFile.h"

namespace {

constexpr std::int32_t kRecordedDataBlock = 7;
// Bytes taken at each of the places along the block (its start and end
// among them): some hundred kilobytes whatever the survey's length.
constexpr std::uint64_t kSample = 16 * 1024;
constexpr int kPlaces = 17;

// The file's identity by its name; a write by any program changes it.
bool SameFileState(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

RecordingFingerprint FingerprintRecording(const std::string& path) {
  RecordingFingerprint print;
  CKVEFile file;
  if (!file.Open(path, CKVEFile::modeRead)) return print;
  try {
    // The block list is what a save changes: read where no save is half done.
    const CKVEFile::SaveSection reading(file);
    // No save of the project's runs while the lock is held: a file written
    // meanwhile is being copied over, and what was read tells nothing.
    struct stat before = {}, after = {};
    if (::stat(path.c_str(), &before) != 0) return print;
    KveBlockHeader block;
    if (!file.SeekBlock(kRecordedDataBlock)) return print;
    print.offset = file.GetPosition();
    if (!file.ReadBlockHeader(block)) return print;
    print.size = block.size;
    const std::uint64_t start = print.offset + 8;
    const std::uint64_t span = block.size > kSample ? block.size - kSample : 0;
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(kSample, block.size)), '\0');
    for (int i = 0; i < kPlaces; ++i) {
      const std::uint64_t at = start + span * static_cast<std::uint64_t>(i) / (kPlaces - 1);
      if (file.ReadAt(at, bytes.data(), bytes.size()) != bytes.size()) return print;
      print.samples += bytes;
    }
    print.read = ::stat(path.c_str(), &after) == 0 && SameFileState(before, after);
  } catch (const CKVEFileException&) {
    print.read = false;
  }
  return print;
}

bool SameRecording(const RecordingFingerprint& a, const RecordingFingerprint& b) {
  return a.read && b.read && a.offset == b.offset && a.size == b.size && a.samples == b.samples;
}
