/*
 * Fills a layback item's sub-items at one trigger from two recorded observations and two node
 * positions. The item is first marked as without data; then the range, the bearing and both nodes
 * are read once, and the walk over the sub-items writes just the values whose sources were found.
 * A source that is lacking therefore leaves its own fields without data and does not stop the
 * others.
 */
#include "programs/export/engine/LaybackItem.h"

#include <cmath>
#include <cstring>
#include <string>

#include "layout/EvaluatorSupport.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/NodeRecord.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/RawRecordConverters.h"

namespace {

// `value` and `time` mean something only when `found` is true; every failed reading returns with
// it false.
struct Recorded {
  bool found = false;
  double value = 0.0;
  CKVETime time;
};

// The observation's record at the trigger: an observation record (94) or
// a manual layback record (152), whose first value is the observation's.
Recorded ReadObservation(CRynexExportList& list, const CQTrigger& trigger, std::size_t itemIndex,
                         std::int32_t systemId, std::int32_t observationId) {
  Recorded r;
  if (observationId <= 0) return r;
  const RawSourceKey key = CRawObsDbMap::MakeKey(trigger.exportIndex, static_cast<std::int32_t>(itemIndex), systemId,
                                                observationId, 0);
  const CRawObsDb* source = list.RawObsMap().ReadNearest(key, trigger, trigger.windowAfter, trigger.windowBefore);
  if (!source || source->kept.empty()) return r;
  std::uint8_t value[64] = {};
  // The size is tested before the converter sees the bytes, so a record shorter than its type
  // needs counts as not found.
  if (source->entry.recordType == 94 && source->kept.size() >= 40)
    Raw94ToObservationValue(value, source->kept.data());
  else if (source->entry.recordType == 152 && source->kept.size() >= 48)
    Raw152ToLaybackValue(value, source->kept.data());
  else
    return r;
  // The value is taken from byte 24 of the converted record for both types; memcpy reads a double
  // out of a byte buffer without breaking the aliasing rules.
  std::memcpy(&r.value, value + 24, sizeof r.value);
  r.time = source->keptTime;
  r.found = true;
  return r;
}

}  // namespace

void EvaluateLaybackItem(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t itemIndex) {
  // Must come before the first return: an item without a system keeps this state.
  RynexEvaluation::MarkNoData(item);
  const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
  if (systemId <= 0) return;
  const CObsDefList* observations = list.observations;
  const std::int32_t rangeId = item.sourceIds[CRynexItem::SlotObservation1];
  const std::int32_t bearingId = item.sourceIds[CRynexItem::SlotObservation2];
  const sObsDef* rangeDef = observations ? observations->FindObservation(rangeId) : nullptr;
  const Recorded range = ReadObservation(list, trigger, itemIndex, systemId, rangeId);
  const Recorded bearing = ReadObservation(list, trigger, itemIndex, systemId, bearingId);
  CKVETime firstTime, secondTime;
  RynexNodeResult first, second;
  NodeRecordInfo firstInfo, secondInfo;
  const bool haveFirst = GetNodeRecord(list, trigger, item, itemIndex, firstTime, first, 1, &firstInfo) != nullptr;
  const bool haveSecond = GetNodeRecord(list, trigger, item, itemIndex, secondTime, second, 2, &secondInfo) != nullptr;
  // Results-file positions carry no heights.
  const bool heights = haveFirst && haveSecond && firstInfo.hasHeights && secondInfo.hasHeights &&
                       firstInfo.hasChartHeight && secondInfo.hasChartHeight;
  const sSysDef* system = list.systems ? list.systems->FindSystem(systemId) : nullptr;
  const double age = range.found ? CKVETime::Difference(trigger, range.time) : 0.0;
  // The item's staleness follows the range alone; a bearing found without a range does not update
  // it.
  if (range.found) item.UpdateStale(age);
  const double corrected = range.found ? list.GetObservationValue(range.value, rangeDef) : 0.0;
  RynexEvaluation::ForEachSubItem(item, [&](CRynexItem& sub, int id) {
    // The flag counts whether it is set on the field or on the whole item.
    const bool correct = ((sub.property.flags | item.property.flags) & CRynexProperty::FlagApplyCmO) != 0;
    switch (id) {
      // strnlen bounds the name by its array, which may be full with no closing NUL.
      case 299: if (system) sub.SetValueText(std::string(system->szName, strnlen(system->szName, sizeof system->szName))); break;
      case 300: sub.SetValueInt(systemId); break;
      case 301: if (range.found) sub.SetValueTime(range.time); break;
      case 302:
        if (sub.property.flags & CRynexProperty::FlagSlantRange) {
          // The recorded range itself, a length like the node distance: the
          // unit the range's own item names converts it, the group's none.
          if (range.found) sub.SetValueDouble(correct ? corrected : range.value);
        } else if (haveFirst && haveSecond) {
          // The horizontal distance of the nodes, scaled back to the
          // recorded range unless the corrections are asked for.
          double distance = std::hypot(second.easting - first.easting, second.northing - first.northing);
          // The distance is multiplied by recorded over corrected range: with 100 recorded, 102
          // corrected and nodes 204 apart, 200 is written. A corrected range of 0 leaves the
          // distance unscaled instead of dividing by it.
          if (!correct && range.found) distance *= corrected != 0.0 ? range.value / corrected : 1.0;
          sub.SetValueDouble(distance);
        }
        break;
      case 303:
        if (!bearing.found) break;
        // The bearing is written as recorded for a true reference and needs no node; otherwise the
        // first node's convergence is taken off. That can leave the circle (10 less 15 is -5),
        // hence the fold.
        if (sub.property.flags & CRynexProperty::FlagReferenceTrue)
          sub.SetValueDouble(bearing.value);
        else if (haveFirst)
          sub.SetValueDouble(RynexEvaluation::Fold360(bearing.value - first.convergence));
        break;
      case 304:
        // Second node less first, so the sign turns if the nodes are swapped.
        if (heights)
          sub.SetValueDouble(second.heights[RynexNodeResult::HeightChart] - first.heights[RynexNodeResult::HeightChart]);
        break;
      case 305: if (range.found) sub.SetValueDouble(age); break;
      default: break;
    }
  });
}
