#pragma once
// Height definitions: the systems that deliver heights, one 16-byte record
// each, keyed by system id.
//
// Database block 31. Older databases kept richer records in blocks 24, 25,
// 28 and 30; their extra settings now live in the object of the height
// system (and, for block 30, in the tide settings).
#include <cstdint>

#include "surveydb/DefinitionList.h"
#include "surveydb/DefinitionRecords.h"

class CHdrList;
class CNodeDefList;
class CObjDefList;
class CObsDefList;
class CLegacyTideConverter;

class CHeightDefList : public CDefinitionList<sHeightDef, offsetof(sHeightDef, nSystemId)> {
 public:
  static constexpr std::int32_t kBlockId = 31;

  sHeightDef* FindHeight(std::int32_t systemId) const { return FindById(systemId); }

  // Block 31 at the current position.
  bool ReadBlock(CKVEFile& file);
  bool WriteBlock(CKVEFile& file) { return WriteRecords(file, kBlockId); }

  // Reads legacy block 24, 25, 28 or 30 at the current position; the tide
  // settings of block 30 go through the converter (none: no strategy).
  bool ReadLegacyBlock(CKVEFile& file, std::int32_t blockId, CObjDefList* objects,
                       const CObsDefList* observations, const CNodeDefList* nodes,
                       const CHdrList* header, CLegacyTideConverter* tides);
  // Legacy record size of a block id (0 for other ids).
  static std::uint32_t LegacyRecordSize(std::int32_t blockId);

 protected:
  void InitRecord(sHeightDef& r) const override;
  void PrepareForStore(sHeightDef& r) const override {
    r.nRecordSize = 16;
    r.nVersion = 1;
  }
};

sHeightDef* InitHeightDef(sHeightDef* r);
