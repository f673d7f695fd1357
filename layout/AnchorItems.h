#pragma once
// Evaluators of the anchor-handling and pipe-laying items: anchor positions
// from the live computation results, catenary computations and bargetrack
// results from their result buffers.

#include "core/CKVETime.h"

#include <cstdint>
#include <string>

class CRynexItem;
class CRynexShared;
struct sAnchorDef;

/// Anchor items (group 557).
void EvaluateAnchorItem(CRynexShared& shared, CRynexItem& group);
/// Catenary items (group 583).
void EvaluateCatenaryItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime);
/// Bargetrack items (group 611).
void EvaluateBargetrackItem(CRynexShared& shared, CRynexItem& group);

/// The anchor position, winch and tug distances and bearings, the two
/// computation names and the angle from the live computation results;
/// true when the anchor position is known.
bool ComputeAnchorPosition(CRynexShared& shared, const sAnchorDef& anchor, double& easting, double& northing,
                           double& winchDistance, double& winchBearing, double& tugDistance, double& tugBearing,
                           std::string& rigName, std::string& tugName, double& angle);

/// The fields of an anchor definition the evaluators read. The definition
/// record keeps them in its carried words: the assigned tug object in the
/// fourth link, the rig and tug computations (adjustment and result ids) in
/// the first four assignment words, the planned and dropped positions in
/// the first four carried doubles.
struct AnchorFields
{
    std::int32_t flags = 0;
    std::int32_t tugObjectId = 0;
    std::int32_t rigAdjustmentId = 0;
    std::int32_t rigResultId = 0;
    std::int32_t tugAdjustmentId = 0;
    std::int32_t tugResultId = 0;
    double plannedEasting = 0.0;
    double plannedNorthing = 0.0;
    double droppedEasting = 0.0;
    double droppedNorthing = 0.0;
};
AnchorFields ReadAnchorFields(const sAnchorDef& anchor);
void WriteAnchorFields(const AnchorFields& fields, sAnchorDef& anchor);

bool HasPlannedPosition(const sAnchorDef& anchor);
