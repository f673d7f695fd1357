/*
 * Holds the systems of a survey set-up in a list keyed by nSystemId and answers which system a
 * type, a name, an object or a raw header record payload refers to. Reading accepts three
 * generations of blocks, while writing produces only block 43, so a set-up read from an older
 * block is stored in the current layout. The free functions below the class convert the two legacy
 * record sizes and bring old driver codes up to date.
 */
#pragma once
// System definitions: devices and computations of the survey set-up.
//
// Blocks (database and results file): 43 (current, 776-byte sSysDef),
// 27 (legacy 512-byte records), 2 (legacy 148-byte records).
#include <cstdint>

#include "surveydb/DefinitionList.h"
#include "surveydb/DefinitionRecords.h"

struct sHdrEntry;

// The second template argument gives the base list the byte position of the id inside a record, so
// nSystemId may move within sSysDef without a change here.
class CSysDefList : public CDefinitionList<sSysDef, offsetof(sSysDef, nSystemId)> {
 public:
  static constexpr std::int32_t kBlockId = 43;
  static constexpr std::int32_t kLegacyBlock27 = 27;
  static constexpr std::int32_t kLegacyBlock2 = 2;

  // The method is const but returns a mutable record, so even the holder of a const list can
  // change a definition through it.
  sSysDef* FindSystem(std::int32_t id) const { return FindById(id); }
  std::int32_t SystemTypeOf(std::int32_t id) const;
  sSysDef* FindFirstOfType(std::int32_t type) const;
  bool HasSystemType(std::int32_t type) const;
  std::int32_t FirstSystemIdOfType(std::int32_t type) const;
  std::int32_t SystemIdByName(const std::string& name) const;
  // One system of type 11 is enough, whatever its other settings are.
  bool HasSatelliteNavigationSystem() const { return HasSystemType(11); }
  sSysDef* FindOffsetSystemOfObject(std::int32_t objectId) const;
  sSysDef* FindComputedAttitudeSystemOfObject(std::int32_t objectId) const;
  sSysDef* FindComputedHeightSystemOfObject(std::int32_t objectId) const;
  void RenumberPositionKey1(std::int32_t oldValue, std::int32_t newValue);
  void AssignFrom(const CSysDefList& other);

  // Lookups of the system a header record payload names (-1 when none).
  std::int32_t FindPositionSystemIdByKeys(const std::uint8_t* payload) const;
  std::int32_t FindPositionSystemId(const std::uint8_t* payload) const;
  std::int32_t FindUsblSystemIdByKeys(const std::uint8_t* payload) const;
  std::int32_t FindUsblSystemId(const std::uint8_t* payload) const;
  std::int32_t FindAttitudeSystemId(const std::uint8_t* payload) const;
  std::int32_t FindSinglebeamOrMagnetometerSystemId(const std::uint8_t* payload) const;
  std::int32_t FindSinglebeamSystemId(const std::uint8_t* payload) const;
  std::int32_t CheckOutputSystemId(const std::uint8_t* payload) const;
  std::int32_t CheckMultibeamSystemId(const std::uint8_t* payload) const;
  std::int32_t CheckMultibeamSystemIdAt0(const std::uint8_t* payload) const;
  std::int32_t CheckGunControllerSystemId(const std::uint8_t* payload) const;
  std::int32_t CheckOldSidescanSystemId(const std::uint8_t* payload) const;
  std::int32_t CheckAnySystemId(const std::uint8_t* payload) const;
  std::int32_t CheckMultiTransducerSystemId(const std::uint8_t* payload) const;
  std::int32_t CheckSidescanSystemId(const std::uint8_t* payload) const;
  std::int32_t CheckAisOrArpaSystemId(const std::uint8_t* payload) const;
  std::int32_t CheckSvpSystemId(const std::uint8_t* payload) const;
  std::int32_t CheckDredgingSystemId(const std::uint8_t* payload) const;
  std::int32_t CheckAdcpSystemId(const std::uint8_t* payload) const;
  std::int32_t SystemIdOfHeaderRecord(const sHdrEntry* entry) const;

  static std::uint32_t GetDifferenceMask(const sSysDef& a, const sSysDef& b);
  static void CopyByMask(sSysDef& target, const sSysDef& source, std::uint32_t mask);

  // Seeks block 43, else 27, else 2, reads it and upgrades driver codes.
  bool ReadBlock(CKVEFile& file);
  bool WriteBlock(CKVEFile& file) { return WriteRecords(file, kBlockId); }

 protected:
  // Stamps the current layout on a record. The size has to follow any change of sSysDef. Version 2
  // also keeps a stored record out of the driver-code upgrades, which concern records older than
  // version 1.
  void PrepareForStore(sSysDef& r) const override {
    r.nRecordSize = 776;
    r.nVersion = 2;
  }

 private:
  // The payload comes without a length, so the caller must make sure that it reaches past the
  // highest offset asked for. The initializer lists only refer to temporary arrays and must not be
  // kept beyond the call.
  std::int32_t MatchKeys(const std::uint8_t* payload, std::initializer_list<std::int32_t> types,
                         std::initializer_list<std::size_t> offsets) const;
  std::int32_t MatchId(const std::uint8_t* payload, std::initializer_list<std::int32_t> types,
                       std::size_t offset) const;
};

// Legacy system records (148 bytes of block 2, 512 bytes of block 27).
void SysDefFromBlock2(const std::uint8_t* legacy148, sSysDef& out);
// The pointer carries no length: the caller must supply the whole 512-byte record.
void SysDefFromBlock27(const std::uint8_t* legacy512, sSysDef& out);

// Driver-code upgrades of records older than record version 1.
bool UpgradeSystemDriverCode(sSysDef* record);
bool ReplaceRetiredDriverCodes(CSysDefList& list);
void AddAsciiLoggerSystem(CSysDefList& list, std::int32_t& newId);
