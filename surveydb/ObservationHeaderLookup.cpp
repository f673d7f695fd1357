/*
 * Links observations to the header records that describe them, and adds the records and systems
 * that PPS timing needs. The lookup walks the header in order and tests each entry against one
 * rule chosen by the observation type, resolving nodes and systems through their lists. The PPS
 * part changes the header and the system list together: a new pulse system gets the next free id,
 * and the records written refer to it by that id. Those records also mark a system as set up, so a
 * repeated run skips it.
 */
#include "surveydb/ObservationHeaderLookup.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "core/LittleEndian.h"
#include "session/CDriversIO.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"

namespace {

// A payload word that a short record does not hold: equal to no id.
constexpr std::int32_t kMissing = std::numeric_limits<std::int32_t>::min();

std::int32_t H(const sHdrEntry& e, std::size_t offset) {
  // Short payloads are reported as kMissing rather than read past their end.
  if (offset + 4 > e.data.size()) return kMissing;
  return Kve::GetLE<std::int32_t>(e.pData(), offset);
}

// The system lookups read key words up to payload offset 20.
bool HoldsKeys(const sHdrEntry& e) { return e.data.size() >= 20; }

// A lookup result of -1 never matches, even for an observation whose own system id is -1.
bool IdIs(std::int32_t found, std::int32_t systemId) { return found != -1 && found == systemId; }

bool InRange(std::int32_t t, std::int32_t lo, std::int32_t hi) { return t >= lo && t <= hi; }

bool IsDirectObservationType(std::int32_t t) {
  return InRange(t, 1, 12) || InRange(t, 81, 88) || InRange(t, 91, 95) || InRange(t, 99, 109) ||
         t == 49 || t == 51 || t == 52 || t == 56 || t == 59 || t == 61 || t == 70 || t == 77 ||
         t == 60 || t == 97;
}

// Record id and word offset of the rules "H[k] = nSystemId".
bool SystemWordRule(std::int32_t type, std::int32_t& recordId, std::size_t& offset) {
  static const struct {
    std::int32_t type, recordId;
    std::size_t offset;
  } rules[] = {{55, 147, 0}, {62, 155, 0}, {76, 207, 0},  {78, 185, 0},  {79, 185, 0},
               {63, 238, 4}, {75, 254, 4}, {96, 240, 4},  {98, 243, 4},  {110, 249, 4},
               {111, 251, 4}, {112, 257, 4}, {113, 262, 4}};
  // For example, type 63 belongs to the record 238 whose word at offset 4 is the observation's
  // system id.
  for (const auto& r : rules)
    if (r.type == type) {
      recordId = r.recordId;
      offset = r.offset;
      return true;
    }
  return false;
}

// The type picks the rule, and the entry must then have the right record id and the right key
// words. The tests run from top to bottom and the first one that covers the type decides, so a new
// type must not fall in an earlier range.
bool Matches(const sHdrEntry& e, const sObsDef& o, const CSysDefList& systems,
             const CNodeDefList& nodes) {
  const std::int32_t t = o.nObsType, id = e.nRecId, sys = o.nSystemId;
  if (IsDirectObservationType(t)) return id == 65 && H(e, 4) == o.nObsNumber;
  if (InRange(t, 20, 23))
    return id == 129 && H(e, 0) == o.nObsNumber && H(e, 4) == nodes.PrnOfNode(o.nToNodeId);
  if (t == 30 || t == 31 || t == 32 || t == 68 || t == 69) {
    const sNodeDef* node = nodes.FindNode(o.nFromNodeId);
    // An observation whose node is not in the list matches nothing, nor does a payload too short
    // for the system lookup.
    if (!node || !HoldsKeys(e)) return false;
    // Either record form can describe the observation, but the node number lies at offset 12 in
    // record 258 and at offset 4 in record 205, and each form has its own system lookup.
    if (id == 258) return systems.FindPositionSystemId(e.pData()) == sys && H(e, 12) == node->nNodeNumber;
    if (id == 205)
      return systems.FindPositionSystemIdByKeys(e.pData()) == sys && H(e, 4) == node->nNodeNumber;
    return false;
  }
  if (t == 33) {
    const sNodeDef* from = nodes.FindNode(o.nFromNodeId);
    return from && id == 134 && H(e, 0) == from->nNodeNumber &&
           H(e, 8) == nodes.PrnOfNode(o.nToNodeId);
  }
  if (InRange(t, 43, 45)) {
    // Here the node at the far end of the observation is compared, not the one it starts from.
    const sNodeDef* node = nodes.FindNode(o.nToNodeId);
    if (!node || !HoldsKeys(e)) return false;
    if (id == 260) return systems.FindUsblSystemId(e.pData()) == sys && H(e, 12) == node->nNodeNumber;
    if (id == 128)
      return systems.FindUsblSystemIdByKeys(e.pData()) == sys && H(e, 8) == node->nNodeNumber;
    return false;
  }
  if (InRange(t, 46, 48)) return id == 226 && HoldsKeys(e) && IdIs(systems.FindAttitudeSystemId(e.pData()), sys);
  if (t == 50)
    return id == 219 && HoldsKeys(e) &&
           IdIs(systems.FindSinglebeamOrMagnetometerSystemId(e.pData()), sys);
  if (t == 90) return id == 234 && HoldsKeys(e) && IdIs(systems.FindSinglebeamSystemId(e.pData()), sys);
  if (t == 53) return id == 143 && IdIs(H(e, 0), sys);
  if (t == 54) return id == 220 && IdIs(H(e, 4), sys);
  if (t == 73) return id == 221 && IdIs(H(e, 4), sys);
  // The observation number must itself be 173, the same value as the record id.
  if (t == 74) return o.nObsNumber == 173 && id == 173 && H(e, 0) == sys;
  std::int32_t recordId = 0;
  std::size_t offset = 0;
  if (SystemWordRule(t, recordId, offset)) return id == recordId && H(e, offset) == sys;
  return false;
}

// Adds a zero-filled record at the end of the header and resets its bookkeeping fields. The header
// keeps ownership of the returned entry.
sHdrEntry* AppendRecord(CHdrList& header, std::int32_t id, std::int32_t size) {
  header.AddRecord(id, size, nullptr, -1);
  sHdrEntry* e = header.Entries().back().get();
  std::fill(e->data.begin(), e->data.end(), 0);
  e->nLink = -1;
  e->nIndex = 0;
  e->nFilePos = 0;
  e->byFlag = 0;
  return e;
}

void Put(sHdrEntry* e, std::size_t offset, std::int32_t v) {
  // A word that does not fit in the payload is dropped silently, so a short existing record keeps
  // its size.
  if (offset + 4 <= e->data.size()) Kve::PutLE(e->pData(), offset, v);
}

// The system's PPS records: 241 and 249 with H[4] = id, 251 with H[8] = id.
void FindPpsRecords(const CHdrList& header, std::int32_t systemId, sHdrEntry*& r241,
                    bool& hasTimetag) {
  r241 = nullptr;
  hasTimetag = false;
  for (const auto& e : header.Entries()) {
    // The first matching record 241 is kept for reuse, while one matching 249 or 251 is enough to
    // count as set up.
    if (e->nRecId == 241 && !r241 && H(*e, 4) == systemId) r241 = e.get();
    if ((e->nRecId == 249 && H(*e, 4) == systemId) || (e->nRecId == 251 && H(*e, 8) == systemId))
      hasTimetag = true;
  }
}

std::int32_t NextSystemId(const CHdrList& header, const CSysDefList& systems) {
  const sHdrEntry* last = header.FindEntry(159, 1);
  // The id counter is the word at offset 12 of record 159; an absent or short record counts as 0.
  // The list is searched as well, so with a counter of 7 and a highest listed id of 9 the result
  // is 10.
  std::int32_t top = last && H(*last, 12) != kMissing ? H(*last, 12) : 0;
  for (const auto& s : systems) top = std::max(top, s->nSystemId);
  return top + 1;
}

std::int32_t AddPulseSystem(CHdrList& header, CSysDefList& systems, std::int32_t mode,
                            std::int32_t syncSystemId) {
  static_assert(sizeof(sSysDef) == 776);
  sSysDef s;
  std::memset(&s, 0, sizeof s);
  s.nPort = mode;  // the PPS mode lies at offset 24
  s.nSystemType = 43;
  s.nDriverCode = 430001;
  s.nBaudRate = 1200;
  s.nDataBits = 8;
  std::strcpy(s.szName, "PPS Pulse System");
  s.nSystemId = NextSystemId(header, systems);
  systems.Append(s);
  // The counter in record 159 follows the new id, if the header has that record; otherwise the
  // appended system alone keeps the next id distinct.
  if (sHdrEntry* last = header.FindEntry(159, 1)) Put(last, 12, s.nSystemId);
  sHdrEntry* pulse = AppendRecord(header, 251, 80);
  Put(pulse, 4, s.nSystemId);
  // This word ties the pulse system to the system it serves, and is the one FindPpsRecords
  // compares for record 251.
  Put(pulse, 8, syncSystemId);
  return s.nSystemId;
}

}  // namespace

sHdrEntry* FindObservationHeaderEntry(const sObsDef& o, const CHdrList& header,
                                      const CSysDefList& systems, const CObsDefList*,
                                      const CNodeDefList& nodes) {
  // Type 0 and negative observation numbers have no record. For the rest, the first match in
  // header order wins.
  if (o.nObsType == 0 || o.nObsNumber < 0) return nullptr;
  for (const auto& e : header.Entries())
    if (Matches(*e, o, systems, nodes)) return e.get();
  return nullptr;
}

// Returns true when at least one system was set up, and false without changes when there is no
// catalogue.
bool AddPpsPulseSystems(CHdrList& header, CSysDefList& systems, const CDriversIO* catalogue) {
  if (!catalogue) return false;
  bool any = false;
  // New systems are appended while walking: only the systems present at the
  // start are time-synchronisation candidates.
  std::vector<sSysDef*> candidates;
  for (const auto& s : systems)
    if (s->nSystemType == 18) candidates.push_back(s.get());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::int32_t systemId = candidates[i]->nSystemId;
    sHdrEntry* r241 = nullptr;
    bool setUp = false;
    FindPpsRecords(header, systemId, r241, setUp);
    if (setUp) continue;
    // Both values are looked up with the present driver code, so they must be read before the code
    // is replaced below.
    const std::int32_t mode = CDriversIO::GetTimeSyncPulseKind(candidates[i]->nDriverCode);
    const std::int32_t base = CDriversIO::GetTimeSyncReplacementId(candidates[i]->nDriverCode);
    if (base != 0) candidates[i]->nDriverCode = base;
    // The code is read again because the search gate lookup must use the replacement, if there was
    // one.
    const std::int32_t driverCode = candidates[i]->nDriverCode;
    // A mode of 0 adds no pulse system and leaves pulseId 0. The timing records are still written,
    // with 0 as the pulse id and the gate mode.
    const std::int32_t pulseId = mode != 0 ? AddPulseSystem(header, systems, mode, systemId) : 0;
    // This record 249 carries the system id at offset 4, which is what makes a later run skip the
    // system.
    sHdrEntry* timetag = AppendRecord(header, 249, 80);
    Put(timetag, 4, systemId);
    Put(timetag, 8, pulseId);
    Put(timetag, 12, pulseId != 0 ? catalogue->GetSearchGateMode(driverCode) : 0);
    // An existing record 241 is overwritten in place, so the system does not get a second one.
    if (!r241) r241 = AppendRecord(header, 241, 72);
    Put(r241, 0, 0);
    Put(r241, 4, systemId);
    Put(r241, 8, pulseId);
    any = true;
  }
  return any;
}
