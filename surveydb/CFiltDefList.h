#pragma once
// Position filter definitions: one 264-byte record per pair of computation
// set-up and object. Database block 32 (version 3.1 records); the old block
// 20 and older record versions are upgraded field by field and every record
// read is normalised. Lengths are in the current survey unit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CKVEFile;
class CIpcBlockBuffer;
class CNodeDefList;

#pragma pack(push, 1)
struct sFiltDef {
  std::int32_t size;
  std::uint8_t versionMajor;
  std::uint8_t versionMinor;
  std::uint8_t reserved6[2];
  std::int32_t adjustmentId;
  std::int32_t objectId;
  std::int32_t mode;
  std::uint32_t flags;
  double lengthLimit;
  double markerValue;
  std::int32_t countA;
  std::int32_t countB;
  double ratioA;
  double ratioB;
  double lengthA;
  double lengthB;
  double lengthC;
  double factorA;
  double lengthD;
  double factorB;
  double lengthE;
  std::int32_t channelId1;
  std::int32_t channelId2;
  std::int32_t channelId3;
  std::int32_t secondaryMode;
  double lengthF;
  double lengthG;
  double lengthH;
  double angle1;
  double value2;
  double value3;
  std::int32_t channelRef1;
  std::int32_t channelRef2;
  std::int32_t channelRef3;
  std::int32_t windowCount;
  double lengthI;
  double minimumA;
  std::int32_t halfCount;
  std::uint32_t flags2;
  double spanA;
  double spanB;
  double minimumB;
  std::int32_t valueC;
  std::int32_t valueD;
  std::int32_t valueE;
  std::int32_t lengthScaleVersion;
};
#pragma pack(pop)
static_assert(sizeof(sFiltDef) == 264);
static_assert(offsetof(sFiltDef, channelId1) == 120);
static_assert(offsetof(sFiltDef, lengthF) == 136);
static_assert(offsetof(sFiltDef, channelRef1) == 184);
static_assert(offsetof(sFiltDef, lengthI) == 200);
static_assert(offsetof(sFiltDef, halfCount) == 216);
static_assert(offsetof(sFiltDef, spanA) == 224);
static_assert(offsetof(sFiltDef, lengthScaleVersion) == 260);

class CFiltDefList {
 public:
  static constexpr std::int32_t kBlockId = 32;
  static constexpr std::int32_t kOldBlockId = 20;

  CFiltDefList() = default;
  CFiltDefList(const CFiltDefList& other) { CopyFrom(&other); }
  CFiltDefList& operator=(const CFiltDefList& other) {
    CopyFrom(&other);
    return *this;
  }

  void CopyFrom(const CFiltDefList* other);
  void RemoveAll() { m_records.clear(); }
  std::size_t GetCount() const { return m_records.size(); }
  sFiltDef* GetAt(std::size_t i) const { return m_records[i].get(); }
  sFiltDef* Append(const sFiltDef& record);

  sFiltDef* FindFilter(std::int32_t adjustmentId, std::int32_t objectId) const;
  sFiltDef* FindNodeFilter(std::int32_t adjustmentId, std::int32_t nodeId, const CNodeDefList* nodes) const;
  void RemoveFilter(const sFiltDef* record);
  int Compare(const CFiltDefList& other) const;

  int Write(CKVEFile& file);
  // The block whose header is at the file position; 0 for a record version
  // it does not know (the records before it stay).
  int Read(CKVEFile& file, bool versioned);
  int SaveToIpc(CIpcBlockBuffer& buffer, int block) const;
  int LoadFromIpc(CIpcBlockBuffer& buffer, int block);

 private:
  std::vector<std::unique_ptr<sFiltDef>> m_records;
};

void InitFiltDef(sFiltDef* r);
void NormalizeFiltDef(sFiltDef* r);
void ClearFiltDefChannels(sFiltDef* r, std::uint32_t mask);
void ClearFiltDefChannelRefs(sFiltDef* r, std::uint32_t mask);
bool IsValidFiltDef(const sFiltDef* r);
bool IsModeSet(const sFiltDef* r);
bool IsModeAboveOne(const sFiltDef* r);
bool IsModeBit2(const sFiltDef* r);
bool IsModeWithoutBit2(const sFiltDef* r);
bool IsSecondaryModeSet(const sFiltDef* r);
bool IsAnyModeAboveOne(const sFiltDef* r);
bool IsTopModeOrSecondaryAboveOne(const sFiltDef* r);
bool IsModeWithinLevels(std::int32_t mode, std::uint32_t minLevel, std::uint32_t maxLevel);
// Upgrades of the stored layouts (0.0: 136 bytes, 1.0/2.0: 152, 3.0: 264)
// into a record that starts from the defaults.
void FiltDefFromVersion0(const std::uint8_t* old, sFiltDef& r);
void FiltDefFromVersion12(const std::uint8_t* old, int major, sFiltDef& r);
void FiltDefFromVersion30(const std::uint8_t* old, sFiltDef& r);
