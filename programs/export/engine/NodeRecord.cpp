#include "programs/export/engine/NodeRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/NodeEventRecord.h"
#include "geodesy/legacy_geoid/CGeoidModel.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/ChartDatumHeight.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/NodePositionRecords.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/ResultContainers.h"

namespace {

constexpr std::uint32_t kUsableBit = 0x10000000u;

struct NodeChoice {
  std::int32_t node = 0, computation = 0;
};

// The node ids -1 and -2 stand for the session's steered and export nodes.
NodeChoice Choose(const CRynexExportList& list, const CRynexItem& item, int which) {
  const std::size_t node = which == 2 ? CRynexItem::SlotNode2 : CRynexItem::SlotNode1;
  const std::size_t computation = which == 2 ? CRynexItem::SlotAdjustment2 : CRynexItem::SlotAdjustment1;
  return {list.ResolveNodeId(item.sourceIds[node]), item.sourceIds[computation]};
}

// The chart-datum height of a grid position; the height itself without a
// chart datum, none where the datum cannot reduce it.
std::optional<double> ChartHeightAt(CChartDatum* chart, double easting, double northing, double height) {
  if (!chart) return height;
  return ChartDatumHeight(*chart, easting, northing, height, kGridKind);
}

// The node record from a results-file node event: the recorded values,
// then what the datum transformation gives at the position.
void FillFromEvent(CRynexExportList& list, const NodeEvent& event, std::int32_t node, const CKVETime& time,
                   RynexNodeResult& record, NodeRecordInfo& info) {
  record.nodeId = node;
  record.qualityState = event.status;
  record.time = time;
  record.easting = event.easting;
  record.northing = event.northing;
  record.heights[RynexNodeResult::HeightSurvey] = event.height;
  const std::optional<double> chart =
      ChartHeightAt(list.Session().chartDatum, event.easting, event.northing, event.height);
  record.heights[RynexNodeResult::HeightChart] = chart.value_or(event.height);
  info.hasChartHeight = chart.has_value();
  if (!chart) record.MarkMissing(RynexNodeResult::HeightChart);
  record.heading = event.heading;
  record.roll = event.roll;
  record.speed = event.speed;
  record.course = event.course;
  record.depth = event.depth;
  if (const IRynexDatum* datum = list.datum) {
    record.convergence = datum->GetConvergenceAt(record.easting, record.northing);
    // At the node's height: WGS 84 is another datum in most surveys.
    info.geographicKnown[0] = datum->GridHeightToGeographic(record.easting, record.northing, event.height,
                                                            IRynexDatum::TargetSurvey, record.latitude, record.longitude);
    info.geographicKnown[1] =
        datum->GridHeightToGeographic(record.easting, record.northing, event.height, IRynexDatum::TargetWgs84,
                                      record.latitudeWgs84, record.longitudeWgs84);
    info.converted = true;
    info.convertedAt[0] = record.easting;
    info.convertedAt[1] = record.northing;
    info.geographic[0][0] = record.latitude;
    info.geographic[0][1] = record.longitude;
    info.geographic[1][0] = record.latitudeWgs84;
    info.geographic[1][1] = record.longitudeWgs84;
  }
  info.hasWgs84Height = list.Positions().Wgs84Height(event.easting, event.northing, event.height,
                                                     record.heights[RynexNodeResult::HeightWgs84]);
  std::copy(std::begin(event.covariance), std::end(event.covariance), info.gridCovariance);
  SwapLocalAndGridCovariance(record.convergence, info.gridCovariance, info.geographicCovariance);
  std::copy(std::begin(event.quality), std::end(event.quality), info.quality);
}

}  // namespace

void CRynexExportList::NoteChartHeightMissing() const {
  if (!m_chartHeightProblem.empty()) return;
  const CChartDatum* chart = Session().chartDatum;
  const CGeoidModel* geoid = chart ? chart->ChartDef().geoidModel : nullptr;
  if (chart && (chart->Status() & (kGeoidModelProblem | kLevelModelProblem)))
    m_chartHeightProblem = GetDatabasePath() + ": the chart datum's height model cannot be opened" +
                           (chart->ModelProblem().empty() ? std::string() : " (" + chart->ModelProblem() + ")") +
                           "; chart heights are left empty";
  else if (geoid && !geoid->FileName().empty())
    m_chartHeightProblem = geoid->FileName() + ": the geoid model has no height at a node's position; its chart height is left empty";
  else
    m_chartHeightProblem = GetDatabasePath() + ": the chart datum gives no height at a node's position; its chart height is left empty";
}

void RegisterNodeStreams(CRynexExportList& list, std::int32_t exportIndex, std::size_t itemIndex,
                         const CRynexItem& item) {
  for (int which : {1, 2}) {
    const NodeChoice c = Choose(list, item, which);
    if (c.node > 0 && c.computation > 0 &&
        !list.ResultsMap().Lookup(CResDbMap::MakeKey(exportIndex, static_cast<std::int32_t>(itemIndex),
                                                     c.computation, c.node)))
      list.ResultsMap().AddNodeCursor(exportIndex, static_cast<std::int32_t>(itemIndex), c.computation, c.node);
  }
}

const sNodeDef* GetNodeRecord(CRynexExportList& list, const CQTrigger& trigger, const CRynexItem& item,
                              std::size_t itemIndex, CKVETime& timeOut, RynexNodeResult& record, int which,
                              NodeRecordInfo* info) {
  NodeRecordInfo local;
  NodeRecordInfo& out = info ? *info : local;
  out = NodeRecordInfo();
  record = RynexNodeResult();
  // Without bound results there are no node positions at all.
  const CResNodeList* bound = list.ResultsMap().Nodes();
  if (!list.ResultsMap().IsOpen() || !bound || bound->GetCount() == 0) return nullptr;
  const NodeChoice c = Choose(list, item, which);
  if (c.node <= 0 || c.computation == 0) return nullptr;
  const CNodeDefList* nodes = list.Database().nodes;
  const sNodeDef* node = nodes ? nodes->FindNode(c.node) : nullptr;
  if (!node) return nullptr;
  out.computationId = c.computation;
  // The second node of an item whose two nodes and computations are the
  // same is the first: nothing to look up again.
  if (which == 2 && item.sourceIds[CRynexItem::SlotNode1] == item.sourceIds[CRynexItem::SlotNode2] &&
      item.sourceIds[CRynexItem::SlotAdjustment1] == item.sourceIds[CRynexItem::SlotAdjustment2])
    return node;
  if (node->nNodeType == 1 || node->nNodeType == 2) {
    const sNodeDef* fixed = list.GetNodePositionOf(node, record);
    if (fixed) {
      out.hasHeights = true;
      out.hasWgs84Height = record.HasHeight(RynexNodeResult::HeightWgs84);
      out.hasChartHeight = record.HasHeight(RynexNodeResult::HeightChart);
      timeOut = trigger;
      record.time = trigger;
    }
    return fixed;
  }
  // Unfiltered (flag 1): the result at or before the trigger, moved on to
  // the trigger below; otherwise the nearest result.
  const bool unfiltered = (item.property.flags & CRynexProperty::FlagDeskew) != 0;
  CResDb* result = unfiltered ? list.ResultsMap().FindNodeRecordAtOrBefore(
                                    trigger, static_cast<std::int32_t>(itemIndex), c.computation, c.node)
                              : list.ResultsMap().FindNearestNodeRecord(trigger, static_cast<std::int32_t>(itemIndex),
                                                                        c.computation, c.node);
  if (!result) return nullptr;
  const CKVETime time = ResultRecordTime(result->record);
  if (!time.IsValid() || time < CKVETime::FromUnixSeconds(0)) return nullptr;
  // Result times stay on the triggers' UTC scale: the results map found the
  // record by them unshifted, ages are taken against the trigger, and a
  // GPS-time format adds the database's GPS-UTC offset itself.
  NodeEvent event;
  if (!ReadNodeEvent(result->record, event)) return nullptr;
  timeOut = time;
  FillFromEvent(list, event, c.node, time, record, out);
  out.hasHeights = true;
  if (!(record.IsUsable() || (record.qualityState & kUsableBit))) return nullptr;
  if (unfiltered && trigger.IsValid()) list.ShiftToReferenceTime(trigger, record);
  return node;
}
