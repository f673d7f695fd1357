// The rules of the derivation that need the nodes, objects and object
// systems already made: heading observations moved to their object's
// reference node, USBL and attitude observations, the corrections records
// (140) brought in line with the observation ids, side scan, targets,
// dredging, control and raw data, and the depth, draft and bearing
// observations that are copies of pressure and layback observations.
//
// A record whose system, USBL system records or named nodes are missing
// yields nothing: the observation would have no id or no geometry.
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/UnitLibrary.h"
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

// Heading sensors are mounted anywhere on a rigid object; their heading is
// the object's, so they are computed at its reference node. Streamers and
// pipe bundles bend, so theirs stay where they are.
void HeadingsToReferenceNodes(DefinitionDerivation& d) {
  // Observations are changed in place through the list's pointers. Only nFromNodeId moves; name,
  // system, id and value node stay as they were.
  for (const auto& o : d.observations) {
    // A heading whose node is not defined is left alone, because its object is looked up from that
    // node.
    if (!IsHeadingObservation(*o) || !d.nodes.FindNode(o->nFromNodeId)) continue;
    const sObjDef* object = d.objects.FindObjectOfNode(o->nFromNodeId, &d.nodes);
    // Types 1 and 13 are the object types exempted above as bending. An observation whose node
    // belongs to no object is skipped as well.
    if (!object || object->nObjectType == 1 || object->nObjectType == 13) continue;
    const sNodeDef* ref = d.nodes.FindReferenceNodeOfObject(object->nObjectId);
    if (ref && ref->nNodeId != o->nFromNodeId) o->nFromNodeId = ref->nNodeId;
  }
}

// Record 260 or 128: where its keys, target node number and tags lie.
struct UsblLayout {
  // The remaining members are byte offsets into the record, apart from size, which is the length
  // passed to ForEach with recordId. The two key words lie next to each other, so keys + 4 is the
  // second.
  std::int32_t recordId;
  std::size_t size, keys, target, tag1, tag2;
};

// Each USBL record yields three observations, one per axis, built from the record itself and the
// settings records that share its two key words. Record 195 supplies unit, deviations and
// parameters; record 202 contributes only a preferred transceiver node.
void UsblObservations(DefinitionDerivation& d) {
  const bool current = d.header.CountRecords(260) > 0;
  // A single record 260 switches the whole derivation to that layout and the 128 records are then
  // not read. The 260 offsets are those of 128 moved up by 4: target 8 becomes 12, and the tags 12
  // and 23 become 16 and 27.
  const UsblLayout l = current ? UsblLayout{260, 72, 4, 12, 16, 27} : UsblLayout{128, 36, 0, 8, 12, 23};
  const CHdrSubList transceivers(202, d.header, 52), settings(195, d.header, 72);
  ForEach(d.header, l.recordId, l.size, [&](const std::uint8_t* p) {
    const std::int32_t k1 = Word(p, l.keys), k2 = Word(p, l.keys + 4);
    const std::uint8_t* r202 = FindItemByWords01(transceivers, k1, k2);
    const std::uint8_t* r195 = FindItemByWords01(settings, k1, k2);
    // Without record 195 there is no unit or deviation to work with, while a missing 202 is
    // tolerated by the fallback below.
    if (!r195) return;
    const sNodeDef* at202 = r202 ? d.nodes.FindNodeByNumber(Word(r202, 48)) : nullptr;
    const sNodeDef* at195 = d.nodes.FindNodeByNumber(Word(r195, 8));
    // The two fallbacks run in opposite directions: the from node prefers record 202, the value
    // node prefers 195. Once the transceiver is known to be non-null, at least one of the two
    // exists, so valueNode is non-null too and needs no test of its own.
    const sNodeDef* transceiver = at202 ? at202 : at195;
    const sNodeDef* valueNode = at195 ? at195 : at202;
    const sNodeDef* target = d.nodes.FindNodeByNumber(Word(p, l.target));
    const std::int32_t systemId =
        current ? d.systems.FindUsblSystemId(p) : d.systems.FindUsblSystemIdByKeys(p);
    if (!transceiver || !target || !d.systems.FindSystem(systemId)) return;
    const bool layback = Word(r195, 68) == 1;
    static const char* usbl[3] = {"USBL X %s to %s", "USBL Y %s to %s", "USBL Z %s to %s"};
    static const char* laybacks[3] = {"LAYBACK X %s to %s", "LAYBACK Y %s to %s", "LAYBACK Z %s to %s"};
    // With the value 2 at offset 12, the float at 24 is the deviation of all three axes. Otherwise
    // X, Y and Z take theirs from 16, 20 and 24.
    const bool common = Word(r195, 12) == 2;
    const float sd[3] = {common ? Float(r195, 24) : Float(r195, 16),
                         common ? Float(r195, 24) : Float(r195, 20), Float(r195, 24)};
    for (int k = 0; k < 3; ++k) {
      // Types 43, 44 and 45 are X, Y and Z, in the same order as the name masks and sd; the three
      // must stay aligned.
      sObsDef o = StandardObservation(43 + k, Word(r195, 60));
      SetName(o, WithTexts((layback ? laybacks : usbl)[k], FixedText(transceiver->szName),
                           FixedText(target->szName)));
      o.nSystemId = systemId;
      o.nFromNodeId = transceiver->nNodeId;
      o.nToNodeId = target->nNodeId;
      o.nValueNodeId = valueNode->nNodeId;
      SetTag1(o, Text(p, l.tag1, 11));
      // The tag field in the record is 11 bytes wide, and at most 10 characters are kept so that
      // the terminator fits.
      CopyFixedText(o.szTag2, Text(p, l.tag2, 11).c_str(), 10);
      o.dParamC = Float(r195, 52);
      o.dParamB = Float(r195, 56);
      // The scale is corrected by the ratio of the two parameters: 1500 at offset 56 and 1600 at
      // 52 multiply it by 0.9375. A zero in either leaves the unit's scale as it is and avoids
      // dividing by zero.
      if (o.dParamB != 0.0 && o.dParamC != 0.0) o.dScale *= o.dParamB / o.dParamC;
      o.fStdDev = sd[k];
      // Offset 16 has two readings: an integer when the deviation is common, the X deviation as a
      // float otherwise. It must not be copied as a word in the second case.
      o.nReserved164 = common ? Word(r195, 16) : 0;
      // The target's node number is put into nObsId before AssignObservationId runs, so keep these
      // two lines in this order.
      o.nObsId = target->nNodeNumber;
      AssignObservationId(o);
      d.Append(o, true);
    }
  });
}

// One record 226 gives pitch, roll and heave. Per-axis values lie in runs of three 4-byte fields,
// so 4 * k picks the axis: the offsets, for example, are at 196, 200 and 204.
void AttitudeObservations(DefinitionDerivation& d) {
  ForEach(d.header, 226, 224, [&](const std::uint8_t* p) {
    const sNodeDef* node = d.nodes.FindNodeByNumber(Word(p, 12));
    // The node number in the record comes first; when it names no node, the reference node of the
    // object at offset 4 stands in.
    if (!node) node = d.nodes.FindReferenceNodeOfObject(Word(p, 4));
    const std::int32_t systemId = d.systems.FindAttitudeSystemId(p);
    if (!node || !d.systems.FindSystem(systemId)) return;
    static const char* names[3] = {"Pitch %s", "Roll %s", "Heave %s"};
    for (std::size_t k = 0; k < 3; ++k) {
      const bool heave = k == 2;
      // Pitch and roll share the unit at 32, and heave has its own at 36. The user factors are
      // split in the same way, at 40 and 48.
      std::int32_t unit = Word(p, heave ? 36 : 32);
      double factor = 1.0;
      // Unit kind 9 is a user scale: the record's factor on degrees or metres.
      if (unit == 9) {
        unit = heave ? 0 : 3;
        factor = Double(p, heave ? 48 : 40);
      }
      sObsDef o = StandardObservation(46 + static_cast<std::int32_t>(k), unit);
      SetName(o, WithText(names[k], Text(p, 72, 22)));
      o.nSystemId = systemId;
      o.nFromNodeId = node->nNodeId;
      SetTag1(o, Text(p, 94, 11));
      o.dOffset1 = Float(p, 196 + 4 * k);
      o.dOffset2 = 0.0;
      o.dScale = UnitKindFactor(unit) * factor;
      // A flag of 1 reverses the axis by negating the scale; the offset set above keeps its sign.
      if (Word(p, 16 + 4 * k) == 1) o.dScale = -o.dScale;
      const double a = Float(p, 208 + 4 * k), b = Float(p, 180 + 4 * k);
      // Two independent deviations are combined as the root of the sum of their squares, so 0.03
      // and 0.04 give 0.05.
      o.fStdDev = static_cast<float>(std::sqrt(a * a + b * b));
      o.nQualifier = Word(p, 28);
      o.dParamA = Word(p, 60);
      const float latency = Float(p, 56);
      // A latency of zero or less counts as not set and is replaced by 20.
      o.dParamB = latency <= 0.0f ? 20.0 : latency;
      o.dParamC = Float(p, 220);
      if (heave) o.nReserved164 = Word(p, 192);
      AssignObservationId(o);
      d.Append(o, true);
    }
  });
}

// The corrections records name, for a system of driver 100081, the ids of
// its heading, observation type 49 and range observations; the records are
// rewritten so that they match the observations just derived.
void CorrectionsRecords(DefinitionDerivation& d) {
  for (const auto& e : d.header.Entries()) {
    // The system id and the three observation ids take bytes 0 to 15, so a shorter record could
    // not hold them.
    if (e->nRecId != 140 || e->data.size() < 16) continue;
    std::uint8_t* p = e->pData();
    // An id stays -1 when the system is missing, has another driver or lacks that observation. The
    // write below happens in those cases too, so ids left from an earlier derivation are cleared.
    std::int32_t ids[3] = {-1, -1, -1};
    const std::int32_t systemId = Word(p, 0);
    const sSysDef* system = d.systems.FindSystem(systemId);
    if (system && system->nDriverCode == 100081) {
      const std::int32_t types[3] = {11, 49, 1};
      for (int k = 0; k < 3; ++k)
        if (const sObsDef* o = d.observations.FindSystemObservation(systemId, types[k], 1)) ids[k] = o->nObsId;
    }
    std::memcpy(p + 4, ids, sizeof ids);
  }
}

void SideScanSonars(DefinitionDerivation& d) {
  ForEach(d.header, 173, 36, [&](const std::uint8_t* p) {
    const std::int32_t systemId = Word(p, 0);
    if (!d.systems.FindSystem(systemId)) return;
    // A nonzero word at 8 selects unit kind 25, zero selects kind 0.
    sObsDef o = StandardObservation(74, Word(p, 8) != 0 ? 25 : 0);
    SetName(o, d.SystemName(systemId));
    o.nSystemId = systemId;
    o.nObsNumber = 173;
    o.fTimeout = 0.0f;
    o.dParamA = Word(p, 32);
    o.dParamB = o.dParamC = Word(p, 12);
    const std::uint8_t* channel = nullptr;
    ForEach(d.header, 174, 8, [&](const std::uint8_t* c) {
      // ForEach goes on after a match, so the test on channel keeps the first record 174 of this
      // system instead of the last.
      if (!channel && Word(c, 4) == systemId) channel = c;
    });
    o.nFromNodeId = channel ? d.NodeWithNumber(Word(channel, 0)) : -1;
    AssignObservationId(o);
    d.Append(o, true);
  });
}

void Targets(DefinitionDerivation& d) {
  ForEach(d.header, 185, 24, [&](const std::uint8_t* p) {
    const std::int32_t systemId = Word(p, 0);
    const sSysDef* system = d.systems.FindSystem(systemId);
    if (!system) return;
    // System type 32 gives observation type 78; other system types give 79.
    sObsDef o = StandardObservation(system->nSystemType == 32 ? 78 : 79, 0);
    SetName(o, FixedText(system->szName));
    o.nSystemId = systemId;
    o.nObsNumber = 185;
    o.fTimeout = 0.0f;
    o.dScale = 0.0;
    // Only systems of type 33 carry a node number and a parameter here. The rest get 0 for both
    // nodes, which differs from the -1 used for a missing to node.
    if (system->nSystemType == 33) {
      o.nFromNodeId = d.NodeOfNumber(Word(p, 8));
      o.nToNodeId = -1;
      o.dParamB = Double(p, 16);
    } else {
      o.nFromNodeId = o.nToNodeId = 0;
    }
    AssignObservationId(o);
    d.Append(o, true);
  });
}

void Dredging(DefinitionDerivation& d) {
  ForEach(d.header, 207, 12, [&](const std::uint8_t* p) {
    const std::int32_t systemId = Word(p, 0);
    if (!d.systems.FindSystem(systemId)) return;
    sObsDef o = StandardObservation(76, 25);
    SetName(o, d.SystemName(systemId));
    o.nSystemId = systemId;
    o.dScale = 1.0;
    const std::uint8_t* r217 = nullptr;
    ForEach(d.header, 217, 16, [&](const std::uint8_t* c) {
      if (!r217 && Word(c, 8) == systemId) r217 = c;
    });
    // The node named by the first matching record 217 takes precedence over the one in the
    // dredging record itself.
    o.nFromNodeId = d.NodeWithNumber(r217 ? Word(r217, 12) : Word(p, 8));
    AssignObservationId(o);
    d.Append(o, true);
  });
}

void Controls(DefinitionDerivation& d) {
  ForEach(d.header, 231, 12, [&](const std::uint8_t* p) {
    const std::int32_t systemId = Word(p, 4);
    // Records with a value other than 1 at offset 8 yield no observation.
    if (Word(p, 8) != 1 || !d.systems.FindSystem(systemId)) return;
    sObsDef o = StandardObservation(89, 1);
    SetName(o, d.SystemName(systemId));
    o.nSystemId = systemId;
    o.dScale = 1.0;
    AssignObservationId(o);
    // Control observations get no node of their own, and this is the one Append in these rules
    // that passes false.
    d.Append(o, false);
  });
}

void RawData(DefinitionDerivation& d) {
  ForEach(d.header, 234, 12, [&](const std::uint8_t* p) {
    // Record 234 leads to a singlebeam system, and that system leads to its record 219. Tag and
    // node are taken from the 219, not from the 234. A missing system makes singlebeam null, so
    // the return below also protects the uses of system.
    const sSysDef* system = d.systems.FindSystem(d.systems.FindSinglebeamSystemId(p));
    const std::uint8_t* singlebeam = system ? FindSinglebeamRecord(d.header, system) : nullptr;
    if (!singlebeam) return;
    sObsDef o = StandardObservation(90, 0);
    SetName(o, FixedText(system->szName));
    o.nSystemId = system->nSystemId;
    o.dScale = 1.0;
    SetTag1(o, Text(singlebeam, 64, 11));
    o.nFromNodeId = d.NodeWithNumber(Word(singlebeam, 12));
    AssignObservationId(o);
    d.Append(o, true);
  });
}

// Copies of an observation as another type, with the copy's own name,
// timeout, unit and offsets; the id follows the original's system.
sObsDef CopyAs(const sObsDef& from, std::int32_t type, std::int32_t unit, const char* mask) {
  // The whole observation is copied, so system, nodes and tags carry over. The standard deviation
  // and the id do too, and both still belong to the original: callers must replace them before
  // appending.
  sObsDef o = from;
  o.nObsType = type;
  o.nUnitKind = unit;
  SetName(o, WithText(mask, FixedText(from.szName)));
  o.fTimeout = DefaultObservationTimeout(type);
  o.dScale = UnitKindFactor(unit);
  o.dOffset1 = o.dOffset2 = 0.0;
  return o;
}

// Each pressure observation (type 91) on a suitable object gets a companion in length units. Its
// deviation is converted at 10 m per bar: 0.02 with a unit factor of 1 becomes 0.2 m, which is
// then expressed in the survey unit.
void PressureDepthsAndDrafts(DefinitionDerivation& d) {
  // Copies are gathered first so that Append is not called while d.observations is being walked.
  std::vector<sObsDef> pressures;
  for (const auto& o : d.observations)
    if (o->nObsType == 91 && d.nodes.FindNode(o->nFromNodeId)) pressures.push_back(*o);
  for (const sObsDef& p : pressures) {
    const sObjDef* object = d.objects.FindObjectOfNode(p.nFromNodeId, &d.nodes);
    if (!object) continue;
    const std::int32_t t = object->nObjectType;
    // Object types 11, 12 and 14 yield a depth (type 51), types 0 and 10 a draft (type 88), and
    // other types nothing.
    const bool depth = t == 11 || t == 12 || t == 14;
    if (!depth && t != 0 && t != 10) continue;
    sObsDef o = CopyAs(p, depth ? 51 : 88, 25, depth ? "Depth %s" : "Draft %s");
    if (depth) o.nQualifier = 1;
    // A pressure of 1 bar is about 10 m of sea water.
    o.fStdDev = static_cast<float>(UnitLib::MetersToUnits(10.0 * p.fStdDev * UnitKindFactor(p.nUnitKind)));
    AssignObjectObservationId(o, d.systems.FindSystem(p.nSystemId));
    d.Append(o, true);
  }
}

// Layback observations (type 97) with both end nodes defined get a bearing between the same nodes.
// They are copied out before anything is appended, as for the pressures.
void LaybackBearings(DefinitionDerivation& d) {
  std::vector<sObsDef> laybacks;
  for (const auto& o : d.observations)
    if (o->nObsType == 97 && d.nodes.FindNode(o->nFromNodeId) && d.nodes.FindNode(o->nToNodeId))
      laybacks.push_back(*o);
  for (const sObsDef& l : laybacks) {
    sObsDef o = CopyAs(l, 11, 3, "Bearing %s");
    // The bearing's accuracy scales with the layback's relative to a range.
    const double rangeStdDev = DefaultObservationStdDev(1);
    // Type defaults are compared here, not the deviation of this layback. Defaults of 2.0 for a
    // layback and 0.5 for a range make the bearing's default four times larger; a range default of
    // zero leaves it unchanged.
    const double ratio = rangeStdDev > 0.0 ? DefaultObservationStdDev(97) / rangeStdDev : 1.0;
    o.fStdDev = static_cast<float>(DefaultObservationStdDevInUnit(11, 3, 0.0) * ratio);
    AssignObjectObservationId(o, d.systems.FindSystem(l.nSystemId));
    d.Append(o, true);
  }
}

}  // namespace

// The order matters. Headings are moved first, among the observations already present. The
// corrections records are matched before the layback bearings, also of type 11, are appended, so
// those copies are not candidates for the heading id.
void DeriveDependentObservations(DefinitionDerivation& d) {
  HeadingsToReferenceNodes(d);
  UsblObservations(d);
  AttitudeObservations(d);
  CorrectionsRecords(d);
  SideScanSonars(d);
  Targets(d);
  Dredging(d);
  Controls(d);
  RawData(d);
  PressureDepthsAndDrafts(d);
  LaybackBearings(d);
}
