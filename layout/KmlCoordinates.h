#pragma once
// A KML document's coordinates are longitude, latitude and altitude on
// WGS 84, the altitude in metres above the ellipsoid: a KML layout's
// positions and heights are written so whatever unit or datum its items
// name, and the layout check tells where an item names another.

#include <cstdint>

class CRynexItem;

/// The output header mode of a KML document.
inline constexpr std::int32_t kKmlHeaderMode = 3;

/// Whether a KML layout writes the item on WGS 84: a latitude, a longitude
/// or a height.
bool TakesKmlDatum(int itemId);
/// Whether a KML layout writes the item in metres: a length.
bool TakesKmlUnit(int itemId);

/// The item and its sub-items set to write KML coordinates: lengths in
/// metres, positions and heights on WGS 84.
void ApplyKmlCoordinates(CRynexItem& item);
