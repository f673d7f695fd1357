// Observations of the recorded systems, one group of header records after
// another: height aiding (78), singlebeams (219), multibeams (220),
// multitransducers (221), the systems with one observation per record,
// sub-bottom profilers (257, 265), ADCPs (262) and PPS (249, 251).
//
// A record whose system is not in the system list yields nothing: its id
// and name would come from that system.

#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionDerivation.h"
#include "surveydb/DefinitionsFromHeader.h"
#include "surveydb/FixedText.h"
#include "surveydb/HeaderRecordQueries.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"

using namespace Derivation;

namespace {

// One record gives up to three observations on its node: the height and, with a squat model, squat
// and Froude. The node decides whether a record counts; the system id is copied from the record
// without a lookup.
void HeightAiding(DefinitionDerivation& d) {
  const bool squatModel = d.header.CountRecords(213) > 0;
  // The number after the record id is the end of the furthest field read below, here the word at
  // 12, so 16. The other walks in this file keep the same rule: reading a later field means
  // raising it.
  ForEach(d.header, 78, 16, [&](const std::uint8_t* p) {
    const std::int32_t number = Word(p, 8);
    const std::int32_t nodeId = d.NodeOfNumber(number);
    const sNodeDef* node = d.nodes.FindNode(nodeId);
    if (!node) return;
    const std::string nodeName = FixedText(node->szName);
    sObsDef h = StandardObservation(40, 25);
    SetName(h, WithText("Height Node %s", nodeName));
    h.nSystemId = Word(p, 12);
    h.fStdDev = 0.0f;
    h.nFromNodeId = nodeId;
    h.nObsId = number;
    AssignObservationId(h);
    d.Append(h, false);

    const sObjDef* object = d.objects.FindObjectOfNode(nodeId, &d.nodes);
    // Squat and Froude need a 213 record in the header and a node whose object has type 0 or 10.
    // The height above is appended in either case.
    if (!squatModel || !object || (object->nObjectType != 0 && object->nObjectType != 10)) return;
    struct Made { const char* mask; std::int32_t type; std::int32_t unit; };
    for (const Made& m : {Made{"Squat Node %s", 71, 25}, Made{"Froude Node %s", 72, 26}}) {
      sObsDef o = StandardObservation(m.type, m.unit);
      SetName(o, WithText(m.mask, nodeName));
      o.nSystemId = h.nSystemId;
      // Unlike the height, whose deviation is set to 0, these two take the default for their type
      // and unit.
      o.fStdDev = DefaultObservationStdDevInUnit(m.type, m.unit, 0.0);
      o.nFromNodeId = nodeId;
      o.nObsId = number;
      AssignObservationId(o);
      d.Append(o, true);
    }
  });
}

// Serves two kinds of system from the same record: type 35 is a magnetometer, with a fixed unit
// and its own name, and anything else is a depth whose unit is the word at 24.
void Singlebeams(DefinitionDerivation& d) {
  ForEach(d.header, 219, 196, [&](const std::uint8_t* p) {
    const sSysDef* system = d.systems.FindSystem(d.systems.FindSinglebeamOrMagnetometerSystemId(p));
    if (!system) return;
    const bool magnetometer = system->nSystemType == 35;
    const std::int32_t unit = magnetometer ? 26 : Word(p, 24);
    sObsDef o = StandardObservation(50, unit);
    SetName(o, WithText(magnetometer ? "Magnetic Field %s [uT]" : "Depth %s", Text(p, 32, 32)));
    o.nSystemId = system->nSystemId;
    o.fStdDev = 0.0f;
    o.dParamA = 1.0;
    // Both velocities must be set before the scale is worked out below. With B 1530 and C 1500 the
    // scale grows by 1.02; a zero in either leaves it alone, which also keeps the division from a
    // zero divisor.
    o.dParamC = Float(p, 16);
    o.dParamB = Float(p, 20);
    // A stated sound velocity ratio scales the depths unless the sounder
    // applies it itself (word 192).
    if (!magnetometer && Word(p, 192) == 0 && o.dParamB != 0.0 && o.dParamC != 0.0)
      o.dScale *= o.dParamB / o.dParamC;
    o.nFromNodeId = d.NodeWithNumber(Word(p, 12));
    SetTag1(o, Text(p, 64, 11));
    // The id is assigned after system, node and tag are filled in and before the observation is
    // appended; each function here keeps that order.
    AssignObservationId(o);
    d.Append(o, false);
  });
}

// Gives an untagged record the tag "1". Multibeams and OnePerRecordSystems both go through it, so
// that observations of one multibeam system get the same tag from the same record text.
std::string TagOrOne(const std::string& tag) { return tag.empty() ? "1" : tag; }

void Multibeams(DefinitionDerivation& d) {
  ForEach(d.header, 220, 84, [&](const std::uint8_t* p) {
    const std::int32_t systemId = Word(p, 4);
    if (!d.systems.FindSystem(systemId)) return;
    sObsDef o = StandardObservation(54, Word(p, 76) != 0 ? 25 : 0);
    SetName(o, d.SystemName(systemId));
    o.nSystemId = systemId;
    o.fStdDev = 0.0f;
    SetTag1(o, TagOrOne(Text(p, 16, 11)));
    o.dParamA = Word(p, 8);
    // The record has one value for both parameters, so B and C are equal here, unlike for
    // singlebeams.
    o.dParamB = o.dParamC = Float(p, 80);
    o.nFromNodeId = d.NodeWithNumber(Word(p, 32));
    AssignObservationId(o);
    d.Append(o, false);
  });
}

void Multitransducers(DefinitionDerivation& d) {
  ForEach(d.header, 221, 80, [&](const std::uint8_t* p) {
    const std::int32_t systemId = Word(p, 4);
    if (!d.systems.FindSystem(systemId)) return;
    sObsDef o = StandardObservation(73, Word(p, 68) != 0 ? 25 : 0);
    SetName(o, d.SystemName(systemId));
    o.nSystemId = systemId;
    o.fStdDev = 0.0f;
    // The transducers of the system (171) that stand on a known node.
    int transducers = 0;
    // Stays 0 when no transducer stands on a known node; the count is then 0 too.
    std::int32_t firstNode = 0;
    ForEach(d.header, 171, 8, [&](const std::uint8_t* t) {
      if (Word(t, 0) != systemId) return;
      const std::int32_t node = d.NodeWithNumber(Word(t, 4));
      if (node == -1) return;
      // Counts each match but keeps the node of the first: nodes -1, 7 and 9 give a count of 2 and
      // node 7.
      if (transducers++ == 0) firstNode = node;
    });
    o.dParamA = transducers;
    o.nFromNodeId = firstNode;
    o.dParamB = o.dParamC = Double(p, 72);
    AssignObservationId(o);
    d.Append(o, false);
  });
}

// An observation of a system that has one per record: unit kind 0 and no
// scale unless the record gives them.
bool OnePerRecord(DefinitionDerivation& d, std::int32_t type, std::int32_t systemId, sObsDef& o) {
  if (!d.systems.FindSystem(systemId)) return false;
  o = StandardObservation(type, 0);
  o.dScale = UnitKindFactor(-1);
  SetName(o, d.SystemName(systemId));
  o.nSystemId = systemId;
  return true;
}

void OnePerRecordSystems(DefinitionDerivation& d) {
  // One row per record type: `systemAt` is the byte offset of the system id, `firstOnly` stops
  // after one record, `complete` keeps the standard deviation and is handed on to Append, and
  // `multibeamTag` copies the tag of a multibeam system.
  struct Kind {
    std::int32_t recordId, type;
    std::size_t systemAt;
    bool firstOnly, complete, multibeamTag;
  };
  static const Kind kinds[] = {
      {143, 53, 0, false, true, false}, {254, 75, 4, false, true, false}, {147, 55, 0, true, true, false},
      {155, 62, 0, false, false, false}, {238, 63, 4, false, true, true}, {240, 96, 4, false, true, true},
      {243, 98, 4, false, true, true}};
  for (const Kind& k : kinds) {
    bool done = false;
    ForEach(d.header, k.recordId, k.systemAt + 4, [&](const std::uint8_t* p) {
      if (done) return;
      // Set before the system is looked up: for 147 the first record alone counts, and if its
      // system is unknown a later one is not tried.
      done = k.firstOnly;
      sObsDef o;
      if (!OnePerRecord(d, k.type, Word(p, k.systemAt), o)) return;
      if (!k.complete) o.fStdDev = 0.0f;
      // These records carry no tag of their own here; for a system of type 20 it comes from the
      // system's 220 record, and is "1" where there is none.
      if (k.multibeamTag && d.systems.SystemTypeOf(o.nSystemId) == 20) {
        const std::uint8_t* multibeam = FindMultibeamRecordById(d.header, o.nSystemId);
        SetTag1(o, TagOrOne(multibeam ? Text(multibeam, 16, 11) : std::string()));
      }
      AssignObservationId(o);
      d.Append(o, k.complete);
    });
  }
}

// Two record types lead to observation type 112. A 257 record names its node number itself, while
// a 265 record gets it from a channel record.
void SubBottomProfilers(DefinitionDerivation& d) {
  ForEach(d.header, 257, 16, [&](const std::uint8_t* p) {
    sObsDef o;
    if (!OnePerRecord(d, 112, Word(p, 4), o)) return;
    o.nFromNodeId = d.NodeOfNumber(Word(p, 12));
    AssignObservationId(o);
    d.Append(o, true);
  });
  ForEach(d.header, 265, 8, [&](const std::uint8_t* p) {
    sObsDef o;
    if (!OnePerRecord(d, 112, Word(p, 4), o)) return;
    // Set for the 265 records alone, which tells their observations from those of 257.
    o.nObsNumber = 265;
    // The profiler's transducer: the first channel record (266) of the system.
    const std::uint8_t* channel = nullptr;
    ForEach(d.header, 266, 8, [&](const std::uint8_t* c) {
      if (!channel && Word(c, 4) == Word(p, 4)) channel = c;
    });
    // Record 266 has the node number at 0 and the system id at 4, the reverse of record 171.
    // Without a channel the node is -1, the value that stands for an unknown node.
    o.nFromNodeId = channel ? d.NodeWithNumber(Word(channel, 0)) : -1;
    AssignObservationId(o);
    d.Append(o, true);
  });
}

void Adcps(DefinitionDerivation& d) {
  ForEach(d.header, 262, 43, [&](const std::uint8_t* p) {
    sObsDef o;
    if (!OnePerRecord(d, 113, Word(p, 4), o)) return;
    // The tag ends at byte 43, which sets the length asked for above.
    SetTag1(o, TagOrOne(Text(p, 32, 11)));
    o.dParamA = Word(p, 28);
    o.nFromNodeId = d.NodeOfNumber(Word(p, 12));
    AssignObservationId(o);
    d.Append(o, true);
  });
}

void PpsSystems(DefinitionDerivation& d) {
  ForEach(d.header, 249, 20, [&](const std::uint8_t* p) {
    sObsDef o;
    if (!OnePerRecord(d, 110, Word(p, 4), o)) return;
    // Replaces the unit kind 0 that OnePerRecord set; the scale stays as set there. The 251
    // records below have no unit of their own and keep 0.
    o.nUnitKind = Word(p, 12);
    o.dParamA = Word(p, 16);
    AssignObservationId(o);
    d.Append(o, false);
  });
  ForEach(d.header, 251, 8, [&](const std::uint8_t* p) {
    sObsDef o;
    if (!OnePerRecord(d, 111, Word(p, 4), o)) return;
    AssignObservationId(o);
    d.Append(o, true);
  });
}

}  // namespace

// The steps share nothing but `d` and do not read each other's observations, so the order of the
// calls only fixes the order in which observations are appended.
void DeriveRecordedSystemObservations(DefinitionDerivation& d) {
  HeightAiding(d);
  Singlebeams(d);
  Multibeams(d);
  Multitransducers(d);
  OnePerRecordSystems(d);
  SubBottomProfilers(d);
  Adcps(d);
  PpsSystems(d);
}
