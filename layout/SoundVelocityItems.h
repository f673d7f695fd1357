#pragma once
// Evaluator of the sound velocity profile items: the profile's id, time,
// age, position, entries and column means, and its distance from the node.

#include "core/CKVETime.h"

class CRynexItem;
class CRynexShared;
struct RynexNodeResult;

/// Sound velocity profile items (group 154).
void EvaluateSoundVelocityItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime,
                               const RynexNodeResult* result);
