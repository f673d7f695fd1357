#pragma once
// Whether a block file (a survey database) was cut short: the first block
// whose header or payload runs past the end of the file, where the file
// ends before the blocks its count names, or where its tail is zeros. Readers stop at the end of the
// file and keep what they read; this says what they could not.
#include <cstdint>
#include <optional>
#include <string>

class CKVEFile;

struct CutBlock {
  std::int32_t index = 0;  // 0-based position in the file
  std::int32_t count = 0;  // the blocks the file names
  std::int32_t id = -1;    // -1: the block's header itself is missing
  std::uint64_t end = 0;   // where the block would end
  std::uint64_t length = 0;
  // Not 0: the file keeps its length but holds only zeros from this byte
  // on, where the blocks from `index` on were.
  std::uint64_t zeroedFrom = 0;
  // "block 27 (12 of 14) runs past the end of the file (it ends at byte
  // 1900000, the file at 1897722)"
  std::string Describe() const;
};

std::optional<CutBlock> FindCutBlock(CKVEFile& file);
// The same for the file at the path (none when it cannot be opened).
std::optional<CutBlock> FindCutBlock(const std::string& path);
