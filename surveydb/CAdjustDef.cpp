#include "surveydb/CAdjustDef.h"

#include <cstring>

#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"

namespace {

std::int32_t ObsId(const sAdjObs& e) { return e.pObs ? e.pObs->nObsId : 0; }

// The sign of the first differing 32-bit word; 0 when equal.
int CompareWords(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    std::uint32_t x, y;
    std::memcpy(&x, a + i, 4);
    std::memcpy(&y, b + i, 4);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

template <typename R>
int CompareRecords(const R* a, const R* b) {
  if (!a || !b) return 0;
  return CompareWords(reinterpret_cast<const std::uint8_t*>(a), reinterpret_cast<const std::uint8_t*>(b),
                      sizeof(R));
}

// The observation positions the object: it starts at a node of the object
// that is not a known position, or ends at a computed node of it.
bool ObservationPositionsObject(const sObsDef& obs, std::int32_t objectId, const CNodeDefList& nodes) {
  const sNodeDef* from = nodes.FindNode(obs.nFromNodeId);
  if (!from) return false;
  if (!IsKnownPositionNode(*from) && from->nObjectId == objectId) return true;
  const sNodeDef* to = nodes.FindNode(obs.nToNodeId);
  return to && IsComputedNode(*to) && to->nObjectId == objectId;
}

}  // namespace

CAdjustDef::CAdjustDef() : m_setup(DefaultAdjSetup()) {}

CAdjustDef::CAdjustDef(const std::string& name) : CAdjustDef(0, name) {}

CAdjustDef::CAdjustDef(std::int32_t id, const std::string& name) : m_setup(DefaultAdjSetup()) {
  SetNameAndId(id, name);
}

CAdjustDef::CAdjustDef(const CAdjustDef& other) : m_setup(DefaultAdjSetup()) { *this = other; }

CAdjustDef& CAdjustDef::operator=(const CAdjustDef& other) {
  if (&other == this) return *this;
  Clear();
  m_setup = other.m_setup;
  for (const auto& e : other.m_entries) m_entries.push_back(std::make_unique<sAdjObs>(*e));
  return *this;
}

void CAdjustDef::Clear() {
  SetLists(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  m_entries.clear();
  std::memset(&m_setup, 0, sizeof m_setup);
}

void CAdjustDef::SetLists(CObjDefList* objects, CSysDefList* systems, CObsDefList* observations,
                          CNodeDefList* nodes, CFiltDefList* filters,
                          const CObservationSourceContainer* sources) {
  m_objects = objects;
  m_systems = systems;
  m_observations = observations;
  m_nodes = nodes;
  m_filters = filters;
  m_sources = sources;
}

void CAdjustDef::SetNameAndId(std::int32_t id, const std::string& name) {
  m_setup = DefaultAdjSetup();
  CopyFixedText(m_setup.szName, name.c_str(), 49);
  m_setup.nAdjId = id;
}

std::string CAdjustDef::GetName() const { return FixedText(m_setup.szName); }

bool CAdjustDef::AddObservation(std::unique_ptr<sAdjObs>& entry) {
  if (!entry) return false;
  if (entry->pObs && FindEntry(entry->pObs->nObsId)) return false;
  sAdjObs& e = *entry;
  m_entries.push_back(std::move(entry));
  NormaliseAdjUsage(e, e.pObs);
  const float minimum = m_setup.fMinTimeout > 0.0f ? m_setup.fMinTimeout : 0.0f;
  if (e.fTimeout > 0.0f && minimum > e.fTimeout) {
    e.fTimeout = minimum;
    if (e.fTimeout2 > 0.0f) e.fTimeout2 = minimum;
  }
  UpdateObsFlags();
  return true;
}

bool CAdjustDef::CreateEntry(const sObsDef* observation, const sAdjObs* pattern) {
  if (observation && FindEntry(observation->nObsId)) return false;
  auto e = std::make_unique<sAdjObs>();
  if (observation) {
    e->fStdDev = observation->fStdDev;
    e->fTimeout = observation->fTimeout;
    e->fTimeout2 = 0.0f;
    e->pObs = observation;
  }
  if (pattern) {
    *e = *pattern;
    e->nState = 2;
  }
  return AddObservation(e);
}

void CAdjustDef::RemoveAllEntries() {
  m_entries.clear();
  UpdateObsFlags();
}

void CAdjustDef::RemoveEntryAt(std::size_t index) {
  if (index >= m_entries.size()) throw std::invalid_argument("no entry at that position");
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
  UpdateObsFlags();
}

void CAdjustDef::RemoveObservation(std::int32_t id) {
  if (!FindEntry(id)) return;
  std::erase_if(m_entries, [&](const auto& e) { return e->pObs && e->pObs->nObsId == id; });
  UpdateObsFlags();
}

sAdjObs* CAdjustDef::FindEntry(std::int32_t id) const {
  for (const auto& e : m_entries)
    if (e->pObs && e->pObs->nObsId == id) return e.get();
  return nullptr;
}

bool CAdjustDef::HasObservation(std::int32_t id) const { return id > 0 && FindEntry(id) != nullptr; }

bool CAdjustDef::HasEntryState(std::int32_t id, std::int32_t state) const {
  if (id <= 0) return false;
  const sAdjObs* e = FindEntry(id);
  return e && e->nState == state;
}

bool CAdjustDef::IsObservationUsed(std::int32_t id) const { return HasEntryState(id, 0); }
bool CAdjustDef::IsObservationSuperseded(std::int32_t id) const { return HasEntryState(id, 1); }
bool CAdjustDef::IsObservationExcluded(std::int32_t id) const { return HasEntryState(id, 2); }

bool CAdjustDef::UsesSystem(std::int32_t systemId, std::int32_t objectId) const {
  if (systemId <= 0) return false;
  for (const auto& e : m_entries) {
    if (!e->pObs || e->pObs->nSystemId != systemId) continue;
    if (objectId < 1) return true;
    if ((e->pFromNode && e->pFromNode->nObjectId == objectId) ||
        (e->pToNode && e->pToNode->nObjectId == objectId))
      return true;
  }
  return false;
}

bool CAdjustDef::UsesNode(std::int32_t nodeId, bool includeOffsets) const {
  if (nodeId <= 0) return false;
  for (const auto& e : m_entries) {
    const sObsDef* o = e->pObs;
    if (!o || (o->nFromNodeId != nodeId && o->nToNodeId != nodeId)) continue;
    const bool offset = o->nObsType >= 37 && o->nObsType <= 39;
    if (!offset || includeOffsets) return true;
  }
  return false;
}

bool CAdjustDef::UsesSystemOfType(std::int32_t systemId, std::int32_t type, bool usedOnly) const {
  if (systemId <= 0) return false;
  for (const auto& e : m_entries)
    if (e->pObs && e->pObs->nSystemId == systemId && e->pObs->nObsType == type &&
        (!usedOnly || e->nState == 0))
      return true;
  return false;
}

const std::int32_t* CAdjustDef::FirstObservationWithEntry(const std::vector<std::int32_t>& ids) const {
  for (const std::int32_t& id : ids)
    if (id > 0 && FindEntry(id)) return &id;
  return nullptr;
}

const sNodeDef* CAdjustDef::FirstComputedNode(const CNodeDefList& nodes) const {
  for (const auto& n : nodes) {
    if (!IsComputedNode(*n) || n->nNodeId <= 0) continue;
    for (const auto& e : m_entries)
      if (e->pObs && (e->pObs->nFromNodeId == n->nNodeId || e->pObs->nToNodeId == n->nNodeId))
        return n.get();
  }
  return nullptr;
}

bool CAdjustDef::IsPositioningOrBundle(const sObsDef& o) const {
  if (IsPositioningObservation(o)) return true;
  return m_nodes && m_objects && m_systems && IsBundleObservation(o, *m_nodes, *m_objects, *m_systems);
}

bool CAdjustDef::IsSystemUsed(const sSysDef* system, std::int32_t objectId, bool filter) const {
  if (!system || system->nSystemId <= 0) return false;
  for (const auto& e : m_entries) {
    if (e->nState != 0 || !e->pObs || e->pObs->nSystemId != system->nSystemId) continue;
    if (filter && !IsPositioningOrBundle(*e->pObs)) continue;
    if (objectId < 1 || (e->pFromNode && e->pFromNode->nObjectId == objectId) ||
        (e->pToNode && e->pToNode->nObjectId == objectId))
      return true;
  }
  return false;
}

bool CAdjustDef::PositionsObject(std::int32_t objectId, const CNodeDefList* nodes) const {
  if (objectId <= 0 || !nodes) return false;
  for (const auto& e : m_entries)
    if (e->pObs && ObservationPositionsObject(*e->pObs, objectId, *nodes)) return true;
  return false;
}

bool CAdjustDef::PositionsObjectUsed(std::int32_t objectId, const CNodeDefList* nodes, bool filter) const {
  if (objectId <= 0 || !nodes) return false;
  for (const auto& e : m_entries) {
    if (e->nState != 0 || !e->pObs) continue;
    if (filter && !IsPositioningOrBundle(*e->pObs)) continue;
    if (ObservationPositionsObject(*e->pObs, objectId, *nodes)) return true;
  }
  return false;
}

void CAdjustDef::UpdateObsFlags() {
  m_setup.dwObsFlags &= ~3u;
  for (const auto& e : m_entries) {
    if (e->nState != 0 || !e->pObs) continue;
    const std::int32_t t = e->pObs->nObsType;
    if (t >= 20 && t <= 23)
      m_setup.dwObsFlags |= 1u;
    else if (t == 33)
      m_setup.dwObsFlags |= 2u;
    if ((m_setup.dwObsFlags & 3u) == 3u) break;
  }
}

void CAdjustDef::UpdateHeightFlags(const CObjDefList* objects, const CNodeDefList* nodes) {
  if (!objects || !nodes) return;
  m_setup.dwObsFlags &= ~0x30u;
  for (const auto& e : m_entries) {
    if (e->nState != 0 || !e->pObs) continue;
    const std::int32_t t = e->pObs->nObsType;
    if (t == 40 || t == 71 || t == 72) {
      m_setup.dwObsFlags |= 0x20u;
    } else if (t == 20 || t == 32) {
      const sNodeDef* from = nodes->FindNode(e->pObs->nFromNodeId);
      if (from && IsSurfaceObject(objects->FindObject(from->nObjectId))) m_setup.dwObsFlags |= 0x10u;
    }
    if ((m_setup.dwObsFlags & 0x30u) == 0x30u) break;
  }
}

void CAdjustDef::GetReferencePosition(double& x, double& y, double& z, std::int32_t& aux,
                                      std::uint8_t& kind, std::uint8_t& code) {
  if (m_setup.byRefValid == 0) {
    m_setup.byRefValid = 1;
    m_setup.byRefCode = 25;
    m_setup.byRefKind = 2;
  }
  x = m_setup.dRefX;
  y = m_setup.dRefY;
  z = m_setup.dRefZ;
  aux = m_setup.nRefAux;
  kind = m_setup.byRefKind;
  code = m_setup.byRefCode;
}

int CAdjustDef::ScaleLengths(const CObsDefList* observations) {
  const CObsDefList* list = observations ? observations : m_observations;
  if (!list) return 0;
  int changed = 0;
  for (auto& e : m_entries) {
    if (!e->pObs || !IsPositionObservation(*e->pObs)) continue;
    const sObsDef* height = list->FindSystemObservation(e->pObs->nSystemId, 32, 1);
    if (!height) continue;
    const double x = UnitKindRatio(25, height->nUnitKind);
    if (x == 0.0 || x == 1.0) continue;
    e->fStdDev = static_cast<float>(e->fStdDev * x);
    e->fLengthA = static_cast<float>(e->fLengthA * x);
    e->fLengthB = static_cast<float>(e->fLengthB * x);
    ++changed;
  }
  return changed;
}

float CAdjustDef::MaxTimeoutOfType(std::int32_t type, bool allMustHave, bool usedOnly) const {
  bool found = false;
  float best = 0.0f;
  for (const auto& e : m_entries) {
    if (!e->pObs || e->pObs->nObsType != type || (usedOnly && e->nState != 0)) continue;
    if (allMustHave && !(e->fTimeout > 0.0f)) return 0.0f;
    if (!found || e->fTimeout > best) best = e->fTimeout;
    found = true;
  }
  return found ? best : DefaultObservationTimeout(type);
}

float CAdjustDef::MinTimeoutOfType(std::int32_t type, bool allMustHave, bool usedOnly) const {
  float best = 0.0f;
  for (const auto& e : m_entries) {
    if (!e->pObs || e->pObs->nObsType != type || (usedOnly && e->nState != 0)) continue;
    if (!(e->fTimeout > 0.0f)) {
      if (allMustHave) return 0.0f;
      continue;
    }
    if (best == 0.0f || e->fTimeout < best) best = e->fTimeout;
  }
  return best > 0.0f ? best : DefaultObservationTimeout(type);
}

int CAdjustDef::Compare(const CAdjustDef& other) const {
  if (m_entries.size() != other.m_entries.size())
    return static_cast<int>(m_entries.size()) - static_cast<int>(other.m_entries.size());
  std::uint8_t a[kAdjObsImageSize], b[kAdjObsImageSize];
  for (const auto& e : m_entries) {
    const sAdjObs* o = other.FindEntry(ObsId(*e));
    if (!o) return 999;
    AdjObsToImage(*e, a, 0, 0, 0);
    AdjObsToImage(*o, b, 0, 0, 0);
    if (int c = CompareWords(a, b, 28)) return c;
    if (int c = CompareRecords(e->pObs, o->pObs)) return c;
    if (int c = CompareRecords(e->pFromNode, o->pFromNode)) return c;
    if (int c = CompareRecords(e->pToNode, o->pToNode)) return c;
    if (int c = CompareWords(a + 44, b + 44, kAdjObsImageSize - 44)) return c;
  }
  if (int c = GetName().compare(other.GetName())) return c;
  const auto* s = reinterpret_cast<const std::uint8_t*>(&m_setup);
  const auto* t = reinterpret_cast<const std::uint8_t*>(&other.m_setup);
  if (std::memcmp(s + 52, t + 52, 96 - 52) != 0 || m_setup.nPriority != other.m_setup.nPriority ||
      m_setup.nParamJ != other.m_setup.nParamJ)
    return 999;
  if (int c = FixedText(m_setup.szLabel).compare(FixedText(other.m_setup.szLabel))) return c;
  const sAdjSetup& x = m_setup;
  const sAdjSetup& y = other.m_setup;
  if (x.nParamE != y.nParamE || x.nParamF != y.nParamF || x.nParamG != y.nParamG ||
      x.nParamI != y.nParamI || x.dRefX != y.dRefX || x.dRefY != y.dRefY || x.dRefZ != y.dRefZ)
    return 888;
  return 0;
}

void CAdjustDef::DetachEntries() {
  auto idOf = [](std::int32_t id) { return id > 0 ? id : 0; };
  for (auto& e : m_entries) {
    e->nDetachedObsId = e->pObs ? idOf(e->pObs->nObsId) : 0;
    e->nDetachedFromId = e->pFromNode ? idOf(e->pFromNode->nNodeId) : 0;
    e->nDetachedToId = e->pToNode ? idOf(e->pToNode->nNodeId) : 0;
    e->pObs = nullptr;
    e->pFromNode = e->pToNode = nullptr;
  }
}

void CAdjustDef::AttachEntriesById(const CNodeDefList& nodes, const CObsDefList& observations) {
  const std::size_t before = m_entries.size();
  std::erase_if(m_entries, [&](const auto& e) {
    e->pObs = observations.FindObservation(e->nDetachedObsId);
    e->pFromNode = nodes.FindNode(e->nDetachedFromId);
    e->pToNode = nodes.FindNode(e->nDetachedToId);
    return e->pObs == nullptr;
  });
  if (m_entries.size() != before) UpdateObsFlags();
}

void CAdjustDef::ReattachEntries(const CNodeDefList& nodes, const CObsDefList& observations) {
  const std::size_t before = m_entries.size();
  std::erase_if(m_entries, [&](const auto& e) {
    e->pObs = e->pObs ? observations.FindObservation(e->pObs->nObsId) : nullptr;
    e->pFromNode = e->pObs ? nodes.FindNode(e->pObs->nFromNodeId) : nullptr;
    e->pToNode = e->pObs ? nodes.FindNode(e->pObs->nToNodeId) : nullptr;
    return e->pObs == nullptr;
  });
  if (m_entries.size() != before) UpdateObsFlags();
}
