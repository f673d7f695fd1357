/*
 * Keeps object definitions, answers questions about them together with nodes, observations and
 * header records, and reads them from current and legacy formats. ReadBlock creates the objects;
 * ReadAdjustmentSection then updates existing ones by id, and FixUpAfterAdjustmentRead settles
 * types and references with the header records. Objects are related through nodes: a link or an
 * observation names two nodes, and their object ids give the two objects. The Collect methods copy
 * objects into a target list, and the Share methods spread one object's values over the whole
 * list.
 */
#include "surveydb/CObjDefList.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/LittleEndian.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CLegacyTideConverter.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/LegacyObjectLayouts.h"

using Kve::GetLE;

namespace {

// Type 0 is also what an object keeps when ApplyObjectTypeRule finds no match, so such objects
// count as vessels.
bool IsVesselType(std::int32_t t) { return t == 0 || t == 10; }

// Values of 0 and the defaults count as neutral, with the density accepted as 1 or 1000. Exact
// comparison works here because the defaults are assigned from the same float literals.
bool NeutralEnvironment(const sObjDef& o) {
  const bool pressure = o.fAtmPressure == 0.0f || o.fAtmPressure == 1.01325f;
  const bool density = o.fWaterDensity == 0.0f || o.fWaterDensity == 1.0f || o.fWaterDensity == 1000.0f;
  return pressure && density && o.nEnvFlag == 0 && o.nEnvMode == 0;
}

// Reads exactly `n` bytes or reports failure.
bool ReadExact(CKVEFile& file, void* dst, std::size_t n) { return file.Read(dst, n) == n; }

// Moves forward by reading, so a file that ends early is reported as failure. Skipping 150 bytes
// reads 64, 64 and 22.
bool Skip(CKVEFile& file, std::size_t n) {
  std::uint8_t scratch[64];
  while (n > 0) {
    const std::size_t chunk = std::min(n, sizeof scratch);
    if (!ReadExact(file, scratch, chunk)) return false;
    n -= chunk;
  }
  return true;
}

}  // namespace

// Resets the id as well, so the type rule finds nothing to set here; ReadBlock applies it again
// once the real id is known.
void CObjDefList::SetDefaults(sObjDef& o) {
  std::memset(&o, 0, sizeof o);
  o.nRecordSize = 384;
  o.nVersion = 5;
  o.nSquatRef = o.nSetting216 = o.nSetting220 = o.nSetting224 = -1;
  o.nOrderIndex = o.nSetting252 = -1;
  o.nSetting260 = 5;
  o.fAtmPressure = 1.01325f;
  o.fWaterDensity = 1000.0f;
  ApplyObjectTypeRule(o);
}

// A type that is already set is kept. Id 250 gives type 1, while id 150 matches no range and
// leaves type 0.
void CObjDefList::ApplyObjectTypeRule(sObjDef& o) {
  if (o.nObjectType != 0) return;
  const std::int32_t id = o.nObjectId;
  if (id == -2) o.nObjectType = 101;
  else if (id == -1) o.nObjectType = 102;
  else if (id >= 200 && id <= 299) o.nObjectType = 1;
  else if (id >= 300 && id <= 399) o.nObjectType = 2;
  else if (id >= 400 && id <= 499) o.nObjectType = 3;
}

// Prefers the vessel with id 1, then the first vessel, then the first object of whatever type. The
// result is null for an empty list alone.
sObjDef* CObjDefList::FindPrimaryObject() const {
  for (const auto& r : m_records)
    if (IsVesselType(r->nObjectType) && r->nObjectId == 1) return r.get();
  for (const auto& r : m_records)
    if (IsVesselType(r->nObjectType)) return r.get();
  return m_records.empty() ? nullptr : m_records.front().get();
}

sObjDef* CObjDefList::FindFirstBundleObject() const {
  for (const auto& r : m_records)
    if (r->nObjectType == 13) return r.get();
  return nullptr;
}

sObjDef* CObjDefList::FindObjectByOrder(std::int32_t index) const {
  // Negative indexes are refused, because -1 marks an object without an order and would match the
  // first of those.
  if (index < 0) return nullptr;
  for (const auto& r : m_records)
    if (r->nOrderIndex == index) return r.get();
  return nullptr;
}

// An empty list gives INT32_MIN, and a list without assigned orders gives -1, so adding 1 to the
// result needs a check first.
std::int32_t CObjDefList::MaxOrderIndex() const {
  std::int32_t m = INT32_MIN;
  for (const auto& r : m_records) m = std::max(m, r->nOrderIndex);
  return m;
}

std::int32_t CObjDefList::MinOrderIndex() const {
  std::int32_t m = -1;
  // Here -1 stands both for an object without order, which is ignored, and for no minimum found so
  // far.
  for (const auto& r : m_records)
    if (r->nOrderIndex != -1 && (m == -1 || r->nOrderIndex < m)) m = r->nOrderIndex;
  return m;
}

int CObjDefList::CountObjectsOfType(std::int32_t type) const {
  return static_cast<int>(std::count_if(begin(), end(), [&](const auto& r) { return r->nObjectType == type; }));
}

bool CObjDefList::IsReferenceNodeOfAnObject(std::int32_t nodeId) const {
  // Negative ids are refused so that an unset node id cannot match an unset reference.
  if (nodeId < 0) return false;
  return std::any_of(begin(), end(), [&](const auto& r) { return r->nRefNodeId == nodeId; });
}

std::int32_t CObjDefList::RefNodeIdOfObject(std::int32_t objectId) const {
  const sObjDef* o = FindObject(objectId);
  return o ? o->nRefNodeId : -1;
}

std::int32_t CObjDefList::ObjectTypeOf(std::int32_t objectId) const {
  const sObjDef* o = FindObject(objectId);
  return o ? o->nObjectType : -1;
}

const sNodeDef* CObjDefList::FindObjectReferenceNode(std::int32_t objectId,
                                                     const CNodeDefList* nodes) const {
  if (!nodes || nodes->IsEmpty()) return nullptr;
  const sObjDef* o = FindObject(objectId);
  return o ? nodes->FindNode(o->nRefNodeId) : nullptr;
}

sObjDef* CObjDefList::FindObjectOfNode(std::int32_t nodeId, const CNodeDefList* nodes) const {
  if (nodeId <= 0 || !nodes) return nullptr;
  const sNodeDef* n = nodes->FindNode(nodeId);
  return n ? FindObject(n->nObjectId) : nullptr;
}

// Goes from the system to its observations, then to the from node and that node's object.
sObjDef* CObjDefList::FindObjectOfSystem(std::int32_t systemId, const CObsDefList* observations,
                                         const CNodeDefList* nodes) const {
  if (systemId <= 0 || !observations || !nodes) return nullptr;
  for (const auto& obs : *observations) {
    if (obs->nSystemId != systemId || obs->nFromNodeId == -1) continue;
    const sNodeDef* n = nodes->FindNode(obs->nFromNodeId);
    // Nodes of types 1, 2 and 5 do not lead to an object, so the search moves on to the next
    // observation.
    if (!n || n->nNodeType == 1 || n->nNodeType == 2 || n->nNodeType == 5) continue;
    // The first suitable node settles the answer, even if its object is not in this list and the
    // result is null.
    return FindObject(n->nObjectId);
  }
  return nullptr;
}

// The two vectors run in parallel: names[i] belongs to ids[i]. Objects with an id of 0 or less are
// left out.
void CObjDefList::ListObjects(std::vector<std::string>& names, std::vector<std::int32_t>& ids) const {
  names.clear();
  ids.clear();
  for (const auto& r : m_records) {
    if (r->nObjectId <= 0) continue;
    names.push_back(FixedText(r->szName));
    ids.push_back(r->nObjectId);
  }
}

// With append false the target is emptied first, so it has to be a different list from this one.
bool CObjDefList::CollectObjectsOfType(CObjDefList& target, std::int32_t type, bool append) const {
  if (!append) target.RemoveAll();
  bool any = false;
  for (const auto& r : m_records) {
    if (r->nObjectType != type) continue;
    if (r->nObjectId > 0 && target.FindObject(r->nObjectId)) continue;
    target.Append(*r);
    any = true;
  }
  return any;
}

namespace {

// Objects with an id of 0 or less cannot be compared and are appended each time. The result tells
// whether the target grew.
bool AppendIfNew(CObjDefList& target, const sObjDef& o) {
  if (o.nObjectId > 0 && target.FindObject(o.nObjectId)) return false;
  target.Append(o);
  return true;
}

bool IsTowPoint(const sNodeDef* n) { return n && (n->nNodeType == 3 || n->nNodeType == 4); }

}  // namespace

std::int32_t CObjDefList::FindTowingNode(std::int32_t o, std::int32_t p, const CNodeDefList& nodes,
                                         const CObsDefList& observations) const {
  if (m_records.empty() || FindObject(o) || (p > 0 && !FindObject(p))) return 0;
  for (const auto& obs : observations) {
    const sNodeDef* to = nodes.FindNode(obs->nToNodeId);
    const sNodeDef* from = nodes.FindNode(obs->nFromNodeId);
    // The observation has to run from a tow point on another object to a node of this one; null
    // nodes are skipped.
    if (!to || to->nObjectId != o || !IsTowPoint(from) || from->nObjectId == o) continue;
    // A p of 0 or less accepts a tow point on whichever other object comes first.
    if (p > 0 && from->nObjectId != p) continue;
    return from->nNodeId;
  }
  return -1;
}

// Evaluates the links in both directions and keeps the order in which partners first appear. Links
// from object 1 to 2, from 3 to 1 and again from 1 to 2 give 2, 3.
std::vector<std::int32_t> CObjDefList::LinkedObjectIds(std::int32_t objectId,
                                                       const CNodeDefList& nodes,
                                                       const CHdrList& header) const {
  std::vector<std::int32_t> ids;
  for (int i = 1; const std::uint8_t* link = header.GetRecord(230, i); ++i) {
    const sNodeDef* a = nodes.FindNodeByNumber(GetLE<std::int32_t>(link, 0));
    const sNodeDef* b = nodes.FindNodeByNumber(GetLE<std::int32_t>(link, 4));
    // Links with an unknown node, or between two nodes of the same object, relate no objects.
    if (!a || !b || a->nObjectId == b->nObjectId) continue;
    std::int32_t other;
    if (a->nObjectId == objectId) other = b->nObjectId;
    else if (b->nObjectId == objectId) other = a->nObjectId;
    else continue;
    if (std::find(ids.begin(), ids.end(), other) == ids.end()) ids.push_back(other);
  }
  return ids;
}

// Partners are counted by the object ids of the nodes, without checking that this list contains
// them.
int CObjDefList::CountLinkedObjects(std::int32_t objectId, const CNodeDefList& nodes,
                                    const CHdrList& header) const {
  if (m_records.size() < 2) return 0;
  return static_cast<int>(LinkedObjectIds(objectId, nodes, header).size());
}

// Searches the objects argument, not this list. The target is cleared before that search, so it
// must not be the same list as objects unless appending.
bool CObjDefList::CollectLinkedObjects(CObjDefList& target, std::int32_t objectId,
                                       const CObjDefList& objects, const CNodeDefList& nodes,
                                       const CHdrList& header, bool append) const {
  if (!append) target.RemoveAll();
  if (objects.IsEmpty() || !objects.FindObject(objectId)) return false;
  bool any = false;
  // The |= makes AppendIfNew run for each partner found; a short-circuiting || would stop adding
  // after the first success.
  for (std::int32_t id : objects.LinkedObjectIds(objectId, nodes, header))
    if (const sObjDef* o = objects.FindObject(id)) any |= AppendIfNew(target, *o);
  return any;
}

// Collects the objects whose tow points are the from side of observations that end on objectId. An
// object reached by several observations is added once if its id is positive.
bool CObjDefList::CollectTowedObjects(CObjDefList& target, std::int32_t objectId,
                                      const CObjDefList& objects, const CNodeDefList& nodes,
                                      const CObsDefList& observations, bool append) const {
  if (!append) target.RemoveAll();
  if (objects.GetCount() < 2 || !objects.FindObject(objectId)) return false;
  bool any = false;
  for (const auto& obs : observations) {
    const sNodeDef* to = nodes.FindNode(obs->nToNodeId);
    const sNodeDef* from = nodes.FindNode(obs->nFromNodeId);
    if (!to || to->nObjectId != objectId || !IsTowPoint(from) || from->nObjectId == objectId)
      continue;
    if (const sObjDef* o = objects.FindObject(from->nObjectId)) any |= AppendIfNew(target, *o);
  }
  return any;
}

bool CObjDefList::CollectBundleObjects(CObjDefList& target, const CObjDefList& objects,
                                       const CNodeDefList& nodes, const CHdrList& header,
                                       bool append) const {
  if (!append) target.RemoveAll();
  bool any = false;
  for (const auto& o : objects) {
    if (o->nObjectType != 13) continue;
    any |= AppendIfNew(target, *o);
    // Passing true for append keeps the nested call from clearing what was gathered for earlier
    // bundles.
    any |= CollectLinkedObjects(target, o->nObjectId, objects, nodes, header, true);
  }
  return any;
}

// Without a given source, the first object whose reference does not start with -1 is used, or the
// last object if there is none. The other objects receive the whole 40 bytes, not just the leading
// id.
bool CObjDefList::ShareTideRef(const sObjDef* source) {
  if (m_records.empty()) return false;
  if (!source) {
    source = m_records.back().get();
    for (const auto& r : m_records) {
      if (GetLE<std::int32_t>(r->aTideRef, 0) != -1) {
        source = r.get();
        break;
      }
    }
  }
  std::uint8_t tide[40];
  std::memcpy(tide, source->aTideRef, sizeof tide);
  for (auto& r : m_records)
    if (r.get() != source) std::memcpy(r->aTideRef, tide, sizeof tide);
  return true;
}

// Without a given source, the first object that is not neutral supplies the values. If they are
// all neutral, nothing changes and the result is false.
bool CObjDefList::ShareEnvironment(const sObjDef* source) {
  if (m_records.empty()) return false;
  if (!source) {
    for (const auto& r : m_records) {
      if (!NeutralEnvironment(*r)) {
        source = r.get();
        break;
      }
    }
  }
  if (!source) return false;
  const sObjDef s = *source;
  for (auto& r : m_records) {
    if (r.get() == source) continue;
    r->nEnvMode = s.nEnvMode;
    r->fAtmPressure = s.fAtmPressure;
    r->nEnvFlag = s.nEnvFlag;
    r->fWaterDensity = s.fWaterDensity;
  }
  return true;
}

// Keeps order indexes that are unique and below the object count, and numbers afresh only if none
// is left. With three objects, 2, 2, 5 becomes 2, -1, -1, and -1, -1, -1 becomes 1, 0, 2 when the
// second object is the primary one.
void CObjDefList::RenumberOrder() {
  if (m_records.size() == 1) {
    m_records.front()->nOrderIndex = 0;
    return;
  }
  const auto count = static_cast<std::int32_t>(m_records.size());
  std::vector<bool> taken(m_records.size(), false);
  bool anyValid = false;
  for (auto& r : m_records) {
    std::int32_t& i = r->nOrderIndex;
    // The range checks come first because they protect the access to taken. Of two equal indexes,
    // the earlier object keeps its own.
    if (i < 0 || i >= count || taken[static_cast<std::size_t>(i)]) {
      i = -1;
      continue;
    }
    taken[static_cast<std::size_t>(i)] = true;
    anyValid = true;
  }
  if (anyValid) return;
  sObjDef* primary = FindPrimaryObject();
  std::int32_t next = 1;
  for (auto& r : m_records) r->nOrderIndex = r.get() == primary ? 0 : next++;
}

// Needs the header records to be loaded already: 197 and 213 are matched to objects by their first
// word.
void CObjDefList::FixUpAfterAdjustmentRead(const CHdrList& header) {
  auto findByFirstWord = [&](std::int32_t recordId, std::int32_t objectId) -> const std::uint8_t* {
    for (int n = 1; const std::uint8_t* p = header.GetRecord(recordId, n); ++n)
      if (GetLE<std::int32_t>(p, 0) == objectId) return p;
    return nullptr;
  };
  for (auto& o : m_records) {
    const std::uint8_t* refPoint = findByFirstWord(197, o->nObjectId);
    const std::uint8_t* squat = findByFirstWord(213, o->nObjectId);
    // The type has to be settled first, since the steps below depend on whether the object is a
    // vessel. A nonzero type in record 197 overrides the present one; otherwise the id rule may
    // fill it in.
    if (refPoint && GetLE<std::int32_t>(refPoint, 4) != 0)
      o->nObjectType = GetLE<std::int32_t>(refPoint, 4);
    else
      ApplyObjectTypeRule(*o);
    if (IsVesselType(o->nObjectType) && refPoint) {
      // Only -1 is raised to 0; another state that is already set survives.
      if (o->nRefPointState == -1) o->nRefPointState = 0;
      o->dRefPointValue = GetLE<float>(refPoint, 12);
    } else {
      o->nRefPointState = -1;
    }
    // An object whose reference is -1 keeps it even when a record 213 exists; another value is
    // replaced by the word at 28.
    if (!IsVesselType(o->nObjectType) || !squat)
      o->nSquatRef = -1;
    else if (o->nSquatRef != -1)
      o->nSquatRef = GetLE<std::int32_t>(squat, 28);
    if (o->aSourcesC[0] == 0) {
      int k = 0;
      // Matches are packed to the front: B values of 5, 1000004 and 1000010 give 1000006 and
      // 1000012.
      for (std::int32_t id : o->aSourcesB)
        if (id > 1000000) o->aSourcesC[k++] = id + 2;
    }
    if (o->fWaterDensity == 0.0f) o->fWaterDensity = 1000.0f;
  }
}

// An entry is the id followed by 328 bytes. Several writes start at one field and run on over its
// neighbours, so the field order in sObjDef is part of the file format, and the version 5 branch
// of ReadAdjustmentSection has to read the same pieces in the same order.
void CObjDefList::WriteAdjustmentSection(CKVEFile& file) const {
  file.WriteValue(kSectionVersion);
  file.WriteValue(static_cast<std::int32_t>(m_records.size()));
  for (const auto& o : m_records) {
    file.WriteValue(o->nObjectId);
    file.Write(o->aSourcesA, 40);
    file.Write(o->aSourcesB, 40);
    file.Write(o->aSourcesC, 40);
    file.Write(o->aTideRef, 40);
    file.Write(&o->nSquatRef, 16);
    file.Write(&o->dRefPointValue, 16);
    file.Write(&o->nOrderIndex, 20);
    file.Write(o->aBlock268, 40);
    file.Write(&o->nObjectType, 44);
    file.Write(o->aBlock352, 32);
  }
}

// Updates objects by id and does not add new ones. Without a version byte the version is 0. On
// failure, entries already handled stay applied.
bool CObjDefList::ReadAdjustmentSection(CKVEFile& file, bool hasVersion, CLegacyTideConverter* tides) {
  std::uint8_t version = 0;
  if (hasVersion && !file.ReadValue(version)) return false;
  std::int32_t count = 0;
  if (!file.ReadValue(count) || count < 0) return false;
  // One entry takes at least 12 bytes: refuse counts the file cannot hold.
  if (static_cast<std::uint64_t>(count) * 12 > file.GetLength() - std::min(file.GetLength(), file.GetPosition()))
    return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t id = 0;
    if (!file.ReadValue(id)) return false;
    sObjDef scratch{};
    SetDefaults(scratch);
    sObjDef* o = FindObject(id);
    // An entry for an unknown id is read into the scratch object, which moves the file on to the
    // next entry and discards the data.
    if (!o) o = &scratch;
    if (version == 0) {
      // Version 0 entries hold 8 more bytes after the id, and nothing of them is kept.
      if (!Skip(file, 8)) return false;
      continue;
    }
    if (version >= 1 && version <= 4) {
      if (!ReadLegacyEntry(file, version, *o, tides)) return false;
      continue;
    }
    if (version != 5) return false;
    // Reading into a copy leaves the object untouched if the file ends within the entry, and
    // retains fields the section does not carry.
    sObjDef in = *o;
    bool ok = ReadExact(file, in.aSourcesA, 40) && ReadExact(file, in.aSourcesB, 40) &&
              ReadExact(file, in.aSourcesC, 40) && ReadExact(file, in.aTideRef, 40) &&
              ReadExact(file, &in.nSquatRef, 16) && ReadExact(file, &in.dRefPointValue, 16) &&
              ReadExact(file, &in.nOrderIndex, 20) && ReadExact(file, in.aBlock268, 40) &&
              ReadExact(file, &in.nObjectType, 44) && ReadExact(file, in.aBlock352, 32);
    if (!ok) return false;
    // The object keeps its own values of these.
    in.nSetting224 = o->nSetting224;
    // The reads above cover runs of fields, so those the object retains are overwritten in the
    // copy and have to be put back before it is assigned.
    in.dRefPointValue = o->dRefPointValue;
    in.nObjectType = o->nObjectType;
    in.nSetting312 = o->nSetting312;
    std::memcpy(in.aSettings332, o->aSettings332, sizeof in.aSettings332);
    *o = in;
  }
  return true;
}

// Object entries of sections 1 to 4 carried the tide settings themselves;
// they become a strategy of the tide settings through the converter.
bool CObjDefList::ReadLegacyEntry(CKVEFile& file, int version, sObjDef& o, CLegacyTideConverter* tides) {
  std::vector<std::uint8_t> entry(LegacyObjectEntrySize(version));
  if (!ReadExact(file, entry.data(), entry.size())) return false;
  std::vector<std::uint8_t> legacy(kLegacyTideSettingsSize, 0);
  sObjDef in = o;
  if (!ObjectFromLegacyEntry(version, entry.data(), entry.size(), in, legacy.data())) return false;
  // The conversion also runs for an entry whose object is unknown, so its settings still take part
  // in the converter's comparison with the first record. Without a converter the id is 0.
  const std::int32_t strategy = tides ? tides->Convert(legacy.data()) : 0;
  // Replaces the first four bytes of the reference; the remaining ones stay as
  // ObjectFromLegacyEntry left them.
  std::memcpy(in.aTideRef, &strategy, sizeof strategy);
  o = in;
  return true;
}

// Appends to whatever the list already holds and does not check the block id, which is up to the
// caller. Records appended before a failure remain.
bool CObjDefList::ReadBlock(CKVEFile& file, bool peek) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return false;
  const std::uint64_t end = file.GetPosition() + h.size;
  if (end > file.GetLength()) return false;
  std::vector<std::uint8_t> raw;
  while (file.GetPosition() < end) {
    // This size applies when peek is false, or when the leading bytes match none of the three
    // known pairs of version and size.
    std::uint32_t size = 29296;
    if (peek) {
      std::uint8_t ahead[8] = {};
      const std::uint64_t at = file.GetPosition();
      if (!ReadExact(file, ahead, sizeof ahead)) return false;
      // The eight bytes belong to the record, which is read again in full below.
      file.Seek(at);
      const std::int32_t stated = GetLE<std::int32_t>(ahead, 0);
      std::uint8_t version = ahead[4], second = ahead[5];
      // Before version 4 the byte at 5 is ignored; in versions 4 and 5 it must be 0 or the block
      // is refused.
      if (version < 4) second = 0;
      if ((version == 4 || version == 5) && second != 0) return false;
      // Version and stated size have to agree. A version 5 record that states 1424 is therefore
      // read with the default size.
      if (version == 5 && stated == 384) size = 384;
      else if (version == 4 && stated == 1424) size = 1424;
      else if (version == 3 && stated == 29432) size = 29432;
    }
    // A record may not run past the end of its block, even if the file goes on after it.
    if (size > end - file.GetPosition()) return false;
    raw.resize(size);
    if (!ReadExact(file, raw.data(), size)) return false;
    sObjDef r{};
    SetDefaults(r);
    if (size == 384) std::memcpy(&r, raw.data(), 384);
    else ObjectFromLegacyRecord(raw.data(), size, r, nullptr);  // embedded settings dropped
    // Both values describe the record in memory, so a converted legacy record is marked as a
    // current one.
    r.nRecordSize = 384;
    r.nVersion = 5;
    // Has to follow the copy, because the rule works from the id and type just read.
    ApplyObjectTypeRule(r);
    Append(r);
  }
  return true;
}
