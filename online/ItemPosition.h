#pragma once
// Where an item sits in a layout: the display program finds the row and
// column of an item it was handed.

class CRynex;
class CRynexItem;

/// The index of the item among the layout's top-level items (`top`) and
/// its index among that item's sub-items (`sub`, -1 for a top-level item).
/// False with both -1 when the item is null or not in the layout.
bool FindItemPosition(const CRynex& layout, const CRynexItem* item, int& top, int& sub);
