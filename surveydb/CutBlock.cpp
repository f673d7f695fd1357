#include "surveydb/CutBlock.h"

#include "surveydb/CKVEFile.h"

std::optional<CutBlock> FindCutBlock(CKVEFile& f) {
  CutBlock cut;
  cut.length = f.GetLength();
  cut.count = f.ReadBlockCount();
  if (cut.count <= 0 || cut.count > CKVEFile::kMaxBlocks) return std::nullopt;
  std::uint64_t at = 4;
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
    at = cut.end;
  }
  return std::nullopt;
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
  if (id < 0) return "the file ends inside the header of block " + which + place;
  return "block " + std::to_string(id) + " (" + which + ") runs past the end of the file" + place;
}
