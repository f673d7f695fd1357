#pragma once
// A survey database keeps its geodesy twice: as geodetic header records,
// which the older code reads, and as one WKT text (record 272), which the
// geodesy library reads and writes. These conversions write the text from
// the records and rebuild the records from a text. Library exceptions
// reach the caller.

#include <string>

#include "geodesy/setup/wdb_formatter.h"

class CHdrList;

/// The WKT of the list's geodesy, also stored in the list (record 272; an
/// existing one keeps its reference). True. A datum shift the records name
/// by a model that is not installed cannot be written: the text holds none,
/// and `warning` (where given) names the model; it is emptied otherwise.
bool GeodesyAsWkt(CHdrList& list, std::string& text, std::string* warning = nullptr);
bool StoreGeodesyAsWkt(CHdrList& list, std::string* warning = nullptr);
/// False when the list has a record 272 already; otherwise `GeodesyAsWkt`.
bool EnsureGeodesyWkt(CHdrList& list, std::string* warning = nullptr);
/// Replaces the geodetic header records by those the text describes; false
/// (the list unchanged, `why` given the reason) for an empty or unreadable
/// text, for a WKT 2 system that names neither an EPSG code of the dataset
/// nor a system of the catalogue (the reader reads no WKT 2 of its own), for
/// a text that gives no datum, and for records the programs could not place
/// positions through (a projection they cannot compute, a datum shift the
/// records cannot hold). True otherwise, also when the records could not
/// hold every other part of the text.
bool SetGeodesyFromWkt(CHdrList& list, bool repair, const std::string& text, std::string* why = nullptr);
bool RebuildGeodesyFromStoredWkt(CHdrList& list, bool repair);
/// Removes the list's geodetic records (record 228 is merged, not removed)
/// and adds `records`.
void ReplaceGeodeticRecords(CHdrList& list, const Kve::geo2::db::geodetic_record_map& records);

/// Takes a start of the library when it is not running; `started` tells.
void StartLibraryIfNeeded(bool& started);
void StopLibraryIf(bool& started);

/// The upgrade's hook: `EnsureGeodesyWkt` with library failures and a shift
/// the text could not hold logged with the database path (the upgrade then
/// goes on, without record 272 after a failure).
bool EnsureGeodesyWktForUpgrade(CHdrList& list, const std::string& path);
/// Installs that hook into the survey database upgrade.
void InstallGeodesyWktUpgrade();
