#pragma once
// Anchor definitions of an anchor-handling operation, keyed by anchor id.
//
// Database block 39; older databases hold 168-byte records in block 29.
#include <cstdint>

#include "surveydb/DefinitionList.h"
#include "surveydb/DefinitionRecords.h"

class CAnchorDefList : public CDefinitionList<sAnchorDef, offsetof(sAnchorDef, nAnchorId)> {
 public:
  static constexpr std::int32_t kBlockId = 39;
  static constexpr std::int32_t kLegacyBlockId = 29;

  sAnchorDef* FindAnchor(std::int32_t id) const { return FindById(id); }

  // Equal when the anchors stand in the same order with the same bytes (the
  // order is what the programs show).
  bool IsEqual(const CAnchorDefList& other) const;
  bool IsDifferent(const CAnchorDefList& other) const { return !IsEqual(other); }

  // Block 39 or 29 at the current position.
  bool ReadBlock(CKVEFile& file);
  bool WriteBlock(CKVEFile& file) { return WriteRecords(file, kBlockId); }
};

bool HasAssignments(const sAnchorDef& r);
// A record from the 168-byte layout of block 29.
void AnchorDefFromLegacy(const std::uint8_t* legacy168, sAnchorDef& r);
