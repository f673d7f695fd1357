#pragma once
// Time-dependent seven- and ten-parameter shifts: the parameters valid at
// a reference epoch are carried to the epoch of use with their yearly
// rates, on a copy that is handed to the datum shift factory. The stored
// records never change. (The rounding of the correction grids, RoundToInt,
// is geometry/Rounding.h.)

#include <cstdint>
#include <memory>

#include "geodesy/legacy_datum/CDatumShift.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"

/// Propagation status: 1 to the fixed epoch, 2 to the dynamic one (or the
/// fixed one when the dynamic is not set), 4 an epoch is not usable; any
/// other value is the epoch mode that asks for none. Both outputs are
/// always filled (a plain copy unless propagated).
std::int32_t PropagateShiftDef(sTransformationRecord& outDefinition, sRotationPointRecord& outCenter,
                               const sTransformationRecord& definition, const sRotationPointRecord& center,
                               const sTransformationRecord& rates, const sEpochRecord& epoch);
/// The records of datum slot `slot` (1 to 4, not tested).
std::int32_t PropagateSlotShiftDef(sTransformationRecord& outDefinition, sRotationPointRecord& outCenter,
                                   const sDatumTrafoSetup& record, int slot);

/// Propagates, then CreateDatumShift with the copies (whatever the status).
std::unique_ptr<CDatumShift> CreateDatumShiftAtEpoch(int option, int kind, const sTransformationRecord& definition,
                                                     const sRotationPointRecord& center,
                                                     const sTransformationRecord& rates, const sEpochRecord& epoch,
                                                     const sDatumRecord& fromSlot, const sDatumRecord& toSlot,
                                                     sEllipsoid* from, sEllipsoid* to,
                                                     const sDatumTrafoSetup* projection);
/// The shift of datum slot `slot` (1 to 4) towards datum slot `toSlot`
/// (0 to 4); option and kind from the propagated definition. Null for a
/// kind the factory does not know.
std::unique_ptr<CDatumShift> CreateSlotDatumShift(const sDatumTrafoSetup& record, int slot, int toSlot,
                                                  sEllipsoid* from, sEllipsoid* to);
