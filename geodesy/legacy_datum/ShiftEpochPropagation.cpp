/*
 * Carries a shift's seven parameters from the reference epoch to the epoch of use by adding rate
 * times elapsed time to a copy. The slot variant only picks its records out of a set-up. The two
 * creating functions propagate into local copies, ignore the status and hand the copies to
 * CreateDatumShift, so an unusable epoch still yields a shift, built from the unpropagated
 * parameters.
 */
#include "geodesy/legacy_datum/ShiftEpochPropagation.h"

#include "geodesy/legacy_datum/DatumShiftFactory.h"

std::int32_t PropagateShiftDef(sTransformationRecord& out, sRotationPointRecord& outCenter,
                               const sTransformationRecord& definition, const sRotationPointRecord& center,
                               const sTransformationRecord& rates, const sEpochRecord& epoch)
{
    // Copied before any test, so that each early return leaves the outputs filled.
    out = definition;
    outCenter = center;
    const std::int32_t mode = epoch.epochKind;
    if (mode != 1 && mode != 2)
        return mode;
    // The negated comparison also rejects a NaN epoch. Exactly 1900.0 passes here, while the epoch
    // of use must be later.
    if (!(epoch.referenceEpoch >= 1900.0))
        return 4;
    const double t = mode == 2 && epoch.dynamicEpoch > 1900.0 ? epoch.dynamicEpoch : epoch.fixedEpoch;
    if (!(t > 1900.0))
        return 4;
    // Reference 1989.0 and use 2010.5 give 21.5, so a rate of 0.002 adds 0.043. An earlier epoch
    // of use gives a negative step.
    const double dt = t - epoch.referenceEpoch;
    if (dt == 0.0)
        return 4;
    // Both arrays must keep the same order, as they are paired by index.
    double* parameters[7] = {&out.dX, &out.dY, &out.dZ, &out.rX, &out.rY, &out.rZ, &out.scalePpm};
    const double rate[7] = {rates.dX, rates.dY, rates.dZ, rates.rX, rates.rY, rates.rZ, rates.scalePpm};
    for (int i = 0; i < 7; ++i)
    {
        const double change = rate[i] * dt;
        *parameters[i] += change;
    }
    return mode;
}

std::int32_t PropagateSlotShiftDef(sTransformationRecord& out, sRotationPointRecord& outCenter,
                                   const sDatumTrafoSetup& record, int slot)
{
    // Slot 3 reads index 2 here, whereas datums is indexed by the slot number itself.
    const int i = slot - 1;
    return PropagateShiftDef(out, outCenter, record.transformations[i], record.rotationPoints[i],
                             record.rates[i], record.epochs[i]);
}

std::unique_ptr<CDatumShift> CreateDatumShiftAtEpoch(int option, int kind, const sTransformationRecord& definition,
                                                     const sRotationPointRecord& center,
                                                     const sTransformationRecord& rates, const sEpochRecord& epoch,
                                                     const sDatumRecord& fromSlot, const sDatumRecord& toSlot,
                                                     sEllipsoid* from, sEllipsoid* to,
                                                     const sDatumTrafoSetup* projection)
{
    sTransformationRecord propagated{};
    sRotationPointRecord copied{};
    PropagateShiftDef(propagated, copied, definition, center, rates, epoch);
    return CreateDatumShift(option, kind, propagated, copied, fromSlot, toSlot, from, to, projection);
}

std::unique_ptr<CDatumShift> CreateSlotDatumShift(const sDatumTrafoSetup& record, int slot, int toSlot,
                                                  sEllipsoid* from, sEllipsoid* to)
{
    sTransformationRecord propagated{};
    sRotationPointRecord copied{};
    PropagateSlotShiftDef(propagated, copied, record, slot);
    return CreateDatumShift(propagated.shiftId, propagated.shiftKind, propagated, copied, record.datums[slot],
                            record.datums[toSlot], from, to, &record);
}
