#pragma once
// Evaluators of the survey-line items (planned line geometry and the
// steering of a node along a line), the monitoring items and the sound
// velocity profile items.

#include "core/CKVETime.h"

#include <string>

class CRynexItem;
class CRynexShared;
struct RynexNodeResult;
struct sNodeDef;

/// Mainline (group 83) and Line Offset (group 406) items.
void EvaluateLineItem(CRynexShared& shared, CRynexItem& group, const sNodeDef* node, const CKVETime& resultTime,
                      const RynexNodeResult& result);
/// Monitoring items (group 663).
void EvaluateMonitoringItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime);
/// Sound velocity profile items (group 154).
void EvaluateSoundVelocityItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime,
                               const RynexNodeResult* result);

/// The steering state of a node from its speed along the line and its
/// distances along and remaining ("Before SOL, Moving Forward" ...); for a
/// point line only the moving texts.
std::string GetSteeringStateText(bool pointLine, double speedAlong, double distanceAlong, double distanceRemaining);
