#pragma once
// Evaluator of the monitoring items: the settings and latest results of one
// of the survey system's monitors (moon pool, seabed collision).

#include "core/CKVETime.h"

class CRynexItem;
class CRynexShared;

/// Monitoring items (group 663).
void EvaluateMonitoringItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime);
