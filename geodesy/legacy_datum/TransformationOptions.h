#pragma once
// Operations on the transformation records of a survey database's header
// list that resolve them against the shift and spheroid lists. They change
// the records in place.

#include <cstdint>

#include "geodesy/legacy_datum/DatumTrafoSetup.h"

/// A shift id with kind 0 is replaced by the shift list's id and kind;
/// false when the list has no such id (nothing changes).
bool ResolveShiftId(sTransformationRecord& transformation);
/// The same, also copying shift id, kind and the two settings into `copy`.
bool ResolveShiftId(sTransformationRecord& transformation, sTransformationRecord& copy);
/// A datum option kind (3 HARN, 8900 meridian) moves from the
/// transformation onto the datum whose spheroid the shift definition names.
void ApplyDatumOption(sTransformationRecord& transformation, sDatumRecord& from,
                      sDatumRecord& to);
/// The same for one datum record.
void ApplyDatumOption(sTransformationRecord& transformation, sDatumRecord& datum);
/// RD stereographic (type 14) projection record without correction grid:
/// the correction grid id and kind of the transformation's RD shift.
void ResolveRdnaptransIds(const sTransformationRecord& transformation,
                          std::uint8_t* projectionRecord);
