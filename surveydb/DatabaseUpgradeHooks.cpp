#include "surveydb/DatabaseUpgradeHooks.h"

namespace
{
// Installed once at program start, before any upgrade runs.
GeodesyWktUpgradeHook& InstalledHook()
{
    static GeodesyWktUpgradeHook hook = nullptr;
    return hook;
}
} // namespace

void SetGeodesyWktUpgradeHook(GeodesyWktUpgradeHook hook) { InstalledHook() = hook; }
GeodesyWktUpgradeHook GetGeodesyWktUpgradeHook() { return InstalledHook(); }
