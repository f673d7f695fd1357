#pragma once
// The computation set-ups of a survey, in list order, with their priority
// order (rank 0 is the default set-up), their block-34 and shared-memory
// forms, and the lookup of the live results the controller publishes.
//
// Block-34 payload: uint8 version 6 | int32 count | per set-up: 176-byte
// settings, int32 n, n x 80-byte entry images (slot 32 = observation id).
// Older versions: 0-1 have 168-byte settings (0 also 148 bytes more),
// 0-2 have 48-byte entries, 3 an older 80-byte entry layout.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surveydb/CAdjustDef.h"

class CIpcBlockBuffer;
class CKVEFile;

class CAdjDefList {
 public:
  static constexpr std::uint8_t kCurrentVersion = 6;
  static constexpr std::size_t kResultHeaderSize = 40;
  static constexpr std::size_t kNodeResultSize = 496;

  CAdjDefList() = default;
  CAdjDefList(const CAdjDefList& other) { CopyFrom(other); }
  CAdjDefList& operator=(const CAdjDefList& other) {
    CopyFrom(other);
    return *this;
  }

  void RemoveAll() { m_setups.clear(); }
  void CopyFrom(const CAdjDefList& other);
  std::size_t GetCount() const { return m_setups.size(); }
  bool IsEmpty() const { return m_setups.empty(); }
  CAdjustDef* GetAt(int index) const;
  CAdjustDef* Append(std::unique_ptr<CAdjustDef> setup);
  void InsertAtHead(std::unique_ptr<CAdjustDef> setup);
  const std::vector<std::unique_ptr<CAdjustDef>>& Setups() const { return m_setups; }

  std::uint8_t byVersion = 0;

  CAdjustDef* FindAdjustment(std::int32_t id) const;
  // The list position of a set-up (here the set-up itself; null when absent).
  CAdjustDef* FindPosition(std::int32_t id) const { return FindAdjustment(id); }
  int GetIndex(std::int32_t id) const;
  std::string GetName(std::int32_t id) const;
  std::int32_t NextFreeId() const;
  int CountWithStateAtMost(std::uint32_t state) const;
  int GetMaxPriority(std::uint32_t state) const;
  CAdjustDef* FindByPriority(int rank, std::uint32_t state) const;
  std::int32_t FindIdByPriority(int rank, std::uint32_t state) const;
  std::string GetNameByPriority(int rank, std::uint32_t state) const;
  bool AnyWithVesselHeight(std::uint32_t state) const;
  bool AnyWithHeightAiding(std::uint32_t state) const;
  sAdjObs* FindEntryInAny(std::int32_t observationId, int state) const;
  sAdjObs* FindEntryOf(std::int32_t observationId, std::int32_t setupId) const;
  float MaxTimeoutOfType(std::int32_t type, bool allMustHave, bool usedOnly) const;
  float MinTimeoutOfType(std::int32_t type, bool allMustHave, bool usedOnly) const;

  int NormalisePriorities();
  int OrderByPriority(std::vector<CAdjustDef*>& order);
  void PrioritiesFromObjects(const CObjDefList* objects, const CObsDefList* observations,
                             const CNodeDefList* nodes);
  bool FindMainComputation(const CObjDefList* objects, const CNodeDefList* nodes,
                           std::int32_t& setupId, std::int32_t& nodeId) const;
  int Compare(const CAdjDefList& other) const;
  void GetNameArrays(std::vector<std::string>& names, std::vector<std::int32_t>& ids) const;
  bool AddFixedNodesSetup(const CNodeDefList* nodes, CObsDefList* observations);
  void DetachEntries(const CNodeDefList* nodes, const CObsDefList* observations);
  void AttachEntriesById(const CNodeDefList* nodes, const CObsDefList* observations);
  void ReattachEntries(const CNodeDefList* nodes, const CObsDefList* observations);

  bool PropagateReferencePosition(CAdjustDef* setup);
  bool SetReferencePositionAll(double x, double y, double z, std::int32_t aux, std::uint8_t kind,
                               std::uint8_t code);
  void GetFirstReferencePosition(double& x, double& y, double& z, std::int32_t& aux,
                                 std::uint8_t& kind, std::uint8_t& code);
  void GetReferenceLatLong(double& latitude, double& longitude, bool radians);

  // Block 34 section. The reader refuses (file exception) counts that the
  // block cannot hold; entries whose observation is not in the list drop.
  bool WriteBlock(CKVEFile& file) const;
  bool ReadBlock(CKVEFile& file, const CNodeDefList* nodes, const CObsDefList* observations,
                 bool versioned, std::uint64_t blockEnd);
  int ConvertLengthUnits(const CObsDefList* observations);

  bool SaveToIpc(CIpcBlockBuffer& buffer) const;
  // Entries whose observation is not in the list drop, unless
  // `keepUnknownObservations` keeps them without an observation (as the
  // display reads its set-ups).
  bool LoadFromIpc(CIpcBlockBuffer& buffer, int firstBlock, const CObsDefList* observations,
                   const CNodeDefList* nodes, bool keepUnknownObservations = false);

  // Live results: block pairs (header, node results) of the results buffer.
  // The caller holds the buffer's shared lock.
  CAdjustDef* FindComputationWithResult(CIpcBlockBuffer* buffer, std::int32_t setupId,
                                        std::int32_t nodeId, std::uint8_t* header,
                                        std::uint8_t* nodeResult, std::int32_t level) const;
  CAdjustDef* FindByPriorityOrder(CIpcBlockBuffer* buffer, std::int32_t nodeId, std::uint8_t* header,
                                  std::uint8_t* nodeResult, std::int32_t level) const;
  CAdjustDef* FindInOrder(CIpcBlockBuffer* buffer, const std::vector<std::int32_t>& ids,
                          std::int32_t nodeId, std::uint8_t* header, std::uint8_t* nodeResult,
                          std::int32_t level) const;
  bool LookupNodeResult(CIpcBlockBuffer* buffer, std::int32_t nodeId, std::uint8_t* nodeResult,
                        std::int32_t level) const;

 private:
  template <typename Pick>
  void WalkReference(Pick pick);

  std::vector<std::unique_ptr<CAdjustDef>> m_setups;
};

// Search of one set-up's result (by id in a 40-byte header, or by the key
// at offset 20 of a 24-byte header) for a node at an acceptance level.
bool ReadComputationResult(CIpcBlockBuffer* buffer, std::int32_t setupId, std::int32_t nodeId,
                           std::uint8_t* header, std::uint8_t* nodeResult, std::int32_t level);
bool ReadComputationResultByKey(CIpcBlockBuffer* buffer, std::int32_t key, std::int32_t nodeId,
                                std::uint8_t* header, std::uint8_t* nodeResult, std::int32_t level);
// A fresh 496-byte node result: size, version 258, status 2 (no data).
void InitNodeResult(std::uint8_t* nodeResult);
