#pragma once
// "Vessel" (49): an object's name and id, the extents of its outline and
// its draft offset, for the export and the online outputs alike.

class CHdrList;
class CObjDefList;
class CRynexItem;

/// Fills the group from the object of the item's object id (ids below 2
/// mean 1). Width and length need outline points; nothing is set without
/// the object.
void EvaluateVesselItem(CRynexItem& item, const CObjDefList* objects, const CHdrList* header);
