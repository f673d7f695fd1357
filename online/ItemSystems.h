#pragma once
// Which systems the sensor items of a layout may read: an item whose system
// is unknown, or of a type the item cannot read, reads none; a layback item
// takes its range and bearing observations and their nodes from its system.
#include <cstdint>

class CObsDefList;
class CRynex;
class CSysDefList;

/// Whether a system of `type` fits item `itemId`; items that are no sensor
/// items give `otherItems` (the live programs let them take any system;
/// the export wizard asks only about the sensor items it scans).
bool ItemSystemFits(std::int32_t itemId, std::int32_t type, bool otherItems = true);

/// Checks the system of every top-level item of `layout` against `systems`
/// and fills the observations and nodes of layback items from
/// `observations` (may be null).
void ValidateItemSystems(CRynex& layout, const CSysDefList& systems, const CObsDefList* observations);
