#pragma once
// Makes the datum shift of one transformation entry: the class of the
// shift kind, its grid files loaded, its parameters, pivot and projections
// set, and prepared. The caller owns the result.

#include <memory>

#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"

/// Null for a kind that makes no shift (9, 13 to 15, 17 to 19, 21 to 29,
/// above 30 but 8900, negative). The shift converts from the source to the
/// target ellipsoid and back. `Prepare` is called, its result not examined.
std::unique_ptr<CDatumShift> CreateDatumShift(int shiftId, int kind,
                                              const sTransformationRecord& parameters,
                                              const sRotationPointRecord& pivot,
                                              const sDatumRecord& sourceSlot,
                                              const sDatumRecord& targetSlot,
                                              sEllipsoid* source, sEllipsoid* target,
                                              const sDatumTrafoSetup* projection);

/// The transformation's rates applied for its epoch (fixed, or dynamic
/// when after 1900), then `CreateDatumShift`. Null records count as zero.
std::unique_ptr<CDatumShift> CreateDatumShiftFromRecords(
    int shiftId, int kind, const sTransformationRecord& transformation,
    const sRotationPointRecord* pivot, const sTransformationRecord* rate,
    const sEpochRecord* epoch, const sDatumRecord& sourceSlot, const sDatumRecord& targetSlot,
    sEllipsoid* source, sEllipsoid* target, const sDatumTrafoSetup* projection);

/// The epoch a transformation is evaluated at, or 0 when its rates do not
/// apply (no epoch kind, reference epoch before 1900, epoch not after 1900
/// or equal to the reference).
double TransformationEpoch(const sEpochRecord& epoch);
