/*
 * Answers questions about a list of observation records and turns raw measured values into
 * corrected ones and back. The searches here scan in list order, so the first of several matching
 * records wins. Finders go through FindNth and copiers through CopyWhere, supplying just their own
 * test. ReadBlock fills the list from one of three block layouts, converting older records on the
 * way. The free functions at the end hold the correction arithmetic; those that take a record
 * accept null and then return the value unchanged.
 */
#include "surveydb/CObsDefList.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/LittleEndian.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/TypeCodes.h"

using Kve::GetLE;

namespace {

// A zero or negative argument is a wildcard, the type included: type 0, from 5, to 0 accepts every
// record that starts at node 5.
bool NodesMatch(const sObsDef& r, std::int32_t type, std::int32_t from, std::int32_t to) {
  return (type <= 0 || r.nObsType == type) && (from <= 0 || r.nFromNodeId == from) &&
         (to <= 0 || r.nToNodeId == to);
}

// Unlike in NodesMatch, the type must be equal even when it is 0 or negative; only the two node
// ids can be left open.
bool TypeNodesMatch(const sObsDef& r, std::int32_t type, std::int32_t from, std::int32_t to) {
  return r.nObsType == type && (from <= 0 || r.nFromNodeId == from) &&
         (to <= 0 || r.nToNodeId == to);
}

bool SameTextNoCase(const char* field, std::size_t size, const std::string& text) {
  return strcasecmp(FixedText(field, size).c_str(), text.c_str()) == 0;
}

// Fields from offset 12 on are filled from the legacy layouts.
void FromLegacy37(const std::uint8_t* in, sObsDef& r) {
  // Clearing comes first because the old layout does not cover the whole record: what is not
  // assigned below stays zero.
  std::memset(&r, 0, sizeof r);
  // Copies a run of neighbouring members, not just the id, so their order and sizes in sObsDef
  // must stay as in the old record. The 24-byte and 48-byte copies below depend on the struct
  // layout in the same way.
  std::memcpy(&r.nObsId, in, 12);
  CopyFixedText(r.szName, reinterpret_cast<const char*>(in + 12), 60);
  r.byAttr1 = in[74];
  r.byAttr2 = in[75];
  std::memcpy(&r.nFromNodeId, in + 76, 24);
  std::memcpy(&r.dParamA, in + 104, 48);
  r.fStdDev = GetLE<float>(in, 152);
  r.nReserved164 = GetLE<std::int32_t>(in, 156);
  // The tag slots start at 160, 171 and 182, so the first two are 11 bytes wide, of which 10 are
  // taken.
  CopyFixedText(r.szTag1, reinterpret_cast<const char*>(in + 160), 10);
  CopyFixedText(r.szTag2, reinterpret_cast<const char*>(in + 171), 10);
  CopyFixedText(r.szTag3, reinterpret_cast<const char*>(in + 182), 13);
  r.fTimeout = GetLE<float>(in, 196);
}

// This layout is poorer than that of block 37: it gives 16 bytes from nFromNodeId on instead of
// 24, no attribute bytes and no reserved word, and those members stay zero. Without the reserved
// word the tags start 4 bytes earlier, at 156.
void FromLegacy4(const std::uint8_t* in, sObsDef& r) {
  std::memset(&r, 0, sizeof r);
  std::memcpy(&r.nObsId, in, 12);
  CopyFixedText(r.szName, reinterpret_cast<const char*>(in + 12), 60);
  std::memcpy(&r.nFromNodeId, in + 76, 16);
  std::memcpy(&r.dParamA, in + 104, 48);
  r.fStdDev = GetLE<float>(in, 152);
  CopyFixedText(r.szTag1, reinterpret_cast<const char*>(in + 156), 10);
  CopyFixedText(r.szTag2, reinterpret_cast<const char*>(in + 167), 10);
  CopyFixedText(r.szTag3, reinterpret_cast<const char*>(in + 178), 13);
  // No timeout is stored in this layout, so it is derived from the type. This must stay behind the
  // copies that fill nObsType.
  r.fTimeout = DefaultObservationTimeout(r.nObsType);
}

}  // namespace

// Shared search behind the finders. The result points to a record the list still owns, so it must
// not be deleted by the caller.
template <typename Match>
sObsDef* CObsDefList::FindNth(int n, Match match) const {
  if (n < 1) return nullptr;
  int seen = 0;
  // The order of the two tests matters: seen rises only for an accepted record. With n = 2 and
  // matches at positions 1 and 4, the record at position 4 is returned.
  for (const auto& r : m_records)
    if (match(*r) && ++seen == n) return r.get();
  return nullptr;
}

sObsDef* CObsDefList::FindByNumber(std::int32_t number) const {
  // Number 0 is refused, but negative numbers are searched for like positive ones.
  if (number == 0) return nullptr;
  return FindNth(1, [&](const sObsDef& r) { return r.nObsNumber == number; });
}

sObsDef* CObsDefList::FindSystemObservation(std::int32_t systemId, std::int32_t type, int n) const {
  if (systemId <= 0) return nullptr;
  return FindNth(n, [&](const sObsDef& r) {
    return r.nSystemId == systemId && (type <= 0 || r.nObsType == type);
  });
}

sObsDef* CObsDefList::FindNthOfType(std::int32_t type, int n) const {
  return FindNth(n, [&](const sObsDef& r) { return r.nObsType == type; });
}

sObsDef* CObsDefList::FindObservationByNodes(std::int32_t systemId, std::int32_t type,
                                             std::int32_t from, std::int32_t to) const {
  if (systemId <= 0) return nullptr;
  return FindNth(1, [&](const sObsDef& r) {
    return r.nSystemId == systemId && NodesMatch(r, type, from, to);
  });
}

sObsDef* CObsDefList::FindTypeByNodes(std::int32_t type, std::int32_t from, std::int32_t to) const {
  return FindNth(1, [&](const sObsDef& r) { return TypeNodesMatch(r, type, from, to); });
}

// Unnumbered means a negative nObsNumber; a record with number 0 is passed over.
sObsDef* CObsDefList::FindUnnumberedByNodes(std::int32_t systemId, std::int32_t type,
                                            std::int32_t from, std::int32_t to) const {
  if (systemId <= 0) return nullptr;
  return FindNth(1, [&](const sObsDef& r) {
    return r.nObsNumber < 0 && r.nSystemId == systemId && NodesMatch(r, type, from, to);
  });
}

sObsDef* CObsDefList::FindUnnumberedTypeByNodes(std::int32_t type, std::int32_t from,
                                                std::int32_t to) const {
  return FindNth(1, [&](const sObsDef& r) {
    return r.nObsNumber < 0 && TypeNodesMatch(r, type, from, to);
  });
}

// Either end may match when both flags are set; with both off nothing is found. The id itself is
// not checked, so 0 matches records whose end is 0.
sObsDef* CObsDefList::FindByNode(const std::int32_t* nodeId, bool fromNode, bool toNode) const {
  if (!nodeId) return nullptr;
  return FindNth(1, [&](const sObsDef& r) {
    return (fromNode && r.nFromNodeId == *nodeId) || (toNode && r.nToNodeId == *nodeId);
  });
}

sObsDef* CObsDefList::FindNegatedNumber(const sObsDef* record) const {
  if (!record) return nullptr;
  const std::int32_t wanted = -record->nObsNumber;
  return FindNth(1, [&](const sObsDef& r) { return r.nObsNumber == wanted; });
}

// Partners carry the same number with opposite sign: a type 91 record numbered 7 looks for -7.
// Only types 91 and 97 have partners here.
sObsDef* CObsDefList::FindPartner(const sObsDef* record) const {
  if (!record) return nullptr;
  const std::int32_t wanted = -record->nObsNumber;
  auto ofTypes = [&](std::initializer_list<std::int32_t> types) {
    return FindNth(1, [&](const sObsDef& r) {
      return r.nObsNumber == wanted && std::find(types.begin(), types.end(), r.nObsType) != types.end();
    });
  };
  if (record->nObsType == 91) {
    // Two passes give 51 and 88 priority over 11 wherever they stand in the list. Between 51 and
    // 88, list order decides.
    if (sObsDef* p = ofTypes({51, 88})) return p;
    return ofTypes({11});
  }
  if (record->nObsType == 97) return ofTypes({11});
  return nullptr;
}

sObsDef* CObsDefList::FindSystemObservationOfClass(std::int32_t systemId, int n) const {
  static constexpr std::int32_t kTypes[] = {50, 54, 73, 76, 80, 113, 62, 74};
  // n counts through the list, not through kTypes, so reordering the table changes nothing.
  return FindNth(n, [&](const sObsDef& r) {
    return r.nSystemId == systemId &&
           std::find(std::begin(kTypes), std::end(kTypes), r.nObsType) != std::end(kTypes);
  });
}

int CObsDefList::CountOfType(std::int32_t type) const {
  // -1 marks an unusable argument and keeps it apart from a true count of 0. Type 0 is a valid
  // question here, whereas CountOfSystem refuses id 0.
  if (type < 0) return -1;
  return static_cast<int>(std::count_if(begin(), end(), [&](const auto& r) { return r->nObsType == type; }));
}

int CObsDefList::CountOfSystem(std::int32_t systemId) const {
  if (systemId <= 0) return -1;
  return static_cast<int>(
      std::count_if(begin(), end(), [&](const auto& r) { return r->nSystemId == systemId; }));
}

int CObsDefList::CountByNodes(std::int32_t from, std::int32_t to) const {
  if (from <= 0) return -1;
  return static_cast<int>(std::count_if(begin(), end(), [&](const auto& r) {
    return r->nFromNodeId == from && (to <= 0 || r->nToNodeId == to);
  }));
}

template <typename Keep>
void CObsDefList::CopyWhere(CObsDefList* target, Keep keep) const {
  if (!target) return;
  // The target must be a different list: it is emptied before this list is scanned.
  target->RemoveAll();
  for (const auto& r : m_records)
    if (keep(*r)) target->Append(*r);
}

void CObsDefList::CopySystemObservations(CObsDefList* target, std::int32_t systemId) const {
  CopyWhere(target, [&](const sObsDef& r) { return r.nSystemId == systemId; });
}

void CObsDefList::CopyObservationsOfType(CObsDefList* target, std::int32_t type) const {
  CopyWhere(target, [&](const sObsDef& r) { return r.nObsType == type; });
}

void CObsDefList::CopyObservationsWithTag3(CObsDefList* target, const std::string& text) const {
  // This comparison is case-sensitive, while CountTagUse and ClearTag ignore case for the other
  // two tags.
  CopyWhere(target, [&](const sObsDef& r) { return FixedText(r.szTag3) == text; });
}

int CObsDefList::CountTagUse(std::int32_t systemId, const std::string& text, std::int32_t ex1,
                             std::int32_t ex2, std::int32_t ex3) const {
  if (systemId <= 0 || text.empty()) return -1;
  int n = 0;
  for (const auto& r : m_records) {
    if (r->nSystemId != systemId || r->nObsId == ex1 || r->nObsId == ex2 || r->nObsId == ex3)
      continue;
    // Each comparison adds 0 or 1, so a record with the text in both tags counts twice.
    n += SameTextNoCase(r->szTag1, sizeof r->szTag1, text);
    n += SameTextNoCase(r->szTag2, sizeof r->szTag2, text);
  }
  return n;
}

void CObsDefList::ClearTag(std::int32_t systemId, const std::string& text) {
  if (systemId <= 0 || text.empty()) return;
  for (auto& r : m_records) {
    if (r->nSystemId != systemId) continue;
    if (SameTextNoCase(r->szTag1, sizeof r->szTag1, text)) std::memset(r->szTag1, 0, sizeof r->szTag1);
    if (SameTextNoCase(r->szTag2, sizeof r->szTag2, text)) std::memset(r->szTag2, 0, sizeof r->szTag2);
  }
}

// Adds to what ids already holds, without clearing it, and skips ids already present. New ids
// follow in order of first appearance; a negative id arrives as its unsigned equivalent, -1 as
// 4294967295.
void CObsDefList::CollectSystemIds(std::vector<std::uint32_t>& ids) const {
  for (const auto& r : m_records) {
    const auto id = static_cast<std::uint32_t>(r->nSystemId);
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
}

// Both ids must be equal; 0 is no wildcard here, unlike in the finders by nodes.
void CObsDefList::SelectByNodes(std::vector<sObsDef*>& target, std::int32_t from,
                                std::int32_t to) const {
  target.clear();
  for (const auto& r : m_records)
    if (r->nFromNodeId == from && r->nToNodeId == to) target.push_back(r.get());
}

void CObsDefList::SelectByNode(std::vector<sObsDef*>& target, const std::int32_t* nodeId,
                               bool fromNode, bool toNode) const {
  target.clear();
  if (!nodeId) return;
  for (const auto& r : m_records)
    if ((fromNode && r->nFromNodeId == *nodeId) || (toNode && r->nToNodeId == *nodeId))
      target.push_back(r.get());
}

namespace {

// The object of the first node with that id (a plain scan of the list).
const sNodeDef* FirstNodeWithId(const CNodeDefList& nodes, std::int32_t id) {
  for (const auto& n : nodes)
    if (n->nNodeId == id) return n.get();
  return nullptr;
}

// One end of the observation on the object and the other off it: leaving
// the object (outgoing) or coming into it.
bool CrossesObject(const sObsDef& r, const CNodeDefList& nodes, std::int32_t objectId,
                   bool outgoing) {
  // An unset end does not count as lying off the object, and neither does an id without a node:
  // such records are rejected for both directions.
  if (r.nFromNodeId <= 0 || r.nToNodeId <= 0) return false;
  const sNodeDef* from = FirstNodeWithId(nodes, r.nFromNodeId);
  const sNodeDef* to = nodes.FindNode(r.nToNodeId);
  if (!from || !to) return false;
  const sNodeDef* inside = outgoing ? from : to;
  const sNodeDef* outside = outgoing ? to : from;
  return inside->nObjectId == objectId && outside->nObjectId != objectId;
}

}  // namespace

// Looks at the from end only, so observations that stay within the object are copied too, which
// CopyOutgoingFromObject leaves out.
void CObsDefList::CopyTypeFromObject(CObsDefList* target, const CNodeDefList& nodes,
                                     std::int32_t type, std::int32_t objectId) const {
  CopyWhere(target, [&](const sObsDef& r) {
    if (r.nObsType != type || r.nFromNodeId <= 0) return false;
    const sNodeDef* n = nodes.FindNode(r.nFromNodeId);
    return n && n->nObjectId == objectId;
  });
}

void CObsDefList::CopyOutgoingFromObject(CObsDefList* target, const CNodeDefList& nodes,
                                         std::int32_t objectId) const {
  CopyWhere(target, [&](const sObsDef& r) { return CrossesObject(r, nodes, objectId, true); });
}

void CObsDefList::CopyIncomingToObject(CObsDefList* target, const CNodeDefList& nodes,
                                       std::int32_t objectId) const {
  CopyWhere(target, [&](const sObsDef& r) { return CrossesObject(r, nodes, objectId, false); });
}

double CObsDefList::CorrectValue(double x, std::int32_t obsId) const {
  const sObsDef* r = FindById(obsId);
  return r ? CorrectObservationValue(x, r) : x;
}

double CObsDefList::ScaleValue(double x, std::int32_t obsId) const {
  return ScaleObservationValue(x, FindById(obsId));
}

bool CObsDefList::ReadBlock(CKVEFile& file) {
  KveBlockHeader h;
  if (!file.ReadBlockHeader(h)) return false;
  switch (h.id) {
    case kBlockId:
      // Current records are taken byte for byte, so changing the layout of sObsDef changes what
      // this block means on file.
      return ReadRecords(file, h, sizeof(sObsDef), [](const std::uint8_t* in, sObsDef& r) {
        std::memcpy(&r, in, sizeof r);
      });
    case kLegacyBlock37: return ReadRecords(file, h, 200, FromLegacy37);
    case kLegacyBlock4: return ReadRecords(file, h, 192, FromLegacy4);
    default: return false;
  }
}

// The quadratic term uses the raw x, not the shifted value. With x = 10, offset 2, scale 2 and
// quadratic 0.1 the result is 12 * 2 + 0.1 * 100 = 34. Scale 0 means offset only and switches the
// quadratic term off as well.
double CorrectValueWith(double x, double offsetSum, double scale, double quadratic) {
  const double s = x + offsetSum;
  if (scale == 0.0) return s;
  double y = s * scale;
  if (quadratic != 0.0) y += quadratic * x * x;
  return y;
}

double CorrectObservationValue(double x, const sObsDef* r) {
  if (!r) return x;
  const double s = (r->dOffset2 + r->dOffset1) + x;
  if (r->dScale == 0.0) return s;
  double y = s * r->dScale;
  if (r->dQuadratic != 0.0) y += r->dQuadratic * x * x;
  return y;
}

// Inverse of CorrectValueWith, with b the offset sum, a the scale and c the quadratic factor. The
// zero tests mirror its cases and keep the divisions by a and c defined.
double UncorrectValueWith(double y, double b, double a, double c) {
  if (a == 0.0) return y - b;
  if (c == 0.0) return y / a - b;
  // Solves c*x*x + a*x + a*b - y = 0. For y = 34, b = 2, a = 2, c = 0.1 the root d is 4, giving r1
  // = -30 and r2 = 10; r2 lies nearer to y and is returned, the x of the forward example.
  const double d = std::sqrt((y - b * a) * (4.0 * c) + a * a);
  const double r1 = (d + a) * (-0.5) / c;
  const double r2 = (a - d) * (-0.5) / c;
  return std::fabs(r2 - y) < std::fabs(r1 - y) ? r2 : r1;
}

double UncorrectObservationValue(double y, const sObsDef* r) {
  if (!r) return y;
  return UncorrectValueWith(y, r->dOffset2 + r->dOffset1, r->dScale, r->dQuadratic);
}

// Applies the scale alone, without offsets or quadratic term; scale 0 counts as not set.
double ScaleObservationValue(double x, const sObsDef* r) {
  return (r && r->dScale != 0.0) ? x * r->dScale : x;
}

double ScaleValueWith(double x, double scale) { return scale == 0.0 ? x : x * scale; }

// Undone by ApplyParamRatioBC: with dParamB = 2 and dParamC = 3, 10 becomes 15 and then 10 again.
// Both test both parameters, so if either is 0 neither changes x.
double ApplyParamRatioCB(double x, const sObsDef* r) {
  return (r && r->dParamC != 0.0 && r->dParamB != 0.0) ? x * (r->dParamC / r->dParamB) : x;
}

double ApplyParamRatioBC(double x, const sObsDef* r) {
  return (r && r->dParamC != 0.0 && r->dParamB != 0.0) ? x * (r->dParamB / r->dParamC) : x;
}
