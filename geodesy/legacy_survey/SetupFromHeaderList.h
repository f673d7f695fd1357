#pragma once
// The set-up record of a datum transformation definition built from the
// geodetic header records of a survey database's header list: datum
// records (13), the projection record (16) with its parameter records (17 to
// 22, 237), the local grid record (236), transformation records (206) with
// their rate (246), rotation point (188) and epoch (247) records, the
// vertical datum record (228) and records 139 and 153.

#include "geodesy/legacy_datum/CDatumTrafo.h"

class CHdrList;
class CSysDefList;

/// Builds `setup` from the header list and checks it. Report level 0 is
/// silent and checks no files, 1 or more writes the set-up messages to the
/// program log and checks the shift files, 2 or more also checks the second
/// vertical definition. Some header records are changed in place (shift ids
/// resolved, datum options moved onto datums, transformations reversed to
/// run towards datum 1). False (with the set-up partly filled) when the
/// header list has no survey datum (43020) or no usable survey ellipsoid
/// (43021), the projection is not one of types 1 to 23 (43022), a GNSS
/// system lacks a WGS 84 datum with a transformation (43028), or the
/// vertical models need one (43026).
bool BuildSetupRecord(sDatumTrafoSetup* setup, CHdrList* header, const CSysDefList* systems,
                      int reportLevel);

/// Sets `trafo` up from a header list; it stays not set up when
/// BuildSetupRecord fails.
void LoadFromHeaderList(CDatumTrafo& trafo, CHdrList& header, const CSysDefList* systems,
                        int surveyIndex, int otherIndex, int reportLevel);
