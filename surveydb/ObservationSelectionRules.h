#pragma once
// The rules with which a computation set-up changes the states of its
// observation entries (0 used, 1 superseded, 2 excluded) as observations,
// systems and objects come and go; the tests of whether an object is
// positioned or has a height source; time-outs; and the upkeep of the
// position filter records of each pair of set-up and positioned object.
//
// Every rule works on the set-up's borrowed lists and silently does
// nothing, or answers false / -1 / the default time-out, when a list,
// record or lookup it needs is missing. The list-wide forms run a rule on
// every set-up of a CAdjDefList in list order.
#include <cstdint>
#include <map>

class CAdjustDef;
class CAdjDefList;
class CHdrList;
class CObjDefList;
class CObsDefList;
class CNodeDefList;
class CFiltDefList;
struct sObsDef;
struct sSysDef;
struct sObjDef;
struct sAdjObs;
struct sFiltDef;

// --- state changes -----------------------------------------------------------
void ActivateObservation(CAdjustDef& setup, const sObsDef& observation);
void SupersedeObservation(CAdjustDef& setup, const sObsDef& observation);
void ExcludeObservation(CAdjustDef& setup, const sObsDef& observation);
void UpdateDependents(CAdjustDef& setup, const sObsDef& observation);
void ExcludeObject(CAdjustDef& setup, std::int32_t objectId);
void ExcludeSystem(CAdjustDef& setup, const sSysDef& system);
void ApplySystemHeightRules(CAdjustDef& setup, const sSysDef& system, const CHdrList* header,
                            bool checkOtherSources);
// The short forms: without a header list, and without checking other sources.
void ApplySystemHeightRules(CAdjustDef& setup, const sSysDef& system, bool checkOtherSources);
void ApplySystemHeightRules(CAdjustDef& setup, const sSysDef& system);
void ApplyHeightChoice(CAdjustDef& setup, std::int32_t systemId, int choice);
void ActivateObjectOffsets(CAdjustDef& setup, std::int32_t objectId);
void ActivateObjectOffsets(CAdjustDef& setup, const CObsDefList& observations,
                           const CNodeDefList& nodes, std::int32_t objectId);
void ActivateOffsetsForUsed(CAdjustDef& setup, const sObsDef& observation,
                            const CObjDefList* objects, const CNodeDefList* nodes);
void ApplyUsblOffsetRule(CAdjustDef& setup, const sObsDef& observation,
                         const CObsDefList* observations, const CNodeDefList* nodes);
void ActivateOffsetsOfPositionedObjects(CAdjustDef& setup, const CObjDefList* objects,
                                        const CObsDefList* observations,
                                        const CNodeDefList* nodes);
void FillFromObservations(CAdjustDef& setup, const CAdjDefList* templates);
bool SelectMainSystem(CAdjustDef& setup, bool search);

// --- queries -------------------------------------------------------------------------
bool PositionsNodeObject(const CAdjustDef& setup, std::int32_t nodeId, const CObjDefList* objects,
                         const CNodeDefList* nodes);
bool PositionsNodeObjectUsed(const CAdjustDef& setup, std::int32_t nodeId,
                             const CObjDefList* objects, const CNodeDefList* nodes, bool filter);
bool PositionsObjectOrConnected(const CAdjustDef& setup, std::int32_t objectId,
                                const CObjDefList* objects, const CNodeDefList* nodes,
                                const CHdrList* header);
bool PositionsObjectOrConnectedUsed(const CAdjustDef& setup, std::int32_t objectId,
                                    const CObjDefList* objects, const CNodeDefList* nodes,
                                    const CHdrList* header, bool filter);
bool UsesNodeActively(const CAdjustDef& setup, std::int32_t nodeId, bool includeOffsets,
                      bool filter);
bool IsSystemUsedById(const CAdjustDef& setup, std::int32_t systemId, std::int32_t objectId,
                      bool filter);
bool HasSupersededOfSystem(const CAdjustDef& setup, const sSysDef& system, bool filter);
bool HasExcludedOfSystem(const CAdjustDef& setup, const sSysDef& system, bool filter);
bool HasDirectPositionSource(const CAdjustDef& setup, std::int32_t objectId);
bool HasHeightReference(const CAdjustDef& setup, const CNodeDefList* nodes);
bool HasUsedHeightAiding(const CAdjustDef& setup, bool flag);
bool SystemHasHeightAiding(const CAdjustDef& setup, std::int32_t systemId);
bool SystemHasHeightInput(const CAdjustDef& setup, std::int32_t systemId);
int SystemHeightSource(const CAdjustDef& setup, std::int32_t systemId);
bool IsMainSystemCandidate(const sSysDef& system);
bool IsMainSystem(const CAdjustDef& setup, const sSysDef& system);

// Objects joined to an object by node links (header records 230): object id
// -> marker. True when it holds any object other than the object itself.
bool ConnectedObjects(const CAdjustDef& setup, std::map<std::int32_t, int>& connected,
                      std::int32_t objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                      const CHdrList* header, bool transitive, bool allKinds);
// The same over computed nodes only, joined also by used observations
// between computed nodes on different objects (markers 2 / -2).
bool ConnectedComputedObjects(const CAdjustDef& setup, std::map<std::int32_t, int>& connected,
                              std::int32_t objectId, const CObjDefList* objects,
                              const CNodeDefList* nodes, const CHdrList* header, bool transitive,
                              bool allKinds);
// The two flags above as one options word of two 32-bit words. First word:
// bit 0 follows node links, bit 1 (computed form only) follows used
// observations between computed nodes, bit 2 makes the closure transitive.
// Second word: bit 0 (computed form only) also admits links in which the
// object holds the second node (the to node of an observation), bit 1
// admits all object kinds. The transitive step keeps the link bits.
struct ConnectionOptions {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};
bool ConnectedObjectsWithOptions(const CAdjustDef& setup, std::map<std::int32_t, int>& connected,
                                 std::int32_t objectId, const CObjDefList* objects,
                                 const CNodeDefList* nodes, const CHdrList* header,
                                 const ConnectionOptions& options);
bool ConnectedComputedObjectsWithOptions(const CAdjustDef& setup, std::map<std::int32_t, int>& connected,
                                         std::int32_t objectId, const CObjDefList* objects,
                                         const CNodeDefList* nodes, const CHdrList* header,
                                         const ConnectionOptions& options);
bool IsLinkedTo(const CAdjustDef& setup, std::int32_t objectId, bool flag,
                const CNodeDefList* nodes, const CHdrList* header);
bool IsLinkedFrom(const CAdjustDef& setup, std::int32_t objectId, bool flag,
                  const CNodeDefList* nodes, const CHdrList* header);

// Height sources of an object; `excludedSystem` -1 for none. Counts and
// observation ids are optional outputs.
bool HasHeightAiding(const CAdjustDef& setup, std::int32_t objectId, std::int32_t excludedSystem,
                     int* count = nullptr, std::int32_t* observationId = nullptr);
bool HasHeightInput(const CAdjustDef& setup, std::int32_t objectId, std::int32_t excludedSystem,
                    int* count = nullptr, std::int32_t* observationId = nullptr);
bool HasHeightAidingVia(const CAdjustDef& setup, std::int32_t objectId,
                        std::int32_t excludedSystem, std::int32_t excludedObject,
                        const CHdrList* header, std::int32_t* observationId = nullptr);
bool HasHeightInputVia(const CAdjustDef& setup, std::int32_t objectId,
                       std::int32_t excludedSystem, std::int32_t excludedObject,
                       const CHdrList* header, std::int32_t* observationId = nullptr);
bool HasHeightAidingViaConnected(const CAdjustDef& setup, std::int32_t objectId,
                                 std::int32_t excludedObject, const CHdrList* header);
bool HasHeightInputViaConnected(const CAdjustDef& setup, std::int32_t objectId,
                                std::int32_t excludedObject, const CHdrList* header);
bool HeightAidingAvailable(const CAdjustDef& setup, std::int32_t objectId,
                           std::int32_t excludedSystem, const CHdrList* header);
bool HeightInputAvailable(const CAdjustDef& setup, std::int32_t objectId,
                          std::int32_t excludedSystem, const CHdrList* header);

// --- time-outs and filters -------------------------------------------------------------
void RaiseTimeouts(CAdjustDef& setup, float timeout);
void RaiseEntryTimeoutToMinimum(CAdjustDef& setup, std::int32_t observationId);
void RaiseEntryTimeout(CAdjustDef& setup, sAdjObs& entry, float timeout);
void RaiseFilterTimeout(CAdjustDef& setup, sFiltDef& filter, float timeout);
void RaiseObjectSourceTimeouts(CAdjustDef& setup, const sObjDef& object, float timeout);
void RaiseSystemObjectTimeouts(CAdjustDef& setup, const sSysDef& system, float timeout);
void RaiseSystemObjectTimeouts(CAdjustDef& setup, const CAdjDefList& setups, float timeout);
void SyncFilters(CAdjustDef& setup, CFiltDefList* filters, const CObjDefList* objects,
                 const CNodeDefList* nodes);
void CopyFilters(CAdjustDef& setup, const CAdjustDef& other, CFiltDefList* filters,
                 const CObjDefList* objects, const CNodeDefList* nodes);
double GetObjectTimeout(const CAdjustDef& setup, const CFiltDefList* filters,
                        const CObjDefList* objects, const CNodeDefList* nodes);

// --- list-wide forms ------------------------------------------------------------------
void UpdateAllDependents(CAdjDefList& setups);
void ActivateOffsetsOfPositioned(CAdjDefList& setups, const CObjDefList* objects,
                                 const CObsDefList* observations, const CNodeDefList* nodes);
void SyncAllFilters(CAdjDefList& setups, CFiltDefList* filters, const CObjDefList* objects,
                    const CNodeDefList* nodes);
void UpdateAllObsFlags(CAdjDefList& setups);
void UpdateAllHeightFlags(CAdjDefList& setups, const CObjDefList* objects,
                          const CNodeDefList* nodes);
void ApplyHeightChoice(CAdjDefList& setups, std::int32_t systemId, int choice);
// The filter of the list-wide queries: a set-up is skipped when `excludedId`
// is not -1 and equals its id, or `largestState` is not -1 and its state is
// greater.
int HeightSourceOfSystem(const CAdjDefList& setups, std::int32_t systemId,
                         std::int32_t excludedId, std::int32_t largestState);
bool AnyHeightInputFromSystem(const CAdjDefList& setups, std::int32_t systemId,
                              std::int32_t excludedId, std::int32_t largestState);
bool AnyHeightAidingFromSystem(const CAdjDefList& setups, std::int32_t systemId,
                               std::int32_t excludedId, std::int32_t largestState);
bool AnyHasObservation(const CAdjDefList& setups, std::int32_t observationId,
                       std::int32_t excludedId, std::int32_t largestState);
bool AnyUsesObservation(const CAdjDefList& setups, std::int32_t observationId,
                        std::int32_t excludedId, std::int32_t largestState);
bool AnySupersedes(const CAdjDefList& setups, std::int32_t observationId,
                   std::int32_t excludedId, std::int32_t largestState);
bool AnyExcludes(const CAdjDefList& setups, std::int32_t observationId, std::int32_t excludedId,
                 std::int32_t largestState);
sAdjObs* SetTimeoutAndScale(CAdjDefList& setups, std::int32_t observationId, float timeout,
                            int secondFlag);
sAdjObs* SetTimeout(CAdjDefList& setups, std::int32_t observationId, float timeout);
void SetTimeoutOfType(CAdjDefList& setups, const CObsDefList& observations, std::int32_t type,
                      float timeout);
