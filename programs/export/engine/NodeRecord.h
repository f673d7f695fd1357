#pragma once
// The position of an item's node at a trigger: a fixed node from its
// definition through the datum transformation, any other node from the
// results file's node stream of the item's computation.
#include <cstddef>

#include "core/CKVETime.h"
#include "layout/RynexNodeResult.h"

class CQTrigger;
class CRynexExportList;
class CRynexItem;
struct sNodeDef;

// What the record holds beside the node result.
struct NodeRecordInfo {
  std::int32_t computationId = 0;
  // Heights are known: fixed nodes and results-file records.
  bool hasHeights = false;
  // The WGS 84 height is known: fixed nodes, and results where the datum
  // transformation reaches WGS 84.
  bool hasWgs84Height = false;
  // The chart-datum height is known: fixed nodes, and results where the
  // chart datum's offset is whole.
  bool hasChartHeight = false;
  // The position's covariances, packed {xx, xy, yy, xz, yz, zz}: in the
  // grid (easting, northing, height) as recorded, and geographic (north,
  // east, up) turned back from it by the convergence; zero when nothing
  // was recorded. And the result's four quality values.
  double gridCovariance[6] = {};
  double geographicCovariance[6] = {};
  double quality[4] = {};
  // A results-file record's grid position as the datum converted it, on the
  // survey datum [0] and on WGS 84 [1]: whether it could, the latitude and
  // longitude. Items of the same position take them instead of converting
  // it again (`convertedAt`: the easting and northing converted).
  bool converted = false;
  double convertedAt[2] = {};
  bool geographicKnown[2] = {};
  double geographic[2][2] = {};
};

// `which` 1: the item's first node and computation, 2: its second.
// `itemIndex` is the index the preparation registered the item under.
// The node definition, or null when there is no usable position.
const sNodeDef* GetNodeRecord(CRynexExportList& list, const CQTrigger& trigger, const CRynexItem& item,
                              std::size_t itemIndex, CKVETime& timeOut, RynexNodeResult& record, int which,
                              NodeRecordInfo* info = nullptr);

// Registers the item's node streams with the results map.
void RegisterNodeStreams(CRynexExportList& list, std::int32_t exportIndex, std::size_t itemIndex,
                         const CRynexItem& item);
