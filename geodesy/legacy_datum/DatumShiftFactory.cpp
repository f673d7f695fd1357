/*
 * Turns the records of one transformation into a configured shift object.
 * CreateDatumShiftFromRecords first merges rates and epoch into local copies of the parameters and
 * pivot, then hands them to CreateDatumShift. That function picks the class by kind, loads the
 * grids, sets ellipsoids, parameters, pivot and projections, and only then prepares the shift and
 * records whether it is usable. The kind drives both the class choice and the casts in the grid
 * loaders, so the two have to change together.
 */
#include "geodesy/legacy_datum/DatumShiftFactory.h"

#include "geodesy/legacy_datum/CED50WGS84Sea.h"
#include "geodesy/legacy_datum/CMolodensky.h"
#include "geodesy/legacy_datum/CNTv2Shift.h"
#include "geodesy/legacy_datum/COSTNShift.h"
#include "geodesy/legacy_datum/NadconGrid.h"
#include "geodesy/legacy_datum/ShiftEpochPropagation.h"

namespace
{
// These kinds use the plain CDatumShift class and count as usable whatever Prepare returns. A kind
// added here therefore skips the check of its preparation.
bool IsParametricKind(int kind)
{
    switch (kind)
    {
    case 0: case 20: case 10: case 30: case 4: case 5: case 8: case 8900:
        return true;
    default:
        return false;
    }
}

/// The grid files a kind takes from a datum slot whose spheroid is the one
/// of the shift definition.
void LoadGrids(CDatumShift& shift, int shiftId, int kind, const sDatumRecord& slot,
               sEllipsoid* ellipsoid)
{
    // Grid loading compares spheroids in metres, so the slot's unit factor is applied first.
    const double a = slot.semiMajor * slot.metresPerUnit;
    // The cast holds because MakeOfKind creates a CNadConShift for kind 2. Kind 3 puts its grid on
    // the ellipsoid instead and loads nothing when that pointer is null.
    if (kind == 2)
        LoadNadConGrid(shiftId, a, slot.inverseFlattening, static_cast<CNadConShift*>(&shift),
                       nullptr);
    else if (kind == 3 && ellipsoid)
        LoadNadConGrid(shiftId, a, slot.inverseFlattening, nullptr, ellipsoid);
}

/// The NTv2 file of the definition, once per shift.
void LoadNTv2(CDatumShift& shift, int shiftId, int kind)
{
    // MakeOfKind creates a CNTv2Shift for kind 12, which the cast relies on.
    if (kind == 12)
        LoadNTv2Grid(shiftId, static_cast<CNTv2Shift*>(&shift));
}

std::unique_ptr<CDatumShift> MakeOfKind(int kind)
{
    if (IsParametricKind(kind))
        return std::make_unique<CDatumShift>();
    switch (kind)
    {
    case 11:
        return std::make_unique<CMolodensky>();
    case 2:
    case 3:
        return std::make_unique<CNadConShift>();
    case 1:
        return std::make_unique<CED50WGS84Sea>();
    case 6:
    case 16:
        return std::make_unique<COSTNShift>();
    case 7:
        return std::make_unique<COSIOSNIShift>();
    case 12:
        return std::make_unique<CNTv2Shift>();
    default:
        return nullptr;
    }
}
} // namespace

std::unique_ptr<CDatumShift> CreateDatumShift(int shiftId, int kind,
                                              const sTransformationRecord& parameters,
                                              const sRotationPointRecord& pivot,
                                              const sDatumRecord& sourceSlot,
                                              const sDatumRecord& targetSlot,
                                              sEllipsoid* source, sEllipsoid* target,
                                              const sDatumTrafoSetup* projection)
{
    std::unique_ptr<CDatumShift> shift = MakeOfKind(kind);
    if (!shift)
        return nullptr;
    // Both slots are offered, since either side may have the spheroid of the shift definition.
    LoadGrids(*shift, shiftId, kind, sourceSlot, source);
    LoadGrids(*shift, shiftId, kind, targetSlot, target);
    LoadNTv2(*shift, shiftId, kind);
    shift->SetEllipsoids(source, target);
    // The datum slots decide this, not the shift's own kind: a seven-parameter shift between
    // datums also gets domain 1 when one of them carries a HARN option.
    if (sourceSlot.optionKind == 3 || targetSlot.optionKind == 3)
        shift->SetDomain(1);
    shift->SetShiftId(shiftId);
    shift->SetParameters(parameters);
    if (pivot.defined == 1)
        shift->SetPivot(1, pivot.x, pivot.y, pivot.z);
    else
        shift->SetPivot(0);
    shift->SetupProjection(projection);
    // Preparation comes last because it works on everything set above.
    const int prepared = shift->Prepare();
    // The parametric kinds have nothing to prepare; the others are usable
    // only when their grids, ellipsoids or projections were accepted.
    // A HARN shift carries no grid of its own: its grids sit on the datum
    // ellipsoids, and the shift itself is the seven-parameter step.
    shift->SetUsable(IsParametricKind(kind) || kind == 3 || prepared == 1);
    // A shift that failed to prepare is still returned, marked unusable, so a non-null result
    // alone does not tell the caller that it can convert.
    return shift;
}

double TransformationEpoch(const sEpochRecord& epoch)
{
    if (epoch.epochKind != 1 && epoch.epochKind != 2)
        return 0;
    // Written as a negated comparison so that a NaN epoch is rejected too; the same holds for the
    // test of t below.
    if (!(epoch.referenceEpoch >= 1900))
        return 0;
    // With kind 2, a dynamic epoch of 2020.5 is used, while a dynamic epoch of 0 falls back to the
    // fixed one. Kind 1 ignores the dynamic epoch.
    const double t = epoch.epochKind == 2 && epoch.dynamicEpoch > 1900 ? epoch.dynamicEpoch
                                                                        : epoch.fixedEpoch;
    // At the reference epoch no time has passed, so the rates would add nothing.
    if (!(t > 1900) || t == epoch.referenceEpoch)
        return 0;
    return t;
}

std::unique_ptr<CDatumShift> CreateDatumShiftFromRecords(
    int shiftId, int kind, const sTransformationRecord& transformation,
    const sRotationPointRecord* pivot, const sTransformationRecord* rate,
    const sEpochRecord* epoch, const sDatumRecord& sourceSlot, const sDatumRecord& targetSlot,
    sEllipsoid* source, sEllipsoid* target, const sDatumTrafoSetup* projection)
{
    sTransformationRecord merged = transformation;
    sRotationPointRecord pivotRecord = pivot ? *pivot : sRotationPointRecord{};
    // Rates need both records; with either one null the parameters stay as given. The pivot is
    // both input and output here, which is why a local copy is passed and the caller's record
    // stays unchanged.
    if (rate && epoch)
        PropagateShiftDef(merged, pivotRecord, transformation, pivotRecord, *rate, *epoch);
    return CreateDatumShift(shiftId, kind, merged, pivotRecord, sourceSlot, targetSlot, source,
                            target, projection);
}
