#pragma once
// Evaluator of the sound velocity profile items: the profile's id, time,
// age, position, entries and column means, and its distance from the node;
// and the profile's velocity at a node's depth, which other groups show.

#include "core/CKVETime.h"

#include <optional>

class CRynexItem;
class CRynexShared;
struct RynexNodeResult;

/// Sound velocity profile items (group 154).
void EvaluateSoundVelocityItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime,
                               const RynexNodeResult* result);

/// The bound profile's sound velocity at the depth (metres down from the
/// surface, as the profile counts them); nothing without a profile or
/// without samples.
std::optional<double> ProfileVelocityAtDepth(const CRynexShared& shared, double depth);
