#pragma once
// Point-data items: values of a processed point-data file at a trigger,
// the node position record nearest to the trigger and the nearest ping.
// Both searches only move forward through their file: triggers come in
// increasing time order.
#include <cstdint>
#include <vector>

#include "layout/CYwdMap.h"
#include "pointdata/ywd2/CPing.h"
#include "pointdata/ywd2/CYWDNode.h"

class CQTrigger;
class CRynexExportList;
class CRynexItem;

// The node record nearest to the trigger within its windows; false when
// there is none. The record taken becomes the node's cursor.
bool FindNearestNodeData(Kve::YWD2::CYWDNode& node, const CQTrigger& trigger, Kve::YWD2::CYWDNodeData& out);

// The ping nearest to the trigger within its window after; false when
// there is none. `entry.currentPing` is the ping read last, kept between
// triggers (`entry.pingCount` counts the pings read).
bool FindNearestPing(CYwdMap::YwdInfo& entry, const CQTrigger& trigger, Kve::YWD2::CPing& out);

// Fills the item, or gives in `numbers` the points that copies of it
// should stand for ("ALL" or a list).
void EvaluatePointItem(CRynexExportList& list, CRynexItem& item, const CQTrigger& trigger, std::size_t itemIndex,
                       std::vector<std::int32_t>& numbers);
