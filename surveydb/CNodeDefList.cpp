/*
 * Keeps node definitions in list order and answers lookups by id, number, object, position and the
 * links stored in header records. A node's id and its number are separate keys: objects refer to
 * nodes by id, header records by number, so the link and dredging methods go through
 * FindNodeByNumber. Methods that fill another node list copy records into it, while the Find
 * methods and SelectObjectNodes hand out pointers to this list's own records. ReadBlock takes the
 * records from either of two block formats.
 */
#include "surveydb/CNodeDefList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/FixedText.h"

namespace {

constexpr std::int32_t kNodeLink = 230;

double Axis(const sNodeDef& n, int axis) {
  return axis == 0 ? n.dOffsetX : axis == 1 ? n.dOffsetY : n.dOffsetZ;
}

// Tests for exactly 0 on the three axes, without the 1 mm tolerance that alignment and sorting
// use.
bool AtReferencePoint(const sNodeDef& n) {
  return n.dOffsetX == 0.0 && n.dOffsetY == 0.0 && n.dOffsetZ == 0.0;
}

// Record bytes may be unaligned, so the value is copied out instead of read through a cast
// pointer.
std::int32_t Word(const std::uint8_t* p, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, p + offset, 4);
  return v;
}

}  // namespace

// byAttr1 alone decides: when it is 0, the three bytes are replaced, whatever the other two hold.
void CNodeDefList::ApplyAttributeDefaults(sNodeDef& node) {
  if (node.byAttr1 != 0) return;
  node.byAttr1 = 1;
  node.byAttr2 = 25;
  node.byAttr3 = 2;
}

double CNodeDefList::OffsetTolerance() { return UnitLib::MetersToUnits(0.001); }

CNodeDefList::CNodeDefList(const CNodeDefList& other, bool append) { CopyFrom(other, append); }

void CNodeDefList::CopyFrom(const CNodeDefList& other, bool append) {
  // Copying a list onto itself has to stop here, because RemoveAll would empty the source before
  // it is read.
  if (&other == this) return;
  if (!append) RemoveAll();
  for (const auto& r : other) Append(*r);
}

void CNodeDefList::CopyObjectNodes(std::int32_t objectId, const CNodeDefList& other, bool append) {
  if (&other == this) return;
  if (!append) RemoveAll();
  for (const auto& r : other)
    if (r->nObjectId == objectId) Append(*r);
}

sNodeDef* CNodeDefList::FindNodeByNumber(std::int32_t number) const {
  if (number <= 0) return nullptr;
  for (const auto& r : m_records)
    if (r->nNodeNumber == number) return r.get();
  return nullptr;
}

bool CNodeDefList::IsReferenceNode(std::int32_t id) const {
  const sNodeDef* n = FindNode(id);
  return n && AtReferencePoint(*n);
}

sNodeDef* CNodeDefList::FindReferenceNodeOfObject(std::int32_t objectId) const {
  if (objectId <= 0) return nullptr;
  for (const auto& r : m_records)
    if (r->nObjectId == objectId && AtReferencePoint(*r)) return r.get();
  return nullptr;
}

// Returns the node itself when it lies at the reference point, otherwise the reference node its
// object names. An empty object list gives null even for a node that is a reference point.
sNodeDef* CNodeDefList::FindNodeOrReference(std::int32_t id, const CObjDefList* objects) const {
  if (!objects || objects->IsEmpty()) return nullptr;
  sNodeDef* n = FindNode(id);
  if (!n) return nullptr;
  if (AtReferencePoint(*n)) return n;
  if (n->nObjectId <= 0) return nullptr;
  const sObjDef* o = objects->FindObject(n->nObjectId);
  return o ? FindNode(o->nRefNodeId) : nullptr;
}

sNodeDef* CNodeDefList::FindAlignedNode(std::int32_t id, int axis) const {
  const sNodeDef* p = FindNode(id);
  if (!p) return nullptr;
  // These are the two other axes; for axis 2 they are 0 and 1. Nodes of one object are aligned
  // when they differ by less than 1 mm on both, that is, when they lie on a line along the given
  // axis.
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  const double tol = OffsetTolerance();
  for (const auto& q : m_records) {
    if (q->nNodeId == p->nNodeId || q->nObjectId != p->nObjectId) continue;
    if (std::fabs(Axis(*q, u) - Axis(*p, u)) < tol && std::fabs(Axis(*q, v) - Axis(*p, v)) < tol)
      return q.get();
  }
  return nullptr;
}

// Uses the same test as FindAlignedNode and adds its result as 0 or 1. An unknown id also gives 0.
int CNodeDefList::CountAlignedNodes(std::int32_t id, int axis) const {
  const sNodeDef* p = FindNode(id);
  if (!p) return 0;
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  const double tol = OffsetTolerance();
  int n = 0;
  for (const auto& q : m_records) {
    if (q->nNodeId == p->nNodeId || q->nObjectId != p->nObjectId) continue;
    n += std::fabs(Axis(*q, u) - Axis(*p, u)) < tol && std::fabs(Axis(*q, v) - Axis(*p, v)) < tol;
  }
  return n;
}

int CNodeDefList::CountObjectNodes(std::int32_t objectId) const {
  if (objectId <= 0) return -1;
  return static_cast<int>(std::count_if(begin(), end(), [&](const auto& r) { return r->nObjectId == objectId; }));
}

std::int32_t CNodeDefList::ObjectOfNode(std::int32_t id) const {
  const sNodeDef* n = FindNode(id);
  return n ? n->nObjectId : -1;
}

// An id of 0 or less gives 0, while an id that belongs to no node of type 5 gives -1.
std::int32_t CNodeDefList::PrnOfNode(std::int32_t id) const {
  if (id <= 0) return 0;
  for (const auto& r : m_records)
    if (r->nNodeId == id && r->nNodeType == 5) return r->nPrn;
  return -1;
}

// Observation types other than 20 to 23 and 33 give -1 without a search, even if the PRN exists.
std::int32_t CNodeDefList::SatelliteNodeId(std::int32_t prn, std::int32_t obsType) const {
  if (!((obsType >= 20 && obsType <= 23) || obsType == 33)) return -1;
  for (const auto& r : m_records)
    if (r->nNodeType == 5 && r->nPrn == prn) return r->nNodeId;
  return -1;
}

std::int32_t CNodeDefList::NodeIdByNumber(std::int32_t value) const {
  // Larger values are cut to their last four digits: 120037 looks up number 37, and 20000 becomes
  // 0, which matches no node.
  if (value > 9999) value %= 10000;
  const sNodeDef* n = FindNodeByNumber(value);
  return n ? n->nNodeId : -1;
}

// Records with an id of 0 or less cannot be told apart by id and count as new.
bool CNodeDefList::IsNewIn(const CNodeDefList& target, const sNodeDef& r) const {
  return r.nNodeId <= 0 || !target.FindNode(r.nNodeId);
}

// The target has to be another list: clearing or extending this one would disturb the loop over
// its records. The result tells whether something was added, not whether the type occurs.
bool CNodeDefList::AppendNodesOfType(CNodeDefList& target, std::int32_t type, bool append) const {
  if (!append) target.RemoveAll();
  bool any = false;
  for (const auto& r : m_records) {
    if (r->nNodeType != type || !IsNewIn(target, *r)) continue;
    target.Append(*r);
    any = true;
  }
  return any;
}

bool CNodeDefList::AppendObjectNodes(CNodeDefList& target, std::int32_t objectId, bool append) const {
  if (!append) target.RemoveAll();
  bool any = false;
  for (const auto& r : m_records) {
    if (r->nObjectId != objectId || !IsNewIn(target, *r)) continue;
    target.Append(*r);
    any = true;
  }
  return any;
}

bool CNodeDefList::CollectLinkedNodes(CNodeDefList& target, std::int32_t value,
                                      const CHdrList& header, bool append) const {
  if (!append) target.RemoveAll();
  // Values above 9999 are taken as node ids here, smaller ones as node numbers, so 37 and 120037
  // are looked up by different keys. The target was cleared before, so an unknown start leaves it
  // empty unless appending.
  const sNodeDef* start = value > 9999 ? FindNode(value) : FindNodeByNumber(value);
  if (!start) return false;
  bool any = false;
  // Header records count from 1, and a null pointer ends the run. The start node may stand on
  // either side of a link.
  for (int i = 1; const std::uint8_t* link = header.GetRecord(kNodeLink, i); ++i) {
    const std::int32_t a = Word(link, 0), b = Word(link, 4);
    const sNodeDef* partner = nullptr;
    if (a == start->nNodeNumber)
      partner = b > 0 ? FindNodeByNumber(b) : nullptr;
    else if (b == start->nNodeNumber)
      partner = FindNodeByNumber(a);
    if (partner && IsNewIn(target, *partner)) {
      target.Append(*partner);
      any = true;
    }
  }
  return any;
}

// Visits links whose two nodes are known, lie on different objects and touch objectId on one side.
// The visitor gets the node on objectId, not its partner, and ends the walk by returning false. As
// a template defined here, it serves callers in this source file.
template <typename Visit>
void CNodeDefList::ForEachQualifyingLink(std::int32_t objectId, const CHdrList& header,
                                         Visit visit) const {
  for (int i = 1; const std::uint8_t* link = header.GetRecord(kNodeLink, i); ++i) {
    const sNodeDef* a = FindNodeByNumber(Word(link, 0));
    const sNodeDef* b = FindNodeByNumber(Word(link, 4));
    if (!a || !b || a->nObjectId == b->nObjectId) continue;
    if (a->nObjectId != objectId && b->nObjectId != objectId) continue;
    if (!visit(a->nObjectId == objectId ? a : b)) return;
  }
}

// Tells two empty results apart: -1 when the header holds no link records, 0 when it does but none
// qualifies.
std::int32_t CNodeDefList::LinkedNodeIdOnObject(std::int32_t objectId, const CHdrList& header) const {
  if (header.CountRecords(kNodeLink) == 0) return -1;
  const sNodeDef* found = FindLinkedNodeOnObject(objectId, header);
  return found ? found->nNodeId : 0;
}

sNodeDef* CNodeDefList::FindLinkedNodeOnObject(std::int32_t objectId, const CHdrList& header) const {
  const sNodeDef* found = nullptr;
  ForEachQualifyingLink(objectId, header, [&](const sNodeDef* n) {
    found = n;
    // Stops at the first qualifying link, so record order in the header decides.
    return false;
  });
  // The node came from FindNodeByNumber as a non-const pointer, so the cast merely restores that
  // access.
  return const_cast<sNodeDef*>(found);
}

// Counts links, not partners: two links to the same object count as 2, where
// CObjDefList::CountLinkedObjects gives 1.
int CNodeDefList::CountLinksOfObject(std::int32_t objectId, const CHdrList& header) const {
  int n = 0;
  ForEachQualifyingLink(objectId, header, [&](const sNodeDef*) {
    ++n;
    return true;
  });
  return n;
}

// The target receives pointers into this list, which stay usable as long as these records exist.
// True means the object has nodes, even if they were all in the target already.
bool CNodeDefList::SelectObjectNodes(std::vector<sNodeDef*>& target, std::int32_t objectId,
                                     bool append) const {
  if (!append) target.clear();
  bool met = false;
  for (const auto& r : m_records) {
    if (r->nObjectId != objectId) continue;
    met = true;
    const bool present = std::any_of(target.begin(), target.end(), [&](const sNodeDef* t) {
      return t->nNodeId == r->nNodeId;
    });
    if (!present) target.push_back(r.get());
  }
  return met;
}

// Key -1 picks the first record 207, another key the record whose first word equals it. The target
// must be another list, because the numbers are looked up here after it was cleared.
int CNodeDefList::CollectDredgingNodes(CNodeDefList& target, std::int32_t key,
                                       const CHdrList& header) const {
  target.RemoveAll();
  const std::uint8_t* dredging = nullptr;
  for (int i = 1; const std::uint8_t* r = header.GetRecord(207, i); ++i) {
    if (key == -1 || Word(r, 0) == key) {
      dredging = r;
      break;
    }
  }
  if (!dredging) return 0;
  for (std::size_t offset : {8u, 12u})
    if (const sNodeDef* n = FindNodeByNumber(Word(dredging, offset))) target.Append(*n);
  // The node numbers in records 217 count only when the word at 44 is positive.
  if (Word(dredging, 44) > 0) {
    for (int i = 1; const std::uint8_t* r = header.GetRecord(217, i); ++i) {
      if (Word(r, 12) <= 0) continue;
      if (const sNodeDef* n = FindNodeByNumber(Word(r, 12))) target.Append(*n);
    }
  }
  return static_cast<int>(target.GetCount());
}

// Groups nodes in the order of the object list, sorted along the axis within each object. Returns
// 0 and changes nothing with fewer than two nodes or two objects.
int CNodeDefList::SortByAxis(const CObjDefList& objects, int axis, bool ascending) {
  if (m_records.size() < 2 || objects.GetCount() < 2) return 0;
  // The list is rebuilt from this sorted copy, since RemoveAll drops the original records.
  CNodeDefList scratch(*this, false);
  scratch.SortInPlace(axis, ascending);
  RemoveAll();
  for (const auto& o : objects) {
    for (const auto& n : scratch) {
      if (n->nObjectId != o->nObjectId) continue;
      if (n->nNodeId > 0 && FindNode(n->nNodeId)) continue;
      Append(*n);
    }
  }
  // Nodes of these types that were not placed with an object follow in this order of types; ids
  // already present are left out.
  for (std::int32_t type : {2, 1, 5, 0}) scratch.AppendNodesOfType(*this, type, true);
  return 1;
}

int CNodeDefList::SortInPlace(int axis, bool ascending) {
  if (m_records.size() < 2) return 0;
  const double tol = OffsetTolerance();
  // Chooses the first axis, starting at the requested one, on which the two nodes differ by at
  // least 1 mm. With axis 0, equal x and y of 2 and 5, y decides. If they agree on all three, the
  // requested axis still decides by whatever small difference is left.
  auto outOfOrder = [&](const sNodeDef& e, const sNodeDef& l) {
    int k = axis;
    if (std::fabs(Axis(l, axis) - Axis(e, axis)) < tol) {
      if (std::fabs(Axis(l, (axis + 1) % 3) - Axis(e, (axis + 1) % 3)) >= tol)
        k = (axis + 1) % 3;
      else if (std::fabs(Axis(l, (axis + 2) % 3) - Axis(e, (axis + 2) % 3)) >= tol)
        k = (axis + 2) % 3;
    }
    // Both comparisons are strict, because swapping equal nodes would set swapped in every pass
    // and keep the loop running.
    return ascending ? Axis(e, k) > Axis(l, k) : Axis(e, k) < Axis(l, k);
  };
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < m_records.size(); ++i) {
      if (outOfOrder(*m_records[i], *m_records[i + 1])) {
        std::swap(m_records[i], m_records[i + 1]);
        swapped = true;
      }
    }
  }
  return 1;
}

void CNodeDefList::ListObjectNodes(std::int32_t objectId, std::vector<std::string>& names,
                                   std::vector<std::int32_t>& ids) const {
  names.clear();
  ids.clear();
  for (const auto& r : m_records) {
    if (r->nObjectId != objectId) continue;
    names.push_back(FixedText(r->szName));
    ids.push_back(r->nNodeId);
  }
}

// The block header is consumed even when the id is neither of the two and the result is false.
bool CNodeDefList::ReadBlock(CKVEFile& file) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return false;
  if (h.id == kBlockId)
    return ReadRecords(file, h, sizeof(sNodeDef), [](const std::uint8_t* in, sNodeDef& r) {
      std::memcpy(&r, in, sizeof r);
      ApplyAttributeDefaults(r);
    });
  if (h.id == kLegacyBlockId)
    return ReadRecords(file, h, 112, [](const std::uint8_t* in, sNodeDef& r) {
      // Clearing first gives the bytes beyond the 112 stored ones a defined value.
      std::memset(&r, 0, sizeof r);
      std::memcpy(&r, in, 112);
      CopyFixedText(r.szName, reinterpret_cast<const char*>(in + 12), 60);
      // Zeroing the attributes makes the next call put in 1, 25 and 2, whatever the old record
      // held there.
      r.byAttr1 = r.byAttr2 = r.byAttr3 = 0;
      r.nAuxRef = -1;
      ApplyAttributeDefaults(r);
    });
  return false;
}
