#include "programs/export/engine/EvaluateNodeItems.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "geometry/AngleFolding.h"
#include "layout/EvaluatorSupport.h"
#include "layout/GridResultItems.h"
#include "layout/LineItems.h"
#include "layout/MonitoringItems.h"
#include "layout/NodeErrorFigures.h"
#include "layout/NodeFrameDeltas.h"
#include "layout/ResultBufferItems.h"
#include "layout/SoundVelocityItems.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/NodeRecord.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/ComputationStatusTexts.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/DefinitionRecords.h"

namespace {

using RynexEvaluation::GeoPosition;

constexpr double kDegreesPerRadian = 180.0 / M_PI;

std::string FixedText(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// The name of a computation of the batch, empty when there is none.
std::string ComputationName(const CRynexExportList& list, std::int32_t id) {
  const CAdjDefList* computations = list.Database().computations;
  return computations && computations->FindAdjustment(id) ? computations->GetName(id) : std::string();
}

// The item's second node against its first: the node, its computation and
// its record, the first's when both name the same node and computation.
struct SecondNode {
  const sNodeDef* node = nullptr;
  RynexNodeResult result;
  NodeRecordInfo info;
  // Its offset from the first node: easting, northing, height, and in the
  // frame the group's flags choose.
  Kve::Point3D deltas;
  std::optional<Kve::Point3D> frame;
  // The first node's own unfiltered position (second node id -3): the
  // results file keeps one position per result, so its offsets have no
  // value.
  bool unfiltered = false;
};

constexpr std::int32_t kUnfilteredNode = -3;

SecondNode FindSecondNode(CRynexExportList& list, const CQTrigger& trigger, const CRynexItem& item, std::size_t index,
                          const sNodeDef* firstNode, const RynexNodeResult& first, const NodeRecordInfo& firstInfo) {
  SecondNode second;
  if (item.sourceIds[CRynexItem::SlotNode2] == kUnfilteredNode) {
    // The first node's result of this trigger: a second search of its
    // stream would find the record after it.
    second.node = firstNode;
    second.result = first;
    second.info = firstInfo;
    second.unfiltered = true;
    return second;
  }
  CKVETime time;
  second.node = GetNodeRecord(list, trigger, item, index, time, second.result, 2, &second.info);
  const bool same = item.sourceIds[CRynexItem::SlotNode1] == item.sourceIds[CRynexItem::SlotNode2] &&
                    item.sourceIds[CRynexItem::SlotAdjustment1] == item.sourceIds[CRynexItem::SlotAdjustment2];
  if (second.node && same) {
    second.result = first;
    second.info = firstInfo;
  }
  if (!second.node) return second;
  second.deltas = {second.result.easting - first.easting, second.result.northing - first.northing,
                   second.result.heights[RynexNodeResult::HeightSurvey] - first.heights[RynexNodeResult::HeightSurvey]};
  // A recorded node result carries no pitch: the attitude frame has no
  // value.
  if (second.info.hasHeights)
    second.frame = RynexEvaluation::FrameDeltas(item.property.flags, first, std::nullopt, list.Session().surveyLine,
                                                second.deltas);
  return second;
}

// The sub-items comparing the second node with the first (390-404): its
// name and computation, the deltas, distance, bearing, elevation, the
// heading and roll differences and the deltas in the first node's frame.
// False when the sub-item is none of them or has no value.
bool SetCompareValue(const CRynexExportList& list, CRynexItem& sub, int id, const sNodeDef* node,
                     const RynexNodeResult& first, const SecondNode& second) {
  if (!second.node) return false;
  if (second.unfiltered) {
    switch (id) {
      case 390: sub.SetValueText(FixedText(second.node->szName, sizeof second.node->szName) + " [Unfiltered]"); return true;
      case 391: case 398: case 399: break;
      default: return false;
    }
  }
  const std::uint32_t flags = sub.property.flags;
  const bool heights = second.info.hasHeights;
  const auto [dE, dN, dH] = second.deltas;
  const double horizontal = std::hypot(dE, dN);
  if (id >= 401 && id <= 404) {
    const std::optional<Kve::Point3D>& frame = second.frame;
    if (!frame) return false;
    const double values[] = {frame->x, frame->y, frame->z,
                             RynexEvaluation::FrameAngle(*frame, first.convergence, flags)};
    sub.SetValueDouble(values[id - 401]);
    return true;
  }
  switch (id) {
    case 390: sub.SetValueText(FixedText(second.node->szName, sizeof second.node->szName)); return true;
    case 391: {
      const std::string name = ComputationName(list, second.info.computationId);
      if (name.empty()) return false;
      sub.SetValueText(name);
      return true;
    }
    case 392: sub.SetValueDouble(dE); return true;
    case 393: sub.SetValueDouble(dN); return true;
    case 394: if (!heights) return false; sub.SetValueDouble(dH); return true;
    case 395:
      sub.SetValueDouble((flags & 0x200) && heights ? std::sqrt(dE * dE + dN * dN + dH * dH) : horizontal);
      return true;
    // A bearing or elevation to the node itself means nothing.
    case 396:
      if (second.node == node) return false;
      sub.SetValueDouble(RynexEvaluation::Bearing(std::atan2(dE, dN) * kDegreesPerRadian, first.convergence, flags));
      return true;
    case 397:
      if (second.node == node || !heights || horizontal <= 0.0) return false;
      sub.SetValueDouble(std::atan(dH / horizontal) * kDegreesPerRadian);
      return true;
    case 398:
      sub.SetValueDouble(
          AngleDifferenceDeg(RynexEvaluation::TrueHeading(second.result), RynexEvaluation::TrueHeading(first)));
      return true;
    case 399: sub.SetValueDouble(AngleDifferenceDeg(second.result.roll, first.roll)); return true;
    default: return false;
  }
}

// "Node Result": the node's definition, its vessel, its position and
// motion at the trigger, and a second node against it.
// The record's latitudes and longitudes where its position is still the one
// the record was converted at (not moved on to the trigger): the same
// conversion, made once per record instead of once more for the items.
void TakeConversions(const NodeRecordInfo& info, const RynexNodeResult& result, GeoPosition& geo) {
  if (!info.converted || std::memcmp(&info.convertedAt[0], &result.easting, sizeof(double)) != 0 ||
      std::memcmp(&info.convertedAt[1], &result.northing, sizeof(double)) != 0)
    return;
  for (int k : {0, 1}) geo.Take(k == 1, info.geographicKnown[k], info.geographic[k][0], info.geographic[k][1]);
}

void EvaluateNodeResult(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item, std::size_t index) {
  RynexEvaluation::MarkNoData(item);
  CKVETime time;
  RynexNodeResult result;
  NodeRecordInfo info;
  const sNodeDef* node = GetNodeRecord(list, trigger, item, index, time, result, 1, &info);
  if (!node) return;
  const double age = CKVETime::Difference(trigger, time);
  item.UpdateStale(age);
  const sObjDef* vessel = list.objects ? list.objects->FindObject(node->nObjectId) : nullptr;
  GeoPosition geo(list.datum, result.easting, result.northing, result.heights[RynexNodeResult::HeightSurvey]);
  TakeConversions(info, result, geo);
  std::optional<SecondNode> second;
  // A P1/11 position record's error fields are the horizontal ellipse and
  // the vertical error, as its readers take them.
  const CRynexExport* object = trigger.exportIndex >= 0 ? list.GetAt(static_cast<std::size_t>(trigger.exportIndex)) : nullptr;
  const bool p111 = object && object->layout.header.output.headerMode == 4;
  NodeErrorFigures errorFigures(info.gridCovariance, info.geographicCovariance,
                                p111 ? NodeErrorFigures::Axes::HorizontalEllipse : NodeErrorFigures::Axes::Ellipsoid);
  RynexEvaluation::ForEachSubItem(item, [&](CRynexItem& sub, int id) {
    const std::uint32_t flags = sub.property.flags;
    switch (id) {
      case 345: sub.SetValueText(FixedText(node->szName, sizeof node->szName)); break;
      case 346: sub.SetValueDouble(node->dOffsetX); break;
      case 347: sub.SetValueDouble(node->dOffsetY); break;
      case 348: sub.SetValueDouble(node->dOffsetZ); break;
      case 349: if (vessel) sub.SetValueText(FixedText(vessel->szName, sizeof vessel->szName)); break;
      case 350: if (vessel) sub.SetValueInt(vessel->nObjectId); break;
      case 352: {
        const std::string name = ComputationName(list, info.computationId);
        if (!name.empty()) sub.SetValueText(name);
        break;
      }
      case 353: sub.SetValueInt(info.computationId); break;
      case 354: sub.SetValueTime(time); break;
      case 355: sub.SetValueDouble(result.easting); break;
      case 356: sub.SetValueDouble(result.northing); break;
      case 357: geo.SetLatitude(sub); break;
      case 358: geo.SetLongitude(sub); break;
      case 359:
        if (info.hasHeights && (info.hasWgs84Height || !(flags & CRynexProperty::FlagHeightWgs84)) &&
            (info.hasChartHeight || !(flags & CRynexProperty::FlagHeightChart)))
          sub.SetValueDouble(CRynexShared::SelectHeightValue(sub.property, result));
        else if (info.hasHeights && !info.hasChartHeight && (flags & CRynexProperty::FlagHeightChart))
          list.NoteChartHeightMissing();
        break;
      case 361:
        if (info.hasHeights && info.hasChartHeight)
          sub.SetValueDouble(result.heights[RynexNodeResult::HeightChart]);
        else if (info.hasHeights)
          list.NoteChartHeightMissing();
        break;
      case 362: sub.SetValueDouble(age); break;
      case 363: sub.SetValueText(FormatStatusFlags(result.qualityState, " ")); break;
      case 365: sub.SetValueDouble(result.speed); break;
      case 366: sub.SetValueDouble(RynexEvaluation::Bearing(result.course, result.convergence, flags & 0x4)); break;
      case 368: sub.SetValueDouble(RynexEvaluation::Heading(result, flags)); break;
      // Crab angle: the grid heading off the course made good.
      case 369:
        if (result.heading != -1.0)
          sub.SetValueDouble(NormalizeAngle180(NormalizeAngle360(result.heading - result.convergence) - result.course));
        break;
      case 371: sub.SetValueDouble(result.roll); break;
      case 380: sub.SetValueDouble(result.convergence); break;
      case 381: case 382: case 383: case 384: case 385: case 386: case 387: case 388:
        errorFigures.SetValue(sub, id);
        break;
      // The recorded depth counts down from the surface, as the profile's
      // depths do.
      case 389: {
        const std::optional<double> velocity = ProfileVelocityAtDepth(list, result.depth);
        if (sub.property.parameter == 0 && velocity) sub.SetValueDouble(*velocity);
        break;
      }
      default:
        if (id >= 390 && id <= 404) {
          if (!second) second = FindSecondNode(list, trigger, item, index, node, result, info);
          SetCompareValue(list, sub, id, node, result, *second);
        }
        break;
    }
  });
  RynexEvaluation::StaleTextStep(item, age);
}

}  // namespace

bool EvaluateNodeOrSharedItem(CRynexExportList& list, const CQTrigger& trigger, CRynexItem& item,
                              std::size_t index) {
  CKVETime time;
  RynexNodeResult result;
  switch (item.itemId) {
    case 83:
      EvaluateLineItem(list, item, nullptr, trigger, result);
      return true;
    case 406: {
      const sNodeDef* node = GetNodeRecord(list, trigger, item, index, time, result, 1);
      EvaluateLineItem(list, item, node, time, result);
      return true;
    }
    case 154: {
      const sNodeDef* node = GetNodeRecord(list, trigger, item, index, time, result, 1);
      EvaluateSoundVelocityItem(list, item, trigger, node ? &result : nullptr);
      return true;
    }
    case 343:
      EvaluateNodeResult(list, trigger, item, index);
      return true;
    case 663:
      EvaluateMonitoringItem(list, item, trigger);
      return true;
    case 708: {
      const sNodeDef* node = GetNodeRecord(list, trigger, item, index, time, result, 1);
      if (item.property.source != 5) EvaluateGridResultItem(list, item, trigger, node, time, result);
      return true;
    }
    default:
      return false;
  }
}
