#include "surveydb/CutBlock.h"

#include "surveydb/CKVEFile.h"

#include <algorithm>
#include <vector>

namespace {

// Whether the bytes from `from` to the file's end are all zero.
bool ZeroTo(CKVEFile& f, std::uint64_t from, std::uint64_t length) {
  std::vector<char> chunk(1 << 16);
  for (std::uint64_t at = from; at < length;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), length - at));
    f.Seek(at);
    if (f.Read(chunk.data(), n) != n) return false;
    if (std::any_of(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n), [](char c) { return c != 0; }))
      return false;
    at += n;
  }
  return true;
}

// Where the run of zero bytes that reaches `to` starts, looked for back to
// `floor` (the start of the block it lies in).
std::uint64_t ZeroRunStart(CKVEFile& f, std::uint64_t floor, std::uint64_t to) {
  std::vector<char> chunk(1 << 16);
  while (to > floor) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), to - floor));
    f.Seek(to - n);
    if (f.Read(chunk.data(), n) != n) return to;
    for (std::size_t k = n; k > 0; --k)
      if (chunk[k - 1] != 0) return to - n + k;
    to -= n;
  }
  return to;
}

}  // namespace

// A tail overwritten with zeros keeps the file's length: its blocks read as
// empty blocks of id 0 (as real ones can be), so the walk of the counted
// blocks ends short of the file's end, the rest of the file zeros.
std::optional<CutBlock> FindCutBlock(CKVEFile& f) {
  CutBlock cut;
  cut.length = f.GetLength();
  cut.count = f.ReadBlockCount();
  if (cut.count <= 0 || cut.count > CKVEFile::kMaxBlocks) return std::nullopt;
  std::uint64_t at = 4, previous = 4;
  std::int32_t zeroFrom = -1;  // the first of the empty headers that end the walk
  std::uint64_t zeroAt = 0;
  for (std::int32_t i = 0; i < cut.count; ++i) {
    cut.index = i;
    f.Seek(at);
    KveBlockHeader h;
    if (at + 8 > cut.length || !f.ReadBlockHeader(h)) {
      cut.end = at + 8;
      return cut;
    }
    cut.id = h.id;
    cut.end = at + 8 + h.size;
    if (cut.end > cut.length) return cut;
    if (h.id != 0 || h.size != 0) {
      zeroFrom = -1;
      previous = at;
    } else if (zeroFrom < 0) {
      zeroFrom = i;
      zeroAt = at;
    }
    at = cut.end;
  }
  if (zeroFrom < 0 || at >= cut.length || !ZeroTo(f, zeroAt, cut.length)) return std::nullopt;
  cut.index = zeroFrom;
  cut.id = 0;
  cut.zeroedFrom = ZeroRunStart(f, previous, zeroAt);
  cut.end = at;
  return cut;
}

std::optional<CutBlock> FindCutBlock(const std::string& path) {
  try {
    CKVEFile f;
    if (!f.Open(path, CKVEFile::modeRead)) return std::nullopt;
    return FindCutBlock(f);
  } catch (const CKVEFileException&) {
    return std::nullopt;
  }
}

std::string CutBlock::Describe() const {
  const std::string which = std::to_string(index + 1) + " of " + std::to_string(count);
  const std::string place =
      " (it ends at byte " + std::to_string(end) + ", the file at " + std::to_string(length) + ")";
  if (zeroedFrom > 0)
    return "blocks " + std::to_string(index + 1) + " to " + std::to_string(count) + " of " + std::to_string(count) +
           " are zero bytes (the file holds only zeros from byte " + std::to_string(zeroedFrom) + " to its end at " +
           std::to_string(length) + ")";
  if (id < 0) return "the file ends inside the header of block " + which + place;
  return "block " + std::to_string(id) + " (" + which + ") runs past the end of the file" + place;
}
