/*
 * Decides which observations an adjustment set-up uses, and keeps offsets, height sources,
 * time-outs and object filters consistent with that choice. Changes go through
 * ActivateObservation, SupersedeObservation and ExcludeObservation, which write the entry's state
 * and then run UpdateDependents; that can activate further observations and so call back into
 * them. The queries walk the same entries, mostly looking at used ones, and follow node links or
 * vertical observations to find out whether an object gets a position or a height from elsewhere.
 * The functions taking a CAdjDefList at the end repeat the single set-up forms over a whole list.
 */
#include "surveydb/ObservationSelectionRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "core/LittleEndian.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CFiltDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/ObservationSourceContainer.h"
#include "surveydb/TypeCodes.h"

namespace {

// Observation type codes as stored in nObsType.
constexpr std::int32_t kHeight = 32, kHeightAiding = 40, kRovDepth = 51, kUsblDz = 45,
                       kGpsPseudoRange = 20;
constexpr std::int32_t kNodeLinkRecord = 230;

// State 0 means used, 1 superseded and 2 excluded. A true result also guarantees a non-null pObs,
// which the loops below rely on when they dereference it without a test of their own.
bool IsUsed(const sAdjObs* e) { return e && e->pObs && e->nState == 0; }

bool Used(const CAdjustDef& s, std::int32_t observationId) {
  return IsUsed(s.FindEntry(observationId));
}

// A new entry (excluded; a template's settings when given) that points at
// this set-up's own observation and node records, as entries read from a
// database do.
void AddEntry(CAdjustDef& s, const sObsDef& o, const sAdjObs* pattern) {
  // When no entry could be created there is nothing to link, so an entry is never left half set up
  // here.
  if (!s.CreateEntry(&o, pattern)) return;
  sAdjObs* e = s.FindEntry(o.nObsId);
  if (!e) return;
  e->pObs = &o;
  // A node id that is not in the list, or a set-up without a node list, leaves a null pointer, so
  // readers of pFromNode and pToNode have to test it.
  e->pFromNode = s.Nodes() ? s.Nodes()->FindNode(o.nFromNodeId) : nullptr;
  e->pToNode = s.Nodes() ? s.Nodes()->FindNode(o.nToNodeId) : nullptr;
}

// Finds the entry or creates an excluded one first. The result can still be null when creation
// fails, which is why the callers test it.
sAdjObs* Ensure(CAdjustDef& s, const sObsDef& o) {
  if (!s.FindEntry(o.nObsId)) AddEntry(s, o, nullptr);
  return s.FindEntry(o.nObsId);
}

// Zero or a negative setting means that no minimum is set. The 0 returned then makes RaiseEntry do
// nothing, because no positive time-out is below it.
float MinTimeout(const CAdjustDef& s) {
  return s.Setup().fMinTimeout > 0.0f ? s.Setup().fMinTimeout : 0.0f;
}

// Only ever raises fTimeout, and leaves an entry without a positive one alone. The second time-out
// follows only if it is in use: with t = 20, the pair 10 and 0 becomes 20 and 0, while 10 and 15
// becomes 20 and 20.
void RaiseEntry(sAdjObs& e, float t) {
  if (e.fTimeout > 0.0f && t > e.fTimeout) {
    e.fTimeout = t;
    if (e.fTimeout2 > 0.0f) e.fTimeout2 = t;
  }
}

// Lifts spanA to at least t and keeps spanB from falling below it. If spanA overtakes spanB, spanB
// becomes six times spanA: from 5 and 30, t = 20 gives 20 and 30, but t = 40 gives 40 and 240.
void RaiseFilter(sFiltDef& f, double t) {
  if (f.spanA < t) f.spanA = t;
  if (f.spanA > f.spanB) f.spanB = f.spanA * 30.0 / 5.0;
}

const sNodeDef* Node(const CNodeDefList* nodes, std::int32_t id) {
  return nodes ? nodes->FindNode(id) : nullptr;
}

// The object a node lies on; 0 when the node is missing.
std::int32_t ObjectOf(const CNodeDefList* nodes, std::int32_t nodeId) {
  const sNodeDef* n = Node(nodes, nodeId);
  return n ? n->nObjectId : 0;
}

// A missing node is on no object, so this is false for it even when objectId is 0; comparing the
// result of ObjectOf would be true there.
bool OnObject(const CNodeDefList* nodes, std::int32_t nodeId, std::int32_t objectId) {
  const sNodeDef* n = Node(nodes, nodeId);
  return n && n->nObjectId == objectId;
}

// Node type 2 marks a fixed node, which the height queries accept as a height reference. Null is
// allowed and gives false.
bool IsFixedNode(const sNodeDef* n) { return n && n->nNodeType == 2; }

// Entries are visited by index: a rule may append entries while walking.
template <typename Fn>
void ForEachEntry(const CAdjustDef& s, Fn fn) {
  // The size is read again on each turn, so entries appended by fn are visited too. The elements
  // are pointers to entries, so the reference handed to fn stays valid when the list grows.
  for (std::size_t i = 0; i < s.Entries().size(); ++i) fn(*s.Entries()[i]);
}

// Node links: pairs of node records joined by a header record 230.
struct NodeLink {
  const sNodeDef* a;
  const sNodeDef* b;
};

// Reads each link record as two little-endian 32-bit node numbers at offsets 0 and 4. These are
// looked up by number, not by node id. Records shorter than 8 bytes and links with an unknown node
// are dropped, and without a header or node list the result is empty. The pointers belong to the
// node list and must not outlive it.
std::vector<NodeLink> NodeLinks(const CHdrList* header, const CNodeDefList* nodes) {
  std::vector<NodeLink> links;
  if (!header || !nodes) return links;
  for (const auto& e : header->Entries()) {
    if (e->nRecId != kNodeLinkRecord || e->data.size() < 8) continue;
    const sNodeDef* a = nodes->FindNodeByNumber(Kve::GetLE<std::int32_t>(e->pData(), 0));
    const sNodeDef* b = nodes->FindNodeByNumber(Kve::GetLE<std::int32_t>(e->pData(), 4));
    if (a && b) links.push_back({a, b});
  }
  return links;
}

// The offset observation on the USBL observation's axis (43 -> 37 ...)
// ending in the same node.
const sObsDef* UsblPartner(const sObsDef& usbl, const CObsDefList& observations) {
  // The partner's type code is the USBL type minus 6, so 45 pairs with 39. The first match in list
  // order wins.
  for (const auto& o : observations)
    if (o->nObsType == usbl.nObsType - 6 && o->nToNodeId == usbl.nToNodeId) return o.get();
  return nullptr;
}

// Steps 2 to 4 of UpdateDependents: the observation the loop goes on with,
// or null to stop.
const sObsDef* UsblStep(CAdjustDef& s, const sObsDef& q, const CObsDefList* observations,
                        const CNodeDefList* nodes) {
  if (!observations || !nodes || !IsUsblObservation(q)) return nullptr;
  const sNodeDef* from = nodes->FindNode(q.nFromNodeId);
  const sNodeDef* to = nodes->FindNode(q.nToNodeId);
  // Between two different objects the USBL observation says nothing about an offset within one
  // object, so the rule ends here.
  if (!from || !to || from->nObjectId != to->nObjectId) return nullptr;
  const sObsDef* partner = UsblPartner(q, *observations);
  if (!partner) return nullptr;
  if (!Used(s, q.nObsId)) {
    // The activation runs the dependents of the partner itself, so the caller's loop has nothing
    // left to follow and gets null.
    if (!Used(s, partner->nObsId)) ActivateObservation(s, *partner);
    return nullptr;
  }
  if (!Used(s, partner->nObsId)) return nullptr;
  sAdjObs* e = Ensure(s, *partner);
  if (!e || e->nState == 1) return nullptr;
  // The state is written directly instead of through SupersedeObservation, because the loop in
  // UpdateDependents goes on with the returned partner and would otherwise process it twice.
  e->nState = 1;
  return partner;
}

// Excludes every entry whose observation belongs to the system. Excluding a USBL observation may
// activate its offset partner and append an entry during the walk, which is why it goes by index.
void ExcludeEntriesOfSystem(CAdjustDef& s, const sSysDef& system) {
  ForEachEntry(s, [&](sAdjObs& e) {
    if (e.pObs && e.pObs->nSystemId == system.nSystemId) ExcludeObservation(s, *e.pObs);
  });
  s.UpdateObsFlags();
  // For a system of type 2 the dependents of all observations in the set-up are worked out again,
  // not just those of this system.
  if (system.nSystemType == 2 && s.Observations())
    for (const auto& o : *s.Observations()) UpdateDependents(s, *o);
}

// With the filter off every observation passes; with it on, only positioning and bundle
// observations do.
bool PassesFilter(const CAdjustDef& s, const sObsDef& o, bool filter) {
  return !filter || s.IsPositioningOrBundle(o);
}


}  // namespace

// --- state changes -----------------------------------------------------------

void ActivateObservation(CAdjustDef& s, const sObsDef& o) {
  // The early return for an entry that is already used also ends the recursion: activating an
  // observation activates offsets, which come back here, and each entry can go from unused to used
  // only once on that path.
  sAdjObs* e = Ensure(s, o);
  if (!e || e->nState == 0) return;
  // The state has to change before UpdateDependents runs, since that reads it to decide what
  // follows from this observation.
  e->nState = 0;
  RaiseEntry(*e, MinTimeout(s));
  UpdateDependents(s, o);
  // A newly used observation may bring in the first usable main system, so the choice is checked
  // again. A main system that is still used is kept.
  SelectMainSystem(s, true);
}

// Marks the observation as replaced by another one. An observation without an entry gets one
// first, so the state is recorded even if it was never part of the set-up.
void SupersedeObservation(CAdjustDef& s, const sObsDef& o) {
  sAdjObs* e = Ensure(s, o);
  if (!e || e->nState == 1) return;
  e->nState = 1;
  UpdateDependents(s, o);
}

void ExcludeObservation(CAdjustDef& s, const sObsDef& o) {
  sAdjObs* e = Ensure(s, o);
  // New entries start out excluded, so for an observation that had no entry this returns here and
  // its dependents are not run.
  if (!e || e->nState == 2) return;
  e->nState = 2;
  UpdateDependents(s, o);
}

// Follows the consequences of one observation's present state. A used observation that is not an
// offset switches on the offsets of the objects at both its ends; then the USBL rule may hand over
// a superseded partner, with which the loop goes on.
void UpdateDependents(CAdjustDef& s, const sObsDef& observation) {
  const sObsDef* q = &observation;
  while (q) {
    // Offsets do not switch on further offsets; without this test, activating one offset would
    // pull in those of the object at its other end.
    if (s.Objects() && s.Nodes() && !IsOffsetObservation(*q) && Used(s, q->nObsId)) {
      for (std::int32_t nodeId : {q->nFromNodeId, q->nToNodeId})
        if (const sNodeDef* n = s.Nodes()->FindNode(nodeId))
          if (s.Objects()->FindObject(n->nObjectId)) ActivateObjectOffsets(s, n->nObjectId);
    }
    q = UsblStep(s, *q, s.Observations(), s.Nodes());
  }
}

// Keeps the current main system as long as it is used. Otherwise, and only if search is set, the
// first used candidate in list order takes its place. On false the stored id is left as it was, so
// it may name a system that is not used.
bool SelectMainSystem(CAdjustDef& s, bool search) {
  const CSysDefList* systems = s.Systems();
  if (!systems) return false;
  const sSysDef* main = systems->FindById(s.Setup().nMainSystemId);
  if (main && s.IsSystemUsed(main, 0, true)) return true;
  if (!search) return false;
  for (const auto& c : *systems)
    if (IsMainSystemCandidate(*c) && s.IsSystemUsed(c.get(), 0, true)) {
      s.Setup().nMainSystemId = c->nSystemId;
      return true;
    }
  return false;
}

// Takes an object out of the set-up. Observations that start on it are excluded together with
// their whole system, unless that system is a computed one; of those that only end on it, just the
// observation itself goes, so a system on another object keeps its remaining targets.
void ExcludeObject(CAdjustDef& s, std::int32_t objectId) {
  const CSysDefList* systems = s.Systems();
  const CNodeDefList* nodes = s.Nodes();
  if (!systems || !nodes) return;
  ForEachEntry(s, [&](sAdjObs& e) {
    if (!e.pObs || !s.IsPositioningOrBundle(*e.pObs)) return;
    const sSysDef* system = systems->FindById(e.pObs->nSystemId);
    if (!system) return;
    const sObsDef& o = *e.pObs;
    if (OnObject(nodes, o.nFromNodeId, objectId)) {
      ExcludeObservation(s, o);
      if (!IsComputedSystem(system)) ExcludeEntriesOfSystem(s, *system);
    } else if (OnObject(nodes, o.nToNodeId, objectId)) {
      ExcludeObservation(s, o);
    }
  });
  // The flags are refreshed once more here, because the single exclusions above do not do it; only
  // ExcludeEntriesOfSystem does.
  s.UpdateObsFlags();
}

void ExcludeSystem(CAdjustDef& s, const sSysDef& system) {
  // Computed systems are left as they are.
  if (IsComputedSystem(&system)) return;
  ExcludeEntriesOfSystem(s, system);
}

// Switches a used system between its two height types: choice 0 activates type 32 and excludes
// type 40, choice 1 does the reverse, and any other value excludes both. A system that is unknown
// or not used is not touched.
void ApplyHeightChoice(CAdjustDef& s, std::int32_t systemId, int choice) {
  const sSysDef* system = s.Systems() ? s.Systems()->FindById(systemId) : nullptr;
  if (!system || !s.IsSystemUsed(system, 0, true)) return;
  ForEachEntry(s, [&](sAdjObs& e) {
    if (!e.pObs || e.pObs->nSystemId != systemId) return;
    if (e.pObs->nObsType == kHeight)
      choice == 0 ? ActivateObservation(s, *e.pObs) : ExcludeObservation(s, *e.pObs);
    else if (e.pObs->nObsType == kHeightAiding)
      choice == 1 ? ActivateObservation(s, *e.pObs) : ExcludeObservation(s, *e.pObs);
  });
}

// Switches on the excluded offset observations that start on the object. Those that merely end on
// it are left alone.
void ActivateObjectOffsets(CAdjustDef& s, const CObsDefList& observations,
                           const CNodeDefList& nodes, std::int32_t objectId) {
  for (const auto& o : observations)
    if (IsOffsetObservation(*o) && s.IsObservationExcluded(o->nObsId) &&
        OnObject(&nodes, o->nFromNodeId, objectId))
      ActivateObservation(s, *o);
}

void ActivateObjectOffsets(CAdjustDef& s, std::int32_t objectId) {
  if (s.Observations() && s.Nodes()) ActivateObjectOffsets(s, *s.Observations(), *s.Nodes(), objectId);
}

void ActivateOffsetsForUsed(CAdjustDef& s, const sObsDef& o, const CObjDefList* objects,
                            const CNodeDefList* nodes) {
  // Objects and nodes come from the caller, but the offsets are taken from the set-up's own
  // observation list, so all three have to describe the same database.
  if (!objects || !nodes || !s.Observations() || !Used(s, o.nObsId) || IsOffsetObservation(o))
    return;
  for (std::int32_t nodeId : {o.nFromNodeId, o.nToNodeId})
    if (const sNodeDef* n = nodes->FindNode(nodeId))
      if (objects->FindObject(n->nObjectId))
        ActivateObjectOffsets(s, *s.Observations(), *nodes, n->nObjectId);
}

void ApplyUsblOffsetRule(CAdjustDef& s, const sObsDef& o, const CObsDefList* observations,
                         const CNodeDefList* nodes) {
  // Runs a single step and ignores the returned partner, so unlike UpdateDependents this activates
  // no offsets for the observation itself.
  UsblStep(s, o, observations, nodes);
}

void ActivateOffsetsOfPositionedObjects(CAdjustDef& s, const CObjDefList* objects,
                                        const CObsDefList* observations,
                                        const CNodeDefList* nodes) {
  if (!objects || !observations || !nodes) return;
  for (const auto& obj : *objects)
    if (s.PositionsObjectUsed(obj->nObjectId, nodes, true))
      ActivateObjectOffsets(s, *observations, *nodes, obj->nObjectId);
}

// Builds the entries of a set-up from its observation list, by kind of observation. The order of
// the list matters: whether a depth observation is kept depends on whether its system is already
// used when the loop reaches it.
void FillFromObservations(CAdjustDef& s, const CAdjDefList* templates) {
  const CObsDefList* observations = s.Observations();
  if (!observations) return;
  for (const auto& q : *observations) {
    if (s.IsPositioningOrBundle(*q)) {
      AddEntry(s, *q, nullptr);
    } else if (IsOrientationObservation(*q)) {
      const sAdjObs* pattern = nullptr;
      if (templates)
        for (const auto& t : templates->Setups())
          if (!pattern) pattern = t->FindEntry(q->nObsId);
      AddEntry(s, *q, pattern);  // a template's entry pointed into the template's lists
      const sSysDef* system = s.Systems() ? s.Systems()->FindById(q->nSystemId) : nullptr;
      // Orientation observations end up excluded, except a depth observation of type 51 whose
      // system is in use; that one keeps the state it was created with.
      if (!(q->nObsType == kRovDepth && s.IsSystemUsed(system, 0, true)))
        ExcludeObservation(s, *q);
    } else if (IsNumberedSingleNodeObservation(*q) || IsTideOrDraftObservation(*q)) {
      AddEntry(s, *q, nullptr);
    }
    // Groups follow their first member into exclusion.
    const int n = ObservationGroupSize(*q);
    if (n <= 0 || !s.IsObservationExcluded(q->nObsId)) continue;
    // Members are found by consecutive ids from the first one: with id 120 and a size of 3, these
    // are 120, 121 and 122. Ids missing from the list are skipped, and a member without an entry
    // gets an excluded one.
    for (int k = 0; k < n; ++k) {
      const sObsDef* member = observations->FindObservation(q->nObsId + k);
      if (member) ExcludeObservation(s, *member);
    }
  }
}

// --- queries --------------------------------------------------------------------

bool PositionsNodeObject(const CAdjustDef& s, std::int32_t nodeId, const CObjDefList* objects,
                         const CNodeDefList* nodes) {
  if (nodeId <= 0 || !objects) return false;
  const sNodeDef* n = Node(nodes, nodeId);
  return n && objects->FindObject(n->nObjectId) && s.PositionsObject(n->nObjectId, nodes);
}

bool PositionsNodeObjectUsed(const CAdjustDef& s, std::int32_t nodeId, const CObjDefList* objects,
                             const CNodeDefList* nodes, bool filter) {
  if (nodeId <= 0 || !objects) return false;
  const sNodeDef* n = Node(nodes, nodeId);
  return n && objects->FindObject(n->nObjectId) && s.PositionsObjectUsed(n->nObjectId, nodes, filter);
}

namespace {

// Tries the object itself first and then everything reached from it over node links, of any object
// kind. Connected objects enter the map only if they pass PositionsObjectUsed with the filter on,
// so even the form with used off finds no connected object that lacks a used position.
bool OrConnected(const CAdjustDef& s, std::int32_t objectId, const CObjDefList* objects,
                 const CNodeDefList* nodes, const CHdrList* header, bool used, bool filter) {
  if (objectId <= 0) return false;
  auto positions = [&](std::int32_t id) {
    return used ? s.PositionsObjectUsed(id, nodes, filter) : s.PositionsObject(id, nodes);
  };
  if (positions(objectId)) return true;
  std::map<std::int32_t, int> connected;
  // The return value can be ignored: the map is new, so it stays empty when the search cannot run.
  ConnectedObjects(s, connected, objectId, objects, nodes, header, true, true);
  for (const auto& [id, marker] : connected)
    if (positions(id)) return true;
  return false;
}

}  // namespace

bool PositionsObjectOrConnected(const CAdjustDef& s, std::int32_t objectId,
                                const CObjDefList* objects, const CNodeDefList* nodes,
                                const CHdrList* header) {
  return OrConnected(s, objectId, objects, nodes, header, false, false);
}

bool PositionsObjectOrConnectedUsed(const CAdjustDef& s, std::int32_t objectId,
                                    const CObjDefList* objects, const CNodeDefList* nodes,
                                    const CHdrList* header, bool filter) {
  return OrConnected(s, objectId, objects, nodes, header, true, filter);
}

// True if a used observation starts or ends at the node. Offsets count only with includeOffsets,
// and the filter narrows the search to positioning and bundle observations.
bool UsesNodeActively(const CAdjustDef& s, std::int32_t nodeId, bool includeOffsets, bool filter) {
  if (nodeId <= 0) return false;
  for (const auto& e : s.Entries()) {
    if (!IsUsed(e.get()) || !PassesFilter(s, *e->pObs, filter)) continue;
    if (!includeOffsets && IsOffsetObservation(*e->pObs)) continue;
    if (e->pObs->nFromNodeId == nodeId || e->pObs->nToNodeId == nodeId) return true;
  }
  return false;
}

bool IsSystemUsedById(const CAdjustDef& s, std::int32_t systemId, std::int32_t objectId,
                      bool filter) {
  if (systemId <= 0) return false;
  // Only the id is filled in, so callers need no system record. IsSystemUsed sees default values
  // in the other fields and must not come to depend on them for this call to keep working.
  sSysDef probe{};
  probe.nSystemId = systemId;
  return s.IsSystemUsed(&probe, objectId, filter);
}

namespace {

// Cannot use IsUsed, since it looks for states other than 0; hence its own null test on pObs.
bool HasStateOfSystem(const CAdjustDef& s, const sSysDef& system, bool filter, std::int32_t state) {
  if (system.nSystemId <= 0) return false;
  for (const auto& e : s.Entries())
    if (e->nState == state && e->pObs && e->pObs->nSystemId == system.nSystemId &&
        PassesFilter(s, *e->pObs, filter))
      return true;
  return false;
}

// The shared walk behind the two height questions about a system. The test is called only for used
// entries, so it always gets a valid observation.
bool SystemHas(const CAdjustDef& s, std::int32_t systemId, bool (*test)(const sObsDef&)) {
  if (systemId <= 0) return false;
  for (const auto& e : s.Entries())
    if (IsUsed(e.get()) && e->pObs->nSystemId == systemId && test(*e->pObs)) return true;
  return false;
}

}  // namespace

bool HasSupersededOfSystem(const CAdjustDef& s, const sSysDef& system, bool filter) {
  return HasStateOfSystem(s, system, filter, 1);
}

bool HasExcludedOfSystem(const CAdjustDef& s, const sSysDef& system, bool filter) {
  return HasStateOfSystem(s, system, filter, 2);
}

bool HasDirectPositionSource(const CAdjustDef& s, std::int32_t objectId) {
  if (objectId <= 0) return false;
  for (const auto& e : s.Entries()) {
    if (!IsUsed(e.get())) continue;
    const sObsDef& o = *e->pObs;
    // The two groups of observations position opposite ends: GPS and position observations give
    // the place of their first node, a USBL observation that of its second. The node pointers
    // stored in the entry are used, not a lookup.
    if ((IsGpsObservation(o) || IsPositionObservation(o)) && e->pFromNode &&
        e->pFromNode->nObjectId == objectId)
      return true;
    if (IsUsblObservation(o) && e->pToNode && e->pToNode->nObjectId == objectId) return true;
  }
  return false;
}

// One used height input, or one used observation with a fixed node at either end, is enough.
// Without a node list only the height inputs can count.
bool HasHeightReference(const CAdjustDef& s, const CNodeDefList* nodes) {
  for (const auto& e : s.Entries()) {
    if (!IsUsed(e.get())) continue;
    if (IsHeightInputObservation(*e->pObs)) return true;
    if (IsFixedNode(Node(nodes, e->pObs->nFromNodeId)) || IsFixedNode(Node(nodes, e->pObs->nToNodeId)))
      return true;
  }
  return false;
}

bool HasUsedHeightAiding(const CAdjustDef& s, bool flag) {
  // The flag switches the whole question off, so callers can pass a setting straight through.
  if (!flag) return false;
  for (const auto& e : s.Entries())
    if (IsUsed(e.get()) && IsHeightAidingObservation(*e->pObs)) return true;
  return false;
}

bool SystemHasHeightAiding(const CAdjustDef& s, std::int32_t systemId) {
  return SystemHas(s, systemId, IsHeightAidingObservation);
}

bool SystemHasHeightInput(const CAdjustDef& s, std::int32_t systemId) {
  return SystemHas(s, systemId, IsHeightInputObservation);
}

// Returns 1 for height aiding, 0 for height input and -1 for neither, the same codes as the choice
// in ApplyHeightChoice. Aiding is asked first and wins when a system has both in use.
int SystemHeightSource(const CAdjustDef& s, std::int32_t systemId) {
  if (SystemHasHeightAiding(s, systemId)) return 1;
  if (SystemHasHeightInput(s, systemId)) return 0;
  return -1;
}

// The system types that SelectMainSystem may pick on its own. A main system set by other means is
// not held to this list.
bool IsMainSystemCandidate(const sSysDef& system) {
  const std::int32_t t = system.nSystemType;
  return t == 2 || t == 10 || t == 11 || t == 12;
}

bool IsMainSystem(const CAdjustDef& s, const sSysDef& system) {
  return system.nSystemId == s.Setup().nMainSystemId;
}

// --- connected objects ----------------------------------------------------------------

namespace {

// What the closure follows. The plain form reads node links in both
// directions; the computed form counts only links between computed nodes,
// may also join the objects of used observations between computed nodes
// (markers 2 and -2, without the positioned test), and in its transitive
// step an object reached through such an observation gets one more than
// the object it was reached from.
struct Closure {
  // Needs a header; the search fails at once without one.
  bool nodeLinks = true;
  bool observationLinks = false;
  bool reverse = true;  // X may hold the second node of a link
  bool transitive = false;
  // When off, both x and the object at the other end have to pass IsNotLineObject.
  bool allKinds = false;
  bool computed = false;
};

// Collects the objects joined to x. Markers hold a distance and, in their sign, the progress:
// positive means already expanded, negative still to be expanded. Without the transitive step the
// neighbours therefore keep their negative markers, while after it all markers are positive.
bool Connected(const CAdjustDef& s, std::map<std::int32_t, int>& connected, std::int32_t x,
               const CObjDefList* objects, const CNodeDefList* nodes, const CHdrList* header,
               const Closure& c) {
  // These checks come before the map is cleared, so on such a failure the caller's map keeps its
  // old contents and only the return value tells.
  if (x == -1 || x == -2 || !objects || !nodes || (c.nodeLinks && !header)) return false;
  const sObjDef* self = objects->FindObject(x);
  if (!self || (!c.allKinds && !IsNotLineObject(self))) return false;
  connected.clear();
  auto passes = [&](std::int32_t id) {
    if (c.allKinds) return true;
    const sObjDef* o = objects->FindObject(id);
    return o && IsNotLineObject(o);
  };
  // An object joined by a node link is entered only if a used observation positions it; the others
  // are dropped and so are not expanded either.
  auto mark = [&](std::int32_t id, int marker) {
    if (id > 0 && s.PositionsObjectUsed(id, nodes, true)) connected[id] = marker;
  };
  auto join = [&](const sNodeDef& na, const sNodeDef& nb, int level, bool positioned) {
    const std::int32_t a = na.nObjectId, b = nb.nObjectId;
    if (a == b) return;
    auto put = [&](std::int32_t id, int marker) {
      if (positioned)
        mark(id, marker);
      else
        connected[id] = marker;
    };
    // x gets the positive marker as it is being expanded now, the object at the other end the
    // negative one. Links within a single object were dropped above.
    if (a == x && passes(b)) {
      put(a, level);
      put(b, -level);
    } else if (c.reverse && b == x && passes(a)) {
      put(a, -level);
      put(b, level);
    }
  };
  if (c.nodeLinks)
    for (const NodeLink& link : NodeLinks(header, nodes))
      if (!c.computed || (IsComputedNode(*link.a) && IsComputedNode(*link.b))) join(*link.a, *link.b, 1, true);
  // Runs after the node links, so an object reached both ways has its -1 overwritten with -2.
  if (c.computed && c.observationLinks) {
    for (const auto& e : s.Entries()) {
      // Observations with a single node have no second node id and cannot join two objects.
      if (!IsUsed(e.get()) || e->pObs->nToNodeId <= 0) continue;
      const sNodeDef* from = nodes->FindNode(e->pObs->nFromNodeId);
      const sNodeDef* to = nodes->FindNode(e->pObs->nToNodeId);
      if (from && to && IsComputedNode(*from) && IsComputedNode(*to)) join(*from, *to, 2, false);
    }
  }
  if (c.transitive) {
    Closure step = c;
    // Each sub-search returns direct neighbours only. The loop below does the repetition, and
    // without this line the call would recurse between linked objects without end.
    step.transitive = false;
    bool added = true;
    // Expands one open object after another until nothing new turns up. With links 5-7 and 7-9 and
    // x = 5, the map starts as 5:1, 7:-1; expanding 7 adds 9:-1, expanding 9 finds only 7 again,
    // and the result is 7:1, 9:1 once x is erased.
    while (added) {
      added = false;
      for (auto& [k, v] : connected) {
        if (v >= 1) continue;
        std::map<std::int32_t, int> sub;
        Connected(s, sub, k, objects, nodes, header, step);
        const int level = std::abs(v);
        // Marking the object as expanded before its neighbours are added makes sure it is not
        // expanded twice, so the loop ends even when links form a ring.
        v = level;
        for (const auto& [id, marker] : sub)
          if (!connected.count(id)) {
            // Seen from an object at level 2, a neighbour joined by a node link gets -2 and one
            // joined by an observation gets -3. Objects already in the map keep their marker.
            connected[id] = c.computed && std::abs(marker) == 2 ? -level - 1 : -level;
            added = true;
          }
        if (added) break;  // the map changed: start the next pass from the beginning
      }
    }
  }
  // x was entered only as the starting point. Without the erase, an object would count as
  // connected to itself.
  connected.erase(x);
  return !connected.empty();
}

// The options word: first word bit 0 node links, bit 1 observation links
// (computed form), bit 2 transitive; second word bit 0 links in which the
// object holds the second node (computed form; the plain form always
// admits them), bit 1 all object kinds.
Closure FromOptions(const ConnectionOptions& o, bool computed) {
  Closure c;
  c.nodeLinks = (o.first & 1) != 0;
  c.observationLinks = computed && (o.first & 2) != 0;
  c.transitive = (o.first & 4) != 0;
  // The plain form takes links in both directions whatever the second word says.
  c.reverse = !computed || (o.second & 1) != 0;
  c.allKinds = (o.second & 2) != 0;
  c.computed = computed;
  return c;
}

}  // namespace

bool ConnectedObjects(const CAdjustDef& s, std::map<std::int32_t, int>& connected, std::int32_t x,
                      const CObjDefList* objects, const CNodeDefList* nodes, const CHdrList* header,
                      bool transitive, bool allKinds) {
  return ConnectedObjectsWithOptions(
      s, connected, x, objects, nodes, header,
      ConnectionOptions{1u | (transitive ? 4u : 0u), allKinds ? 2u : 0u});
}

bool ConnectedComputedObjects(const CAdjustDef& s, std::map<std::int32_t, int>& connected,
                              std::int32_t x, const CObjDefList* objects,
                              const CNodeDefList* nodes, const CHdrList* header, bool transitive,
                              bool allKinds) {
  return ConnectedComputedObjectsWithOptions(
      s, connected, x, objects, nodes, header,
      ConnectionOptions{3u | (transitive ? 4u : 0u), 1u | (allKinds ? 2u : 0u)});
}

bool ConnectedObjectsWithOptions(const CAdjustDef& s, std::map<std::int32_t, int>& connected,
                                 std::int32_t x, const CObjDefList* objects, const CNodeDefList* nodes,
                                 const CHdrList* header, const ConnectionOptions& options) {
  return Connected(s, connected, x, objects, nodes, header, FromOptions(options, false));
}

bool ConnectedComputedObjectsWithOptions(const CAdjustDef& s, std::map<std::int32_t, int>& connected,
                                         std::int32_t x, const CObjDefList* objects,
                                         const CNodeDefList* nodes, const CHdrList* header,
                                         const ConnectionOptions& options) {
  return Connected(s, connected, x, objects, nodes, header, FromOptions(options, true));
}

namespace {

// Looks at one direction of the node links only. With toObject, x has to hold the second node of
// the link, otherwise the first. The object at the other end must be a different one with a used
// position.
bool Linked(const CAdjustDef& s, std::int32_t x, bool flag, const CNodeDefList* nodes,
            const CHdrList* header, bool toObject) {
  if (!flag || x <= 0) return false;
  for (const NodeLink& link : NodeLinks(header, nodes)) {
    const sNodeDef* here = toObject ? link.b : link.a;
    const sNodeDef* there = toObject ? link.a : link.b;
    if (here->nObjectId == x && there->nObjectId != x && there->nObjectId > 0 &&
        s.PositionsObjectUsed(there->nObjectId, nodes, true))
      return true;
  }
  return false;
}

}  // namespace

bool IsLinkedTo(const CAdjustDef& s, std::int32_t x, bool flag, const CNodeDefList* nodes,
                const CHdrList* header) {
  return Linked(s, x, flag, nodes, header, true);
}

bool IsLinkedFrom(const CAdjustDef& s, std::int32_t x, bool flag, const CNodeDefList* nodes,
                  const CHdrList* header) {
  return Linked(s, x, flag, nodes, header, false);
}

// --- height sources -------------------------------------------------------------------------

bool HasHeightAiding(const CAdjustDef& s, std::int32_t x, std::int32_t excludedSystem, int* count,
                     std::int32_t* observationId) {
  int n = 0;
  std::int32_t first = -1;
  for (const auto& e : s.Entries()) {
    if (!IsUsed(e.get()) || e->pObs->nObsType != kHeightAiding) continue;
    if (e->pObs->nSystemId == excludedSystem || !OnObject(s.Nodes(), e->pObs->nFromNodeId, x)) continue;
    if (n++ == 0) first = e->pObs->nObsId;
  }
  if (count) *count = n;
  if (observationId) *observationId = first;
  return n > 0;
}

// Adds up the height sources of object x: each height or height aiding observation, each
// observation starting at a fixed node, and one more for a sufficient number of pseudo-ranges. One
// height and five pseudo-ranges give a count of 2.
bool HasHeightInput(const CAdjustDef& s, std::int32_t x, std::int32_t excludedSystem, int* count,
                    std::int32_t* observationId) {
  int n = 0, pseudoRanges = 0;
  std::int32_t firstHeight = -1, firstRange = -1;
  for (const auto& e : s.Entries()) {
    if (!IsUsed(e.get()) || e->pObs->nSystemId == excludedSystem) continue;
    const sNodeDef* from = Node(s.Nodes(), e->pObs->nFromNodeId);
    if (!from || from->nObjectId != x) continue;
    const std::int32_t t = e->pObs->nObsType;
    if (t == kHeight || t == kHeightAiding) {
      ++n;
      if (firstHeight == -1) firstHeight = e->pObs->nObsId;
    }
    // Not an alternative to the test above: a height observation that starts at a fixed node
    // counts twice.
    if (IsFixedNode(from)) ++n;
    // Pseudo-ranges of a system that uses height aiding are left out, since that system takes its
    // height from the aiding and does not supply one.
    if (t == kGpsPseudoRange && SystemHeightSource(s, e->pObs->nSystemId) != 1) {
      ++pseudoRanges;
      if (firstRange == -1) firstRange = e->pObs->nObsId;
    }
  }
  // Three pseudo-ranges add nothing; four or more add exactly 1 together.
  if (pseudoRanges > 3) ++n;
  if (count) *count = n;
  // A height observation is preferred over a pseudo-range. The id is no proof of success: two
  // pseudo-ranges alone give an id with a false result, and a fixed node alone gives true with -1.
  if (observationId) *observationId = firstHeight != -1 ? firstHeight : firstRange;
  return n > 0;
}

namespace {

// A chain of vertical links may close a loop; every object is tried once.
bool HeightVia(const CAdjustDef& s, std::int32_t x, std::int32_t excludedSystem,
               std::int32_t excludedObject, const CHdrList* header, std::int32_t* observationId,
               bool input, std::set<std::int32_t>& visited) {
  visited.insert(x);
  const CNodeDefList* nodes = s.Nodes();
  for (const auto& e : s.Entries()) {
    if (!IsUsed(e.get()) || !IsVerticalObservation(*e->pObs)) continue;
    const sNodeDef* from = Node(nodes, e->pObs->nFromNodeId);
    const sNodeDef* to = Node(nodes, e->pObs->nToNodeId);
    if (!from || !to) continue;
    const sNodeDef* other = nullptr;
    // Exactly one end has to lie on x; a vertical observation within the object leads nowhere and
    // leaves other null.
    if (from->nObjectId == x && to->nObjectId != x) other = to;
    if (to->nObjectId == x && from->nObjectId != x) other = from;
    if (!other) continue;
    const std::int32_t y = other->nObjectId;
    if (y == excludedObject || visited.count(y)) continue;
    bool found = input && IsFixedNode(other);
    if (!found)
      found = input ? HasHeightInput(s, y, excludedSystem) : HasHeightAiding(s, y, excludedSystem);
    // The null header keeps the search over connected objects to the outermost call. The shared
    // visited set stops the recursion from going round a loop of vertical links.
    if (!found) found = HeightVia(s, y, excludedSystem, x, nullptr, nullptr, input, visited);
    if (found) {
      // Reports the first link leading away from x, not the observation that supplies the height
      // further along. The inner calls get a null pointer, so they cannot overwrite it.
      if (observationId) *observationId = e->pObs->nObsId;
      return true;
    }
  }
  if (header &&
      (input ? HasHeightInputViaConnected(s, x, excludedObject, header)
             : HasHeightAidingViaConnected(s, x, excludedObject, header))) {
    // A source found over node links has no vertical observation to name, hence -1 together with
    // true.
    if (observationId) *observationId = -1;
    return true;
  }
  return false;
}

bool ViaConnected(const CAdjustDef& s, std::int32_t x, std::int32_t excludedObject,
                  const CHdrList* header, bool input) {
  std::map<std::int32_t, int> connected;
  ConnectedObjects(s, connected, x, s.Objects(), s.Nodes(), header, true, true);
  for (const auto& [id, marker] : connected) {
    if (id == excludedObject || id <= 0 || !s.PositionsObjectUsed(id, s.Nodes(), true)) continue;
    // The -1 stands for no excluded system, so heights from any system on the connected objects
    // count.
    if (input ? HasHeightInput(s, id, -1) : HasHeightAiding(s, id, -1)) return true;
  }
  return false;
}

}  // namespace

bool HasHeightAidingVia(const CAdjustDef& s, std::int32_t x, std::int32_t excludedSystem,
                        std::int32_t excludedObject, const CHdrList* header,
                        std::int32_t* observationId) {
  std::set<std::int32_t> visited;
  return HeightVia(s, x, excludedSystem, excludedObject, header, observationId, false, visited);
}

bool HasHeightInputVia(const CAdjustDef& s, std::int32_t x, std::int32_t excludedSystem,
                       std::int32_t excludedObject, const CHdrList* header,
                       std::int32_t* observationId) {
  std::set<std::int32_t> visited;
  return HeightVia(s, x, excludedSystem, excludedObject, header, observationId, true, visited);
}

bool HasHeightAidingViaConnected(const CAdjustDef& s, std::int32_t x, std::int32_t excludedObject,
                                 const CHdrList* header) {
  return ViaConnected(s, x, excludedObject, header, false);
}

bool HasHeightInputViaConnected(const CAdjustDef& s, std::int32_t x, std::int32_t excludedObject,
                                const CHdrList* header) {
  return ViaConnected(s, x, excludedObject, header, true);
}

// Asks the object itself first and then the vertical and connected paths. The -1 means that no
// object is barred from the search.
bool HeightAidingAvailable(const CAdjustDef& s, std::int32_t x, std::int32_t excludedSystem,
                           const CHdrList* header) {
  return HasHeightAiding(s, x, excludedSystem) ||
         HasHeightAidingVia(s, x, excludedSystem, -1, header);
}

bool HeightInputAvailable(const CAdjustDef& s, std::int32_t x, std::int32_t excludedSystem,
                          const CHdrList* header) {
  return HasHeightInput(s, x, excludedSystem) || HasHeightInputVia(s, x, excludedSystem, -1, header);
}

void ApplySystemHeightRules(CAdjustDef& s, const sSysDef& system, bool check) {
  // Without a header the check for other height sources follows vertical observations only, not
  // node links.
  ApplySystemHeightRules(s, system, nullptr, check);
}

void ApplySystemHeightRules(CAdjustDef& s, const sSysDef& system) {
  ApplySystemHeightRules(s, system, nullptr, false);
}

// Sets every observation of one system according to its present height source. With check, the
// system gives up its own heights where the object already has height input from another system.
void ApplySystemHeightRules(CAdjustDef& s, const sSysDef& system, const CHdrList* header,
                            bool check) {
  const CObsDefList* observations = s.Observations();
  const CNodeDefList* nodes = s.Nodes();
  if (!observations || !nodes) return;
  // Has to be read once before the loop, because the loop itself activates and excludes the
  // observations that this answer is based on.
  const int c = SystemHeightSource(s, system.nSystemId);
  for (const auto& q : *observations) {
    if (q->nSystemId != system.nSystemId) continue;
    const sObsDef& o = *q;
    auto set = [&](bool activate) { activate ? ActivateObservation(s, o) : ExcludeObservation(s, o); };
    if (!IsComputationObservation(o)) {
      ExcludeObservation(s, o);
    } else if (o.nObsType == kHeight || o.nObsType == kHeightAiding) {
      const std::int32_t object = ObjectOf(nodes, o.nFromNodeId);
      // Applies to both height types, so a system whose object has a height from elsewhere ends up
      // with neither of them.
      if (check && HeightInputAvailable(s, object, system.nSystemId, header))
        ExcludeObservation(s, o);
      else if (o.nObsType == kHeight)
        set(c == 0);
      else
        set(c == 1 || c == -1);
    } else if (o.nObsType == kUsblDz) {
      const std::int32_t from = ObjectOf(nodes, o.nFromNodeId), to = ObjectOf(nodes, o.nToNodeId);
      // Within a single object the observation stays active whatever the height source is. Both
      // nodes must exist, as two missing ones would otherwise compare equal as object 0.
      if (Node(nodes, o.nFromNodeId) && Node(nodes, o.nToNodeId) && from == to)
        ActivateObservation(s, o);
      else if (check && HasHeightInput(s, to, system.nSystemId))
        ExcludeObservation(s, o);
      else
        set(c == 0);
    } else {
      ActivateObservation(s, o);
    }
  }
}

// --- time-outs and filters ------------------------------------------------------------------

void RaiseTimeouts(CAdjustDef& s, float t) {
  // Both limits are included, so 5 and 60 are accepted. Values outside leave entries and filters
  // untouched instead of being clamped.
  if (t < 5.0f || t > 60.0f) return;
  ForEachEntry(s, [&](sAdjObs& e) {
    if (IsUsed(&e) && s.IsPositioningOrBundle(*e.pObs)) RaiseEntry(e, t);
  });
  if (!s.Objects() || !s.Filters()) return;
  // Filters follow the entries for every object with a used position. Objects without a filter are
  // skipped; SyncFilters is what creates them.
  for (const auto& obj : *s.Objects())
    if (s.PositionsObjectUsed(obj->nObjectId, s.Nodes(), true))
      if (sFiltDef* f = s.Filters()->FindFilter(s.GetId(), obj->nObjectId)) RaiseFilter(*f, t);
}

void RaiseEntryTimeoutToMinimum(CAdjustDef& s, std::int32_t observationId) {
  if (sAdjObs* e = s.FindEntry(observationId)) RaiseEntry(*e, MinTimeout(s));
}

void RaiseEntryTimeout(CAdjustDef& s, sAdjObs& e, float t) {
  // A time-out of 0 stands for the set-up's minimum. If that is not set either, the entry stays as
  // it is.
  RaiseEntry(e, t == 0.0f ? MinTimeout(s) : t);
}

void RaiseFilterTimeout(CAdjustDef& s, sFiltDef& f, float t) {
  RaiseFilter(f, t == 0.0f ? MinTimeout(s) : t);
}

// Gathers the observation ids of all sources of the object, from its own four tables of ten and
// from the source container, and raises their entries in this set-up. An id listed twice does no
// harm, as the second raise finds nothing left to lift.
void RaiseObjectSourceTimeouts(CAdjustDef& s, const sObjDef& object, float t) {
  const float timeout = t == 0.0f ? MinTimeout(s) : t;
  std::vector<std::int32_t> ids;
  for (int i = 0; i < 10; ++i) {
    ids.push_back(object.aSourcesA[i]);
    ids.push_back(object.aSourcesB[i]);
    ids.push_back(object.aSourcesC[i]);
    ids.push_back(Kve::GetLE<std::int32_t>(object.aBlock268, 4 * static_cast<std::size_t>(i)));
  }
  if (const CObservationSourceContainer* sources = s.Sources())
    for (std::size_t i = 0; i < sources->GetCount(); ++i)
      if (sources->GetAt(i).BelongsToObject(object)) ids.push_back(sources->GetAt(i).GetObservationId());
  // Ids of 0 or less are empty places in the tables, and sources without an entry in this set-up
  // are passed over.
  for (std::int32_t id : ids)
    if (sAdjObs* e = id > 0 ? s.FindEntry(id) : nullptr) RaiseEntry(*e, timeout);
}

void RaiseSystemObjectTimeouts(CAdjustDef& s, const sSysDef& system, float t) {
  if (!s.Objects()) return;
  // t is handed on unchanged, so 0 still turns into the minimum of the set-up in the called
  // function.
  if (const sObjDef* o = s.Objects()->FindObjectOfSystem(system.nSystemId, s.Observations(), s.Nodes()))
    RaiseObjectSourceTimeouts(s, *o, t);
}

void RaiseSystemObjectTimeouts(CAdjustDef& s, const CAdjDefList& setups, float t) {
  // Resolved here from s, because a 0 passed on would be taken as the minimum of each other
  // set-up. This set-up also decides which objects count, while the entries raised are those of
  // every set-up in the list.
  const float timeout = t == 0.0f ? MinTimeout(s) : t;
  if (timeout < 5.0f || timeout > 60.0f || !s.Objects()) return;
  for (const auto& obj : *s.Objects())
    if (s.PositionsObjectUsed(obj->nObjectId, s.Nodes(), true))
      for (const auto& other : setups.Setups()) RaiseObjectSourceTimeouts(*other, *obj, timeout);
}

// Makes the filters of this set-up match the objects it positions: a surplus filter is removed, a
// missing one created with defaults and lifted to the minimum time-out. Existing filters that are
// still needed keep their values.
void SyncFilters(CAdjustDef& s, CFiltDefList* filters, const CObjDefList* objects,
                 const CNodeDefList* nodes) {
  if (!filters || !objects) return;
  for (const auto& obj : *objects) {
    sFiltDef* f = filters->FindFilter(s.GetId(), obj->nObjectId);
    const bool positions = s.PositionsObject(obj->nObjectId, nodes);
    if (f && !positions) {
      filters->RemoveFilter(f);
    } else if (!f && positions) {
      sFiltDef r;
      InitFiltDef(&r);
      r.adjustmentId = s.GetId();
      r.objectId = obj->nObjectId;
      RaiseFilter(r, MinTimeout(s));
      filters->Append(r);
    }
  }
}

// Takes over the filter settings of another set-up, object by object. Where the other has no
// filter, this one's is left alone; where this set-up does not position the object, its own filter
// is removed.
void CopyFilters(CAdjustDef& s, const CAdjustDef& other, CFiltDefList* filters,
                 const CObjDefList* objects, const CNodeDefList* nodes) {
  if (!filters || !objects) return;
  for (const auto& obj : *objects) {
    const sFiltDef* theirs = filters->FindFilter(other.GetId(), obj->nObjectId);
    if (!theirs) continue;
    sFiltDef* mine = filters->FindFilter(s.GetId(), obj->nObjectId);
    if (!s.PositionsObject(obj->nObjectId, nodes)) {
      if (mine) filters->RemoveFilter(mine);
      continue;
    }
    sFiltDef copy = *theirs;
    // The copy still carries the ids of the other set-up. Without this it would be stored as a
    // second filter of that one.
    copy.adjustmentId = s.GetId();
    copy.objectId = obj->nObjectId;
    RaiseFilter(copy, MinTimeout(s));
    if (mine)
      *mine = copy;
    else
      filters->Append(copy);
  }
}

// A positive time-out in the set-up wins. Otherwise it is the smallest spanA among the objects
// with a used position, but at most 5: spans of 3.5 and 8 give 3.5, spans of 8 and 12 give 5. If a
// list is missing, 5 is returned even when the set-up has its own value.
double GetObjectTimeout(const CAdjustDef& s, const CFiltDefList* filters,
                        const CObjDefList* objects, const CNodeDefList* nodes) {
  if (!filters || !objects || !nodes) return 5.0;
  if (s.Setup().fObjectTimeout > 0.0f) return s.Setup().fObjectTimeout;
  double smallest = 5.0;
  for (const auto& obj : *objects)
    if (s.PositionsObjectUsed(obj->nObjectId, nodes, true))
      if (const sFiltDef* f = filters->FindFilter(s.GetId(), obj->nObjectId))
        smallest = std::min(smallest, f->spanA);
  return smallest;
}

// --- list-wide forms -------------------------------------------------------------------

namespace {

// A value of -1 turns off either test. With a largest state of 1, set-ups in state 2 are passed
// over and those in states 0 and 1 are looked at.
bool Skipped(const CAdjustDef& s, std::int32_t excludedId, std::int32_t largestState) {
  return (excludedId != -1 && excludedId == s.GetId()) ||
         (largestState != -1 && s.Setup().nState > largestState);
}

template <typename Fn>
bool AnyFiltered(const CAdjDefList& setups, std::int32_t excludedId, std::int32_t largestState,
                 Fn test) {
  for (const auto& s : setups.Setups())
    if (!Skipped(*s, excludedId, largestState) && test(*s)) return true;
  return false;
}

// A negative state accepts an entry in any state. An entry without its observation does not count.
bool HasEntryInState(const CAdjustDef& s, std::int32_t observationId, int state) {
  const sAdjObs* e = s.FindEntry(observationId);
  return e && e->pObs && (state < 0 || e->nState == state);
}

}  // namespace

void UpdateAllDependents(CAdjDefList& setups) {
  for (const auto& s : setups.Setups())
    if (s->Observations())
      for (const auto& o : *s->Observations()) UpdateDependents(*s, *o);
}

void ActivateOffsetsOfPositioned(CAdjDefList& setups, const CObjDefList* objects,
                                 const CObsDefList* observations, const CNodeDefList* nodes) {
  for (const auto& s : setups.Setups())
    ActivateOffsetsOfPositionedObjects(*s, objects, observations, nodes);
}

void SyncAllFilters(CAdjDefList& setups, CFiltDefList* filters, const CObjDefList* objects,
                    const CNodeDefList* nodes) {
  for (const auto& s : setups.Setups()) SyncFilters(*s, filters, objects, nodes);
}

void UpdateAllObsFlags(CAdjDefList& setups) {
  for (const auto& s : setups.Setups()) s->UpdateObsFlags();
}

void UpdateAllHeightFlags(CAdjDefList& setups, const CObjDefList* objects,
                          const CNodeDefList* nodes) {
  for (const auto& s : setups.Setups()) s->UpdateHeightFlags(objects, nodes);
}

void ApplyHeightChoice(CAdjDefList& setups, std::int32_t systemId, int choice) {
  for (const auto& s : setups.Setups()) ApplyHeightChoice(*s, systemId, choice);
}

// Same codes as SystemHeightSource, but over all admitted set-ups: aiding in one of them outranks
// height input in the others.
int HeightSourceOfSystem(const CAdjDefList& setups, std::int32_t systemId,
                         std::int32_t excludedId, std::int32_t largestState) {
  if (systemId <= 0) return -1;
  if (AnyHeightAidingFromSystem(setups, systemId, excludedId, largestState)) return 1;
  if (AnyHeightInputFromSystem(setups, systemId, excludedId, largestState)) return 0;
  return -1;
}

bool AnyHeightInputFromSystem(const CAdjDefList& setups, std::int32_t systemId,
                              std::int32_t excludedId, std::int32_t largestState) {
  return AnyFiltered(setups, excludedId, largestState,
                     [&](const CAdjustDef& s) { return SystemHasHeightInput(s, systemId); });
}

bool AnyHeightAidingFromSystem(const CAdjDefList& setups, std::int32_t systemId,
                               std::int32_t excludedId, std::int32_t largestState) {
  return AnyFiltered(setups, excludedId, largestState,
                     [&](const CAdjustDef& s) { return SystemHasHeightAiding(s, systemId); });
}

bool AnyHasObservation(const CAdjDefList& setups, std::int32_t id, std::int32_t excludedId,
                       std::int32_t largestState) {
  return AnyFiltered(setups, excludedId, largestState,
                     [&](const CAdjustDef& s) { return HasEntryInState(s, id, -1); });
}

bool AnyUsesObservation(const CAdjDefList& setups, std::int32_t id, std::int32_t excludedId,
                        std::int32_t largestState) {
  return AnyFiltered(setups, excludedId, largestState,
                     [&](const CAdjustDef& s) { return HasEntryInState(s, id, 0); });
}

bool AnySupersedes(const CAdjDefList& setups, std::int32_t id, std::int32_t excludedId,
                   std::int32_t largestState) {
  return AnyFiltered(setups, excludedId, largestState,
                     [&](const CAdjustDef& s) { return HasEntryInState(s, id, 1); });
}

bool AnyExcludes(const CAdjDefList& setups, std::int32_t id, std::int32_t excludedId,
                 std::int32_t largestState) {
  return AnyFiltered(setups, excludedId, largestState,
                     [&](const CAdjustDef& s) { return HasEntryInState(s, id, 2); });
}

namespace {

// Sets the time-out in every set-up that has the entry; unlike the raise functions it can also
// lower it. The returned pointer comes from the last set-up in the list, so it is null when that
// one has no such entry.
sAdjObs* SetTimeouts(CAdjDefList& setups, std::int32_t id, float t, int secondFlag, bool scale) {
  sAdjObs* last = nullptr;
  for (const auto& s : setups.Setups()) {
    last = s->FindEntry(id);
    if (!last) continue;
    last->fTimeout = t;
    if (scale)
      last->fTimeout2 = t * static_cast<float>(secondFlag);
    else if (last->fTimeout2 > 0.0f)
      last->fTimeout2 = t;
    // The minimum has to come down too, or the next raise to the minimum would undo the shorter
    // time-out. With a minimum of 20, t = 8 lowers it to 8, while t = 3 is out of range and leaves
    // it at 20.
    if (t >= 5.0f && t <= 60.0f && t < s->Setup().fMinTimeout) s->Setup().fMinTimeout = t;
  }
  return last;
}

}  // namespace

sAdjObs* SetTimeoutAndScale(CAdjDefList& setups, std::int32_t id, float t, int secondFlag) {
  // Any non-zero flag becomes 1, so the second time-out can only be switched on or off, not
  // multiplied.
  return SetTimeouts(setups, id, t, secondFlag != 0 ? 1 : 0, true);
}

sAdjObs* SetTimeout(CAdjDefList& setups, std::int32_t id, float t) {
  return SetTimeouts(setups, id, t, 0, false);
}

// The list passed in only supplies the ids of the wanted type; the entries changed are those of
// every set-up, and their minimums may come down with them.
void SetTimeoutOfType(CAdjDefList& setups, const CObsDefList& observations, std::int32_t type,
                      float t) {
  for (const auto& o : observations)
    if (o->nObsType == type) SetTimeout(setups, o->nObsId, t);
}
