#include "surveydb/CAnchorDefList.h"

#include <cstring>

#include "surveydb/FixedText.h"

bool CAnchorDefList::IsEqual(const CAnchorDefList& other) const {
  if (GetCount() != other.GetCount()) return false;
  for (std::size_t i = 0; i < GetCount(); ++i)
    if (std::memcmp(GetAt(i), other.GetAt(i), sizeof(sAnchorDef)) != 0) return false;
  return true;
}

bool HasAssignments(const sAnchorDef& r) {
  for (std::int32_t w : r.aAssignA)
    if (w > 0) return true;
  for (std::int32_t w : r.aAssignB)
    if (w > 0) return true;
  return false;
}

void AnchorDefFromLegacy(const std::uint8_t* in, sAnchorDef& r) {
  std::memset(&r, 0, sizeof r);
  CopyFixedText(r.szName, reinterpret_cast<const char*>(in), 75);
  std::memcpy(&r.nAnchorId, in + 76, 4);
  std::memcpy(r.aLinks, in + 84, sizeof r.aLinks);
  std::memcpy(r.nWords104, in + 104, sizeof r.nWords104);
  std::memcpy(r.dValues116, in + 120, sizeof r.dValues116);
}

bool CAnchorDefList::ReadBlock(CKVEFile& file) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return false;
  if (h.id == kLegacyBlockId) return ReadRecords(file, h, 168, AnchorDefFromLegacy);
  return ReadRecords(file, h, sizeof(sAnchorDef), [](const std::uint8_t* in, sAnchorDef& r) {
    std::memcpy(&r, in, sizeof r);
  });
}
