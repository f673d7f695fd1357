#pragma once
// A block of a survey file as stored, its block header included: what the
// tests compare to see that a program's write left the block as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "surveydb/CKVEFile.h"

namespace surveydb_test {

// Block `id` of the file at `path`; a failure naming the file, and no
// bytes, where it cannot be read or holds no such block.
inline std::vector<std::uint8_t> StoredBlock(const std::filesystem::path& path, std::int32_t id) {
  CKVEFile f;
  if (!f.Open(path, CKVEFile::modeRead) || !f.SeekBlock(id)) {
    ADD_FAILURE() << "no block " << id << " in " << path;
    return {};
  }
  const std::uint64_t at = f.GetPosition();
  KveBlockHeader h;
  f.ReadBlockHeader(h);
  std::vector<std::uint8_t> bytes(8 + h.size);
  f.Seek(at);
  f.Read(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace surveydb_test
