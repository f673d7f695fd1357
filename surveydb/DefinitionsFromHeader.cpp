/*
 * Rebuilds the node, observation and object lists from the header records and brings the
 * per-object systems into line with them. Nodes are loaded before observations, because an
 * observation names its nodes by recorded number and these are translated through a map filled
 * while loading. Ids are composed from type, system and number, so those fields must be set before
 * an id is assigned, and nObsId serves first as an input and then as the result. The run also
 * changes its inputs: systems are dropped, added and renamed, and the id counter in the header may
 * advance.
 */
#include "surveydb/DefinitionsFromHeader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/LittleEndian.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionDerivation.h"
#include "surveydb/HeaderRecordQueries.h"
#include "surveydb/FixedText.h"
#include "surveydb/NodesFromHeaderRecords.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"

using Kve::GetLE;

using namespace Derivation;

namespace {

bool InRange(std::int32_t t, std::int32_t lo, std::int32_t hi) { return t >= lo && t <= hi; }

// A type listed here yields one observation per record 65 and gets an id made of type and
// nObsNumber. Apart from 20 to 23, types missing here are skipped by the record 65 loop, so a new
// single-value type has to be added.
bool IsSingleValueType(std::int32_t t) {
  return InRange(t, 1, 13) || t == 49 || t == 51 || t == 52 || t == 56 || InRange(t, 59, 61) ||
         t == 70 || t == 77 || InRange(t, 81, 88) || InRange(t, 91, 95) || t == 97 ||
         InRange(t, 99, 109);
}

// The mask must take a string and then an int, in that order. Results longer than 255 characters
// are cut.
std::string Printf(const char* mask, const std::string& a, int n) {
  char text[256];
  std::snprintf(text, sizeof text, mask, a.c_str(), n);
  return text;
}

std::string Printf2(const char* mask, const std::string& a, const std::string& b) {
  char text[256];
  std::snprintf(text, sizeof text, mask, a.c_str(), b.c_str());
  return text;
}

// A new system id: the Last ID record's counter, else the lowest free id.
std::int32_t NewSystemId(CHdrList& header, const CSysDefList& systems) {
  // The counter is advanced inside the header record itself, so two calls give different ids even
  // if the first system has not been appended yet. The search below has no such memory and repeats
  // its answer until the id is in the list.
  if (std::uint8_t* last = header.GetRecord(159, 1)) {
    const std::int32_t id = Word(last, 12) + 1;
    std::memcpy(last + 12, &id, 4);
    return id;
  }
  for (std::int32_t id = 1; id < 1000000; ++id)
    if (!systems.FindSystem(id)) return id;
  // Reached only when ids 1 to 999999 are all taken.
  return -1;
}

// Finds the system of this type whose nKey1 is the object's id, or appends one. The returned
// pointer refers to the list's own entry, so callers take what they need before the list is
// replaced.
sSysDef* ObjectSystem(CSysDefList& systems, CHdrList& header, const sObjDef& o, std::int32_t type) {
  sSysDef* s = nullptr;
  // There is no early exit, so with several matches the last one is used.
  for (const auto& r : systems)
    if (r->nSystemType == type && r->nKey1 == o.nObjectId) s = r.get();
  if (!s) {
    sSysDef n{};
    n.nSystemId = NewSystemId(header, systems);
    n.nKey1 = o.nObjectId;
    n.nSystemType = type;
    s = systems.Append(n);
  }
  // Runs for found systems as well as new ones, so a changed object name reaches the system name.
  // The limit of 75 leaves room for the terminator in 76 bytes.
  CopyFixedText(s->szName, (SystemTypeName(type) + " " + FixedText(o.szName)).c_str(), 75);
  return s;
}

}  // namespace

// The id comes from the node's other fields, so call this after they are filled; it stores the id
// and returns it.
std::int32_t NodeId(sNodeDef& n) {
  n.nNodeId = NodeIdFor(n);
  return n.nNodeId;
}

// Packs type, system and number into decimal digit groups. Type 0 gives 0 and an unlisted type
// gives -1. On entry nObsId is the small index, not an id. A part that outgrows its digits runs
// into the next group.
std::int32_t ObservationId(const sObsDef& o) {
  const std::int32_t t = o.nObsType, n = o.nObsId, sys = o.nSystemId;
  if (t == 0) return 0;
  // Type 21, system 3, satellite 7 gives 21003007. An index of 1000 or more would run into the ids
  // of the next system.
  if (InRange(t, 20, 23)) return t * 1000000 + sys * 1000 + n;
  // Types 68 and 69 share the ids of 30 and 31, so one system can't hold both kinds apart by id.
  // System 4 gives 30000040, 30000041 and 30000042 for the three position components.
  if (t == 30 || t == 68) return 30000000 + sys * 10;
  if (t == 31 || t == 69) return 30000001 + sys * 10;
  if (t == 32) return 30000002 + sys * 10;
  if (t == 33) return 33000000 + o.nObsNumber * 1000 + n;
  // The system is not part of these ids: node 12 gives 37000120, 37000121 and 37000122 whichever
  // system it belongs to.
  if (InRange(t, 37, 39)) return 37000000 + (t - 37) + n * 10;
  if (t == 40 || t == 71 || t == 72) return t * 1000000 + sys * 10000 + n;
  // The last digit tells the three types apart: type 44, system 3, index 12 gives 43030121.
  if (InRange(t, 43, 45)) return (sys * 1000 + n) * 10 + 43000000 + (t - 43);
  if (InRange(t, 46, 48)) return 46000000 + (t - 46) + sys * 10;
  // Only type and system enter here, so a system can have just one distinct id for each of these
  // types.
  if (t == 50 || InRange(t, 53, 55) || t == 62 || t == 63 || InRange(t, 73, 76) || t == 78 ||
      t == 79 || t == 89 || t == 90 || t == 96 || t == 98 || InRange(t, 110, 113))
    return t * 1000000 + sys;
  if (IsSingleValueType(t) || t == 57) return t * 1000000 + o.nObsNumber;
  return -1;
}

// Not repeatable for types that use the index: the id overwrites nObsId, and a second call would
// take the whole id as the index. The result is stored even when it is 0 or -1; the return value
// tells whether it is usable.
bool AssignObservationId(sObsDef& o) {
  const std::int32_t id = ObservationId(o);
  // Cleared only after the id was computed, because the number is part of a type 33 id.
  if (o.nObsType == 33) o.nObsNumber = 0;
  o.nObsId = id;
  return id > 0;
}

// For system types 41 and 46 the number becomes the object id plus 10000. Object 2 with type 11
// thus gets id 11010002 and a stored number of -10002. With a null or other system the caller's
// number is used.
bool AssignObjectObservationId(sObsDef& o, const sSysDef* system) {
  if (system && (system->nSystemType == 41 || system->nSystemType == 46)) o.nObsNumber = system->nKey1 + 10000;
  const bool ok = AssignObservationId(o);
  // Must follow the id step: negated beforehand, the example would give 10989998 instead of
  // 11010002.
  o.nObsNumber = -o.nObsNumber;
  return ok;
}

void MakeSatelliteNode(sNodeDef& n, std::int32_t prn) {
  std::memset(&n, 0, sizeof n);
  n.nNodeType = 5;
  n.nNodeNumber = -1;
  n.nObjectId = -1;
  n.nPrn = prn;
  char name[32];
  std::snprintf(name, sizeof name, "GNSS PRN %2d", prn);
  CopyFixedText(n.szName, name, 60);
  n.nAuxRef = -2;
  NodeId(n);
}

// BuildDefinitionLists passes an uninitialised node, so what the id depends on must be written by
// the fill step before NodeId runs.
std::int32_t NodeFromFixedNodeRecord(const std::uint8_t* r, sNodeDef& n) {
  NodeFromSystemPosition(r, n);
  return NodeId(n);
}

std::int32_t NodeFromVariableNodeRecord(const std::uint8_t* r, sNodeDef& n, bool polar) {
  NodeFromOffsetPoint(r, n, polar);
  return NodeId(n);
}

std::int32_t NodeFromDgpsSourceRecord(const std::uint8_t* r, sNodeDef& n) {
  NodeFromFixedPosition(r, n);
  return NodeId(n);
}

// Copies identity, name, unit and tags only; nodes and parameters are left to the caller. The
// system and number are set before the id is composed from them.
void CopyObservationRecord(const std::uint8_t* r, sObsDef& o) {
  o.nObsType = Word(r, 0);
  o.nObsNumber = Word(r, 4);
  CopyFixedText(o.szName, Text(r, 8, 20).c_str(), 60);
  o.nUnitKind = Word(r, 40);
  o.nSystemId = Word(r, 44);
  CopyFixedText(o.szTag1, Text(r, 79, 11).c_str(), 10);
  CopyFixedText(o.szTag2, Text(r, 90, 11).c_str(), 10);
  // Overwrites nObsId, so a caller with its own index has to set it again and reassign.
  AssignObservationId(o);
}

// Uses the first record 68 with the observation's number. If the number is not positive or there
// is no such record, the definition keeps its standard values. The unit kind, type and system must
// already be set, since the scale and node corrections depend on them.
void ApplyObservationParameters(const std::uint8_t* r65, sObsDef& o, const CHdrList& header) {
  const std::int32_t number = Word(r65, 4);
  if (number <= 0) return;
  const std::uint8_t* r68 = nullptr;
  ForEach(header, 68, 64, [&](const std::uint8_t* p) {
    if (!r68 && Word(p, 4) == number) r68 = p;
  });
  if (!r68) return;
  const double a = GetLE<double>(r68, 8), c = GetLE<double>(r68, 16);
  o.dParamC = a;
  const std::int32_t mode = Word(r68, 28);
  // The mode says which value the second number is. Mode 0 gives A and derives B: with C = 3000
  // and A = 1500, B is 3000 / (2 * 1500) = 1. Mode 1 does the reverse. A zero yields 0 instead of
  // a division by zero.
  if (mode == 0) {
    o.dParamA = c;
    o.dParamB = c != 0.0 ? a / (2 * c) : 0.0;
  } else if (mode == 1) {
    o.dParamB = c;
    o.dParamA = c != 0.0 ? a / (2 * c) : 0.0;
  } else if (mode == 2) {
    o.dQuadratic = c;
    o.dParamA = o.dParamB = 0.0;
  } else {
    // In other modes the second number is not used. Whichever of A and B is already set supplies
    // the missing one; if both or neither are set, they stay as they are.
    if (o.dParamB == 0.0 && o.dParamA != 0.0) o.dParamB = a / (2 * o.dParamA);
    if (o.dParamA == 0.0 && o.dParamB != 0.0) o.dParamA = a / (2 * o.dParamB);
  }
  o.fStdDev = GetLE<float>(r68, 56);
  o.fTimeout = DefaultObservationTimeout(o.nObsType);
  double factor = UnitKindFactor(o.nUnitKind);
  // Relies on dParamC having been replaced by the record's value above.
  if (o.nObsType == 1 && (o.nUnitKind == 8 || o.nUnitKind == 9)) factor *= o.dParamC;
  const double scale = GetLE<double>(r68, 32);
  // A stored scale of 0 counts as 1, so an unset scale does not wipe out the observation.
  o.dScale = (scale == 0.0 ? 1.0 : scale) * factor;
  // The quadratic term applies to a squared value, so the factor enters twice: 5 with a factor of
  // 0.01 becomes 0.0005. The record's own scale is not included.
  if (mode == 2) o.dQuadratic *= factor * factor;
  o.dOffset1 = GetLE<double>(r68, 40);
  double offset2 = GetLE<double>(r68, 48);
  // Adds one correction for each of the three node words, taken from the first record 70 for that
  // node and system. A base of 1.5 with corrections 0.2 and 0.3 and no third match gives 2.0. A
  // node named twice counts twice.
  for (std::size_t at : {28u, 32u, 36u}) {
    const std::int32_t node = Word(r65, at);
    bool found = false;
    ForEach(header, 70, 80, [&](const std::uint8_t* p) {
      if (!found && Word(p, 4) == node && Word(p, 8) == o.nSystemId) {
        offset2 += GetLE<double>(p, 16);
        found = true;
      }
    });
  }
  o.dOffset2 = offset2;
  // A zero byte leaves the qualifier from the standard definition in place.
  if (r68[62] != 0) o.nQualifier = r68[62];
}

// Resets the object to defaults and then lays the header values over them, so any other field set
// by the caller beforehand may be lost.
void CompleteObjectDefinition(const CHdrList& header, sObjDef& o) {
  const std::int32_t id = o.nObjectId;
  char name[sizeof o.szName];
  // Copied as raw bytes because a full 36-character name has no terminator to stop a string copy.
  std::memcpy(name, o.szName, sizeof name);
  CObjDefList::SetDefaults(o);
  o.nObjectId = id;
  std::memcpy(o.szName, name, sizeof name);
  CObjDefList::ApplyObjectTypeRule(o);
  if (const std::uint8_t* r228 = header.GetRecord(228, 1))
    o.nSetting224 = MakeHeightModelId(Word(r228, 600), Word(r228, 872));
  // All records 197 are visited, so the last one for this object wins. It sets the object type
  // after the type rule has run on the default type.
  ForEach(header, 197, 16, [&](const std::uint8_t* p) {
    if (Word(p, 0) != id) return;
    o.nRefPointState = 0;
    o.dRefPointValue = GetLE<float>(p, 12);
    o.dRefValue2 = 0.0;
    o.nObjectType = Word(p, 4);
  });
}

void BuildObjectList(const CHdrList& header, CObjDefList& objects) {
  objects.RemoveAll();
  auto add = [&](std::int32_t id, const std::string& name) {
    sObjDef o{};
    o.nObjectId = id;
    CopyFixedText(o.szName, name.c_str(), 35);
    CompleteObjectDefinition(header, o);
    objects.Append(o);
  };
  // These five records keep the id at byte 40, after the name; record 229 below keeps it at byte
  // 0. The order of the ids in this list is also the order in which objects are appended.
  for (std::int32_t rid : {166, 267, 167, 168, 169})
    ForEach(header, rid, 44, [&](const std::uint8_t* p) { add(Word(p, 40), Text(p, 4, 36)); });
  ForEach(header, 229, 40, [&](const std::uint8_t* p) { add(Word(p, 0), Text(p, 4, 36)); });
}

// The stages depend on each other: objects, nodes, observations, object systems, and finally the
// observations derived from others. Previous contents of the three definition lists are discarded,
// while systems are edited in place.
void BuildDefinitionLists(CNodeDefList& nodes, CObsDefList& observations, CObjDefList& objects,
                          CHdrList& header, CSysDefList& systems) {
  observations.RemoveAll();
  nodes.RemoveAll();
  BuildObjectList(header, objects);
  DefinitionDerivation d{nodes, observations, objects, header, systems, {}};
  auto mapped = [&](std::int32_t number) { return d.NodeOfNumber(number); };
  // Records the translation from recorded number to node id, which the observation loops need. If
  // a number occurs twice, the later node takes over the entry.
  auto appendNode = [&](sNodeDef& n, std::int32_t recordNumber) {
    CNodeDefList::ApplyAttributeDefaults(n);
    d.nodeOfNumber[recordNumber] = n.nNodeId;
    nodes.Append(n);
  };
  auto appendObs = [&](sObsDef& o, bool complete) { d.Append(o, complete); };

  // Nodes: fixed, variable (polar when the summary says so), satellites.
  ForEach(header, 204, 688, [&](const std::uint8_t* p) {
    sNodeDef n;
    NodeFromFixedNodeRecord(p, n);
    appendNode(n, Word(p, 0));
  });
  const std::uint8_t* summary = header.GetRecord(24, 1);
  // Without the summary record the offsets are taken as not polar.
  const bool polar = summary && Word(summary, 16) == 0;
  ForEach(header, 201, 56, [&](const std::uint8_t* p) {
    sNodeDef n;
    NodeFromVariableNodeRecord(p, n, polar);
    appendNode(n, Word(p, 0));
  });
  // Satellite nodes are made only if a differential source or an observation of type 20 to 23 will
  // refer to them. They must exist before the loops below ask for SatelliteNodeId.
  bool satellites = header.CountRecords(200) > 0;
  ForEach(header, 65, 104, [&](const std::uint8_t* p) { satellites |= InRange(Word(p, 0), 20, 23); });
  if (satellites) {
    for (std::int32_t prn = 1; prn <= 32; ++prn) {
      sNodeDef n;
      MakeSatelliteNode(n, prn);
      CNodeDefList::ApplyAttributeDefaults(n);
      nodes.Append(n);
    }
  }

  // Observations of the observation records 65.
  const std::uint8_t* variation = header.GetRecord(12, 1);
  ForEach(header, 65, 104, [&](const std::uint8_t* p) {
    const std::int32_t type = Word(p, 0);
    const bool gps = InRange(type, 20, 23);
    if (!gps && !IsSingleValueType(type)) return;
    // Types 20 to 23 expand to 32 observations, one per satellite; others pass once with index 0.
    for (std::int32_t prn = gps ? 1 : 0; prn <= (gps ? 32 : 0); ++prn) {
      sObsDef o = StandardObservation(type, Word(p, 40));
      o.nObsId = prn;
      CopyObservationRecord(p, o);
      // CopyObservationRecord has just turned nObsId into an id. Without this reset, satellite 7
      // of type 21 in system 3 would add 21003007 where 7 belongs.
      o.nObsId = prn;
      AssignObservationId(o);
      if (gps) SetName(o, Printf("%s PRN %2d", ObservationTypeName(type, true, 0), prn));
      ApplyObservationParameters(p, o, header);
      // Has to come after ApplyObservationParameters, which assigns dOffset1 and would discard the
      // addition.
      if (type == 10 && variation) o.dOffset1 += GetLE<float>(variation, 56);
      o.nFromNodeId = mapped(Word(p, 28));
      // The first positive word of bytes 32 and 36 names the target; with neither, the node is 0.
      // Satellite types replace this on the next line.
      o.nToNodeId = Word(p, 32) >= 1 ? mapped(Word(p, 32)) : Word(p, 36) >= 1 ? mapped(Word(p, 36)) : 0;
      if (gps) o.nToNodeId = nodes.SatelliteNodeId(prn, type);
      appendObs(o, true);
    }
  });

  // Position observations: 258, else 205, else 73.
  const std::int32_t positionRecord = header.CountRecords(258) ? 258 : header.CountRecords(205) ? 205 : 73;
  const std::size_t positionSize = positionRecord == 258 ? 712 : positionRecord == 205 ? 664 : 72;
  // Only one record kind is read: a single record 258 makes the loop ignore any 205 and 73. Each
  // record gives latitude, longitude and height.
  ForEach(header, positionRecord, positionSize, [&](const std::uint8_t* p) {
    const bool current = positionRecord == 258;
    const std::int32_t systemId =
        current ? systems.FindPositionSystemId(p) : systems.FindPositionSystemIdByKeys(p);
    const sSysDef* system = systems.FindSystem(systemId);
    const std::string caption = system ? FixedText(system->szName) : "";
    const std::int32_t node = mapped(Word(p, current ? 12 : 4));
    const char* names[3] = {"Latitude %s", "Longitude %s", "Height %s"};
    for (int k = 0; k < 3; ++k) {
      std::int32_t unit = k < 2 ? 3 : 0;
      if (current && k == 2) unit = Word(p, 24);
      sObsDef o = StandardObservation(30 + k, unit);
      o.nSystemId = systemId;
      char name[128];
      std::snprintf(name, sizeof name, names[k], caption.c_str());
      SetName(o, name);
      o.nFromNodeId = node;
      o.nToNodeId = -1;
      if (current) {
        o.fStdDev = GetLE<float>(p, 620 + 4 * static_cast<std::size_t>(k));
        const std::int32_t datum = Word(p, 32);
        // For heights the test for 2 comes first, so a level model outranks a geoid model; 0 means
        // neither. A datum of -1 becomes qualifier 0. Record 205 follows the same rule at other
        // offsets.
        o.nQualifier = k < 2 ? (datum == -1 ? 0 : datum)
                             : (Word(p, 584) != 0 || IsLevelModelId(Word(p, 312))) ? 2
                               : IsGeoidModelId(Word(p, 40))                     ? 1
                                                                                 : 0;
        const std::string tag = Text(p, 669, 11);
        // An empty tag is replaced by the number at byte 16, so the tag still tells records apart.
        CopyFixedText(o.szTag1, (tag.empty() ? std::to_string(Word(p, 16)) : tag).c_str(), 10);
      } else if (positionRecord == 205) {
        // The 205 deviation is converted to metres here, while the 258 value above is stored as
        // read.
        o.fStdDev = static_cast<float>(UnitLib::UnitsToMeters(GetLE<float>(p, 604 + 4 * static_cast<std::size_t>(k))));
        const std::int32_t datum = Word(p, 16);
        o.nQualifier = k < 2 ? (datum == -1 ? 0 : datum)
                             : (Word(p, 568) != 0 || IsLevelModelId(Word(p, 296))) ? 2
                               : IsGeoidModelId(Word(p, 24))                     ? 1
                                                                                 : 0;
        const std::string tag = Text(p, 653, 11);
        CopyFixedText(o.szTag1, (tag.empty() ? std::to_string(Word(p, 8)) : tag).c_str(), 10);
      } else {
        o.fStdDev = 0.0f;
        const std::int32_t datum = k < 2 ? GetPositionSystemDatumId(header, system) : 0;
        o.nQualifier = datum == -1 ? 0 : datum;  // no datum found: no qualifier, as for 258 and 205
        CopyFixedText(o.szTag1, std::to_string(Word(p, 8)).c_str(), 10);
      }
      AssignObservationId(o);
      appendObs(o, true);
    }
  });

  // DGPS sources: a node and 32 differential corrections each.
  ForEach(header, 200, 112, [&](const std::uint8_t* p) {
    // These nodes are not entered in the number map; their observations use the id directly.
    sNodeDef n;
    NodeFromDgpsSourceRecord(p, n);
    CNodeDefList::ApplyAttributeDefaults(n);
    nodes.Append(n);
    for (std::int32_t prn = 1; prn <= 32; ++prn) {
      sObsDef o = StandardObservation(33, 0);
      SetName(o, Printf("%s PRN %2d", Text(p, 8, 12), prn));
      // Goes into the id and is then cleared by AssignObservationId: node number 2 and satellite 5
      // give 33002005.
      o.nObsNumber = n.nNodeNumber;
      o.nSystemId = Word(p, 0);
      o.fStdDev = GetLE<float>(p, 84);
      o.nFromNodeId = n.nNodeId;
      o.nToNodeId = nodes.SatelliteNodeId(prn, 33);
      CopyFixedText(o.szTag1, Text(p, 88, 11).c_str(), 10);
      char tag[8];
      std::snprintf(tag, sizeof tag, "%2d", prn);
      CopyFixedText(o.szTag2, tag, 10);
      o.nObsId = prn;
      AssignObservationId(o);
      appendObs(o, true);
    }
  });

  DeriveRecordedSystemObservations(d);

  // Object systems, offsets and links.
  {
    std::vector<std::int32_t> drop;
    for (const auto& s : systems)
      if (s->nSystemType == 16 && (s->nKey1 == 0 || !objects.FindObject(s->nKey1))) drop.push_back(s->nSystemId);
    // Drops type 16 systems whose object no longer exists and copies the others across. The loop
    // below then creates one for any positive object id that lacks it.
    CSysDefList kept;
    for (const auto& s : systems)
      if (!(s->nSystemType == 16 && (s->nKey1 == 0 || !objects.FindObject(s->nKey1)))) kept.Append(*s);
    systems.AssignFrom(kept);
  }
  for (const auto& o : objects) {
    if (o->nObjectId <= 0) continue;
    if (objects.GetCount() == 1) o->nOrderIndex = 0;
    // Reset first, so an object left early for want of a reference node does not keep values from
    // a previous run.
    o->nRefNodeId = o->nSetting252 = -1;
    o->nSetting312 = 0;
    std::memset(o->aSettings332, 0, sizeof o->aSettings332);
    // Comes before the reference node test, so the system exists even when no offsets can be made.
    const sSysDef* offsetSystem = ObjectSystem(systems, header, *o, 16);
    const std::int32_t offsetSystemId = offsetSystem->nSystemId;
    const sNodeDef* ref = nodes.FindReferenceNodeOfObject(o->nObjectId);
    if (!ref) continue;
    o->nRefNodeId = o->nSetting252 = ref->nNodeId;
    const sNodeDef refCopy = *ref;
    // Held by value, so the loop does not depend on entries of the node list while observations
    // are appended.
    std::vector<sNodeDef> onObject;
    for (const auto& n : nodes)
      if (n->nObjectId == o->nObjectId && n->nNodeId != refCopy.nNodeId) onObject.push_back(*n);
    for (const auto& n : onObject) {
      const char* masks[3] = {"X-offset %s to %s", "Y-offset %s to %s", "Z-offset %s to %s"};
      const float sd[3] = {n.fSdX, n.fSdY, n.fSdZ};
      const double off[3] = {n.dOffsetX, n.dOffsetY, n.dOffsetZ};
      for (int k = 0; k < 3; ++k) {
        sObsDef obs = StandardObservation(37 + k, 25);
        SetName(obs, Printf2(masks[k], FixedText(refCopy.szName), FixedText(n.szName)));
        obs.nSystemId = offsetSystemId;
        obs.fStdDev = sd[k];
        obs.dOffset1 = off[k];
        obs.nFromNodeId = refCopy.nNodeId;
        obs.nToNodeId = n.nNodeId;
        // The node number is the index of the offset ids, so it must be set before
        // AssignObservationId.
        obs.nObsId = n.nNodeNumber;
        AssignObservationId(obs);
        appendObs(obs, true);
      }
    }
    // A node counts once however many records 230 name it, and the reference node is counted too.
    for (const auto& n : nodes) {
      if (n->nObjectId != o->nObjectId) continue;
      bool linked = false;
      ForEach(header, 230, 8, [&](const std::uint8_t* p) {
        linked |= Word(p, 0) == n->nNodeNumber || Word(p, 4) == n->nNodeNumber;
      });
      o->nSetting312 += linked;
    }
  }
  // Numbers without a node are skipped, and the flags are added to those already present.
  ForEach(header, 230, 8, [&](const std::uint8_t* p) {
    if (sNodeDef* a = nodes.FindNodeByNumber(Word(p, 0))) a->nLinkFlags |= 1;
    if (sNodeDef* b = nodes.FindNodeByNumber(Word(p, 4))) b->nLinkFlags |= 2;
  });

  // Computed attitude (41) and computed height (46) systems per object.
  struct Computed {
    std::int32_t systemType;
    std::initializer_list<std::int32_t> objectTypes;
  };
  const Computed computed[] = {{41, {0, 2, 3, 10, 11, 12, 14, 15, 20}}, {46, {0, 3, 10}}};
  for (const auto& c : computed) {
    // Also false for a null pointer, so systems whose object is gone are removed together with
    // those of an unsuitable object type.
    auto fits = [&](const sObjDef* o) {
      return o && std::find(c.objectTypes.begin(), c.objectTypes.end(), o->nObjectType) != c.objectTypes.end();
    };
    CSysDefList kept;
    for (const auto& s : systems)
      if (s->nSystemType != c.systemType || fits(objects.FindObject(s->nKey1))) kept.Append(*s);
    systems.AssignFrom(kept);
    for (const auto& o : objects) {
      if (o->nObjectId <= 0 || !fits(o.get())) continue;
      const sSysDef* system = ObjectSystem(systems, header, *o, c.systemType);
      const sSysDef sys = *system;
      const sNodeDef* ref = nodes.FindReferenceNodeOfObject(o->nObjectId);
      // An object without a reference node keeps its computed system but gets no observations in
      // it.
      if (!ref) continue;
      struct Made { const char* mask; std::int32_t type; std::int32_t unit; };
      static const Made attitude[] = {{"COG %s", 57, 3},
                                      {"Computed Heading %s", 11, 3},
                                      {"Computed Pitch %s", 46, 3},
                                      {"Computed Roll %s", 47, 3},
                                      {"Computed Heave %s", 48, 25}};
      static const Made height[] = {{"RTK Tide %s", 59, 25}, {"AWL Draft %s", 88, 25}};
      const Made* made = c.systemType == 41 ? attitude : height;
      // Must match the table lengths. The five attitude rows also fill aSettings332 exactly, so a
      // sixth row would need a larger stored array.
      const int count = c.systemType == 41 ? 5 : 2;
      for (int k = 0; k < count; ++k) {
        sObsDef obs = StandardObservation(made[k].type, made[k].unit);
        char name[128];
        std::snprintf(name, sizeof name, made[k].mask, FixedText(o->szName).c_str());
        SetName(obs, name);
        obs.nSystemId = sys.nSystemId;
        obs.fStdDev = DefaultObservationStdDevInUnit(made[k].type, made[k].unit, 0.0);
        obs.nFromNodeId = ref->nNodeId;
        obs.nToNodeId = 0;
        // Pitch, roll and heave get their ids from the system, the other rows from the object
        // number: for object 2 in system 5, heading is 11010002 and pitch 46000050.
        AssignObjectObservationId(obs, &sys);
        if (c.systemType == 41) o->aSettings332[k] = obs.nObsId;
        appendObs(obs, true);
      }
    }
  }
  // Runs last, when the recorded, offset and computed observations above are already in the list.
  DeriveDependentObservations(d);
}
