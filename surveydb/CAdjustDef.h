#pragma once
// One computation set-up: the position computation the controller runs,
// with the observations that take part (entries) and its settings.
//
// Entries point into the observation and node lists of the owner; the
// set-up borrows those lists (SetLists) and never copies the references.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surveydb/AdjustmentRecords.h"

class CObjDefList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CFiltDefList;

class CObservationSourceContainer;

class CAdjustDef {
 public:
  CAdjustDef();
  explicit CAdjustDef(const std::string& name);
  CAdjustDef(std::int32_t id, const std::string& name);
  CAdjustDef(const CAdjustDef& other);
  CAdjustDef& operator=(const CAdjustDef& other);
  ~CAdjustDef() { Clear(); }

  void Clear();
  void SetLists(CObjDefList* objects, CSysDefList* systems, CObsDefList* observations,
                CNodeDefList* nodes, CFiltDefList* filters, const CObservationSourceContainer* sources);
  void SetNameAndId(std::int32_t id, const std::string& name);

  // The borrowed lists (null when not set).
  CObjDefList* Objects() const { return m_objects; }
  CSysDefList* Systems() const { return m_systems; }
  CObsDefList* Observations() const { return m_observations; }
  CNodeDefList* Nodes() const { return m_nodes; }
  CFiltDefList* Filters() const { return m_filters; }
  const CObservationSourceContainer* Sources() const { return m_sources; }
  sAdjSetup& Setup() { return m_setup; }
  const sAdjSetup& Setup() const { return m_setup; }
  std::int32_t GetId() const { return m_setup.nAdjId; }
  std::string GetName() const;
  const std::vector<std::unique_ptr<sAdjObs>>& Entries() const { return m_entries; }
  std::size_t GetEntryCount() const { return m_entries.size(); }

  // Takes the entry when accepted (true); a second entry for one
  // observation is refused and stays with the caller.
  bool AddObservation(std::unique_ptr<sAdjObs>& entry);
  bool CreateEntry(const sObsDef* observation, const sAdjObs* pattern);
  void RemoveAllEntries();
  void RemoveEntryAt(std::size_t index);
  void RemoveObservation(std::int32_t observationId);

  bool HasObservation(std::int32_t observationId) const;
  sAdjObs* FindEntry(std::int32_t observationId) const;
  bool IsObservationUsed(std::int32_t observationId) const;
  bool IsObservationSuperseded(std::int32_t observationId) const;
  bool IsObservationExcluded(std::int32_t observationId) const;
  bool UsesSystem(std::int32_t systemId, std::int32_t objectId) const;
  bool UsesNode(std::int32_t nodeId, bool includeOffsets) const;
  bool UsesSystemOfType(std::int32_t systemId, std::int32_t type, bool usedOnly = false) const;
  const std::int32_t* FirstObservationWithEntry(const std::vector<std::int32_t>& ids) const;
  const sNodeDef* FirstComputedNode(const CNodeDefList& nodes) const;
  bool IsSystemUsed(const sSysDef* system, std::int32_t objectId, bool positioningFilter) const;
  bool PositionsObject(std::int32_t objectId, const CNodeDefList* nodes) const;
  bool PositionsObjectUsed(std::int32_t objectId, const CNodeDefList* nodes, bool filter) const;
  bool IsPositioningOrBundle(const sObsDef& observation) const;

  void UpdateObsFlags();
  void UpdateHeightFlags(const CObjDefList* objects, const CNodeDefList* nodes);
  void GetReferencePosition(double& x, double& y, double& z, std::int32_t& aux, std::uint8_t& kind,
                            std::uint8_t& code);
  int ScaleLengths(const CObsDefList* observations);
  float MaxTimeoutOfType(std::int32_t type, bool allMustHave, bool usedOnly) const;
  float MinTimeoutOfType(std::int32_t type, bool allMustHave, bool usedOnly) const;

  int Compare(const CAdjustDef& other) const;

  // Entries point into lists that an owner may replace: detach turns the
  // pointers into ids, attach finds them again (an entry whose observation
  // is gone is dropped).
  void DetachEntries();
  void AttachEntriesById(const CNodeDefList& nodes, const CObsDefList& observations);
  void ReattachEntries(const CNodeDefList& nodes, const CObsDefList& observations);

 private:
  bool HasEntryState(std::int32_t observationId, std::int32_t state) const;

  CObjDefList* m_objects = nullptr;
  CSysDefList* m_systems = nullptr;
  CObsDefList* m_observations = nullptr;
  CNodeDefList* m_nodes = nullptr;
  CFiltDefList* m_filters = nullptr;
  const CObservationSourceContainer* m_sources = nullptr;
  std::vector<std::unique_ptr<sAdjObs>> m_entries;
  sAdjSetup m_setup;
};
