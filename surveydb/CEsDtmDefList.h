#pragma once
// Echosounder definitions, keyed by the id of the echosounder's system.
//
// Database block 23. Databases before format version 15 hold 568-byte
// records there, and are written back in that form so that older programs
// can still open them.
#include <cstdint>

#include "surveydb/DefinitionList.h"
#include "surveydb/DefinitionRecords.h"

class CHdrList;

class CEsDtmDefList : public CDefinitionList<sEsDtmDef, offsetof(sEsDtmDef, nSystemId)> {
 public:
  static constexpr std::int32_t kBlockId = 23;
  static constexpr std::uint32_t kWideFromVersion = 15;
  static constexpr std::uint32_t kLegacySize = 568;

  sEsDtmDef* FindEchosounder(std::int32_t systemId) const { return FindById(systemId); }

  // Reads block 23 at the current position in the layout of the database
  // version; false for a damaged block (records read so far stay).
  bool ReadBlock(CKVEFile& file, std::uint32_t databaseVersion);
  bool WriteBlock(CKVEFile& file, std::uint32_t databaseVersion);

  // Plausibility rules applied after reading: the sound-velocity flag needs
  // a record 193 in the header, colours and scales out of range fall back.
  void LinkHeaderRecords(const CHdrList* header);

 protected:
  void InitRecord(sEsDtmDef& r) const override;
  void PrepareForStore(sEsDtmDef& r) const override { r.nRecordSize = 768; }
};

// A new record: size 768, version 1, all else zero.
void InitEsDtmDef(sEsDtmDef& r);
// Builds a record from the 568-byte form (the size word stays 568 until the
// record is written).
void EsDtmDefFromOldRecord(const std::uint8_t* src568, sEsDtmDef& dst);
void EsDtmDefFromOld(const std::uint8_t* src568, std::uint8_t* dst768);
// Clears flag bit 7 and option bits 0 and 1 unless asked to keep them.
sEsDtmDef* ClearOptions(sEsDtmDef* r, bool keepFlag7, bool keepOption0, bool keepOption1);
// Marks the four slot words unused (-1); without force only when none is set.
sEsDtmDef* ResetSlots(sEsDtmDef* r, bool force);
