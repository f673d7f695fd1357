#pragma once
// What the survey database upgrade hands to libraries above it. The
// coordinate-system text (record 272) is written by the geodesy library,
// which installs its writer here at program start; without one a database
// is upgraded without that record.
#include <string>

class CHdrList;

/// Adds record 272 to an upgraded header list; the database path is for
/// its messages. False when nothing was added.
using GeodesyWktUpgradeHook = bool (*)(CHdrList& header, const std::string& path);

void SetGeodesyWktUpgradeHook(GeodesyWktUpgradeHook hook);
GeodesyWktUpgradeHook GetGeodesyWktUpgradeHook();
