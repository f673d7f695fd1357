/*
 * Finds the node record and the ping that belong to a trigger and writes their values into the
 * sub-items of a layout item. EvaluatePointItem picks the file and system, runs the two searches,
 * resolves the beam number and then fills each sub-item by its id. The searches keep their place
 * in the node's cursor and in the entry's current ping, so triggers must come in increasing time.
 * A value whose record, ping, beam or footprint was not found is mostly left at the no-data mark
 * set at the start. For a list or all beams the function returns the numbers instead of values.
 */
#include "programs/export/engine/PointDataItems.h"

#include <cmath>
#include <cstring>

#include "layout/EvaluatorSupport.h"
#include "layout/KilometrePost.h"
#include "layout/SourceSelection.h"
#include "pointdata/ywd2/PingIterator.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/DefinitionRecords.h"

namespace {

using Kve::YWD2::CPing;
using Kve::YWD2::CYWDNodeData;
using Kve::YWD2::Position;
using RynexEvaluation::GeoPosition;

// Tested alike on the status of node records, pings and beams.
constexpr std::uint32_t kAccepted = 0x40000;
constexpr std::uint32_t kTideApplied = 0x80000;
// The item flag of the validated positions (the second variant).
constexpr std::uint32_t kValidatedFlag = 0x4;
// The "DTM File" choice of a point-data item: the batch's own file.
constexpr std::int32_t kBatchFile = 3;
// The system id of a file's five position codes (SL, TL, TP, TR, SR).
constexpr std::int32_t kPositionCodes = -4;

// Unix time 0 on the TotalSeconds scale. FindNearestNodeData uses it as the time before the first
// record, so a trigger ahead of that record still has a positive distance on both sides.
double SecondsFrom1970ToMjd0() { return CKVETime::FromUnixSeconds(0).TotalSeconds(); }

// The line positions are measured on: the file's own when it has sections,
// else the bound survey line.
const CSurveyLine* MeasuringLine(const CYwdMap::YwdInfo* entry, const CRynexExportList& list) {
  if (entry && entry->surveyLine.GetSectionCount() > 0) return &entry->surveyLine;
  const CSurveyLine* bound = list.Session().surveyLine;
  return bound && bound->GetSectionCount() > 0 ? bound : nullptr;
}

// Offset and KP of one position on the measuring line; both are usable or neither is.
struct Measured {
  bool valid = false;
  double dx = 0, kp = 0;
};

// Without a line the result stays invalid. One value that is not finite makes the other invalid
// too, so callers need to test just `valid`.
Measured Measure(const CSurveyLine* line, double x, double y) {
  Measured m;
  if (!line) return m;
  CSurveyLine work(*line);  // the line's position questions move its caches
  m.dx = work.GetOffset(x, y);
  m.kp = work.GetKp(x, y);
  m.valid = std::isfinite(m.dx) && std::isfinite(m.kp);
  return m;
}

std::string Accepted(std::uint32_t status) { return (status & kAccepted) ? "Yes" : "No"; }

}  // namespace

bool FindNearestNodeData(Kve::YWD2::CYWDNode& node, const CQTrigger& trigger, CYWDNodeData& out) {
  const std::vector<CYWDNodeData>& records = node.records;
  const double t = trigger.TotalSeconds();
  // A cursor below 1 starts at the first record; a negative one cast directly would become a huge
  // index.
  const std::size_t start = node.cursor < 1 ? 0 : static_cast<std::size_t>(node.cursor);
  for (std::size_t i = start; i < records.size(); ++i) {
    double after = records[i].time.TotalSeconds() - t;
    const double before = t - (i == 0 ? SecondsFrom1970ToMjd0() : records[i - 1].time.TotalSeconds());
    // A trigger past the last record has no later neighbour. Taking the distance as positive lets
    // the last record still be chosen, checked against windowAfter: 0.4 s past it gives after =
    // 0.4.
    if (i + 1 == records.size()) after = std::fabs(after);
    if (after >= 0 && before > 0) {
      std::size_t taken;
      if (after <= before) {
        if (after > trigger.windowAfter) return false;
        taken = i;
      } else {
        if (before > trigger.windowBefore) return false;
        taken = i - 1;
      }
      // The earlier record of a pair may be the one taken, so the next search starts there and can
      // meet the same pair again for a close trigger.
      node.cursor = static_cast<std::int32_t>(taken);
      out = records[taken];
      return true;
    }
    // The trigger lies before the previous record already, and later records are only further
    // away.
    if (after > 0 && before < 0) return false;
  }
  return false;
}

// Works with one ping of look-back: entry.currentPing holds a ping between calls, and pings are
// read on until one is at or after the trigger. The ping held may therefore lie after the trigger
// just served, and the next call must test it before reading more.
bool FindNearestPing(CYwdMap::YwdInfo& entry, const CQTrigger& trigger, CPing& out) {
  if (!entry.pingIterator) return false;
  // A count of 0 means that currentPing holds nothing from the file yet.
  if (entry.pingCount == 0) {
    if (!entry.pingIterator->Next(entry.currentPing)) return false;
    ++entry.pingCount;
  }
  const double t = trigger.TotalSeconds();
  // The end of a span twice the window long: being nearer to t than to e means being less than
  // windowAfter past t. With t = 100 and a window of 0.5, e is 101; a ping at 100.4 passes (0.4 <
  // 0.6), one at 100.5 does not.
  const double e = t + 2.0 * trigger.windowAfter;
  const double p = entry.currentPing.GetTimeSeconds();
  // The held ping is too far ahead; it stays held for a later trigger and nothing is read.
  if (p > t && p > e) return false;
  if (p == t || (t < p && p < e && p - t < e - p)) {
    out = entry.currentPing;
    return true;
  }
  CPing read;
  for (;;) {
    if (!entry.pingIterator->Next(read)) return false;
    ++entry.pingCount;
    if (read.GetTimeSeconds() >= t) break;
    // Moves the look-back along, so that after the loop currentPing is the ping before `read`.
    entry.currentPing = read;
  }
  const double q = read.GetTimeSeconds();
  if (q == t) {
    entry.currentPing = read;
    out = read;
    return true;
  }
  // The held ping wins a tie. With t = 100, 99.7 held and 100.5 read, 0.5 >= 0.3 gives the ping at
  // 99.7, and the one at 100.5 is held for the next trigger.
  if (q - t >= t - entry.currentPing.GetTimeSeconds()) {
    out = entry.currentPing;
    entry.currentPing = read;
    return true;
  }
  // Held even if it is refused below, as the iterator has already passed it and a later trigger
  // may need it.
  entry.currentPing = read;
  if (t < q && q < e && q - t < e - q) {
    out = read;
    return true;
  }
  return false;
}

// `numbers` is filled for a list or for all beams, and the item then keeps its no-data mark;
// otherwise it comes back empty and the sub-items are filled.
void EvaluatePointItem(CRynexExportList& list, CRynexItem& item, const CQTrigger& trigger, std::size_t itemIndex,
                       std::vector<std::int32_t>& numbers) {
  RynexEvaluation::MarkNoData(item);
  numbers.clear();
  const std::int32_t selection = item.sourceIds[CRynexItem::SlotExpansion];
  if (selection == SourceSelection::List) {
    ParseIdList(item, numbers);
    return;
  }
  const SessionBinding& session = list.Session();
  // The item's own file name also serves when the batch has no file bound.
  const std::string file =
      item.property.source == kBatchFile && !session.fileNames[2].empty() ? session.fileNames[2] : item.property.fileName;
  const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
  CYwdMap::YwdInfo* entry =
      file.empty() ? nullptr
                   : list.ywdMap.GetYwdInfo(file, systemId, trigger.exportIndex, static_cast<std::int32_t>(itemIndex));
  const CYwdMap::NodeEntry* transducer = nullptr;
  if (entry)
    for (const CYwdMap::NodeEntry& n : entry->nodes)
      if (n.number == systemId) {
        transducer = &n;
        break;
      }
  const bool validated = (item.property.flags & kValidatedFlag) != 0;
  const int variant = validated ? 2 : 1;
  // Validated items use accepted records alone; raw items use a record whatever its status.
  const auto counts = [&](std::uint32_t status) { return !validated || (status & kAccepted); };

  CYWDNodeData nodeRecord;
  // `transducer` is set only from entry->nodes, so `entry` is not null where it is read here. The
  // system is matched by `number`, but its records are looked up by `nodeId`.
  Kve::YWD2::CYWDNode* node = transducer ? entry->nodeRecords.FindNode(transducer->nodeId) : nullptr;
  const bool nodeFound = node && FindNearestNodeData(*node, trigger, nodeRecord) && nodeRecord.time.IsValid() &&
                         counts(nodeRecord.status);
  CPing ping;
  // The search has moved on by the time the status is tested, so a refused ping still advances the
  // file position.
  const bool pingFound = entry && FindNearestPing(*entry, trigger, ping) && counts(ping.status);

  const std::int32_t beams = pingFound ? ping.GetBeamCount() : 0;
  std::int32_t number = selection;
  // Five beams give 3, four give 2. The position codes run from 0 to 4, so their middle is 2.
  if (selection == SourceSelection::Center) number = systemId == kPositionCodes ? 2 : (beams + 1) / 2;
  if (selection == SourceSelection::All) {
    // The five codes are listed even without a ping, while the beams of other systems then give an
    // empty list.
    const std::int32_t first = systemId == kPositionCodes ? 0 : 1;
    const std::int32_t last = systemId == kPositionCodes ? 4 : beams;
    for (std::int32_t n = first; n <= last; ++n) numbers.push_back(n);
    return;
  }
  // The range is tested before the narrowing cast; otherwise number 65537 would wrap to beam 1.
  const std::int32_t beamIndex =
      pingFound && number >= 0 && number <= 0xFFFF ? ping.IndexOfBeam(static_cast<std::uint16_t>(number)) : -1;
  // A beam of the ping keeps its own values without a footprint of the
  // variant (raw footprints are recorded only on request).
  const bool beamFound = beamIndex >= 0;
  Position point;
  const bool pointFound = beamFound && ping.GetBeamPosition(variant, beamIndex, point);
  if (pingFound) item.UpdateStale(CKVETime::Difference(trigger, ping.GetTime()));

  // These are worked out even when nothing was found or the record was refused, so the values mean
  // nothing without the matching found flag.
  const Position object = nodeRecord.GetPosition(variant);
  const Position reference = ping.GetReferencePosition(variant);
  const CSurveyLine* line = MeasuringLine(entry, list);
  const Measured objectOnLine = nodeFound ? Measure(line, object.x, object.y) : Measured();
  const Measured referenceOnLine = pingFound ? Measure(line, reference.x, reference.y) : Measured();
  const Measured pointOnLine = pointFound ? Measure(line, point.x, point.y) : Measured();
  GeoPosition objectGeo(list.datum, object.x, object.y), referenceGeo(list.datum, reference.x, reference.y),
      pointGeo(list.datum, point.x, point.y);
  const sObjDef* vessel = nodeFound && list.objects ? list.objects->FindObject(nodeRecord.objectId) : nullptr;
  const IRynexDatum* datum = list.datum;

  RynexEvaluation::ForEachSubItem(item, [&](CRynexItem& sub, int id) {
    const bool onObject = nodeFound, onPing = pingFound, onBeam = beamFound, onPoint = pointFound;
    switch (id) {
      case 722: sub.SetValueText(file); break;
      case 723: sub.SetValueText(validated ? "Validated" : "Raw"); break;
      case 724: if (onPing) sub.SetValueTime(ping.GetTime()); break;
      case 725: if (onPing) sub.SetValueUInt(ping.GetPingNumber()); break;
      case 726: if (onPing) sub.SetValueUInt(ping.GetPingId()); break;
      case 727: if (onObject) sub.SetValueInt(nodeRecord.objectId); break;
      // The length is bounded by the array, as the name may fill it without a terminating zero.
      case 728: if (vessel) sub.SetValueText(std::string(vessel->szName, strnlen(vessel->szName, sizeof vessel->szName))); break;
      case 729: if (onObject) sub.SetValueText(Accepted(nodeRecord.status)); break;
      case 730: if (onObject) sub.SetValueDouble(object.x); break;
      case 731: if (onObject) sub.SetValueDouble(object.y); break;
      case 732: if (onObject) objectGeo.SetLatitude(sub); break;
      case 733: if (onObject) objectGeo.SetLongitude(sub); break;
      case 734: if (onObject) sub.SetValueDouble(object.z); break;
      case 735: if (objectOnLine.valid) sub.SetValueDouble(objectOnLine.dx); break;
      case 736: if (objectOnLine.valid) SetKilometrePost(sub, objectOnLine.kp); break;
      case 737:
        // For a true reference the convergence at the object's own position is added. Without a
        // datum the recorded heading is given as it is.
        if (onObject) {
          double heading = nodeRecord.heading;
          if ((sub.property.flags & CRynexProperty::FlagReferenceTrue) && datum)
            heading = RynexEvaluation::Fold360(heading + datum->GetConvergenceAt(object.x, object.y));
          sub.SetValueDouble(heading);
        }
        break;
      case 738: if (onObject) sub.SetValueDouble(nodeRecord.roll); break;
      case 739: if (onObject) sub.SetValueDouble(nodeRecord.pitch); break;
      case 740: if (onObject) sub.SetValueDouble(nodeRecord.heave); break;
      case 741: if (onObject) sub.SetValueInt(nodeRecord.posMode); break;
      // Centimetres to metres: 125 becomes 1.25. Without the tide bit the item keeps no data
      // rather than showing 0.
      case 742: if (onObject && (nodeRecord.status & kTideApplied)) sub.SetValueDouble(nodeRecord.tideCm * 0.01); break;
      case 743: sub.SetValueInt(systemId); break;
      case 744: if (transducer) sub.SetValueText(transducer->name); break;
      case 745: if (onPing) sub.SetValueText(Accepted(ping.status)); break;
      case 746: if (onPing) sub.SetValueDouble(reference.x); break;
      case 747: if (onPing) sub.SetValueDouble(reference.y); break;
      case 748: if (onPing) referenceGeo.SetLatitude(sub); break;
      case 749: if (onPing) referenceGeo.SetLongitude(sub); break;
      case 750: if (onPing) sub.SetValueDouble(reference.z); break;
      // The transducer's own uncertainty, as the ping recorded it for the
      // TPU of its points.
      case 751: if (onPing) sub.SetValueDouble(ping.GetTpuInput().horizontalTpu); break;
      case 752: if (onPing) sub.SetValueDouble(ping.GetTpuInput().verticalTpu); break;
      // Depth counts down from the height datum.
      case 753: if (onPing) sub.SetValueDouble(-reference.z); break;
      case 754: if (referenceOnLine.valid) sub.SetValueDouble(referenceOnLine.dx); break;
      case 755: if (referenceOnLine.valid) SetKilometrePost(sub, referenceOnLine.kp); break;
      case 756: if (onPing) sub.SetValueDouble(ping.GetNadirDepth(validated)); break;
      case 757: sub.SetValueInt(number); break;
      // The pointer is used unchecked, so the test for a found beam must stay in front of it.
      case 758: if (onBeam) sub.SetValueText(Accepted(ping.GetBeamStatus(beamIndex)->status)); break;
      case 759: if (onPoint) sub.SetValueDouble(point.x); break;
      case 760: if (onPoint) sub.SetValueDouble(point.y); break;
      case 761: if (onPoint) pointGeo.SetLatitude(sub); break;
      case 762: if (onPoint) pointGeo.SetLongitude(sub); break;
      case 763: if (onPoint) sub.SetValueDouble(point.z); break;
      case 764: if (onBeam) sub.SetValueDouble(ping.GetHorizontalTpu(beamIndex)); break;
      case 765: if (onBeam) sub.SetValueDouble(ping.GetVerticalTpu(beamIndex)); break;
      case 766: if (onBeam) sub.SetValueInt(ping.GetBeamQuality(beamIndex)); break;
      case 767: if (onBeam) sub.SetValueDouble(ping.GetBeamIntensity(beamIndex)); break;
      case 768:
        if (onPoint)
          sub.SetValueDouble(std::sqrt((point.x - reference.x) * (point.x - reference.x) +
                                       (point.y - reference.y) * (point.y - reference.y) +
                                       (point.z - reference.z) * (point.z - reference.z)));
        break;
      case 769: if (pointOnLine.valid) sub.SetValueDouble(pointOnLine.dx); break;
      case 770: if (pointOnLine.valid) SetKilometrePost(sub, pointOnLine.kp); break;
      case 771:
        if (onBeam) sub.SetValueUInt(ping.GetBeamStatus(beamIndex)->status);
        else if (entry) sub.SetValueInt(-1);
        break;
      case 772:
        if (onBeam) sub.SetValueUInt(ping.GetBeamStatus(beamIndex)->statusEx);
        else if (entry) sub.SetValueInt(-1);
        break;
      default: break;
    }
  });
}
